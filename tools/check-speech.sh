#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tools/check-speech.sh BUILD_DIR: the desktop table's --speak heard through a real speech
# server. Starts a private PulseAudio server (tools/private-pulse.sh: its own runtime directory
# and null sink "baize", never the user's), a private speech-dispatcher in the same runtime
# directory speaking with espeak-ng into that sink, and an X server (Xvfb); plays the roulette
# table in a window with --speak and --mute (the speaker silent, so that whatever the sink
# carries is speech): a 25 chip put on 17 with the mouse, then a spin. Records the sink's
# monitor and checks that the spin itself is quiet and that something is heard once the result
# is said, and that the table's --speech-log holds the result and its settlement.
# Skips, saying so, only when the sound server or the speech server cannot start here.
set -euo pipefail
build=$(cd "${1:?"usage: tools/check-speech.sh BUILD_DIR"}" && pwd)
tools=$(cd "$(dirname "$0")" && pwd)
. "$tools/ensure-deps.sh"
baize_ensure_deps pulseaudio pulseaudio-utils xvfb xdotool python3 speech-dispatcher \
  speech-dispatcher-espeak-ng espeak-ng >/dev/null
. "$tools/table-window.sh"
baize_check_run check-speech

baize_check_pulse

# The speech server: its own configuration (espeak-ng into PulseAudio), its socket where its
# clients look by default, $XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock.
conf=$work/speechd
mkdir -p "$conf/modules"
cp /etc/speech-dispatcher/modules/espeak-ng.conf "$conf/modules/"
cat >"$conf/speechd.conf" <<CONF
LogLevel 2
LogDir "$work"
AudioOutputMethod "pulse"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "en"
CONF
socket=$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock
speech-dispatcher -s -t 0 -C "$conf" -L "$work" >"$work/speechd.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "$socket" ] && break; sleep 0.1; done
if [ ! -S "$socket" ]; then
  echo "check-speech: SKIPPED: speech-dispatcher did not start here:" >&2
  tail -5 "$work/speechd.out" "$work/speech-dispatcher.log" >&2 2>/dev/null || true
  passed=1
  exit 0
fi

baize_xvfb "$work" || fail "Xvfb did not start: $(cat "$work/xvfb.out")"

# A player at level 3 with 1,000 in the bank, on a disk of the built data set.
disk=$work/disk
baize_table_disk "$build" "$disk"
baize_table_scores "$disk/SCORES"

rate=22050
parec -d baize.monitor --raw --format=s16le --rate=$rate --channels=1 --latency-msec=20 \
  >"$work/rec.raw" 2>"$work/parec.out" &
rec=$!
pids+=($rec)
started=$(date +%s.%N)
(cd "$disk" && SDL_AUDIODRIVER=dummy exec "$build/bin/baize-table" r x e --scale 2 --speak --mute \
  --speech-log "$work/said.txt") >"$work/table.out" 2>&1 &
table=$!
pids+=($table)
baize_table_window "$table" || fail "the table opened no window: $(cat "$work/table.out")"
# A 25 chip dragged from the rack onto 17 (said: "17, your stake 25. Bet 25.", which is over
# before the spin), then the spin (Ctrl+S).
xdotool mousemove $(at 193 21) sleep 0.3 mousedown 1 sleep 0.3 mousemove $(at 170 60) \
  sleep 0.3 mousemove $(at 146 100) sleep 0.3 mouseup 1 sleep 5
spin=$(date +%s.%N)
xdotool mousemove $(at 250 120) sleep 0.3 key ctrl+s
# The spin (9.6 s), the marker's second, the settlement, and time to say it.
sleep 17
status=0
baize_table_leave "$table" || status=$?
[ $status -eq 0 ] || fail "the table ended with status $status: $(cat "$work/table.out")"
kill "$rec"
wait "$rec" 2>/dev/null || true

grep -q -E '^(Won|Lost) 25 on 17\.|^Won 875 on 17\.' "$work/said.txt" ||
  fail "the table said no settlement of the bet on 17: $(cat "$work/said.txt")"
echo "check-speech: the table said: $(paste -sd '|' "$work/said.txt")"
# The spin's own seconds (from 2 s after Ctrl+S to 8 s) must be quiet: nothing is said then, and
# the speaker is muted. From 10 s on the result and the settlement are said.
python3 - "$work/rec.raw" $rate "$(python3 -c "print($spin - $started)")" <<'PY' ||
import array, math, sys
samples = array.array("h", open(sys.argv[1], "rb").read())
rate, spin = int(sys.argv[2]), float(sys.argv[3])
def window(a, b):
    return samples[int((spin + a) * rate):int((spin + b) * rate)]
def figures(w):
    if not w:
        return 0, -120.0
    peak = max(abs(x) for x in w)
    rms = math.sqrt(sum(x * x for x in w) / len(w))
    return peak, 20 * math.log10(max(rms, 1e-3) / 32768)
quiet_peak, quiet_db = figures(window(2, 8))
said_peak, said_db = figures(window(10, 17))
print(f"check-speech: during the spin peak {quiet_peak}, RMS {quiet_db:.1f} dBFS; "
      f"after the result peak {said_peak}, RMS {said_db:.1f} dBFS "
      f"({len(samples) / rate:.1f} s recorded)")
if said_peak < 2000 or said_db < -50:
    sys.exit("nothing was heard when the result was said")
if quiet_peak > 1000 or said_db - quiet_db < 20:
    sys.exit("the spin was not quiet: what was heard after it cannot be told from it")
PY
  fail "the speech server did not say the result (recording: $work/rec.raw)"
passed=1
