#!/bin/bash
# SPDX-License-Identifier: MIT
# The career's history under kill -9. Each trial plays one menu session headless on a fresh disk
# (a new player, craps, 5 on the pass line, four rolls, leave, quit: the table leaves with
# $1,010) and kills the menu at a random moment. The table's write of SCORES (the third rename
# of the session) is held 50 ms by strace, so that kills land in every part of the session, the
# stretch between the table's write and the menu's history line included. The menu is then
# started again on what the kill left (it quits at once). Counted after the kill and after the
# next start: lines lost (SCORES holds the session's $1,010, HISTORY has no line), doubled, and
# written without their SCORES (a line whose end is not the bankroll SCORES holds).
#
#   tools/kill-history.sh BUILD_DIR [TRIALS] [SEED]     e.g. tools/kill-history.sh build 300 1
set -u
build=$(cd "${1:?usage: $0 BUILD_DIR [TRIALS] [SEED]}" && pwd)
trials=${2:-300}
RANDOM=${3:-1}
menu=$build/bin/baize
command -v strace > /dev/null || { echo "strace is needed" >&2; exit 2; }
work=$(mktemp -d /tmp/baize_kill_history.XXXXXX)
roll='mouse 157 149\nclick left\nwait 100\nidle\n'
printf "idle\nwait 200\nkey n\nkey A\nkey enter\nidle\nkey c\nkey t\nidle\nmouse 234 177\n\
down left\nwait 20\nmouse 200 120\nmouse 80 145\nwait 20\nup left\nwait 100\nidle\n\
$roll$roll$roll${roll}key ctrl+q\nwait 100\nidle\nkey enter\nwait 100\nidle\nkey q\n" \
  > "$work/session.txt"
printf 'idle\nkey q\n' > "$work/quit.txt"

# One look at a disk: "lost doubled unsaved" as 0/1 each.
look() {
  python3 - "$1" << 'PY'
import os, struct, sys
d = sys.argv[1]
bankroll = None
try:
    b = open(os.path.join(d, "SCORES"), "rb").read()
    if len(b) >= 186:
        bankroll = struct.unpack("<i", b[182:186])[0]
except OSError:
    pass
lines = []
try:
    lines = [l for l in open(os.path.join(d, "HISTORY")).read().splitlines() if l.startswith("session ")]
except OSError:
    pass
ends = [int(w[4:]) for l in lines for w in l.split() if w.startswith("end=")]
lost = int(bankroll == 1010 and not lines)
doubled = int(len(lines) > 1)
unsaved = int(any(e != bankroll for e in ends))
print(lost, doubled, unsaved)
PY
}

killed_lost=0 killed_doubled=0 killed_unsaved=0 lost=0 doubled=0 unsaved=0 windows=0
for ((i = 1; i <= trials; i++)); do
  d=$work/t$i
  mkdir -p "$d"
  cp "$build"/dataset/[A-Z]* "$d"/
  printf '#!' > "$d/TITLE.EXE"
  ms=$((RANDOM % 250))  # drawn here: $RANDOM in a subshell would not follow the seed
  delay=$(printf '0.%03d' "$ms")
  (cd "$d" && strace -f -o /dev/null -e trace=rename -e inject=rename:delay_exit=50000:when=3 \
     sh -c 'echo $$ > pid; exec "$0" --headless --script ../session.txt --time-of-day 10:14:00' \
     "$menu" > out.txt 2>&1) 2> /dev/null &
  runner=$!
  sleep "$delay"
  [ -s "$d/pid" ] && kill -9 "$(cat "$d/pid")" 2> /dev/null
  wait "$runner" 2> /dev/null
  read -r l dbl u < <(look "$d")
  killed_lost=$((killed_lost + l)) killed_doubled=$((killed_doubled + dbl))
  killed_unsaved=$((killed_unsaved + u))
  (cd "$d" && timeout 60 "$menu" --headless --script ../quit.txt > again.txt 2>&1)
  read -r l dbl u < <(look "$d")
  lost=$((lost + l)) doubled=$((doubled + dbl)) unsaved=$((unsaved + u))
  [ "$l$dbl$u" = "000" ] && rm -rf "$d"
done
echo "after the kill:       lost $killed_lost, doubled $killed_doubled, without SCORES $killed_unsaved (of $trials kills)"
echo "after the next start: lost $lost, doubled $doubled, without SCORES $unsaved (of $trials kills)"
ls "$work" | grep -q '^t' && echo "disks with a fault kept in $work" || rm -rf "$work"
