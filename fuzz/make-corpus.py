#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the generated seeds of the fuzz corpus (fuzz/corpus/<target>/gen-*) from a built data
set: python3 fuzz/make-corpus.py build-fuzz/dataset. Hand-written seeds and kept reproducers
(crash-*) in the same folders are left alone. The seeds are small on purpose: a few parts of
each file, not the whole data set."""
import pathlib
import struct
import sys

here = pathlib.Path(__file__).resolve().parent
data = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build-fuzz/dataset")
files = {p.name: p.read_bytes() for p in data.iterdir() if p.is_file() and p.name != "stamp"}


def put(target, name, payload):
    folder = here / "corpus" / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / ("gen-" + name)).write_bytes(payload)


for old in (here / "corpus").glob("*/gen-*"):
    old.unlink()

# --- rle: flags (bit 0 EGA, bits 1-3 budget choice), budget, offset, room, file --------------
BUDGET_CHOICE = {32004: 0, 16004: 1, 17924: 2, 8964: 3, 24120: 4}


def rle(name, ega, budget, offset_units, file, room=0):
    choice = BUDGET_CHOICE.get(budget, 7)
    flags = (1 if ega else 0) | (choice << 1)
    put("rle", name, struct.pack("<BHbB", flags, budget, offset_units, room) + file)


rle("cga-wheel", False, 8964, 0, files["WHEEL1"][:4890])
rle("cga-table-head", False, 16004, 0, files["CRAP.CGC"][:3000])
rle("ega-table-head", True, 32004, 0, files["ROULETTE.EGC"][:2500])
rle("ega-wheel-at-offset", True, 17924, 0, files["WHEEL1"][4800:7000])
rle("cga-frames-short-room", False, 24120, 0, files["TORVADAT.CGC"][:2000], room=200)
rle("ega-header-cut", True, 32004, 0, files["CRAP.EGC"][:40])
rle("negative-offset", True, 300, -3, bytes([5, 0x41, 2, 0x42]))
rle("empty-pairs", False, 200, 0, bytes([0, 0x41, 0x80, 0x41, 0xFF, 0x41, 0x7F, 0x41, 3]))
rle("budget-7", False, 7, 0, bytes([5, 0x41, 2, 0x42]))
rle("budget-5", False, 5, 0, bytes([5, 0x41, 2, 0x42]))

# --- data_files: what, which, file ------------------------------------------------------------
NAMES = ["ROULETTE.EGC", "CRAP.EGC", "ROULETTE.CGC", "CRAP.CGC", "WHEEL1", "TORVADAT.EGA",
         "TORVADAT.CGC", "TEXTPART", "DICEPART"]
CRAPS, EGA, MOUSE, SECOND = 1, 2, 4, 8


def data_file(name, what, file_name, payload, removed=False):
    which = NAMES.index(file_name) | (0x80 if removed else 0)
    put("data_files", name, bytes([what, which]) + payload)


data_file("textpart-cga", 0, "TEXTPART", files["TEXTPART"])
data_file("dicepart-ega", CRAPS | EGA | MOUSE, "DICEPART", files["DICEPART"])
data_file("torvadat-ega", EGA | MOUSE, "TORVADAT.EGA", files["TORVADAT.EGA"])
data_file("crap-cga", CRAPS, "CRAP.CGC", files["CRAP.CGC"])
data_file("wheel", EGA, "WHEEL1", files["WHEEL1"])
data_file("roulette-ega-cut", SECOND | EGA, "ROULETTE.EGC", files["ROULETTE.EGC"][:3000])
data_file("frames-cga-cut", SECOND, "TORVADAT.CGC", files["TORVADAT.CGC"][:1500])
bad_palette = bytearray(files["CRAP.EGC"][:600])
bad_palette[4 * 5] = 64
data_file("crap-ega-bad-palette", CRAPS | EGA, "CRAP.EGC", bytes(bad_palette))
data_file("textpart-missing", MOUSE, "TEXTPART", b"", removed=True)
data_file("empty-dicepart", CRAPS, "DICEPART", b"")

# --- image: flags, action, x, y, x1, y1, x2, y2, room, picture ---------------------------------


def image(name, flags, action, x, y, corners, room, picture):
    put("image", name, struct.pack("<Bbhhhhhhb", flags, action, x + 8, y + 8,
                                   *[c + 8 for c in corners], room) + picture)


t = files["TEXTPART"]
image("ega-chip-mask-and", 1, 1, 100, 50, (90, 40, 130, 70), 0, t[564:648])
image("cga-chip-mask-and", 0, 1, 101, 51, (91, 41, 131, 71), 0, t[1715:1749])
image("ega-glyph-xor", 1, 4, 313, 191, (319, 199, 300, 180), 5, t[3611:3647])
image("cga-pointer-or", 0, 0, 310, 184, (0, 0, 319, 199), 0, t[6091:6159])
image("ega-pointer-page-1", 3, 3, 7, 9, (5, 5, 5, 5), -1, t[6291:6423])
image("ega-dice-preset", 1, 2, 40, 60, (40, 60, 57, 70), 3, files["DICEPART"][2088:2088 + 136])

# --- scores: mode, file --------------------------------------------------------------------------


def record(name, level, bankroll, length=198, marks=True):
    b = bytearray(max(length, 198))
    if marks:
        b[0:4] = b"BZPL"
        b[4] = 1
        b[5], b[6] = 2, 1
        b[8:8 + len(name)] = name
        b[24:28] = struct.pack("<i", 1000)
        b[28:32] = struct.pack("<i", 25000)
        b[32:34] = struct.pack("<H", 7)
        b[186:198] = b"BAIZE SCORES"
    b[180:182] = struct.pack("<h", level)
    b[182:186] = struct.pack("<i", bankroll)
    return bytes(b[:length])


put("scores", "new-player", bytes([0]) + record(b"ANNE", 1, 1000))
put("scores", "level-2", bytes([6]) + record(b"", 2, 10000, marks=False))
put("scores", "negative", bytes([2]) + record(b"SIXTEEN CHARS AB", 3, -5))
put("scores", "long", bytes([9]) + record(b"B\x01\xff", 1, 2 ** 31 - 1, length=250))
put("scores", "short", bytes([0]) + record(b"", 1, 0, length=185, marks=False))
put("scores", "missing", bytes([1]))

# --- script: the scripts of the end-to-end tests -----------------------------------------------
for name in ["demo.txt", "roulette_mouse.txt", "startup_limits_and_leave.txt"]:
    put("script", name.replace(".txt", ""), (here.parent / "tests" / "scripts" / name).read_bytes())
