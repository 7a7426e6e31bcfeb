#!/usr/bin/env bash
# Checks that includes in src/ run one way, from higher layers to lower ones:
#
#   main.cpp, startup.*             (start-up wiring, above all layers)
#   game
#   shell
#   app
#   graphics   audio   net          (drivers; none includes another)
#   host
#   platform
#
# src/scoremsg is a library below everything that includes no layer, and
# src/scores is the score server, a program of its own that only the
# score-message library serves. An include that runs the other way fails the
# check unless the allow-list names it, one "file header" pair a line
# ("src/shell/zump_name.cpp game/flow_globals.h"); # starts a comment.
#
# Usage: check_layers.sh SRC_DIR [ALLOW_LIST]
set -euo pipefail

src=${1:?usage: check_layers.sh SRC_DIR [ALLOW_LIST]}
allow=${2:-}
src=${src%/}

# The rank of a file or an included header by its first path part; the
# drivers share a rank, and two different drivers may not include each other.
rank() {
  case $1 in
    platform) echo 0 ;;
    host) echo 1 ;;
    graphics | audio | net) echo 2 ;;
    app) echo 3 ;;
    shell) echo 4 ;;
    game) echo 5 ;;
    top) echo 6 ;;
    *) echo -1 ;;
  esac
}

includes() {
  sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$1"
}

# A comment line never equals a "file header" pair.
allowed() {
  [[ -n $allow ]] && grep -qxF "$1 $2" "$allow"
}

status=0
arrows=0
while IFS= read -r file; do
  rel=${file#"$src"/}
  case $rel in
    */*) from=${rel%%/*} ;;
    *) from=top ;;
  esac
  if [[ $from != scoremsg && $from != scores ]] && (($(rank "$from") < 0)); then
    echo "src/$rel: the folder $from has no place among the layers" >&2
    status=1
    continue
  fi
  while IFS= read -r header; do
    # A header without a folder is a start-up one when src/ holds it, else
    # one beside the including file; one of another folder is not ours.
    case $header in
      */*) to=${header%%/*} ;;
      *) to=top ;;
    esac
    if [[ $to == top && ! -f $src/$header ]] || [[ $to != top && ! -d $src/$to ]]; then
      continue
    fi
    bad=0
    if [[ $from == scoremsg || $from == scores ]]; then
      [[ $to == "$from" || $to == scoremsg ]] || bad=1
    elif [[ $to == scores ]]; then
      bad=1
    elif [[ $to != scoremsg && $to != "$from" ]]; then
      rf=$(rank "$from") rt=$(rank "$to")
      # Upward, or sideways between two drivers.
      ((rt >= rf)) && bad=1
    fi
    if ((bad)); then
      arrows=$((arrows + 1))
      if allowed "src/$rel" "$header"; then
        echo "known: src/$rel includes $header ($from -> $to)"
      else
        echo "src/$rel includes $header: $from may not include $to" >&2
        status=1
      fi
    fi
  done < <(includes "$file")
done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

# A listed arrow that is gone fails too: the list must shrink with the arrows.
if [[ -n $allow ]]; then
  while read -r file header _; do
    [[ -z $file || $file == \#* ]] && continue
    if [[ ! -f $src/${file#src/} ]] || ! grep -qxF "$header" <<<"$(includes "$src/${file#src/}")"; then
      echo "$allow lists src/${file#src/} including $header, which it no longer does" >&2
      status=1
    fi
  done < "$allow"
fi

if ((status == 0)); then
  echo "layers: includes run one way ($arrows known arrow(s) upward)"
fi
exit $status
