#!/usr/bin/env bash
# One entry point for players and CI:
#   bash scripts/bramblewick.sh run    install what is missing, build the game (Release) and start it
#   bash scripts/bramblewick.sh web    install what is missing, build the browser build into ./build-web
#                                      and the score server that serves it, and say how to serve it
#   bash scripts/bramblewick.sh test   install what is missing, build everything (the browser build
#                                      too), check that a Clang build computes the same courses, run
#                                      every test (only those that open a window under Xvfb), then
#                                      run them all again under ASan and UBSan
# All build out of tree in ./build (the test adds ./build-clang and ./build-asan, from the presets
# in CMakePresets.json; `web` and the test add ./build-web, Emscripten's) and only rebuild what
# changed; `run` builds only the game and its data folder, not the tests, benchmarks or tools.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build"
what=${1:-}

case "$what" in
  run|web|test) ;;
  *) echo "usage: $0 run|web|test" >&2; exit 2 ;;
esac

say() { echo "bramblewick: $*"; }

say "checking the Debian packages"
bash "$here/scripts/install-deps.sh"

# Configures a build folder from its preset, once.
configure() {
  if [ ! -f "$here/$2/CMakeCache.txt" ]; then
    say "configuring the build in $here/$2"
    (cd "$here" && cmake --preset "$1")
  fi
}

configure release build

if [ "$what" = run ]; then
  say "building the game and its data folder"
  cmake --build "$build" --target bramblewick-run data_folder -j"$(nproc)"
  # The profile is kept in ./.tarvikstate of the folder the game starts in.
  say "starting the game (profile: $here/.tarvikstate)"
  cd "$here"
  exec "$build/bramblewick-run"
fi

# The browser build: the same sources through Emscripten into build-web,
# whose site folder holds the page, its script, the module and the packed data.
build_web() {
  local web="$here/build-web"
  # Emscripten's optimiser runs on node and needs Debian's node modules.
  export NODE_PATH=/usr/share/nodejs
  if [ ! -f "$web/CMakeCache.txt" ]; then
    say "configuring the browser build in $web"
    emcmake cmake -S "$here/web" -B "$web" >/dev/null
  fi
  say "building the browser build"
  cmake --build "$web" -j"$(nproc)"
}

if [ "$what" = web ]; then
  build_web
  say "building the score server"
  cmake --build "$build" --target bramblewick-scores -j"$(nproc)"
  say "the site is in $here/build-web/site; from $here, serve it and its board with:"
  echo "build/bramblewick-scores --web build-web/site --listen 127.0.0.1:8525"
  exit 0
fi

say "building the game, tests, benchmarks and tools"
cmake --build "$build" -j"$(nproc)"
# The web tests load the browser build's site.
build_web

# The courses and the ball's flight must come out of every compiler digit for
# digit. A second, Clang build of the two tools that print them (all 81
# holes, the flight table) must print exactly what the GCC build prints.
say "building the course and flight tools with Clang"
clang_build="$here/build-clang"
configure clang build-clang
cmake --build "$clang_build" --target bramblewick-course bramblewick-flight -j"$(nproc)"

exact_numbers() {
  local c h
  for c in 1 2 3 4 5 6 7 8 9; do
    for h in 1 2 3 4 5 6 7 8 9; do "$1/tools/course/bramblewick-course" "$c" "$h"; done
  done
  "$1/tools/flight/bramblewick-flight"
}
exact_numbers "$build" > "$clang_build/exact-gcc.txt"
exact_numbers "$clang_build" > "$clang_build/exact-clang.txt"
if ! cmp -s "$clang_build/exact-gcc.txt" "$clang_build/exact-clang.txt"; then
  echo "GCC and Clang builds print different courses or flight (< GCC, > Clang):" >&2
  diff "$clang_build/exact-gcc.txt" "$clang_build/exact-clang.txt" | head -n 40 >&2 || true
  exit 1
fi
echo "GCC and Clang builds agree on all 81 holes and the flight table"

# Only the tests labelled "display" open a window; the rest run with no
# display at all, which also shows that they need none. Xvfb must not reset
# when its last client leaves: a test connecting during the reset finds no
# display, which happens when two tests start and end side by side.
run_tests() {
  say "running the tests that need no display in $1"
  (cd "$1" && env -u DISPLAY -u WAYLAND_DISPLAY ctest --output-on-failure -j"$(nproc)" -LE display)
  say "running the tests that open a window in $1, under Xvfb"
  (cd "$1" && xvfb-run -a -s "-screen 0 1280x720x24 -noreset" ctest --output-on-failure -j"$(nproc)" -L display)
}
run_tests "$build"

# The whole suite again with AddressSanitizer and UndefinedBehaviorSanitizer:
# any finding ends the test that made it, and so fails the run.
asan_build="$here/build-asan"
configure asan build-asan
say "building the game and the tests with ASan and UBSan"
cmake --build "$asan_build" -j"$(nproc)"
run_tests "$asan_build"
say "all tests passed, with and without the sanitizers"
