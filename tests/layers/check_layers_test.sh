#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tools/check-layers.sh on src/ as it is, then on small trees of its own: a downward include
# passes; an upward one, one between siblings, one into an undeclared folder and a file in an
# undeclared folder each fail, naming the file, its line and the include.
set -uo pipefail
check=$1/tools/check-layers.sh
failures=0
expect() {  # expect STATUS TEXT -- command...
  local want=$1 text=$2
  shift 3
  local out status
  out=$("$@" 2>&1)
  status=$?
  if [[ $status != "$want" ]]; then
    echo "FAIL: $* exited $status, not $want:"$'\n'"$out"
    failures=$((failures + 1))
  elif [[ -n $text && $out != *"$text"* ]]; then
    echo "FAIL: $* did not say \"$text\":"$'\n'"$out"
    failures=$((failures + 1))
  fi
}

expect 0 "" -- "$check"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/layers.txt" <<'LAYERS'
low:
mid: low
left: mid
right: mid
top: left right
LAYERS
tree() {  # a fresh tree where each folder includes the one below it
  rm -rf "$work/src"
  mkdir -p "$work/src"/{low,mid,left,right,top}
  echo '#pragma once' >"$work/src/low/low.h"
  printf '#include "low/low.h"\n#include <vector>\n' >"$work/src/mid/mid.h"
  printf '#include "left/left.h"\n\n#include "mid/mid.h"\n' >"$work/src/left/left.cpp"
  echo '#include "mid/mid.h"' >"$work/src/left/left.h"
  echo '#include "mid/mid.h"' >"$work/src/right/right.cpp"
  printf '#include "left/left.h"\n#include "right/right.h"\n#include "low/low.h"\n' \
    >"$work/src/top/top.cpp"
  echo '#pragma once' >"$work/src/right/right.h"
}

tree
expect 0 "" -- "$check" "$work/src" "$work/layers.txt"

tree
printf '#pragma once\n#include "mid/mid.h"\n' >"$work/src/low/low.h"
expect 1 "src/low/low.h:2: includes mid/mid.h: low may not include mid" -- \
  "$check" "$work/src" "$work/layers.txt"

tree
printf '#include "mid/mid.h"\n  #  include "top/top.h"\n' >"$work/src/right/right.cpp"
expect 1 "src/right/right.cpp:2: includes top/top.h: right may not include top" -- \
  "$check" "$work/src" "$work/layers.txt"

tree
echo '#include "right/right.h"' >>"$work/src/left/left.cpp"
expect 1 "src/left/left.cpp:4: includes right/right.h: left may not include right" -- \
  "$check" "$work/src" "$work/layers.txt"

tree
echo '#include "elsewhere/thing.h"' >>"$work/src/top/top.cpp"
expect 1 "includes elsewhere/thing.h, which is in no declared folder" -- \
  "$check" "$work/src" "$work/layers.txt"

tree
mkdir -p "$work/src/stray" && echo '' >"$work/src/stray/stray.cpp"
expect 1 "src/stray/stray.cpp: its folder is not declared" -- \
  "$check" "$work/src" "$work/layers.txt"

tree
printf 'low: top\nmid: low\ntop: mid\n' >"$work/cycle.txt"
expect 2 "the declared layers have a cycle" -- "$check" "$work/src" "$work/cycle.txt"

exit $((failures != 0))
