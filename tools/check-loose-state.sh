#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every value the game layers keep between calls is a field of the game state
# (src/startup/game_state.h), which one assignment resets; a variable of a module's own would
# carry over from one run of the table to the next in the menu's process. This lists the
# writable variables the game libraries of BUILD_DIR define (objects in their data and bss
# sections, function-local statics too) and fails on any but those below. Constants (kName)
# are not variables; the modules' names for their parts are references, in read-only data.
# Usage: tools/check-loose-state.sh BUILD_DIR
set -euo pipefail
build=${1:?build dir}

# name (as objdump -C prints it, without the "baize::" prefix) -- why it is no field
allowed=(
  'game_state'                            # the game state itself
  '(anonymous namespace)::held_locks()::locks'  # the locks this process holds, for every run
  '(anonymous namespace)::held_locks()::owner'  # the process those locks belong to (a fork's are not)
  '(anonymous namespace)::g_open_note'    # the menu's open-session note, held for one visit
  '(anonymous namespace)::demo'           # the demonstration screen's, reset when it starts
  '(anonymous namespace)::menu_screen'    # the menu screen's, reset when it comes back
)

status=0
for lib in presentation dialogs table roulette craps startup demo menu; do
  archive=$build/libbaize_$lib.a
  if [[ ! -f $archive ]]; then
    echo "check-loose-state: $archive is missing (build first)" >&2
    exit 2
  fi
  while IFS= read -r name; do
    [[ -z $name ]] && continue
    last=${name##*::}
    [[ $last =~ ^k[A-Z] ]] && continue  # a constant by the naming rule
    ok=0
    for a in "${allowed[@]}"; do [[ $name == "baize::$a" ]] && ok=1; done
    if ((ok == 0)); then
      echo "src/$lib: $name is a variable of its own; make it a field of the game state" \
           "(src/startup/game_state.h), or of its screen's record"
      status=1
    fi
  done < <(objdump -t -C "$archive" |
           awk -F'\t' '{ split($1, f, " "); section = f[length(f)];
                         if ($1 ~ / O / && section ~ /^\.(data|bss|tdata|tbss)/ &&
                             section !~ /^\.data\.rel\.ro/) { sub(/^[0-9a-f]+ /, "", $2); print $2 } }' |
           grep '^baize::' | sort -u)
done
exit $status
