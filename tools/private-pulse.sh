# SPDX-License-Identifier: MIT
# Sourced by tools/table-window.sh (for the sound and speech checks) and tools/sound-bench.sh:
# starts a private PulseAudio server in WORK (its own runtime directory and socket, one null sink
# "baize"; never the user's server), points this shell and everything it starts at it, and adds
# its process to the array `pids`. Returns 1 when the server does not answer within 10 s (its log
# is WORK/pulse.log).
baize_private_pulse() {
  local work=$1
  mkdir -p "$work/home" "$work/runtime"
  chmod 700 "$work/runtime"
  export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/runtime
  export PULSE_RUNTIME_PATH=$work/runtime/pulse PULSE_STATE_PATH=$work/home/pulse
  export PULSE_SERVER=unix:$work/runtime/native
  unset PULSE_SINK PULSE_SOURCE
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --system=no \
    --log-target=file:"$work/pulse.log" \
    -L "module-null-sink sink_name=baize rate=44100" \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$work/runtime/native" \
    >"$work/pulse.out" 2>&1 &
  local server=$!
  pids+=("$server")
  local _
  for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && return 0
    kill -0 "$server" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
