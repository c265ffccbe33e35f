#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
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
. "$(dirname "$0")/private-pulse.sh"
up=""
baize_private_pulse "$work" && up=1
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
