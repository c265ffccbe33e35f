#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Plays every script of tests/scripts headless in both games, both video kinds, with and without
# the mouse (events, final picture, speaker output, SCORES), the demonstration screen, the data-set
# builder and a soak with --keep, into OUT. Run it before and after a change that must not change
# behaviour and compare the two directories with `diff -r` (only the soak's timing line differs).
# Usage: tools/snapshot-outputs.sh BUILD_DIR OUT
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?build dir}" && pwd)
out=${2:?output dir}
mkdir -p "$out"
out=$(cd "$out" && pwd)
table=$build/bin/baize-table

scores() {
  python3 - "$1" <<'PY'
import sys
b = bytearray((i * 7 + 3) & 0xFF for i in range(198))
b[180:182] = (1).to_bytes(2, "little")
b[182:186] = (1000).to_bytes(4, "little")
open(sys.argv[1], "wb").write(b)
PY
}

run_one() {  # script game video mouse
  local script=$1 game=$2 video=$3 mouse=$4
  local name
  name=$(basename "$script" .txt)-$game-$video-$mouse
  local d=$out/scripts/$name
  mkdir -p "$d"
  cp "$build"/dataset/[A-Z]* "$d/"
  printf '#!' >"$d/TITLE.EXE"
  scores "$d/SCORES"
  local opts=(--headless --script "$script" --events events.jsonl --shot end.png --wav out.wav)
  [ "$mouse" = key ] && opts+=(--no-mouse)
  local demo=()
  case $(basename "$script") in demo*) demo=(--demo) ;; esac
  (cd "$d" && "$table" "${opts[@]}" "${demo[@]}" "$game" x "$video" >out.txt 2>&1; echo "status $?" >>out.txt)
  rm -f "$d"/[A-Z][A-Z]*.[A-Z]* "$d/WHEEL1" "$d/TEXTPART" "$d/DICEPART" "$d/TITLE.EXE"
}
export -f run_one scores
export out build table

for s in "$root"/tests/scripts/*.txt; do
  for g in r x; do for v in e c; do for m in mouse key; do
    echo "$s $g $v $m"
  done; done; done
done | xargs -P "$(nproc)" -L 1 bash -c 'run_one "$0" "$1" "$2" "$3"'

mkdir -p "$out/dataset"
"$build/bin/baize-dataset" "$out/dataset" >/dev/null
if [ -x "$build/bin/baize-soak" ]; then
  "$build/bin/baize-soak" --runs 120 --jobs "$(nproc)" --keep --work "$out/soak" >"$out/soak.txt" 2>&1 || true
fi
echo "snapshot in $out"
