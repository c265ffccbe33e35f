#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Keeps a recording that arrives on standard input, and when each piece of it arrived.

usage: parec ... --raw | tools/sound-record.py RECORDING.raw TIMES.txt

Writes the bytes as they come to RECORDING.raw and, for each piece read, a line to TIMES.txt:
the steady clock when it arrived (time.monotonic_ns() // 1000: CLOCK_MONOTONIC on Linux, the
clock the table's sound thread reads) and how many bytes had arrived by then. A sample cannot
arrive before it was played, so the piece that came soonest after its last sample places the
whole recording on that clock (tools/sound-compare.py --times).
"""
import os
import sys
import time


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    total = 0
    with open(sys.argv[1], "wb") as out, open(sys.argv[2], "w") as times:
        while True:
            piece = os.read(0, 65536)
            now = time.monotonic_ns() // 1000
            if not piece:
                break
            out.write(piece)
            total += len(piece)
            times.write(f"{now} {total}\n")


if __name__ == "__main__":
    main()
