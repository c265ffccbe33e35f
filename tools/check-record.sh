#!/usr/bin/env bash
# A session played in a real window and recorded with --record plays again headless to the same
# events, the same final picture and the same SCORES. Each window runs on a private X server
# (Xvfb, no window manager) and is played with xdotool as a player would: chips carried with the
# mouse, a chip repeated from the keyboard, spins or rolls, and leaving the table. Three
# sessions: a roulette table in EGA, a craps table in CGA, and the title menu running a table in
# its own window (one window all along) and coming back when the table ends.
# Usage: tools/check-record.sh [BUILD_DIR]   (default build-release; KEEP=1 keeps the runs in
# /tmp/check-record-NAME)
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
play_roulette() {
  drag 193 21 146 100 # 25 on 17
  drag 176 21 136 178 # 5 on red
  drag 159 21 156 100 # 1 on the split 17/20
  xdotool key ctrl+s
  sleep 12.5 # the spin, the marker and the settlement
  drag 176 21 76 161 # 5 on the first dozen
  xdotool mousemove $(at 146 100) sleep 0.2 key b sleep 0.6 # another 5, on 17
  xdotool key ctrl+s
  sleep 12.5
}
play_craps() {
  # 5 on the pass line before each roll: a new pass bet, or its odds once a point stands, so
  # that every roll has a bet whatever the dice did.
  for _ in 1 2 3 4; do
    drag 234 178 80 146
    xdotool key ctrl+s
    sleep 7 # the roll (about 6 s) and the settlement
  done
}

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
  trap 'kill $xvfb ${table:-} 2>/dev/null || true' RETURN
  for _ in $(seq 200); do
    n=$(cat "$work/$name/display")
    [ -n "$n" ] && break
    sleep 0.05
  done
  [ -n "$n" ] || { echo "check-record: Xvfb did not start" >&2; cat "$work/$name/xvfb.log" >&2; exit 1; }
  export DISPLAY=":$n"
  disk "$win"
  cp -r "$win" "$rep"
  (cd "$win" && exec "$build/bin/$@" --scale 2 --mute --record "$work/$name/session.txt" \
    --events "$work/$name/window.jsonl" --shot "$work/$name/window.png" \
    >"$work/$name/window.out" 2>&1) &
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
    --events "$work/$name/replay.jsonl" --shot "$work/$name/replay.png" \
    >"$work/$name/replay.out" 2>&1) ||
    { echo "check-record: $name: the replay failed" >&2; cat "$work/$name/replay.out" >&2; exit 1; }
  local turns
  turns=$(grep -c '"event":"turn"' "$work/$name/window.jsonl" || true)
  if [ "$turns" -lt 2 ]; then
    echo "check-record: $name: the window session played only $turns turns" >&2
    cat "$work/$name/session.txt" >&2
    exit 1
  fi
  local files=(window.jsonl replay.jsonl window.png replay.png window/SCORES replay/SCORES)
  [ "$play" != menu ] || files+=(window/HISTORY replay/HISTORY)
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
    "replayed to the same events, picture and SCORES"
}

# The sessions run side by side, each on its own display.
pids=()
if [ -n "${ONLY:-}" ]; then
  # ONLY=craps-cga (say) plays that session alone, for chasing a problem.
  case "$ONLY" in
    roulette-ega) session roulette-ega play_roulette baize-table r x e & ;;
    craps-cga) session craps-cga play_craps baize-table c x c & ;;
    menu) session menu menu baize & ;;
  esac
  pids+=($!)
else
  session roulette-ega play_roulette baize-table r x e &
  pids+=($!)
  session craps-cga play_craps baize-table c x c &
  pids+=($!)
  session menu menu baize &
  pids+=($!)
fi
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit "$status"
