#!/usr/bin/env bash
# What a frame costs: runs the floor program (bench/floor_program.cpp) and the
# game side by side on one virtual X screen (Xvfb 1280x720, Mesa llvmpipe) and
# prints, for each scene:
#   - CPU as % of one core, by thread (main, llvmpipe, audio, other), counted
#     in the scheduler's run time of the process's threads, so other work on
#     the machine does not inflate it, frames shown per second, and the ratio
#     to the floor program drawing the same amount of fill every frame (per
#     second, and per frame shown); the ball's flight also beside the floor
#     drawing the flight's own fill as its own number of quads (the frame
#     probe measures both), since llvmpipe charges for every small quad; the
#     menu at rest also beside the floor program drawing nothing, only
#     waking 60 times a second with a tune playing;
#   - private dirty memory and RSS (from /proc/PID/smaps_rollup), and the
#     private dirty memory by kind of mapping (from /proc/PID/smaps);
#   - the longest pause of the frame loop while a course starts, over 5 starts
#     (from the frame probe, bench/frame_probe.c, preloaded into the game);
#   - frames shown per second in full screen (1280x720) while the golfer walks,
#     while the power meter runs and while the ball flies.
# Scenes: the menu at rest, play with the golfer standing still, play while
# the meter runs (only its bar changes), play while the ball flies (the
# camera follows it, so every frame changes whole). Numbers are measured,
# never asserted. A second build folder (say, of an older commit) is measured
# after the first, for a before and after in one run.
#
# Usage: bash bench/frame_cost.sh [build folder] [seconds per scene] [other build folder | starts | memory]
# "starts" measures only the five course starts, each with the longest pause
# of the frame loop while the course list is open, the length of the pass
# that starts the game (found by the tune it opens: the frame probe logs files
# opened) and of the two passes after it, the longest pause in the first
# second after choosing, over the 3 s that the full run measures (with the
# part of it spent before the frame's swap), and over the next 3 s of play
# for comparison, when the start is long past.
# "memory" measures only the menu's memory, by kind, where it varies: with
# OpenAL's null device and with no sound device, 1, 5 and 25 s after the
# window opens, just after the selection moves and 3 s later (the window
# copy is handed back after 2 s at rest), and in full screen.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
secs=${2:-10}
scenes=all
other=""
case ${3:-} in
  "") ;;
  starts | memory) scenes=$3 ;;
  *) other=$(cd "$3" && pwd) ;;
esac
game="$build/bramblewick-run"
floor="$build/floor-program"
probe="$build/libframe_probe.so"
for f in "$build/bramblewick-run" "$floor" "$probe" ${other:+"$other/bramblewick-run"}; do
  [ -e "$f" ] || { echo "frame_cost: $f is missing: build the game and the benchmarks first" >&2; exit 1; }
done

if [ -z "${FRAME_COST_INSIDE_XVFB:-}" ]; then
  third=${other:-$scenes}
  FRAME_COST_INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x720x24 -noreset" bash "$0" "$build" "$secs" "${third#all}"
fi

work=$(mktemp -d)
pid=""
finish() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
  rm -rf "$work"
}
trap finish EXIT

# CPU time in nanoseconds of every thread of $1 (the scheduler's own count,
# exact, where the clock-tick counts of /proc/PID/stat only sample), one line
# per group: main llvmpipe audio other.
cpu_ns() {
  local p=$1 name
  name=$(cat /proc/"$p"/comm)
  for task in /proc/"$p"/task/*; do
    local tid=${task##*/} comm ns
    comm=$(cat "$task/comm" 2>/dev/null) || continue
    ns=$(cut -d ' ' -f 1 "$task/schedstat" 2>/dev/null) || continue
    local group=other
    if [ "$tid" = "$p" ]; then group=main
    elif [[ $comm == llvmpipe* ]]; then group=llvmpipe
    # OpenAL's mixer threads carry the program's own name.
    elif [ "$comm" = "$name" ]; then group=audio
    fi
    echo "$group $ns"
  done | awk '{s[$1]+=$2} END {printf "%.0f %.0f %.0f %.0f\n", s["main"]+0, s["llvmpipe"]+0, s["audio"]+0, s["other"]+0}'
}

# Measures $2 seconds of process $1: "% main llvmpipe audio other total start end".
cpu_over() {
  local before after
  before=$(cpu_ns "$1")
  local t0; t0=$(date +%s.%N)
  sleep "$2"
  after=$(cpu_ns "$1")
  local t1; t1=$(date +%s.%N)
  echo "$before $after $t0 $t1" | awk '{
    wall = $10 - $9;
    for (i = 1; i <= 4; ++i) { d[i] = ($(i + 4) - $i) / 1e9 / wall * 100; total += d[i] }
    printf "%.1f %.1f %.1f %.1f %.1f %s %s\n", d[1], d[2], d[3], d[4], total, $9, $10 }'
}

memory() {
  awk '/^Rss:/ {r = $2} /^Private_Dirty:/ {d = $2} END {printf "%.1f MB private dirty, %.1f MB RSS", d / 1024, r / 1024}' \
    /proc/"$1"/smaps_rollup
}

# Private dirty memory of process $1 by kind of mapping, in MB, largest first:
# the program's tables (the anonymous mapping after its own file: zeroed
# globals), the heap, threads' stacks (above a guard page), threads' malloc
# arenas (at 64 MB boundaries), other anonymous mappings (large blocks:
# textures, sound mixing, decoded images) with the largest of them, the main
# stack, and each mapped file of 0.1 MB or more (a library's relocated data),
# the smaller ones together.
memory_kinds() {
  awk '
    /^[0-9a-f]+-[0-9a-f]+ / {
      split($1, r, "-")
      name = $6
      for (i = 7; i <= NF; ++i) name = name " " $i
      if (name == "") {
        if (prevName == program) kind = "program tables"
        else if (prevPerm == "---p" && prevEnd == r[1] && prevSize == 4) kind = "thread stacks"
        else if (r[1] ~ /[048c]000000$/) kind = "thread arenas"
        else kind = "other anonymous"
      } else if (name == "[heap]") kind = "heap"
      else if (name ~ /^\[/) kind = substr(name, 2, length(name) - 2)
      else { n = split(name, part, "/"); kind = part[n] }
      if (program == "" && name ~ /^\//) program = name
      prevPerm = $2; prevEnd = r[2]; prevName = name
      next
    }
    /^Size:/ { prevSize = $2 }
    /^Private_Dirty:/ {
      d[kind] += $2
      if (kind == "other anonymous" && $2 >= 512) block[++blocks] = $2
    }
    END {
      for (k in d) if (d[k] < 102 && k !~ /anonymous|heap|program|thread|stack/) { d["other files"] += d[k]; delete d[k] }
      while (1) {
        top = ""
        for (k in d) if (top == "" || d[k] > d[top]) top = k
        if (top == "") break
        if (d[top] >= 51) {
          item = sprintf("%s %.1f", top, d[top] / 1024)
          if (top == "other anonymous" && blocks > 0) {
            item = item " (largest"
            for (j = 0; j < 6; ++j) {
              m = 0
              for (i = 1; i <= blocks; ++i) if (block[i] > block[m]) m = i
              if (m == 0) break
              item = item sprintf(" %.1f", block[m] / 1024)
              block[m] = 0
            }
            item = item ")"
          }
          line = line (line == "" ? "" : ", ") item
        }
        delete d[top]
      }
      print line
    }' /proc/"$1"/smaps
}

# Process $1's memory under the label $2: the totals, then by kind.
memory_report() {
  echo "  $2: $(memory "$1")"
  echo "    by kind (MB): $(memory_kinds "$1")"
}

# Frames shown per second in the window of a cpu_over line.
shown_rate() {
  echo "$1" | awk '{print $6, $7}' | (read -r from to; awk -v from="$from" -v to="$to" \
    '$1 == "S" && $2 >= from && $2 <= to { n++ } END { printf "%.1f", n / (to - from) }' "$work/frames.log")
}

# label, cpu_over line, frames shown a second, and the floor's cpu_over line
# with its frames a second as one argument: % of a core by thread; beside the
# floor drawing the same fill every frame, the ratio per second and, for a
# scene drawn frame after frame, per frame shown.
report_cpu() {
  echo "$2 $3 $4" | awk -v label="$1" '{
    fps = $8; floor = $13; ffps = $16;
    per = fps >= 1 && ffps >= 1 ? sprintf(", %.2fx a floor frame", ($5 / fps) / (floor / ffps)) : "";
    printf "  %-30s %6.1f%% of a core (main %.1f, llvmpipe %.1f, audio %.1f, other %.1f), %s frames shown/s, %.2fx the floor%s\n",
           label, $5, $1, $2, $3, $4, fps, $5 / floor, per }'
}

press() {
  xdotool keydown "$1"
  sleep "${2:-0.12}"
  xdotool keyup "$1"
  sleep 0.25
}

floor_cpu() {  # plain, textured, seconds, [more options]: "cpu-line|fps"
  ALSOFT_DRIVERS=null "$floor" --plain "$1" --textured "$2" --seconds "$(( $3 + 2 ))" "${@:4}" >"$work/floor.out" &
  local fp=$!
  sleep 1
  local c; c=$(cpu_over "$fp" "$3")
  wait "$fp"
  echo "$c|$(awk '{print $4}' "$work/floor.out")"
}

start_game() {
  cd "$work"
  rm -f .tarvikstate
  : >"$work/frames.log"
  # FRAME_COST_GAME_LOG keeps what the game printed.
  # $sound "none" names a sound system no machine has: the game plays without.
  FRAME_PROBE_LOG="$work/frames.log" LD_PRELOAD="$probe" ALSOFT_DRIVERS="${sound:-null}" "$game" \
    >>"${FRAME_COST_GAME_LOG:-$work/game.log}" 2>&1 &
  pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "^Bramblewick Run$" | head -n 1)
  xdotool windowfocus --sync "$window"
  sleep "${1:-5}"  # loading, then the title drops in and the menu comes to rest
}

quit_game() {
  press F4
  wait "$pid" || true
  pid=""
}

# Longest gap between two passes of the frame loop from time $1 to $2, in ms.
longest_gap() {
  awk -v from="$1" -v to="$2" '$1 == "P" && $2 >= from && $2 <= to {
    if (last) { g = ($2 - last) * 1000; if (g > max) max = g } last = $2 } END { printf "%.0f", max }' "$work/frames.log"
}

# The longest pause of the frame loop from time $1 to $2, the part of it spent
# before the frame's swap (updates and render), and the next longest pause.
start_pauses() {
  awk -v from="$1" -v to="$2" '$2 >= from && $2 <= to {
    if ($1 == "S" && lastP) swapAt = $2
    if ($1 != "P") next
    if (lastP) {
      g = ($2 - lastP) * 1000; pre = swapAt > lastP ? (swapAt - lastP) * 1000 : g
      if (g > max) { second = max; max = g; maxPre = pre } else if (g > second) second = g
    }
    lastP = $2 }
    END { printf "%.0f ms (%.0f ms before the swap, next longest %.0f ms)", max, maxPre, second }' "$work/frames.log"
}

# The pass of the frame loop that started the game, found by the tune it
# opens, and the two passes after it: "wall/cpu" ms each, the CPU time being
# the loop thread's own.
start_passes() {
  awk -v from="$1" '$2 < from { next }
    $1 == "F" && $3 ~ /\/syrup\.ogg$/ && !at { at = $2 }
    $1 == "P" { if (at && n < 3) printf "%s%.0f/%.0f", n ? " " : "", ($2 - last) * 1000, ($3 - lastCpu) * 1000
                if (at) n++; last = $2; lastCpu = $3 }
    END { if (!at) printf "(no start found)" }' "$work/frames.log"
}

# The quads and the fill (in windows) of each frame shown in the window of a
# cpu_over line, one frame a line (the triangles the frame probe counted,
# halved, and the boxes of its quads clipped to the window).
frame_shapes() {
  echo "$1" | awk '{print $6, $7}' | (read -r from to; awk -v from="$from" -v to="$to" \
    '$1 == "S" && $2 >= from && $2 <= to { print int($3 / 2), $4 }' "$work/frames.log")
}

# The median of column $1 of file $2.
median() {
  sort -n -k "$1,$1" "$2" | awk -v c="$1" '{ v[NR] = $c } END { print NR ? v[int((NR + 1) / 2)] : 0 }'
}

# Frames shown per second from time $1 to $2.
swap_rate() {
  awk -v from="$1" -v to="$2" '$1 == "S" && $2 >= from && $2 <= to { n++ } END { printf "%.1f", n / (to - from) }' \
    "$work/frames.log"
}

# Frames shown per second over the next $1 seconds.
swap_rate_over() {
  local t0 t1
  t0=$(date +%s.%N)
  sleep "$1"
  t1=$(date +%s.%N)
  swap_rate "$t0" "$t1"
}

# From the main page into course 1; the times of the key presses that open
# the course list and choose the course. A new profile opens the help card
# with the course: it is closed after the pause has been measured.
enter_course() {
  date +%s.%N >"$work/opened"
  press Return
  sleep 0.6
  date +%s.%N >"$work/chosen"
  press Return
}

close_help_card() {
  sleep 1.5
  press Return
}

# Walk into the aiming zone and start the power meter; it then runs, its bar
# growing each update, until the thwack.
start_meter() {
  xdotool keydown Right keydown Down
  sleep 0.25
  xdotool keyup Right keyup Down
  sleep "${1:-0.5}"
  press space
}

strike() {
  xdotool keydown space
  sleep 0.1
  xdotool keyup space
}

# Walk into the aiming zone, start the meter, strike; the ball then flies.
thwack() {
  start_meter
  sleep 0.05
  strike
}

if [ "$scenes" = starts ]; then
  echo "Course starts, $(date -u +%FT%TZ), $(nproc) cores, load $(cut -d ' ' -f 1-3 /proc/loadavg)"
  for n in 1 2 3 4 5; do
    start_game
    enter_course
    t0=$(cat "$work/chosen")
    sleep 3
    t1=$(date +%s.%N)
    sleep 3
    echo "  start $n: list open $(longest_gap "$(cat "$work/opened")" "$t0") ms;" \
      "the starting pass and the two after it $(start_passes "$t0") ms wall/CPU;" \
      "first second $(longest_gap "$t0" "$(echo "$t0" | awk '{ printf "%.9f", $1 + 1 }')") ms;" \
      "3 s $(start_pauses "$t0" "$t1"); next 3 s $(longest_gap "$t1" "$(date +%s.%N)") ms"
    quit_game
  done
  exit 0
fi

if [ "$scenes" = memory ]; then
  echo "Memory at the menu, $(date -u +%FT%TZ), $(nproc) cores, load $(cut -d ' ' -f 1-3 /proc/loadavg)"
  for sound in null none; do
    echo "Sound: $([ "$sound" = null ] && echo "OpenAL's null device" || echo "no device")"
    start_game 1
    memory_report "$pid" "1 s after the window opened (loading)"
    sleep 4
    memory_report "$pid" "menu at rest, 5 s"
    sleep 20
    memory_report "$pid" "menu at rest, 25 s"
    press Down
    memory_report "$pid" "just after the selection moved"
    sleep 3
    memory_report "$pid" "3 s later"
    sleep 7
    memory_report "$pid" "10 s later"
    press F11
    sleep 3
    memory_report "$pid" "full screen 1280x720, 3 s"
    quit_game
  done
  exit 0
fi

# The fill of the game's frames in windows, summed over the window boxes of
# the records drawn (plain and textured): the menu 1.2 + 1.5, play 0.05 + 4.2
# (the backdrop one of those windows).
echo "Frame cost, $(date -u +%FT%TZ), $secs s per scene, $(nproc) cores"
echo "Floor program (plain GL, same window, the same fill drawn every frame):"
floor_idle=$(floor_cpu 0 0 "$secs" --idle)
floor_menu=$(floor_cpu 1.2 1.5 "$secs")
floor_play=$(floor_cpu 0.05 4.2 "$secs")
# A floor_cpu result as the floor argument of report_cpu.
fm="${floor_menu%%|*} ${floor_menu##*|}"
fpl="${floor_play%%|*} ${floor_play##*|}"
fid="${floor_idle%%|*} ${floor_idle##*|}"
report_cpu "idle (a tune, no drawing)" "${floor_idle%%|*}" "${floor_idle##*|}" "$fid"
report_cpu "menu fill (1.2 + 1.5 textured)" "${floor_menu%%|*}" "${floor_menu##*|}" "$fm"
report_cpu "play fill (0.05 + 4.2 textured)" "${floor_play%%|*}" "${floor_play##*|}" "$fpl"

# A new game switched to full screen, on course 1 with the help card closed.
start_full_screen_course() {
  start_game
  press F11
  sleep 2
  enter_course
  close_help_card
  sleep 3
}

# Every scene of one game program.
measure_game() {
  game="$1/bramblewick-run"
  echo "Game, $1:"
  start_game
  c=$(cpu_over "$pid" "$secs")
  report_cpu "menu at rest" "$c" "$(shown_rate "$c")" "$fm"
  report_cpu "  beside the idle floor" "$c" "$(shown_rate "$c")" "$fid"
  memory_report "$pid" "memory at menu"
  enter_course
  close_help_card
  sleep 3  # the camera settles on the first hole
  c=$(cpu_over "$pid" "$secs")
  report_cpu "play, standing still" "$c" "$(shown_rate "$c")" "$fpl"
  memory_report "$pid" "memory in play"
  start_meter 7  # the camera eases onto the golfer at the ball, and rests
  c=$(cpu_over "$pid" "$secs")
  report_cpu "play, meter running" "$c" "$(shown_rate "$c")" "$fpl"
  quit_game

  # Five course starts; each one's ball flight is measured too.
  gaps=""
  flight=(0 0 0 0 0)
  flight_fps=""
  : >"$work/flight_shapes"
  for n in 1 2 3 4 5; do
    start_game
    enter_course
    t0=$(cat "$work/chosen")
    sleep 3
    gaps="$gaps $(longest_gap "$t0" "$(date +%s.%N)")"
    close_help_card
    sleep 2
    thwack
    c=$(cpu_over "$pid" 1.5)
    flight=($(echo "${flight[*]} $c" | awk '{for (i = 1; i <= 5; ++i) printf "%s ", $i + $(i + 5)}'))
    flight_fps="$flight_fps $(shown_rate "$c")"
    frame_shapes "$c" >>"$work/flight_shapes"
    quit_game
  done
  local flying shown
  flying=$(echo "${flight[*]}" | awk '{for (i = 1; i <= 5; ++i) printf "%.1f ", $i / 5; print "0 0"}')
  shown=$(echo "$flight_fps" | awk '{ for (i = 1; i <= NF; ++i) s += $i; printf "%.1f", s / NF }')
  report_cpu "play, ball flying (5 x 1.5 s)" "$flying" "$shown" "$fpl"
  # The flight's own fill (the median frame's), in a few large quads and
  # in its own number of quads: what llvmpipe charges for that picture, with
  # nothing else.
  local quads fill large sprites
  quads=$(median 1 "$work/flight_shapes")
  fill=$(median 2 "$work/flight_shapes")
  large=$(floor_cpu 0 "$fill" "$secs")
  sprites=$(floor_cpu 0 "$fill" "$secs" --sprites "$quads")
  report_cpu "  beside its $fill windows" "$flying" "$shown" "${large%%|*} ${large##*|}"
  report_cpu "  ... in its $quads quads" "$flying" "$shown" "${sprites%%|*} ${sprites##*|}"
  echo "  longest frame-loop pause after choosing a course, 5 starts (ms):$gaps"

  # Full screen: F11 on the menu, then play while the meter runs and while
  # the ball flies; in a second game, while the golfer walks to and fro.
  start_full_screen_course
  start_meter 7
  echo "  full screen 1280x720, play while the meter runs: $(swap_rate_over 3) frames shown per second"
  strike
  sleep 0.1
  echo "  full screen 1280x720, play while the ball flies: $(swap_rate_over 1.5) frames shown per second"
  quit_game
  start_full_screen_course
  t0=$(date +%s.%N)
  for n in 1 2; do
    xdotool keydown Left; sleep 1.5; xdotool keyup Left
    xdotool keydown Right; sleep 1.5; xdotool keyup Right
  done
  t1=$(date +%s.%N)
  echo "  full screen 1280x720, play while walking: $(swap_rate "$t0" "$t1") frames shown per second"
  quit_game
}

measure_game "$build"
[ -z "$other" ] || measure_game "$other"
floor_full=$(floor_cpu 0.05 4.2 "$secs" --fullscreen)
echo "Floor program, full screen, play fill: ${floor_full##*|} frames per second"
