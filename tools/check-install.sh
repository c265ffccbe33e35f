#!/usr/bin/env bash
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

# The Debian package: built from the same build, checked by lintian (errors fail the check;
# warnings are shown).
(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null 2>&1) || fail "cpack could not build the package"
deb=$(ls "$work"/deb/*.deb)
contents=$(dpkg-deb --contents "$deb")
grep -q './usr/bin/baize$' <<< "$contents" || fail "the package has no /usr/bin/baize"
status=0
report=$(lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1) || status=$?
grep -v 'running with root privileges' <<< "$report" || true
[ $status -eq 0 ] || fail "lintian found errors in $(basename "$deb")"
echo "check-install: $(basename "$deb") and the prefix install pass"
