#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# baize-dataset's arguments: --help prints the usage and writes nothing; an unknown option is
# refused (status 2) and writes nothing; a folder is written.
#   dataset_args_test.sh BAIZE_DATASET
set -u
tool=$1
dir=$(mktemp -d /tmp/baize_dataset_args.XXXXXX)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
fail=0
out=$("$tool" --help); rc=$?
[ "$rc" -eq 0 ] && [ "$out" = "usage: baize-dataset OUTDIR" ] || { echo "--help: status $rc, output '$out'"; fail=1; }
"$tool" --out 2>/dev/null; rc=$?
[ "$rc" -eq 2 ] || { echo "--out: status $rc, want 2"; fail=1; }
left=$(ls -A)
[ -z "$left" ] || { echo "the options wrote: $left"; fail=1; }
"$tool" set >/dev/null 2>&1 && [ -f set/WHEEL1 ] || { echo "a folder was not written"; fail=1; }
exit $fail
