#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tools/add-spdx.sh and tools/check-spdx.sh on a small tree of their own: the check names every
# source, script and build file without its licence line; the script adds the line in each file
# type's comment syntax (after a "#!" line, an XML declaration, a doctype), leaves data files,
# JSON and fixtures untouched, changes nothing when run again; the check then passes and fails
# again, naming the one file, when one file's line is removed or changed. Last, the real tree
# passes the check.
set -euo pipefail
root=${1:?source folder}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
t=$tmp/tree
mkdir -p "$t/tools" "$t/src" "$t/packaging" "$t/fuzz/corpus/script" "$t/tests/scripts" "$t/data"
cp "$root/tools/add-spdx.sh" "$root/tools/check-spdx.sh" "$t/tools/"
fails=0
check() {  # what, condition
  if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; fails=$((fails + 1)); fi
}
# The covered files: name, content, and the first lines expected afterwards ("|" between lines).
covered=(
  'src/a.cpp'              'int a;'                          '// SPDX-License-Identifier: MIT|int a;'
  'src/b.h'                '#pragma once'                    '// SPDX-License-Identifier: MIT|#pragma once'
  'src/p.js'               '"use strict";'                   '// SPDX-License-Identifier: MIT|"use strict";'
  'src/p.css'              'body {}'                         '/* SPDX-License-Identifier: MIT */|body {}'
  'src/index.html'         '<!doctype html>|<html>'          '<!doctype html>|<!-- SPDX-License-Identifier: MIT -->|<html>'
  'packaging/m.xml.in'     '<?xml version="1.0"?>|<c/>'      '<?xml version="1.0"?>|<!-- SPDX-License-Identifier: MIT -->|<c/>'
  'packaging/g.6.in'       '.TH G 6'                         '.\" SPDX-License-Identifier: MIT|.TH G 6'
  'packaging/g.desktop'    '[Desktop Entry]'                 '# SPDX-License-Identifier: MIT|[Desktop Entry]'
  'CMakeLists.txt'         'project(x)'                      '# SPDX-License-Identifier: MIT|project(x)'
  'src/x.cmake'            'set(a 1)'                        '# SPDX-License-Identifier: MIT|set(a 1)'
  'tools/s.sh'             '#!/bin/sh|echo s'                '#!/bin/sh|# SPDX-License-Identifier: MIT|echo s'
  'tools/run'              '#!/usr/bin/env bash|echo r'      '#!/usr/bin/env bash|# SPDX-License-Identifier: MIT|echo r'
  'tools/q.py'             '#!/usr/bin/env python3|pass'     '#!/usr/bin/env python3|# SPDX-License-Identifier: MIT|pass'
  '.clang-format'          'BasedOnStyle: Google'            '# SPDX-License-Identifier: MIT|BasedOnStyle: Google'
  'tests/scripts/s.txt'    'idle'                            '# SPDX-License-Identifier: MIT|idle'
)
# The skipped files: their bytes must not change.
skipped=(
  'CMakePresets.json'      '{"version": 6}'
  'README.md'              '# Title'
  'fuzz/corpus/script/one' 'key q'
  'data/TABLE'             'bytes of a data file'
  'data/notes.txt'         'a plain text file'
)
lines() { printf '%s\n' "$1" | tr '|' '\n'; }
for ((i = 0; i < ${#covered[@]}; i += 3)); do lines "${covered[i + 1]}" >"$t/${covered[i]}"; done
for ((i = 0; i < ${#skipped[@]}; i += 2)); do lines "${skipped[i + 1]}" >"$t/${skipped[i]}"; done
printf '\x00\x01\x02' >"$t/data/BIN"
chmod +x "$t/tools/run"
cp -r "$t/data" "$t/fuzz" "$t/CMakePresets.json" "$t/README.md" "$tmp/"
git -C "$t" init -q && git -C "$t" add -A

# Before: the check fails and names every covered file, and none of the skipped.
status=0
out=$("$t/tools/check-spdx.sh" 2>&1) || status=$?
check "the check fails on a tree without licence lines" "[ $status -ne 0 ]"
for ((i = 0; i < ${#covered[@]}; i += 3)); do
  check "the check names ${covered[i]}" "grep -qx '  ${covered[i]}' <<<\"\$out\""
done
for ((i = 0; i < ${#skipped[@]}; i += 2)); do
  check "the check does not name ${skipped[i]}" "! grep -qx '  ${skipped[i]}' <<<\"\$out\""
done

"$t/tools/add-spdx.sh" >/dev/null
for ((i = 0; i < ${#covered[@]}; i += 3)); do
  check "${covered[i]} starts with its licence line" \
    "[ \"\$(cat \"$t/${covered[i]}\")\" = \"\$(lines '${covered[i + 2]//\'/}')\" ]"
done
check "the skipped files keep their bytes" \
  "cmp -s '$t/CMakePresets.json' '$tmp/CMakePresets.json' && cmp -s '$t/README.md' '$tmp/README.md' &&
   diff -r '$t/data' '$tmp/data' >/dev/null && diff -r '$t/fuzz' '$tmp/fuzz' >/dev/null"
check "the script keeps its mode" "[ -x '$t/tools/run' ] && [ ! -x '$t/src/a.cpp' ]"
check "the check passes after the script" "'$t/tools/check-spdx.sh' >/dev/null"

cp -r "$t" "$tmp/once"
"$t/tools/add-spdx.sh" >/dev/null
check "a second run changes nothing" "diff -r -x .git '$t' '$tmp/once' >/dev/null"

# One file's line removed, then one file's line naming another licence: the check names it.
sed -i '/SPDX-License-Identifier/d' "$t/src/p.js"
status=0
out=$("$t/tools/check-spdx.sh" 2>&1) || status=$?
check "the check fails when one line is removed" "[ $status -ne 0 ]"
check "the check names that file only" "[ \"\$(grep '^  ' <<<\"\$out\")\" = '  src/p.js' ]"
cp "$tmp/once/src/p.js" "$t/src/p.js"
sed -i 's/SPDX-License-Identifier: MIT/SPDX-License-Identifier: GPL-2.0/' "$t/tools/s.sh"
check "the check fails on another licence's line" "! '$t/tools/check-spdx.sh' >/dev/null 2>&1"
cp "$tmp/once/tools/s.sh" "$t/tools/s.sh"
printf '// SPDX-License-Identifier: MIT\n' >>"$t/src/a.cpp"
check "the check fails on a line given twice" "! '$t/tools/check-spdx.sh' >/dev/null 2>&1"
cp "$tmp/once/src/a.cpp" "$t/src/a.cpp"
# A new file not yet added to git is covered too.
printf 'int n;\n' >"$t/src/new.cpp"
out=$("$t/tools/check-spdx.sh" 2>&1) || true
check "the check names a new file git does not know yet" "grep -qx '  src/new.cpp' <<<\"\$out\""

check "the tree passes the check" "'$root/tools/check-spdx.sh' >/dev/null"
[ $fails -eq 0 ] || { echo "$fails failed"; exit 1; }
