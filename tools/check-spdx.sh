#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tools/check-spdx.sh: fails, naming them, when a source, script or build file of the tree does
# not start with its "SPDX-License-Identifier: MIT" line (once, in its place). The file types
# and the files skipped are listed in tools/add-spdx.sh, which adds the missing lines.
exec "$(dirname "$0")/add-spdx.sh" --check
