#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real table program in a window, measured from outside: processor time of all its threads
# while it waits at the roulette table, over one whole wheel spin, its peak memory and thread
# count. Needs an X display (DISPLAY) and xdotool; the pointer is moved and the keys pressed by
# xdotool, as a player would. Usage: bench/table_figures.sh [BUILD_DIR] [SCALE]
#   xvfb-run -a -s "-screen 0 1600x1200x24" bench/table_figures.sh build-bench 4
set -euo pipefail
build=$(cd "${1:-build-bench}" && pwd)
scale=${2:-4}
[ -n "${DISPLAY:-}" ] || { echo "error: no DISPLAY; run under xvfb-run" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "error: xdotool is not installed" >&2; exit 1; }
dir=$(mktemp -d)
pid=""
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$dir"' EXIT
for f in ROULETTE.EGC ROULETTE.CGC CRAP.EGC CRAP.CGC WHEEL1 TORVADAT.EGA TORVADAT.CGC TEXTPART \
         DICEPART; do
  cp "$build/dataset/$f" "$dir/"
done
# A player at level 3 with 1,000 in the bank.
python3 - "$dir/SCORES" <<'PY'
import sys
b = bytearray((i * 13 + 1) & 0xFF for i in range(198))
b[180:182] = (3).to_bytes(2, "little")
b[182:186] = (1000).to_bytes(4, "little")
open(sys.argv[1], "wb").write(b)
PY
printf '#!' > "$dir/TITLE.EXE"
# Processor time of every thread of the process, in nanoseconds.
cpu_ns() { cat /proc/"$pid"/task/*/schedstat | awk '{ t += $1 } END { printf "%d", t }'; }
share() { awk -v a="$1" -v b="$2" -v s="$3" 'BEGIN { printf "%.3f", (b - a) / 1e7 / s }'; }

cd "$dir"
"$build/bin/baize-table" r x e --scale "$scale" --events "$dir/events.jsonl" >"$dir/out.txt" 2>&1 &
pid=$!
wid=""
for _ in $(seq 100); do
  wid=$(xdotool search --pid "$pid" 2>/dev/null | head -1 || true)
  [ -n "$wid" ] && break
  sleep 0.05
done
[ -n "$wid" ] || { echo "error: the table opened no window" >&2; cat "$dir/out.txt" >&2; exit 1; }
sleep 2
eval "$(xdotool getwindowgeometry --shell "$wid")"
# Screen pixel (x, y) to the X screen: the picture fills the window at 4:3.
at() { echo $((X + ($1 * WIDTH + WIDTH / 2) / 320)) $((Y + ($2 * HEIGHT + HEIGHT / 2) / 200)); }

xdotool mousemove $(at 100 100)
sleep 1
a=$(cpu_ns); sleep 10; b=$(cpu_ns)
echo "idle at the table, 10 s: $(share "$a" "$b" 10) % of a core"

# A 25 chip from the rack onto 17, then the spin (Ctrl+S).
xdotool mousemove $(at 193 21) sleep 0.3 mousedown 1 sleep 0.3 mousemove $(at 170 60) sleep 0.3 \
  mousemove $(at 146 100) sleep 0.3 mouseup 1
sleep 1
xdotool mousemove $(at 250 120)
sleep 0.5
a=$(cpu_ns); s0=$(date +%s.%N)
xdotool key ctrl+s
sleep 9.6  # the spin: 174 ticks
b=$(cpu_ns); s1=$(date +%s.%N)
secs=$(awk -v a="$s0" -v b="$s1" 'BEGIN { print b - a }')
echo "the wheel spin, ${secs%.*} s: $(share "$a" "$b" "$secs") % of a core"
sleep 4  # the marker and the settlement

# The pointer sweeping over the table for 5 s at about 125 moves a second.
moves=""
for i in $(seq 0 624); do moves+=" mousemove $(at $(( (i * 3) % 300 + 10 )) $(( (i * 2) % 150 + 30 ))) sleep 0.008"; done
a=$(cpu_ns); m0=$(date +%s.%N)
xdotool $moves
b=$(cpu_ns); m1=$(date +%s.%N)
secs=$(awk -v a="$m0" -v b="$m1" 'BEGIN { print b - a }')
echo "pointer moving over the table, ${secs%.*} s: $(share "$a" "$b" "$secs") % of a core"
grep -E 'VmHWM|Threads' "/proc/$pid/status" | tr -s '\t ' ' '
xdotool key ctrl+q
sleep 0.5
xdotool mousemove $(at 130 120) click 1
wait "$pid" || true
pid=""
grep -q '"event":"turn"' "$dir/events.jsonl" ||
  { echo "error: no turn was played (the chip did not reach the layout): the spin figure is void; run again" >&2; exit 1; }
