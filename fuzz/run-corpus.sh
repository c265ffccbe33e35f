#!/bin/sh
# SPDX-License-Identifier: MIT
# run-corpus.sh PROGRAM CORPUS WORK [libFuzzer flags...]
# Runs a fuzz target over a fresh copy of its corpus in WORK/corpus (so the tree's corpus is
# never written and every run starts from the same inputs), then on as the flags say. Kept
# reproducers (crash-*) in the corpus are left out of the run. Anything the run finds is
# written to WORK/findings/. Address-space randomisation is turned off where the system allows
# it: the compared values libFuzzer learns from include addresses, so with it the same seed
# would explore slightly different inputs from run to run.
set -eu
program=$1 corpus=$2 work=$3
shift 3
rm -rf "$work"
mkdir -p "$work/corpus" "$work/findings"
for f in "$corpus"/*; do
  [ -f "$f" ] || continue
  case ${f##*/} in
    crash-*) ;;
    *) cp "$f" "$work/corpus/" ;;
  esac
done
norandom=
if command -v setarch >/dev/null 2>&1 && setarch -R true 2>/dev/null; then norandom="setarch -R"; fi
exec $norandom "$program" -artifact_prefix="$work/findings/" -print_final_stats=1 "$@" "$work/corpus"
