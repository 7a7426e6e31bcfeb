#!/usr/bin/env bash
# The installed game, checked file by file:
#   install_test.sh BUILD SOURCE tree   cmake --install into a scratch prefix:
#                                       the layout, the data, the launcher
#   install_test.sh BUILD SOURCE deb    cpack -G DEB: the package's contents,
#                                       unpacked into a scratch root, and lintian
# A fourth argument, "plain", says the build was made without hardening, so
# lintian's hardening tags are not held against it.
set -euo pipefail

build=$1
source=$2
mode=$3
hardening=${4:-hardened}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Every file and link the install must hold (directories left out), with the
# data folder's files listed from the source tree.
expected_list() {
  local prefix=$1
  {
    # The Debian package (prefix /usr) has the game in /usr/games only.
    [ "$prefix" = /usr ] || echo "$prefix/bin/bramblewick-run -> ../games/bramblewick-run"
    echo "$prefix/games/bramblewick-run"
    echo "$prefix/lib/bramblewick-run/bramblewick-run"
    echo "$prefix/lib/bramblewick-run/data -> ../../share/bramblewick-run/data"
    echo "$prefix/share/applications/org.bramblewick.BramblewickRun.desktop"
    echo "$prefix/share/metainfo/org.bramblewick.BramblewickRun.metainfo.xml"
    for size in 32 48 64 128 256; do
      echo "$prefix/share/icons/hicolor/${size}x${size}/apps/bramblewick-run.png"
    done
    echo "$prefix/share/man/man6/bramblewick-run.6.gz"
    echo "$prefix/share/doc/bramblewick-run/copyright"
    echo "$prefix/share/doc/bramblewick-run/changelog.gz"
    (cd "$source/data" && find . -type f | sed "s|^\.|$prefix/share/bramblewick-run/data|")
  } | sort
}

# Compares the game's files file by file: every expected one present, and
# nothing else in the folders that are the game's own. Files other programs
# of the project install by their own rules are listed, not judged.
compare_lists() {
  local root=$1 prefix=$2
  local missing extra
  expected_list "$prefix" >"$work/expected"
  actual_list "$root" "$prefix" >"$work/actual"
  missing=$(comm -23 "$work/expected" "$work/actual")
  extra=$(comm -13 "$work/expected" "$work/actual")
  [ -z "$missing" ] || fail "missing from the install: $missing"
  local own="^$prefix/(games/bramblewick-run|bin/bramblewick-run|lib/bramblewick-run/|share/bramblewick-run/|share/doc/bramblewick-run/|share/icons/hicolor/[^/]*/apps/bramblewick-run|share/man/man6/bramblewick-run|share/applications/org\.bramblewick|share/metainfo/org\.bramblewick)"
  if grep -E "$own" <<<"$extra" >&2; then fail "unexpected files among the game's own (above)"; fi
  local others
  others=$(grep -vE "$own" <<<"$extra" || true)
  if [ -n "$others" ]; then echo "also installed (other programs' own rules):"; echo "$others"; fi
}

# The files and links of an unpacked tree, as expected_list writes them.
actual_list() {
  local root=$1 prefix=$2
  (cd "$root" && find ".$prefix" \( -type f -o -type l \) -printf '%p\n' | sed 's|^\.||' | sort |
    while read -r f; do
      if [ -L "$root$f" ]; then echo "$f -> $(readlink "$root$f")"; else echo "$f"; fi
    done)
}

# Checks the tree installed at $root$prefix beyond its file list.
check_tree() {
  local root=$1 prefix=$2
  local top=$root$prefix
  # Programs by programs' permissions, everything else plain.
  for f in games/bramblewick-run lib/bramblewick-run/bramblewick-run; do
    [ -x "$top/$f" ] || fail "$f is not executable"
  done
  if [ -n "$(find "$top/share" -type f -perm /111)" ]; then fail "executable files under share/"; fi
  # The data is the source's data, byte for byte, and reachable beside the program.
  diff -r "$source/data" "$top/share/bramblewick-run/data" >/dev/null || fail "installed data differs from data/"
  [ -f "$top/lib/bramblewick-run/data/common/bandwidth.png" ] || fail "data link beside the program is broken"
  [ ! -e "$top/bin/data" ] || fail "data under bin/"
  # Desktop entry, metainfo, icons, man page, copyright.
  grep -qx 'Exec=bramblewick-run' "$top/share/applications/org.bramblewick.BramblewickRun.desktop" ||
    fail "desktop entry does not start bramblewick-run"
  grep -qx 'Icon=bramblewick-run' "$top/share/applications/org.bramblewick.BramblewickRun.desktop" ||
    fail "desktop entry names another icon"
  appstreamcli validate --no-net "$top/share/metainfo/org.bramblewick.BramblewickRun.metainfo.xml" >"$work/as.log" 2>&1 ||
    { cat "$work/as.log" >&2; fail "appstreamcli validate"; }
  for size in 32 48 64 128 256; do
    file "$top/share/icons/hicolor/${size}x${size}/apps/bramblewick-run.png" | grep -q "PNG image data, $size x $size," ||
      fail "icon ${size}x${size} is not a ${size}x${size} PNG"
  done
  gzip -dc "$top/share/man/man6/bramblewick-run.6.gz" | grep -q '^\.TH BRAMBLEWICK-RUN 6' || fail "man page"
  grep -q '^License: Expat' "$top/share/doc/bramblewick-run/copyright" || fail "copyright names no licence"
  # The licence paragraph: the indented lines after "License: Expat".
  cmp -s <(sed -n '3,$p' "$source/LICENSE") <(awk '/^License: Expat$/ {on = 1; next} on && /^ / {print; next} {on = 0}' \
    "$top/share/doc/bramblewick-run/copyright" | sed 's/^ //; s/^\.$//') || fail "copyright does not carry LICENSE"
}

# The launcher, with a stand-in for the game that records where it runs and
# writes its profile there the way the game does (./.tarvikstate).
check_launcher() {
  local top=$1
  local game=$top/lib/bramblewick-run/bramblewick-run
  mv "$game" "$game.real"
  cat >"$game" <<'STUB'
#!/bin/sh
echo "$PWD $*" >> .tarvikstate
STUB
  chmod +x "$game"
  # The bin/ link where there is one, else the launcher twice.
  local link=$top/bin/bramblewick-run
  [ -e "$link" ] || link=$top/games/bramblewick-run
  mkdir -p "$work/one" "$work/two" "$work/xdg" "$work/home"
  (cd "$work/one" && XDG_DATA_HOME=$work/xdg "$link" --first)
  (cd "$work/two" && XDG_DATA_HOME=$work/xdg "$top/games/bramblewick-run" --second)
  printf '%s\n' "$work/xdg/bramblewick-run --first" "$work/xdg/bramblewick-run --second" >"$work/want"
  cmp -s "$work/want" "$work/xdg/bramblewick-run/.tarvikstate" || fail "two starts did not share one profile"
  [ ! -e "$work/one/.tarvikstate" ] && [ ! -e "$work/two/.tarvikstate" ] || fail "profile left in the start folder"
  # Unset or relative XDG_DATA_HOME: the XDG default under the home folder, created.
  (cd "$work/one" && env -u XDG_DATA_HOME HOME=$work/home "$link")
  (cd "$work/one" && XDG_DATA_HOME=relative HOME=$work/home "$link")
  [ "$(wc -l <"$work/home/.local/share/bramblewick-run/.tarvikstate")" = 2 ] || fail "default folder not used"
  [ ! -e "$work/one/relative" ] || fail "relative XDG_DATA_HOME was used"
  # A folder that cannot be made: one line on standard error, exit 1.
  touch "$work/blocker"
  local code=0
  XDG_DATA_HOME=$work/blocker "$link" 2>"$work/err" || code=$?
  [ "$code" = 1 ] && [ "$(wc -l <"$work/err")" = 1 ] || fail "unusable profile folder: exit $code, $(cat "$work/err")"
  mv "$game.real" "$game"
  # The real program through the launcher; asking for the help or the
  # version makes no profile folder.
  for option in --version -v; do
    XDG_DATA_HOME=$work/fresh "$link" $option | grep -q '^bramblewick-run ' || fail "$option"
  done
  for option in --help -h; do
    XDG_DATA_HOME=$work/fresh "$link" $option | grep -q '^Usage: bramblewick-run' || fail "$option"
  done
  [ ! -e "$work/fresh" ] || fail "the help or the version made a profile folder"
  # With its data link in place the installed game gets past the data check
  # (and, with no display, stops at the window system instead).
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$game" >/dev/null 2>"$work/err" || true
  if grep -q "data folder" "$work/err"; then fail "installed game misses its data: $(cat "$work/err")"; fi
}

case "$mode" in
  tree)
    cmake --install "$build" --prefix "$work/prefix" >/dev/null
    compare_lists "$work" /prefix
    check_tree "$work" /prefix
    check_launcher "$work/prefix"
    ;;
  deb)
    cpack -G DEB -B "$work/pkg" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
      { cat "$work/cpack.log" >&2; exit 1; }
    deb=$(ls "$work"/pkg/bramblewick-run_*_*.deb)
    echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
    dpkg-deb -f "$deb" Package Section Maintainer Depends
    [ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section is not games"
    dpkg-deb -f "$deb" Depends | grep -q 'libglfw3' || fail "no shared-library dependencies"
    if dpkg-deb -f "$deb" Depends | grep -q -E 'libpq|libmicrohttpd|libsqlite'; then
      fail "the game depends on the score server's libraries"
    fi
    server=$(ls "$work"/pkg/bramblewick-scores_*_*.deb)
    echo "package: $(basename "$server"), $(stat -c %s "$server") bytes"
    dpkg-deb -f "$server" Package Section Depends
    dpkg-deb -x "$server" "$work/server"
    [ -x "$work/server/usr/bin/bramblewick-scores" ] || fail "no server in its package"
    grep -q '^ExecStart=/usr/bin/bramblewick-scores' "$work/server/usr/lib/systemd/system/bramblewick-scores.service" ||
      fail "the unit does not start the packaged server"
    gzip -dc "$work/server/usr/share/man/man8/bramblewick-scores.8.gz" | grep -q '^\.TH BRAMBLEWICK-SCORES 8' ||
      fail "the server's manual page is not in section 8"
    dpkg-deb -x "$deb" "$work/root"
    compare_lists "$work/root" /usr
    check_tree "$work/root" /usr
    check_launcher "$work/root/usr"
    lintian --pedantic --display-info --tag-display-limit 0 "$deb" "$server" >"$work/lintian.log" 2>&1 || true
    cat "$work/lintian.log"
    if grep -q '^E: ' "$work/lintian.log"; then fail "lintian reports errors"; fi
    # Both programs are built with Debian's hardening flags.
    if [ "$hardening" = hardened ] && grep -q ' hardening-' "$work/lintian.log"; then
      fail "lintian finds programs built without hardening"
    fi
    ;;
  *)
    echo "usage: $0 BUILD SOURCE tree|deb" >&2
    exit 2
    ;;
esac

[ "$failures" = 0 ] || exit 1
echo "ok"
