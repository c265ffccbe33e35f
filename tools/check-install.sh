#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tools/check-install.sh BUILD_DIR: installs the build into a temporary prefix and checks what a
# desktop and Debian expect of it: the menu entry (desktop-file-validate), the AppStream
# metainfo (appstreamcli, offline), the manuals (man --warnings), the installed menu starting
# headless from the prefix on a player's disk it makes ready, and the Debian package (cpack,
# lintian: no tag at all, hardening included, and no override; installed and removed for real
# with dpkg in a throwaway root when run as root).
#
# The layout is a game's, as Debian lays games out: the programs in PREFIX/games, the data set
# in PREFIX/share/games/baize, the rest (menu entry, icons, metainfo, manuals) in PREFIX/share.
set -euo pipefail
build=${1:?"usage: tools/check-install.sh BUILD_DIR"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "check-install: $*" >&2; exit 1; }
bindir=games
datadir=share/games/baize
for program in baize baize-table; do
  [ -x "$prefix/$bindir/$program" ] || fail "$program is not installed in PREFIX/$bindir"
done
[ ! -e "$prefix/bin" ] || fail "the install puts files in PREFIX/bin: $(ls "$prefix/bin")"
[ ! -e "$prefix/share/baize" ] || fail "the install puts files in PREFIX/share/baize"

desktop-file-validate "$prefix"/share/applications/*.desktop
appstreamcli validate --no-net --explain "$prefix"/share/metainfo/*.metainfo.xml
echo
for page in "$prefix"/share/man/man6/*.6.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done
version=$("$prefix/$bindir/baize" --version)
[ "$version" = "$("$prefix/$bindir/baize-table" --version | sed 's/^baize-table/baize/')" ] ||
  fail "the two programs give different versions"
metainfo=$(ls "$prefix"/share/metainfo/*.metainfo.xml)
grep -q "version=\"${version#baize }\"" "$metainfo" || fail "the metainfo's release is not $version"
# The Debian changelog and the metainfo's release give the same version and the same date.
changelog=$(zcat "$prefix/share/doc/baize/changelog.gz")
[ "$(head -1 <<< "$changelog" | sed -n 's/^baize (\([^)]*\)).*/\1/p')" = "${version#baize }" ] ||
  fail "the changelog's version is not ${version#baize }: $(head -1 <<< "$changelog")"
release_date=$(sed -n 's/.*<release version="[^"]*" date="\([^"]*\)".*/\1/p' "$metainfo")
changelog_date=$(sed -n 's/^ -- .*>  //p' <<< "$changelog" | head -1)
[ -n "$release_date" ] && [ "$(date -u -d "$changelog_date" +%F)" = "$release_date" ] ||
  fail "the changelog's date '$changelog_date' is not the metainfo's release date '$release_date'"
# The rating: simulated gambling with play money (OARS 1.1 money-gambling, moderate).
grep -q '<content_attribute id="money-gambling">moderate</content_attribute>' "$metainfo" ||
  fail "the metainfo does not rate the game's gambling (money-gambling, moderate)"
# The menu entry and the metainfo file the game among the board games.
grep -qx 'Categories=Game;BoardGame;' "$prefix"/share/applications/*.desktop ||
  fail "the menu entry's categories are not Game;BoardGame;"
grep -q '<category>BoardGame</category>' "$metainfo" || fail "the metainfo's categories lack BoardGame"
# The screenshots the metainfo lists are installed beside the data set: the tables' pictures.
shots=$(sed -n 's|.*<image[^>]*>[^<]*/\([^/<]*\)</image>.*|\1|p' "$metainfo")
[ "$(wc -w <<< "$shots")" -ge 2 ] || fail "the metainfo lists fewer than two screenshots"
for shot in $shots; do
  # A PNG's signature, then its header's width and height (4 bytes each, big-endian).
  png=$(od -An -tx1 -N24 "$prefix/$datadir/screenshots/$shot" 2>/dev/null | tr -d ' \n' || true)
  [ "${png:0:16}" = 89504e470d0a1a0a ] && [ "${png:32:16}" = "00000140000000c8" ] ||
    fail "the screenshot $shot is not a 320x200 picture in PREFIX/$datadir/screenshots"
done
# The inputs it is played with, as software centres show them (docs/accessibility.md).
for control in pointing keyboard touch gamepad; do
  grep -q "<control>$control</control>" "$prefix"/share/metainfo/*.metainfo.xml ||
    fail "the metainfo does not name the $control control"
done
# The chip marks' data file is installed with the others.
[ -s "$prefix/$datadir/CHIPMARK" ] || fail "CHIPMARK is not installed"

# The installed menu from the prefix: the player's disk made ready in XDG_DATA_HOME, the menu
# shown and left with Q; then a player's own data file is kept on a second start.
export XDG_DATA_HOME=$work/data
printf 'idle\nkey q\n' > "$work/quit.txt"
"$prefix/$bindir/baize" --player-disk --headless --script "$work/quit.txt" --shot "$work/menu.png" \
  > "$work/menu.out" 2>&1 || fail "the installed menu failed: $(cat "$work/menu.out")"
disk=$XDG_DATA_HOME/baize
for f in ROULETTE.EGC ROULETTE.CGC CRAP.EGC CRAP.CGC WHEEL1 TORVADAT.EGA TORVADAT.CGC TEXTPART \
         DICEPART; do
  cmp -s "$disk/$f" "$prefix/$datadir/$f" || fail "$f was not put on the player's disk"
done
grep -q "exec '$prefix/$bindir/baize'" "$disk/TITLE.EXE" ||
  fail "TITLE.EXE does not start $prefix/$bindir/baize"
[ -s "$work/menu.png" ] || fail "the installed menu drew nothing"
echo "own" > "$disk/WHEEL1"
"$prefix/$bindir/baize" --player-disk --headless --script "$work/quit.txt" > "$work/menu.out" 2>&1 ||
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
  local home
  home=$(mktemp -d "$work/entry-XXXX")
  # shellcheck disable=SC2086  # the Exec line is a command and its arguments
  XDG_DATA_HOME=$home PATH="$root/$bindir:$PATH" $command --headless --script "$work/quit.txt" \
    --shot "$home.png" > "$home.out" 2>&1 || fail "the menu entry's '$command' failed: $(cat "$home.out")"
  cmp -s "$home/baize/WHEEL1" "$root/$datadir/WHEEL1" ||
    fail "the menu entry's '$command' did not make the player's disk ready from $root"
  [ -s "$home.png" ] || fail "the menu entry's '$command' drew nothing"
}
check_entry "$prefix"

# The Debian package: built from the same build, checked by lintian (errors fail the check;
# warnings are shown), and its menu entry starts the game from the unpacked package.
(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null 2>&1) || fail "cpack could not build the package"
deb=$(ls "$work"/deb/*.deb)
contents=$(dpkg-deb --contents "$deb")
for f in "$bindir/baize" "$bindir/baize-table" "$datadir/ROULETTE.EGC" "$datadir/CHIPMARK" \
         "$datadir/screenshots/roulette.png"; do
  grep -q "\./usr/$f\$" <<< "$contents" || fail "the package has no /usr/$f"
done
! grep -Eq '\./usr/(bin|share/baize)/' <<< "$contents" ||
  fail "the package puts files in /usr/bin or /usr/share/baize"
! grep -q '\./usr/share/lintian/overrides' <<< "$contents" || fail "the package overrides lintian"
dpkg-deb -x "$deb" "$work/unpacked"
check_entry "$work/unpacked/usr"
# Lintian: no error, warning or information tag (the hardening tags among them).
status=0
report=$(lintian --display-info --fail-on error,warning,info --tag-display-limit 0 "$deb" 2>&1) ||
  status=$?
report=$(grep -v 'running with root privileges' <<< "$report" || true)
[ -z "$report" ] || echo "$report"
[ $status -eq 0 ] && ! grep -q '^[EWI]:' <<< "$report" ||
  fail "lintian tags $(basename "$deb")"

# Installed and removed for real by dpkg in a throwaway root (its own admin directory; the
# libraries come from this system, so dependencies are not looked for there). Only root may.
if [ "$(id -u)" -eq 0 ]; then
  root=$work/root
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
  touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
  dpkg_root() { dpkg --root="$root" --admindir="$root/var/lib/dpkg" "$@"; }
  dpkg_root --force-depends -i "$deb" > "$work/dpkg.out" 2>&1 ||
    fail "dpkg could not install $(basename "$deb"): $(cat "$work/dpkg.out")"
  installed=$(dpkg_root -L baize)
  for f in "$bindir/baize" "$bindir/baize-table" "$datadir/ROULETTE.EGC"; do
    grep -qx "/usr/$f" <<< "$installed" && [ -e "$root/usr/$f" ] ||
      fail "dpkg did not install /usr/$f"
  done
  ! grep -Eq '^/usr/(bin|share/baize)/' <<< "$installed" ||
    fail "dpkg installed files in /usr/bin or /usr/share/baize"
  check_entry "$root/usr"
  dpkg_root -r baize > "$work/dpkg.out" 2>&1 ||
    fail "dpkg could not remove baize: $(cat "$work/dpkg.out")"
  left=$(find "$root/usr" -type f 2>/dev/null || true)
  [ -z "$left" ] || fail "files are left after dpkg -r baize: $left"
  echo "check-install: dpkg installed $(basename "$deb") in a throwaway root and removed it"
else
  echo "check-install: not root: the package is not installed with dpkg"
fi
echo "check-install: $(basename "$deb") and the prefix install pass"
