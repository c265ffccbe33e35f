// SPDX-License-Identifier: MIT
// The small pictures of the data set (chips, chip mask, ball, pointer) and the palettes of the
// two EGA tables.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "dataset/canvas.h"

namespace baize::art {

// The EGA palettes as register values (IRGB); the palette header stores each as the RGBColor
// that gives that register value.
const std::array<uint8_t, 16>& ega_palette(Game game);
uint32_t rgb_for_register(uint8_t reg);  // RGBColor: red, green, blue (0..63) and 0

// An 11 x 10 chip of value index k (0..4 for 1, 5, 25, 100, 500), as colour numbers of the
// current mapping; -1 outside the chip.
using ChipPixels = std::array<std::array<int, 11>, 10>;
ChipPixels chip_pixels(int k);
// 1 where the chip covers the table (the mask clears those pixels), 0 at the corners.
bool chip_covers(int col, int row);

// Draws chip k with its top-left corner at (x, y); pixels outside the chip are left alone.
void draw_chip(int x, int y, int k);

// Chip k with its value's mark instead of the plain chip's inserts and ring (the chip marks, a
// port option for players who cannot tell the chips by colour): the same outline and the same
// pixels where the table reads a chip (chip_pixel_read_by_table), a shape of its own elsewhere.
ChipPixels marked_chip_pixels(int k);
void draw_marked_chip(int x, int y, int k);
// The chip pixels the table reads to know a chip and redraws when a neighbour goes: the centre,
// the four pixels round it and the left and right edge pixels of the two middle rows.
bool chip_pixel_read_by_table(int col, int row);

// The ball of the spin and the winning-number marker, 11 x 10, white.
bool ball_covers(int col, int row);
// The software pointer, 10 x 16: 'W' white, 'B' black outline, '.' outside.
const std::vector<std::string>& pointer_rows();

}  // namespace baize::art
