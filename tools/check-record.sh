#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A session played in a real window and recorded with --record plays again headless to the same
# events, the same sound, the same pictures and the same SCORES. Each window runs on a private X server (Xvfb, no
# window manager) and is played with xdotool as a player would: chips carried with the mouse, a
# chip repeated from the keyboard, spins or rolls, and leaving the table. After every settled
# turn the player presses F12: the window writes the table's picture, the recording names it,
# and the replay must write the same picture at the same point of the program.
# The sessions: a roulette table in EGA, a craps table in CGA, the title menu running a table in
# its own window (one window all along) and coming back when the table ends; three that once
# broke a replay: a click on SPIN pressed and released at once, a window stopped (SIGSTOP) for
# 1.5 s in mid-spin, 10,000 mouse moves in about a second in mid-spin then a chip and Ctrl+Q;
# and random sessions from a fixed seed.
# Usage: tools/check-record.sh [BUILD_DIR]   (default build-release)
#   KEEP=1        keep the runs in /tmp/check-record-NAME
#   ONLY=NAME     play that session alone (roulette-ega, craps-cga, menu, quick-click, stall,
#                 fast-moves, random-N)
#   RANDOM_SESSIONS=N SEED=S   how many random sessions, from which seed (default 4 from 1)
#   SHOTS=0       leave out the pictures taken during play (for a build whose recordings do
#                 not name them); SOUND=0 leaves out the sound (for measuring such a build)
#   STALL_AFTER=S, MOVES_AFTER=S   when the stalled window's chip and the fast moves come
#                 (seconds after the window goes on, after Ctrl+S; defaults 5.8 and 6)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-release}" && pwd)
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "check-record: $tool is not installed" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

# A fresh disk: the data set, a launcher, and a player at level 1 with 1,000 in the bank.
disk() {
  local d=$1
  mkdir -p "$d"
  cp "$build"/dataset/[A-Z]* "$d/"
  printf '#!' >"$d/TITLE.EXE"
  python3 - "$d/SCORES" <<'PY'
import sys
b = bytearray((i * 7 + 3) & 0xFF for i in range(198))
b[180:182] = (1).to_bytes(2, "little")
b[182:186] = (1000).to_bytes(4, "little")
open(sys.argv[1], "wb").write(b)
PY
}

# Screen pixel (x, y) to the X screen: the picture fills the window at 4:3.
at() { echo $((X + ($1 * WIDTH + WIDTH / 2) / 320)) $((Y + ($2 * HEIGHT + HEIGHT / 2) / 200)); }
drag() {  # a chip from the rack at ($1, $2) to the layout at ($3, $4)
  xdotool mousemove $(at "$1" "$2") sleep 0.2 mousedown 1 sleep 0.2 \
    mousemove $(at $((($1 + $3) / 2)) $((($2 + $4) / 2))) sleep 0.1 \
    mousemove $(at "$3" "$4") sleep 0.2 mouseup 1 sleep 0.6
}
leave_table() {  # Ctrl+Q and Enter: "Yes", the focus is not on "No"
  xdotool key ctrl+q sleep 1 key Return
}
picture() {  # F12: the window writes the picture it shows, and the recording names it
  xdotool key F12 sleep 0.3
}
play_roulette() {
  drag 193 21 146 100 # 25 on 17
  drag 176 21 136 178 # 5 on red
  drag 159 21 156 100 # 1 on the split 17/20
  xdotool key ctrl+s
  sleep 12.5 # the spin, the marker and the settlement
  picture
  drag 176 21 76 161 # 5 on the first dozen
  xdotool mousemove $(at 146 100) sleep 0.2 key b sleep 0.6 # another 5, on 17
  xdotool key ctrl+s
  sleep 12.5
  picture
}
play_craps() {
  # 5 on the pass line before each roll: a new pass bet, or its odds once a point stands, so
  # that every roll has a bet whatever the dice did.
  for _ in 1 2 3 4; do
    drag 234 178 80 146
    xdotool key ctrl+s
    sleep 7 # the roll (about 6 s) and the settlement
    picture
  done
}
# A click on SPIN whose press and release reach the window together.
play_quick_click() {
  for _ in 1 2; do
    drag 193 21 146 100
    xdotool mousemove $(at 41 23) sleep 0.3 mousedown 1 mouseup 1
    sleep 12.5
    picture
  done
}
# The window stopped for 1.5 s in mid-spin: the ticks of the stop come in one call, and the
# spin ends later than it would have. A chip carried just as it ends must come where it came.
play_stall() {
  for _ in 1 2; do
    drag 176 21 136 178
    xdotool key ctrl+s
    sleep 3
    kill -STOP "$table"
    sleep 1.5
    kill -CONT "$table"
    sleep "${STALL_AFTER:-5.8}"
    drag 193 21 146 100
    sleep 5
    picture
  done
}
# 10,000 mouse moves in about a second in mid-spin, then a chip carried (too early: it must not
# be taken) and Ctrl+Q (the table asks once the spin is over; Escape answers "No").
play_fast_moves() {
  local moves=() i
  for i in $(seq 10000); do moves+=(mousemove $((X + 40 + i % 500)) $((Y + 40 + (i / 7) % 300))); done
  drag 193 21 146 100
  xdotool key ctrl+s
  sleep 12.5
  picture
  drag 176 21 136 178
  xdotool key ctrl+s
  sleep "${MOVES_AFTER:-6}"
  xdotool "${moves[@]}"
  drag 193 21 146 100
  xdotool key ctrl+q
  sleep 8
  xdotool key Escape sleep 0.5
  picture
}
# A random session from seed $SESSION_SEED: chips carried to random places, stacks taken back,
# the last chip repeated, the pointer and quick clicks anywhere, and a spin on a bet on 17
# (roulette) or the pass line (craps) now and then.
play_random() {
  RANDOM=$SESSION_SEED
  local game=$1 spins=0 a x y
  while [ "$spins" -lt 2 ]; do
    a=$((RANDOM % 8))
    x=$((RANDOM % 320)) y=$((30 + RANDOM % 170))
    case $a in
      0 | 1) if [ "$game" = r ]; then drag $((159 + 17 * (RANDOM % 4))) 21 "$x" "$y"; else drag 234 178 "$x" "$y"; fi ;;
      2) xdotool mousemove $(at "$x" "$y") sleep 0.1 click 3 sleep 0.3 ;;
      3) xdotool mousemove $(at "$x" "$y") sleep 0.1 key b sleep 0.3 ;;
      4) xdotool mousemove $(at "$x" "$y") mousedown 1 mouseup 1 sleep 0.4 ;;
      5) xdotool mousemove $(at "$x" "$y") sleep 0.$((RANDOM % 5)) ;;
      *)
        if [ "$game" = r ]; then drag 193 21 146 100; else drag 234 178 80 146; fi
        xdotool key ctrl+s
        if [ "$game" = r ]; then sleep 12.5; else sleep 7; fi
        xdotool key Escape sleep 0.3 # a box some random move opened
        picture
        spins=$((spins + 1))
        ;;
    esac
  done
}
play_random_r() { play_random r; }
play_random_c() { play_random c; }

# Plays one session on an X server of its own. $1 the name, $2 what to play (a function: the
# table, or "menu"), then the program and its arguments.
session() {
  local name=$1 play=$2 n="" xvfb table wid=""
  shift 2
  local win="$work/$name/window" rep="$work/$name/replay"
  # The X server picks a free display itself and writes its number when it is ready.
  mkdir -p "$work/$name"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/$name/display" \
    >"$work/$name/xvfb.log" 2>&1 &
  xvfb=$!
  trap 'kill ${xvfb:-} ${table:-} 2>/dev/null || true; trap - RETURN' RETURN
  for _ in $(seq 200); do
    n=$(cat "$work/$name/display" 2>/dev/null || true)
    [ -n "$n" ] && break
    sleep 0.05
  done
  [ -n "$n" ] || { echo "check-record: Xvfb did not start" >&2; cat "$work/$name/xvfb.log" >&2; exit 1; }
  export DISPLAY=":$n"
  disk "$win"
  cp -r "$win" "$rep"
  mkdir -p "$work/$name/shots"
  (cd "$win" && exec "$build/bin/$@" --scale 2 --mute --record "$work/$name/session.txt" \
    --events "$work/$name/window.jsonl" --shot "$work/$name/window.png" --wav "$work/$name/window.wav" \
    --shot-dir "$work/$name/shots" >"$work/$name/window.out" 2>&1) &
  table=$!
  for _ in $(seq 200); do
    wid=$(xdotool search --onlyvisible --pid "$table" 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && break
    sleep 0.05
  done
  [ -n "$wid" ] || { echo "check-record: $name opened no window" >&2; cat "$work/$name/window.out" >&2; exit 1; }
  sleep 1.5
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  if [ "$play" = menu ]; then
    xdotool key r sleep 0.3 key t sleep 2 # roulette, go to the table
    local windows
    windows=$(xdotool search --onlyvisible --pid "$table" | wc -l)
    if [ "$windows" -ne 1 ]; then
      echo "check-record: $name: $windows windows are open at the table, not one" >&2
      exit 1
    fi
    play_roulette
    leave_table
    sleep 2 # the menu is back in the same window
    [ "$(xdotool search --onlyvisible --pid "$table" | head -1)" = "$wid" ] ||
      { echo "check-record: $name: the menu did not come back in its window" >&2; exit 1; }
    xdotool key q
  else
    "$play"
    leave_table
  fi
  # The table (or the menu) ends by itself: the disk's TITLE.EXE is the menu's disk it waits for.
  # A box still open (with the mouse, Enter is the pointer's button, not the box's answer) is
  # answered with a click on its one button, and the table is left again.
  for _ in 1 2 3; do
    for _ in $(seq 30); do kill -0 "$table" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$table" 2>/dev/null || break
    xdotool mousemove $(at 151 115) sleep 0.2 click 1 sleep 1
    if [ "$play" = menu ]; then xdotool key q; else leave_table; fi
  done
  for _ in $(seq 50); do kill -0 "$table" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$table" 2>/dev/null; then
    echo "check-record: $name: the program did not end" >&2
    cat "$work/$name/session.txt" >&2
    if command -v import >/dev/null; then import -window root "$work/$name/stuck.png" || true; fi
    rm -rf "/tmp/check-record-$name"
    cp -r "$work/$name" "/tmp/check-record-$name"
    echo "check-record: kept in /tmp/check-record-$name" >&2
    exit 1
  fi
  wait "$table" || { echo "check-record: $name: the window session failed" >&2; cat "$work/$name/window.out" >&2; exit 1; }
  table=""

  (cd "$rep" && "$build/bin/$@" --headless --script "$work/$name/session.txt" \
    --events "$work/$name/replay.jsonl" --shot "$work/$name/replay.png" --wav "$work/$name/replay.wav" \
    >"$work/$name/replay.out" 2>&1) ||
    { echo "check-record: $name: the replay failed" >&2; cat "$work/$name/replay.out" >&2; exit 1; }
  local turns
  turns=$(grep -c '"event":"turn"' "$work/$name/window.jsonl" || true)
  if [ "$turns" -lt "${MIN_TURNS:-2}" ]; then
    echo "check-record: $name: the window session played only $turns turns" >&2
    cat "$work/$name/session.txt" >&2
    exit 1
  fi
  # The sound: every change of the speaker at the same machine time. The window's WAV runs on to
  # the window's close, the replay's to the program's last call: the shorter must begin the
  # longer, and what follows must be silence.
  if [ "${SOUND:-1}" != 0 ] && ! python3 - "$work/$name/window.wav" "$work/$name/replay.wav" <<'PY'
import sys
a, b = (open(f, "rb").read()[44:] for f in sys.argv[1:3])
n = min(len(a), len(b))
longer = a if len(a) > len(b) else b
sys.exit(0 if a[:n] == b[:n] and longer[n:].count(0) == len(longer) - n else 1)
PY
  then
    echo "check-record: $name: the replay's sound differs from the window's" >&2
    cp -r "$work/$name" "/tmp/check-record-$name"
    echo "check-record: kept in /tmp/check-record-$name" >&2
    exit 1
  fi
  local files=(window.jsonl replay.jsonl window.png replay.png window/SCORES replay/SCORES)
  [ "$play" != menu ] || files+=(window/HISTORY replay/HISTORY)
  # The pictures taken during play: one after every settled turn, each of the table (320
  # pixels wide, not the 640 of the text screen) and each written again by the replay.
  local shots=0 f
  if [ "${SHOTS:-1}" != 0 ]; then
    for f in "$work/$name"/shots/baize-*.png; do
      [ -e "$f" ] || continue
      shots=$((shots + 1))
      if [ "$(python3 -c 'import sys; d = open(sys.argv[1], "rb").read(24); print(int.from_bytes(d[16:20], "big"))' "$f")" != 320 ]; then
        echo "check-record: $name: the picture $(basename "$f") taken during play is not of the table" >&2
        exit 1
      fi
      files+=("shots/$(basename "$f")" "replay/$(basename "$f")")
    done
    if [ "$shots" -lt "${MIN_TURNS:-2}" ]; then
      echo "check-record: $name: only $shots pictures were taken during play" >&2
      exit 1
    fi
  fi
  set -- "${files[@]}"
  while [ $# -gt 0 ]; do
    if ! cmp -s "$work/$name/$1" "$work/$name/$2"; then
      echo "check-record: $name: the replay's $2 differs from the window's $1" >&2
      diff "$work/$name/$1" "$work/$name/$2" | head -20 >&2 || true
      cp -r "$work/$name" "/tmp/check-record-$name"
      echo "check-record: kept in /tmp/check-record-$name" >&2
      exit 1
    fi
    shift 2
  done
  if [ -n "${KEEP:-}" ]; then rm -rf "/tmp/check-record-$name"; cp -r "$work/$name" "/tmp/check-record-$name"; fi
  echo "check-record: $name: $turns turns, $(grep -c . "$work/$name/session.txt") script lines," \
    "replayed to the same events, sound, $shots pictures during play, the last picture and SCORES"
}

# The sessions run side by side, each on its own display.
names=(roulette-ega craps-cga menu quick-click stall fast-moves)
for i in $(seq "${RANDOM_SESSIONS:-4}"); do names+=("random-$i"); done
start() {
  case "$1" in
    roulette-ega) session roulette-ega play_roulette baize-table r x e ;;
    craps-cga) session craps-cga play_craps baize-table c x c ;;
    menu) session menu menu baize ;;
    quick-click) session quick-click play_quick_click baize-table r x e ;;
    stall) session stall play_stall baize-table r x c ;;
    fast-moves) session fast-moves play_fast_moves baize-table r x e ;;
    random-*)
      # Odd sessions at the roulette table, even ones at craps, each from its own seed. A
      # random move may open a box that takes a spin's key: one turn is enough.
      local i=${1#random-} MIN_TURNS=1
      SESSION_SEED=$((${SEED:-1} * 1000 + i))
      if [ $((i % 2)) = 1 ]; then
        session "$1" play_random_r baize-table r x e
      else
        session "$1" play_random_c baize-table c x c
      fi
      ;;
    *) echo "check-record: no session $1" >&2; return 1 ;;
  esac
}
pids=()
[ -z "${ONLY:-}" ] || names=("$ONLY")
for n in "${names[@]}"; do
  start "$n" &
  pids+=($!)
done
failed=0
for p in "${pids[@]}"; do wait "$p" || failed=$((failed + 1)); done
if [ "$failed" -gt 0 ]; then
  echo "check-record: $failed of ${#names[@]} sessions did not replay to the window's session" >&2
  exit 1
fi
echo "check-record: all ${#names[@]} sessions replayed to the window's session"
