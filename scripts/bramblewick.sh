#!/usr/bin/env bash
# One entry point for players and CI:
#   bash scripts/bramblewick.sh run    install what is missing, build the game (Release) and start it
#   bash scripts/bramblewick.sh test   install what is missing, build everything and run every test headless
# Both build out of tree in ./build and only rebuild what changed; `run` builds
# only the game and its data folder, not the tests, benchmarks or tools.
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
say "running the tests"

cd "$build"
exec xvfb-run -a -s "-screen 0 1280x720x24" ctest --output-on-failure -j"$(nproc)"
