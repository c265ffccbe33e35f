// SPDX-License-Identifier: MIT
// The roulette layout: every bet spot's hit region, its StakeGrid cell and its chip position,
// and the roulette spot routine that the table loop calls for the spot under the pointer.
// Where each spot lies is the table of roulette_spots.h.
#pragma once

#include <cstdint>
#include <span>

#include "presentation/pointer.h"
#include "table/chips.h"

namespace baize {

// The black numbers, in increasing order; every other number 1..36 is red.
inline constexpr int16_t BLACK_NUMBERS[18] = {2,  4,  6,  8,  10, 11, 13, 15, 17,
                                              20, 22, 24, 26, 28, 29, 31, 33, 35};
bool is_black_number(int16_t n);

// The spot under screen point (x, y): true with its cell, false for no spot (outside every
// region, or on the dead strip at the right end of the numbers grid).
bool find_roulette_cell(int16_t x, int16_t y, int16_t& i, int16_t& j);
// True for the 183 cells that are bet spots.
bool is_roulette_spot(int16_t i, int16_t j);
// The chip position (the chip's centre) of a spot's cell.
void roulette_chip_position(int16_t i, int16_t j, int16_t& x, int16_t& y);
// Whether the bet of spot (i, j) wins on `result` (1 "00", 2 "0", n + 2 the number n), by where
// the spot lies on the layout; false for a cell that is no spot and for any other result.
bool roulette_cell_covers(int16_t i, int16_t j, int16_t result);

// The arrow keys' points on the layout: the chip position of every spot, band by band in the
// order of roulette_spots.h, each band row by row.
std::span<const StepTarget> roulette_spot_targets();

// The roulette spot routine: SPOT_PLACE, SPOT_PICK_UP, SPOT_QUERY, SPOT_REMOVE or
// SPOT_PAYOFF_INFO on the spot under the pointer. Returns non-zero when chips were drawn or put
// down on a spot. Never touches bankroll or table_total.
int16_t roulette_spot_action(SpotAction action);

}  // namespace baize
