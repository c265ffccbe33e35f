# SPDX-License-Identifier: MIT
# Sourced by tools/check-sound-server.sh and tools/check-speech.sh: the check's run (its
# working folder, its processes, its failure), and the desktop table played in a window of a
# private X server, driven by xdotool. Every process started is added to the array `pids`.

# Starts the check named NAME: `work` is its working folder, removed at the end once `passed`
# is set (kept when the check did not pass, or when KEEP is set); the processes in `pids` are
# ended with it; fail() says what failed, under NAME, and ends it.
baize_check_run() {
  check_name=$1
  work=$(mktemp -d)
  pids=()
  passed=""
  trap baize_check_cleanup EXIT
}
fail() { echo "$check_name: $*" >&2; exit 1; }
baize_checks_tools=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Starts the check's private PulseAudio server (tools/private-pulse.sh) in `work`; when it
# cannot start here, says that the check is skipped, and why, and ends it as passed.
baize_check_pulse() {
  . "$baize_checks_tools/private-pulse.sh"
  if ! baize_private_pulse "$work"; then
    echo "$check_name: SKIPPED: the PulseAudio server could not start here:" >&2
    tail -5 "$work/pulse.out" "$work/pulse.log" >&2 2>/dev/null || true
    passed=1
    exit 0
  fi
}
baize_check_cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  if [ -n "$passed" ] && [ -z "${KEEP:-}" ]; then rm -rf "$work"; else echo "$check_name: the run is kept in $work" >&2; fi
}

# Starts an X server (Xvfb) writing its files in WORK and points this shell at it. Returns 1
# when it does not start (its output is WORK/xvfb.out).
baize_xvfb() {
  local work=$1 _
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.out" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || return 1
  export DISPLAY=:$(cat "$work/display")
}

# A player disk DISK (made here) of the data set built in BUILD.
baize_table_disk() {
  local build=$1 disk=$2 f
  mkdir "$disk"
  for f in ROULETTE.EGC ROULETTE.CGC CRAP.EGC CRAP.CGC WHEEL1 TORVADAT.EGA TORVADAT.CGC TEXTPART \
           DICEPART; do
    cp "$build/dataset/$f" "$disk/"
  done
  printf '#!' >"$disk/TITLE.EXE"
}

# The SCORES file FILE of a player at level 3 with 1,000 in the bank.
baize_table_scores() {
  python3 - "$1" <<'PY'
import sys
b = bytearray((i * 13 + 1) & 0xFF for i in range(198))
b[180:182] = (3).to_bytes(2, "little")
b[182:186] = (1000).to_bytes(4, "little")
open(sys.argv[1], "wb").write(b)
PY
}

# Waits for the window of the table running as PID, then gives its place and size in X, Y,
# WIDTH, HEIGHT (the caller's, local ones if it has them) for at(). Returns 1 when no window
# opens.
baize_table_window() {
  local pid=$1 wid="" _
  for _ in $(seq 100); do
    wid=$(xdotool search --pid "$pid" 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && break
    sleep 0.05
  done
  [ -n "$wid" ] || return 1
  sleep 1.5
  eval "$(xdotool getwindowgeometry --shell "$wid")"
}

# Screen pixel (x, y) to the X screen: the picture fills the window.
at() { echo $((X + ($1 * WIDTH + WIDTH / 2) / 320)) $((Y + ($2 * HEIGHT + HEIGHT / 2) / 200)); }

# Leaves the table running as PID (Ctrl+Q, then Yes) and gives its exit status.
baize_table_leave() {
  local pid=$1 status=0
  xdotool key ctrl+q sleep 0.5 mousemove $(at 130 120) click 1
  wait "$pid" || status=$?
  return $status
}
