#!/bin/sh
# Runs the game program as a player would, on an X display of its own, and
# leaves through the main menu: presses Escape (back to the main page from
# any screen the other presses may open), Down four times and Space (the
# "Quit" entry) over and over until the program ends. Presses that come
# before the menu is up are lost; a Space may also close a notice first.
#
#   play_to_quit.sh GAME OUT ERR
#
# GAME runs in the current folder with its standard output and error in the
# files OUT and ERR. Exits with the game's exit code, or 124 when the game
# was still running after 120 seconds (it is then stopped).
set -u
if [ -z "${PLAY_TO_QUIT_DISPLAY:-}" ]; then
  # A display of its own: no other window can take the key presses.
  exec env PLAY_TO_QUIT_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x720x24 -noreset" sh "$0" "$@"
fi
game=$1
out=$2
err=$3

"$game" >"$out" 2>"$err" </dev/null &
pid=$!
running() {
  state=$(ps -o stat= -p "$pid" 2>/dev/null)
  [ -n "$state" ] && [ "${state#Z}" = "$state" ]
}
deadline=$(($(date +%s) + 120))
while running; do
  if [ "$(date +%s)" -ge "$deadline" ]; then
    kill "$pid"
    wait "$pid"
    exit 124
  fi
  # Held long enough for an update to see each press and each release.
  for key in Escape Down Down Down Down space; do
    xdotool keydown "$key" 2>/dev/null
    sleep 0.1
    xdotool keyup "$key" 2>/dev/null
    sleep 0.1
  done
done
wait "$pid"
