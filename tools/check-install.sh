#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tools/check-install.sh BUILD_DIR: installs the build into a temporary prefix and checks what a
# desktop and Debian expect of it: the menu entry (desktop-file-validate), the AppStream
# metainfo (appstreamcli, offline), the manuals (man --warnings), the installed menu starting
# headless from the prefix on a player's disk it makes ready, and the Debian package (cpack,
# lintian: no errors).
set -euo pipefail
build=${1:?"usage: tools/check-install.sh BUILD_DIR"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "check-install: $*" >&2; exit 1; }

desktop-file-validate "$prefix"/share/applications/*.desktop
appstreamcli validate --no-net --explain "$prefix"/share/metainfo/*.metainfo.xml
echo
for page in "$prefix"/share/man/man6/*.6.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done
version=$("$prefix/bin/baize" --version)
[ "$version" = "$("$prefix/bin/baize-table" --version | sed 's/^baize-table/baize/')" ] ||
  fail "the two programs give different versions"
grep -q "version=\"${version#baize }\"" "$prefix"/share/metainfo/*.metainfo.xml ||
  fail "the metainfo's release is not $version"
# The inputs it is played with, as software centres show them (docs/accessibility.md).
for control in pointing keyboard touch gamepad; do
  grep -q "<control>$control</control>" "$prefix"/share/metainfo/*.metainfo.xml ||
    fail "the metainfo does not name the $control control"
done
# The chip marks' data file is installed with the others.
[ -s "$prefix/share/baize/CHIPMARK" ] || fail "CHIPMARK is not installed"

# The installed menu from the prefix: the player's disk made ready in XDG_DATA_HOME, the menu
# shown and left with Q; then a player's own data file is kept on a second start.
export XDG_DATA_HOME=$work/data
printf 'idle\nkey q\n' > "$work/quit.txt"
"$prefix/bin/baize" --player-disk --headless --script "$work/quit.txt" --shot "$work/menu.png" \
  > "$work/menu.out" 2>&1 || fail "the installed menu failed: $(cat "$work/menu.out")"
disk=$XDG_DATA_HOME/baize
for f in ROULETTE.EGC ROULETTE.CGC CRAP.EGC CRAP.CGC WHEEL1 TORVADAT.EGA TORVADAT.CGC TEXTPART \
         DICEPART; do
  cmp -s "$disk/$f" "$prefix/share/baize/$f" || fail "$f was not put on the player's disk"
done
grep -q "exec '$prefix/bin/baize'" "$disk/TITLE.EXE" || fail "TITLE.EXE does not start $prefix/bin/baize"
[ -s "$work/menu.png" ] || fail "the installed menu drew nothing"
echo "own" > "$disk/WHEEL1"
"$prefix/bin/baize" --player-disk --headless --script "$work/quit.txt" > "$work/menu.out" 2>&1 ||
  fail "the installed menu failed on the second start: $(cat "$work/menu.out")"
grep -q "Keeping your own WHEEL1" "$work/menu.out" && [ "$(cat "$disk/WHEEL1")" = own ] ||
  fail "the player's own WHEEL1 was not kept"

# The menu entry starts the game: its Exec line, run with the programs' directory on PATH,
# opens the menu on a player's disk it makes ready from the data set beside the programs; its
# icon is there at the usual sizes. $1 the root the programs and files were put in (the prefix,
# or the unpacked package's usr/).
check_entry() {
  local root=$1 entry command
  entry=$(ls "$root"/share/applications/*.desktop)
  command=$(sed -n 's/^Exec=//p' "$entry" | sed 's/ %[fFuUick]//g')
  [ -n "$command" ] || fail "$(basename "$entry") has no Exec line"
  local icon
  icon=$(sed -n 's/^Icon=//p' "$entry")
  for size in 16 32 48 64 128 256; do
    [ -s "$root/share/icons/hicolor/${size}x${size}/apps/$icon.png" ] ||
      fail "the menu entry's icon $icon is missing at ${size}x${size} under $root"
  done
  local home=$work/entry-$(basename "$root")
  # shellcheck disable=SC2086  # the Exec line is a command and its arguments
  XDG_DATA_HOME=$home PATH="$root/bin:$PATH" $command --headless --script "$work/quit.txt" \
    --shot "$home.png" > "$home.out" 2>&1 || fail "the menu entry's '$command' failed: $(cat "$home.out")"
  cmp -s "$home/baize/WHEEL1" "$root/share/baize/WHEEL1" ||
    fail "the menu entry's '$command' did not make the player's disk ready from $root"
  [ -s "$home.png" ] || fail "the menu entry's '$command' drew nothing"
}
check_entry "$prefix"

# The Debian package: built from the same build, checked by lintian (errors fail the check;
# warnings are shown), and its menu entry starts the game from the unpacked package.
(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null 2>&1) || fail "cpack could not build the package"
deb=$(ls "$work"/deb/*.deb)
contents=$(dpkg-deb --contents "$deb")
grep -q './usr/bin/baize$' <<< "$contents" || fail "the package has no /usr/bin/baize"
dpkg-deb -x "$deb" "$work/unpacked"
check_entry "$work/unpacked/usr"
status=0
report=$(lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1) || status=$?
grep -v 'running with root privileges' <<< "$report" || true
[ $status -eq 0 ] || fail "lintian found errors in $(basename "$deb")"
echo "check-install: $(basename "$deb") and the prefix install pass"
