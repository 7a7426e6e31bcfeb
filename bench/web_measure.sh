#!/usr/bin/env bash
# Measures the browser build: its download (raw and gzip), the time from
# opening it on loopback to its first frame and to the menu, and the CPU per
# frame at the menu and in play in headless Chromium beside the desktop game
# under Xvfb (bench/web_measure.py says how). Numbers are printed, never
# asserted.
#
# Usage: bash bench/web_measure.sh [build folder] [site folder] [seconds per scene]
# after `bash scripts/bramblewick.sh web` (the site) and a build of the game
# and the score server in the build folder.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
site=$(cd "${2:-$here/build-web/site}" && pwd)
exec /usr/bin/python3 "$here/bench/web_measure.py" "$build" "$site" "${3:-10}"
