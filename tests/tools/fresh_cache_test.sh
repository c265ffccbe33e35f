#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# baize_fresh_cache (tools/ensure-deps.sh), which ./play and ./test run before configuring: a
# build folder whose CMakeCache.txt names another source folder or another build folder (a
# moved or copied checkout) loses its cache and CMake's files; a cache made for this very
# checkout, a build folder without a cache and one that does not exist are left alone.
set -euo pipefail
root=${1:?source folder}
. "$root/tools/ensure-deps.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
src=$tmp/checkout
mkdir -p "$src"
fails=0
check() {  # what, condition
  if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; fails=$((fails + 1)); fi
}
cache() {  # build home made
  mkdir -p "$src/$1/CMakeFiles/x.dir"
  printf 'CMAKE_BUILD_TYPE:STRING=Release\nCMAKE_CACHEFILE_DIR:INTERNAL=%s\nCMAKE_HOME_DIRECTORY:INTERNAL=%s\n' \
    "$3" "$2" >"$src/$1/CMakeCache.txt"
  touch "$src/$1/kept.o"
}
cache moved /old/place/baize /old/place/baize/moved          # the checkout was moved
cache copied "$tmp/original" "$src/copied"                     # copied: old source, new build
mkdir -p "$tmp/original"
cache other_build "$src" /old/place/baize/other_build         # the build folder was copied in
cache here "$src" "$src/here"                                   # made here: kept
mkdir -p "$src/bare"                                            # no cache
ln -s "$src" "$tmp/link"
cache via_link "$tmp/link" "$tmp/link/via_link"                 # the same place through a link
out=$(baize_fresh_cache "$src" moved copied other_build here bare missing via_link)
echo "$out"
for b in moved copied other_build; do
  check "$b: cache removed" "[ ! -e '$src/$b/CMakeCache.txt' ]"
  check "$b: CMake's files removed" "[ ! -e '$src/$b/CMakeFiles' ]"
  check "$b: other files kept" "[ -e '$src/$b/kept.o' ]"
  check "$b: said" "grep -q '$b was configured for' <<<\"\$out\""
done
for b in here via_link; do
  check "$b: cache kept" "[ -e '$src/$b/CMakeCache.txt' ] && [ -e '$src/$b/CMakeFiles/x.dir' ]"
  check "$b: nothing said" "! grep -q '$b was configured' <<<\"\$out\""
done
check "missing: not made" "[ ! -e '$src/missing' ]"
# After the removal, CMake configures the copied folder again (a real one when cmake is here).
if command -v cmake >/dev/null 2>&1; then
  printf 'cmake_minimum_required(VERSION 3.16)\nproject(p NONE)\n' >"$src/CMakeLists.txt"
  cmake -S "$src" -B "$src/real" >/dev/null
  cp -a "$src" "$tmp/copy"
  check "a copied checkout fails to configure as it is" \
    "! cmake -S '$tmp/copy' -B '$tmp/copy/real' >/dev/null 2>&1"
  baize_fresh_cache "$tmp/copy" real >/dev/null
  check "and configures once its cache is removed" \
    "cmake -S '$tmp/copy' -B '$tmp/copy/real' >/dev/null 2>&1"
fi
[ "$fails" -eq 0 ]
