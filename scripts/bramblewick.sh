#!/usr/bin/env bash
# One entry point for players and CI:
#   bash scripts/bramblewick.sh run    install what is missing, build the game (Release) and start it
#   bash scripts/bramblewick.sh test   install what is missing, build everything, run every test headless,
#                                      and check that a Clang build computes the same courses
# Both build out of tree in ./build (the test adds ./build-clang) and only rebuild what changed;
# `run` builds only the game and its data folder, not the tests, benchmarks or tools.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build"
what=${1:-}

case "$what" in
  run|test) ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

say() { echo "bramblewick: $*"; }

say "checking the Debian packages"
bash "$here/scripts/install-deps.sh"

if [ ! -f "$build/CMakeCache.txt" ]; then
  say "configuring the build in $build"
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release
fi

if [ "$what" = run ]; then
  say "building the game and its data folder"
  cmake --build "$build" --target bramblewick-run data_folder -j"$(nproc)"
  # The profile is kept in ./.tarvikstate of the folder the game starts in.
  say "starting the game (profile: $here/.tarvikstate)"
  cd "$here"
  exec "$build/bramblewick-run"
fi

say "building the game, tests, benchmarks and tools"
cmake --build "$build" -j"$(nproc)"

# The courses and the ball's flight must come out of every compiler digit for
# digit. A second, Clang build of the two tools that print them (all 81
# holes, the flight table) must print exactly what the GCC build prints.
say "building the course and flight tools with Clang"
clang_build="$here/build-clang"
if [ ! -f "$clang_build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$here" -B "$clang_build" -DCMAKE_BUILD_TYPE=Release \
    -DBRAMBLEWICK_TESTS=OFF -DBRAMBLEWICK_BENCHMARKS=OFF
fi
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
say "running the tests"

cd "$build"
exec xvfb-run -a -s "-screen 0 1280x720x24" ctest --output-on-failure -j"$(nproc)"
