#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that the folders of src/ include one another one way only, as tools/layers.txt
# declares: every #include "folder/file.h" must name the file's own folder or one below it.
# Usage: tools/check-layers.sh [SOURCE_DIR [LAYERS_FILE]] (default: src/ and tools/layers.txt
# of this checkout). Prints every offending include and exits 1 when there is one.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
src=${1:-$here/src}
layers=${2:-$here/tools/layers.txt}

declare -A deps=()  # folder -> the folders it names
folders=()
while IFS= read -r line; do
  line=${line%%#*}
  [[ $line =~ ^[[:space:]]*$ ]] && continue
  if [[ ! $line =~ ^[[:space:]]*([A-Za-z0-9_/]+)[[:space:]]*:(.*)$ ]]; then
    echo "$layers: cannot read the line \"$line\" (want: folder: folders below it)" >&2
    exit 2
  fi
  folders+=("${BASH_REMATCH[1]}")
  deps[${BASH_REMATCH[1]}]=${BASH_REMATCH[2]}
done <"$layers"

# Every folder a folder may reach: what it names, and what those reach.
declare -A below=()
reach() {
  local f=$1 d
  [[ -n ${below[$f]+x} ]] && return
  below[$f]=" "
  local all=" "
  for d in ${deps[$f]}; do
    if [[ -z ${deps[$d]+x} ]]; then
      echo "$layers: $f names $d, which is not declared" >&2
      exit 2
    fi
    reach "$d"
    all+="$d ${below[$d]} "
  done
  below[$f]=$all
}
for f in "${folders[@]}"; do reach "$f"; done
for f in "${folders[@]}"; do
  if [[ " ${below[$f]} " == *" $f "* ]]; then
    echo "$layers: $f reaches itself: the declared layers have a cycle" >&2
    exit 2
  fi
done

# The longest declared folder that holds a path ("" for none).
mapfile -t by_length < <(printf '%s\n' "${folders[@]}" | awk '{ print length, $0 }' | sort -rn | cut -d' ' -f2)
folder_of() {
  local dir=$1 f
  for f in "${by_length[@]}"; do
    if [[ $dir == "$f" || $dir == "$f"/* ]]; then
      echo "$f"
      return
    fi
  done
  echo ""
}

bad=0
while IFS= read -r -d '' file; do
  rel=${file#"$src"/}
  own=$(folder_of "$(dirname "$rel")")
  if [[ -z $own ]]; then
    echo "src/$rel: its folder is not declared in tools/layers.txt" >&2
    bad=1
    continue
  fi
  while IFS= read -r line; do
    n=${line%%:*}
    [[ $line =~ ^[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
    target=${BASH_REMATCH[1]}
    [[ $target == */* ]] || continue  # beside the file itself
    to=$(folder_of "$(dirname "$target")")
    if [[ -z $to ]]; then
      echo "src/$rel:$n: includes $target, which is in no declared folder" >&2
      bad=1
    elif [[ $to != "$own" && " ${below[$own]} " != *" $to "* ]]; then
      echo "src/$rel:$n: includes $target: $own may not include $to (tools/layers.txt)" >&2
      bad=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

if [[ $bad != 0 ]]; then
  echo "The include graph of src/ goes against tools/layers.txt: move what is included to the" >&2
  echo "layer that owns it, or pass it down from above." >&2
  exit 1
fi
