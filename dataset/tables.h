// SPDX-License-Identifier: MIT
// The two table pictures and the fixed places the table program relies on (hit regions,
// chip positions, the rack, the text fields, the result panel, the dice area).
#pragma once

#include <vector>

#include "dataset/canvas.h"
#include "presentation/rect.h"

namespace baize::art {

// A bet spot as the review sheets show it.
struct Spot {
  std::vector<Rect> regions;  // where the pointer selects the spot (inclusive)
  int chip_x, chip_y;         // the centre of a chip on it
};

std::vector<Spot> roulette_spots();
std::vector<Spot> craps_spots();

// Draw the whole table on the active page in the current mapping.
void draw_roulette_table();
void draw_craps_table();

// The chip rack with its top-left corner at (rx, ry): each game's rack origin, as the game
// describes it to the table (roulette_game().rack, craps_game().rack).
void draw_rack(int rx, int ry);

}  // namespace baize::art
