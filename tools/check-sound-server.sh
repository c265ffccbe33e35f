#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tools/check-sound-server.sh BUILD_DIR: the table's speaker heard through a real sound server.
# Starts a private PulseAudio server (its own runtime directory, socket and null sink "baize";
# never the user's server) and an X server (Xvfb), plays the roulette table in a window driven
# by xdotool -- three chips put down (three clicks), then a wheel spin -- with SDL's
# pulseaudio driver, records the sink's monitor with parec, and compares the recording with the
# table's --wav of the same run (tools/sound-compare.py: the tones' frequencies, the clicks, no
# gap or shift). Shows the server's latency figures while the spin plays (pactl) and checks that
# the server holds enough of the stream not to run dry.
# Skips, saying so, only when the server cannot start on this machine.
set -euo pipefail
build=$(cd "${1:?"usage: tools/check-sound-server.sh BUILD_DIR"}" && pwd)
tools=$(cd "$(dirname "$0")" && pwd)
. "$tools/ensure-deps.sh"
baize_ensure_deps pulseaudio pulseaudio-utils xvfb xdotool python3 >/dev/null
. "$tools/table-window.sh"
baize_check_run check-sound-server

# The server and everything that talks to it see only the private directories.
baize_check_pulse

baize_xvfb "$work" || fail "Xvfb did not start: $(cat "$work/xvfb.out")"

# A player at level 3 with 1,000 in the bank, on a disk of the built data set.
disk=$work/disk
baize_table_disk "$build" "$disk"

# One run: three 25 chips put down (a drag from the rack, then B twice), a spin, then leave.
play() {
  baize_table_scores "$disk/SCORES"
  rm -f "$work/rec.raw" "$work/rec.times" "$work/rec.fifo" "$work/run.wav" "$work/events.jsonl" \
    "$work/figures.txt"
  # The recording, and when each piece of it arrived (to place it against the table's times).
  mkfifo "$work/rec.fifo"
  python3 "$tools/sound-record.py" "$work/rec.raw" "$work/rec.times" <"$work/rec.fifo" &
  local recorder=$!
  pids+=($recorder)
  parec -d baize.monitor --raw --format=s16le --rate=44100 --channels=1 --latency-msec=10 \
    >"$work/rec.fifo" 2>"$work/parec.out" &
  local rec=$!
  pids+=($rec)
  (cd "$disk" && SDL_AUDIODRIVER=pulseaudio BAIZE_SOUND_FIGURES="$work/figures.txt" \
    exec "$build/bin/baize-table" r x e --scale 2 \
    --wav "$work/run.wav" --events "$work/events.jsonl") >"$work/table.out" 2>&1 &
  local table=$!
  pids+=($table)
  local X Y WIDTH HEIGHT SCREEN WINDOW
  baize_table_window "$table" || fail "the table opened no window: $(cat "$work/table.out")"
  xdotool mousemove $(at 193 21) sleep 0.3 mousedown 1 sleep 0.3 mousemove $(at 170 60) \
    sleep 0.3 mousemove $(at 146 100) sleep 0.3 mouseup 1 sleep 0.6
  xdotool mousemove $(at 120 100) sleep 0.3 key b sleep 0.6 mousemove $(at 100 100) sleep 0.3 \
    key b sleep 0.6
  xdotool mousemove $(at 250 120) sleep 0.3 key ctrl+s
  sleep 4
  : >"$work/latency.txt"
  for _ in 1 2 3; do
    pactl list sink-inputs | grep -E 'Buffer Latency|Sink Latency' | tr -s '\t' ' ' \
      >>"$work/latency.txt" || true
    sleep 0.3
  done
  sleep 7.6  # the rest of the spin (174 ticks, 9.6 s), the marker and the settlement
  local status=0
  baize_table_leave "$table" || status=$?
  [ $status -eq 0 ] || fail "the table ended with status $status: $(cat "$work/table.out")"
  sleep 0.3  # what the server still holds reaches the recording
  kill "$rec"
  wait "$rec" 2>/dev/null || true
  wait "$recorder" 2>/dev/null || true
}

# A drag that did not reach the table (the window not ready for it) is the drive's fault, not
# the sound's, and a server that ran dry once may be a busy machine's: the run is played once
# more. Anything else, or the same again, fails.
for attempt in 1 2; do
  play
  placed=$(grep -c '"event":"bankroll_change"' "$work/events.jsonl" || true)
  if ! grep -q '"event":"turn"' "$work/events.jsonl" || [ "$placed" -ne 3 ]; then
    [ $attempt -eq 1 ] || fail "the chips were not put down (events: $(cat "$work/events.jsonl"))"
    echo "check-sound-server: the chips did not reach the table; playing again"
    continue
  fi
  ! grep -q 'no sound' "$work/table.out" ||
    fail "the table opened no sound device: $(cat "$work/table.out")"
  echo "pulse stream while the spin plays: $(paste -sd, "$work/latency.txt")"
  # The server must hold enough of the stream to ride out a moment's delay of the device's
  # thread (the table asks for 20 ms; by itself SDL asks for one 1.5 ms buffer).
  held=$(sed -n 's/.*Buffer Latency: \([0-9]*\) usec.*/\1/p' "$work/latency.txt" | sort -n | tail -1)
  [ -n "$held" ] || fail "pactl showed no stream while the spin played: $(cat "$work/latency.txt")"
  [ "$held" -ge 5000 ] ||
    fail "the server holds only $((held / 1000)) ms of the table's sound; it would run dry on a busy machine"
  status=0
  python3 "$tools/sound-compare.py" "$work/run.wav" "$work/rec.raw" 3 "$work/rec.times" \
    "$work/figures.txt" || status=$?
  [ $status -eq 0 ] && break
  if [ $status -eq 2 ] && [ $attempt -eq 1 ]; then
    echo "check-sound-server: the server ran dry during the run; playing again"
    continue
  fi
  fail "the sound server did not play what the speaker did"
done
passed=1
