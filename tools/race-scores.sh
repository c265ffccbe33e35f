#!/bin/sh
# SPDX-License-Identifier: MIT
# Races on one player's disk, counted (not a test: the timing is the machine's). Usage:
#   tools/race-scores.sh BUILD_DIR tables ROUNDS   ten tables at once, every flock refused
#   tools/race-scores.sh BUILD_DIR loop ROUNDS     ten tables at once, SCORES.LCK a link to itself
#   tools/race-scores.sh BUILD_DIR menu ROUNDS     a menu left open while a table plays
#
# tables: each round starts ten headless tables together on one disk (SCORES 1,000), each
# winning 5 on the pass line, with an LD_PRELOAD shim that makes every flock fail with ENOLCK
# (as on NFS without a lock manager). A round loses updates when SCORES ends below 1,000 plus
# 5 for every table that ended with status 0 ("saved"); it is empty when SCORES has 0 bytes.
# loop: the same with flock working but no SCORES.LCK to be opened (a symbolic link to itself).
# menu: each round opens a headless menu on the disk and, 0-15 ms later, starts the table (a
# win of 5); the menu, open meanwhile, then chooses level 2. A round loses the win when the
# table saved (status 0) and SCORES does not end with 1,005.
set -u
build=$(cd "${1:?build directory}" && pwd)
what=${2:?tables or menu}
rounds=${3:-50}
table=$build/bin/baize-table
menu=$build/bin/baize
work=$(mktemp -d /tmp/baize-race-XXXXXX)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT

cat >"$work/enolck.c" <<'EOF'
#include <errno.h>
int flock(int fd, int operation) {
  (void)fd;
  (void)operation;
  errno = ENOLCK;
  return -1;
}
EOF
cc -shared -fPIC -o "$work/enolck.so" "$work/enolck.c" || exit 2

# 5 on the pass line, a roll that wins it (the seed of 10:14:07.85), then leave.
cat >"$work/win.txt" <<'EOF'
idle
mouse 234 177
down left
wait 20
mouse 200 120
mouse 80 145
wait 20
up left
wait 100
idle
mouse 157 149
click left
wait 100
idle
key ctrl+q
wait 100
idle
key enter
wait 100
idle
EOF
# The menu open a while (twenty pictures of it written take some real time), then level 2.
{
  echo idle
  for k in $(seq 1 20); do echo "shot menu.png"; done
  printf 'key 2\nwait 50\nidle\nkey q\n'
} >"$work/level.txt"

bankroll() {  # the int32 at offset 182 of SCORES
  od -An -j182 -N4 -t d4 "$1" | tr -d ' '
}

lost=0 empty=0 saved_total=0
for round in $(seq 1 "$rounds"); do
  disk=$work/disk$round
  mkdir -p "$disk"
  cp "$build"/dataset/[A-Z]* "$disk"/
  printf '#!/bin/sh\n# baize-launcher\n' >"$disk/TITLE.EXE"
  # A new player: "BZPL", version 1, name "Ada", 1,000 at start and best, level 1, bankroll
  # 1,000, the end mark.
  python3 - "$disk/SCORES" <<'EOF'
import struct, sys
b = bytearray(198)
b[0:4] = b"BZPL"; b[4] = 1; b[6] = 1; b[8:11] = b"Ada"
struct.pack_into("<iiH", b, 24, 1000, 1000, 0)
struct.pack_into("<hi", b, 180, 1, 1000)
b[186:198] = b"BAIZE SCORES"
open(sys.argv[1], "wb").write(b)
EOF
  saved=0
  if [ "$what" = tables ] || [ "$what" = loop ]; then
    preload=$work/enolck.so
    if [ "$what" = loop ]; then
      preload=
      ln -s SCORES.LCK "$disk/SCORES.LCK"
    fi
    for k in 0 1 2 3 4 5 6 7 8 9; do
      (cd "$disk" && LD_PRELOAD=$preload "$table" c x e --headless \
        --time-of-day 10:14:07.85 --script "$work/win.txt" >out$k.txt 2>&1
       echo $? >status$k) &
    done
    wait
    for k in 0 1 2 3 4 5 6 7 8 9; do
      [ "$(cat "$disk/status$k")" = 0 ] && saved=$((saved + 1))
    done
    want=$((1000 + 5 * saved))
  else
    (cd "$disk" && "$menu" --headless --script "$work/level.txt" >menu.txt 2>&1) &
    sleep "0.0$(printf '%02d' $((round % 16)))"
    (cd "$disk" && "$table" c x e --headless --time-of-day 10:14:07.85 \
      --script "$work/win.txt" >table.txt 2>&1; echo $? >status)
    wait
    [ "$(cat "$disk/status")" = 0 ] && saved=1
    want=$((1000 + 5 * saved))
  fi
  saved_total=$((saved_total + saved))
  size=$(wc -c <"$disk/SCORES")
  if [ "$size" -eq 0 ]; then
    empty=$((empty + 1))
    lost=$((lost + 1))
  elif [ "$(bankroll "$disk/SCORES")" -ne "$want" ]; then
    lost=$((lost + 1))
  fi
  [ -n "${KEEP:-}" ] || rm -rf "$disk"
done
echo "$what: $rounds rounds, $saved_total tables saved, $lost rounds lost an update, $empty left SCORES empty"
