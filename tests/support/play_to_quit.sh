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
# files OUT and ERR. Exits with the game's exit code, 124 when the game was
# still running after 120 seconds (it is then stopped), or 125 when no X
# server could be started.
set -u
game=$1
out=$2
err=$3

# A display of its own, so that no other window takes the presses. The
# server picks a free display number itself and writes it once it is ready.
number=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x720x24 -noreset -nolisten tcp 3>"$number" 2>/dev/null &
xvfb=$!
stop_xvfb() {
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  rm -f "$number"
}
for _ in $(seq 1 100); do
  [ -s "$number" ] && break
  sleep 0.1
done
if ! [ -s "$number" ]; then
  stop_xvfb
  exit 125
fi
DISPLAY=:$(head -n 1 "$number")
export DISPLAY

"$game" >"$out" 2>"$err" </dev/null &
pid=$!
running() {
  state=$(ps -o stat= -p "$pid" 2>/dev/null)
  [ -n "$state" ] && [ "${state#Z}" = "$state" ]
}
deadline=$(($(date +%s) + 120))
code=
while running; do
  if [ "$(date +%s)" -ge "$deadline" ]; then
    kill "$pid"
    wait "$pid"
    code=124
    break
  fi
  # Held long enough for an update to see each press and each release.
  for key in Escape Down Down Down Down space; do
    xdotool keydown "$key" 2>/dev/null
    sleep 0.1
    xdotool keyup "$key" 2>/dev/null
    sleep 0.1
  done
done
if [ -z "$code" ]; then
  wait "$pid"
  code=$?
fi
stop_xvfb
exit "$code"
