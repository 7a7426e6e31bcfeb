#!/usr/bin/env bash
# Cases for check_layers.sh: one include in a small source tree each, and
# whether the check must accept it.
set -uo pipefail

check=$(dirname "$0")/check_layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# file | included header | allow-list line ("" for none) | expected: pass or fail
cases=(
  "host/a.cpp|platform/platform.h||pass"
  "host/a.cpp|app/app.h||fail"
  "platform/a.cpp|host/bbgame.h||fail"
  "graphics/a.cpp|graphics/b.h||pass"
  "graphics/a.cpp|audio/audio.h||fail"
  "net/a.h|host/bb_runtime.h||pass"
  "app/a.cpp|audio/audio.h||pass"
  "game/a.cpp|shell/s.h||pass"
  "game/a.cpp|platform/platform.h||pass"
  "shell/a.cpp|game/g.h||fail"
  "shell/a.cpp|game/g.h|src/shell/a.cpp game/g.h|pass"
  "shell/b.cpp|game/g.h|src/shell/a.cpp game/g.h|fail"
  "shell/a.cpp|app/app.h|src/shell/a.cpp game/g.h|fail"
  "game/a.cpp|scoremsg/m.h||pass"
  "scoremsg/a.cpp|host/bb_runtime.h||fail"
  "scores/a.cpp|scoremsg/m.h||pass"
  "scores/a.cpp|host/bb_runtime.h||fail"
  "game/a.cpp|scores/x.h||fail"
  "host/a.cpp|startup.h||fail"
  "startup.cpp|game/g.h||pass"
  "main.cpp|startup.h||pass"
  "platform/a.cpp|helper.h||pass"
  "util/a.cpp|host/bbgame.h||fail"
)

failed=0
n=0
for c in "${cases[@]}"; do
  IFS='|' read -r file header allowline expect <<<"$c"
  n=$((n + 1))
  tree=$work/$n
  for dir in platform host graphics audio net app shell game scoremsg scores; do mkdir -p "$tree/src/$dir"; done
  touch "$tree/src/startup.h"
  mkdir -p "$(dirname "$tree/src/$file")"
  printf '#include "%s"\n' "$header" >"$tree/src/$file"
  args=("$tree/src")
  if [[ -n $allowline ]]; then
    echo "$allowline" >"$tree/allow.txt"
    args+=("$tree/allow.txt")
  fi
  if bash "$check" "${args[@]}" >/dev/null 2>&1; then got=pass; else got=fail; fi
  if [[ $got != "$expect" ]]; then
    echo "src/$file including $header${allowline:+ (allowed: $allowline)}: expected $expect, got $got" >&2
    failed=1
  fi
done
((failed == 0)) && echo "check_layers: all cases as expected"
exit $failed
