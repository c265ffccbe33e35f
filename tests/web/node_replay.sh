#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The web build's table program under node against the native one: every e2e script in every
# game and video kind, with and without a mouse. The event log, the WAV, the SCORES written and
# the exit status must be the same bytes.
#   tests/web/node_replay.sh NATIVE_BIN_DIR WEB_BIN_DIR DATASET_DIR [JOBS]
set -euo pipefail
native=$(cd "$1" && pwd) web=$(cd "$2" && pwd) dataset=$(cd "$3" && pwd) jobs=${4:-4}
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
[ -n "${KEEP_WORK:-}" ] || trap 'rm -rf "$work"' EXIT
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

one() {
  local kind=$1 script=$2 args=$3 mouse=$4 d
  d="$work/$(basename "$script" .txt)-${args// /}$mouse/$kind"
  mkdir -p "$d"
  cp "$dataset"/[A-Z]* "$d/"
  printf '#!\n' > "$d/TITLE.EXE"
  # A player with level 2 and 100,000 in the bank.
  python3 -c "
b = bytearray(198); b[180:182] = (2).to_bytes(2, 'little')
b[182:186] = (100000).to_bytes(4, 'little'); open('$d/SCORES', 'wb').write(b)"
  local run=("$native/baize-table")
  [ "$kind" = web ] && run=(node --no-experimental-fetch "$web/baize-table.js")
  # shellcheck disable=SC2086
  (cd "$d" && timeout 120 "${run[@]}" $args --headless $mouse --script "$script" \
     --time-of-day 10:14:00 --events ev.jsonl --wav out.wav >out.txt 2>&1; echo $? > rc) || true
}
export -f one
export work native web dataset

for s in "$here"/tests/scripts/*.txt; do
  for args in "r x e" "r x c" "c x e" "c x c"; do
    for mouse in "" "--no-mouse"; do
      for kind in native web; do printf '%s|%s|%s|%s\n' "$kind" "$s" "$args" "$mouse"; done
    done
  done
done | xargs -P "$jobs" -I{} bash -c 'IFS="|" read -r k s a m <<< "{}"; one "$k" "$s" "$a" "$m"'

fail=0 runs=0
for d in "$work"/*/; do
  runs=$((runs + 1))
  read -r status < "$d/native/rc"
  if [ "$status" -ge 100 ] || [ ! -s "$d/native/ev.jsonl" ]; then
    echo "the native run did not play: $(basename "$d"): $(head -c 300 "$d/native/out.txt")" >&2
    fail=1
    continue
  fi
  for f in rc ev.jsonl out.wav SCORES; do
    if ! cmp -s "$d/native/$f" "$d/web/$f"; then
      echo "web (node) differs from native: $(basename "$d") $f: $(head -c 300 "$d/web/out.txt")" >&2
      fail=1
    fi
  done
done
echo "node level: $runs runs compared (events, WAV, SCORES, status)"
exit $fail
