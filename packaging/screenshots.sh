#!/bin/sh
# SPDX-License-Identifier: MIT
# packaging/screenshots.sh TABLE DATA_SET OUT_DIR: the screenshots the metainfo lists, drawn by
# the headless table from the built data set: OUT_DIR/roulette.png and OUT_DIR/craps.png, each
# the table as it waits for the first bet, in EGA colours.
set -eu
table=$1 data=$2 out=$3
disk=$(mktemp -d)
trap 'rm -rf "$disk"' EXIT
for f in ROULETTE.EGC ROULETTE.CGC CRAP.EGC CRAP.CGC WHEEL1 TORVADAT.EGA TORVADAT.CGC TEXTPART \
         DICEPART; do
  cp "$data/$f" "$disk/"
done
# A player's file: table level 3 and a bankroll of 1000 (the 198-byte SCORES layout).
{ head -c 180 /dev/zero; printf '\003\000\350\003\000\000'; head -c 12 /dev/zero; } > "$disk/SCORES"
mkdir -p "$out"
for game in r:roulette c:craps; do
  printf 'idle\nshot %s\n' "$disk/${game#*:}.png" > "$disk/shot.txt"
  (cd "$disk" && "$table" "${game%%:*}" x e --headless --script shot.txt > shot.out 2>&1) || {
    cat "$disk/shot.out" >&2
    exit 1
  }
  [ -s "$disk/${game#*:}.png" ] || { echo "screenshots.sh: no ${game#*:} picture" >&2; exit 1; }
  cp "$disk/${game#*:}.png" "$out/"
done
