#!/usr/bin/env bash
# tools/sound-bench.sh BENCH_BINARY [--load] [FILTER] [BENCHMARK ARGS...]: the sound benchmarks
# (bench/sound_bench.cpp) through a private PulseAudio server, started as
# tools/check-sound-server.sh starts one (its own runtime directory and socket, one null sink
# "baize"; never the user's server). FILTER defaults to 'AudioOpen|SpeakerToSink|ShortBeep'.
# With --load every core is kept busy meanwhile (stress-ng, Debian's; busy shell loops where it
# is missing), for the held tone on a loaded machine:
#   BAIZE_TONE_SECONDS=600 tools/sound-bench.sh build-bench/bin/baize-bench --load SteadyTone
# A measurement, not a test: it prints the benchmarks' figures and fails only when the server
# cannot start.
set -euo pipefail
bin=$(realpath "${1:?"usage: tools/sound-bench.sh BENCH_BINARY [--load] [FILTER] [ARGS...]"}")
shift
load=""
if [ "${1:-}" = "--load" ]; then load=1; shift; fi
filter=${1:-'AudioOpen|SpeakerToSink|ShortBeep'}
[ $# -gt 0 ] && shift

work=$(mktemp -d)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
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
pids+=($!)
up=""
for _ in $(seq 100); do
  if pactl info >/dev/null 2>&1; then up=1; break; fi
  sleep 0.1
done
[ -n "$up" ] || { echo "sound-bench: the PulseAudio server could not start" >&2; exit 1; }

if [ -n "$load" ]; then
  cores=$(nproc)
  if command -v stress-ng >/dev/null; then
    stress-ng --cpu "$cores" --quiet &
    pids+=($!)
  else
    for _ in $(seq "$cores"); do
      (while :; do :; done) &
      pids+=($!)
    done
  fi
  echo "sound-bench: $cores cores kept busy"
fi
SDL_AUDIODRIVER=pulseaudio "$bin" --benchmark_filter="$filter" "$@"
