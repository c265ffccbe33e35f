// SPDX-License-Identifier: MIT
// The craps layout's bet spots: where each lies on the table picture, which StakeGrid cell
// holds its stake, where its chip stands, when it takes bets, and the spot routine the table
// loop calls for the spot under the pointer.
#pragma once

#include <cstdint>
#include <span>

#include "presentation/pointer.h"
#include "table/chips.h"

namespace baize {

// What lies under a point of the table.
enum class CrapsSpotKind : int16_t {
  kNoSpot = 0,
  kOrdinary = 1,   // one stake, one chip
  kNumberBox = 2,  // the odds on the come bet of a number slot
  kPassLine = 3,   // the line bet and its odds in one area
};

// When a spot takes bets.
enum class CrapsSpotOpen : int16_t {
  kAlways = 0,   // on every roll
  kPointOn = 1,  // while a point is on: the come boxes and the don't come bars
  kComeOut = 2,  // on the come-out: the don't pass bars
  kComeBet = 3,  // while the come bet of its number slot stands: the number boxes
  kLine = 4,     // the pass line: its line bet on the come-out, its odds while a line bet stands
};

struct CrapsSpot {
  CrapsSpotKind kind = CrapsSpotKind::kNoSpot;
  int16_t row = 0;  // its place in the hit-test order, from 1 (names it); 0 for no spot
  CrapsSpotOpen open = CrapsSpotOpen::kAlways;
  int16_t end = 0;  // the end of the layout, 0 left, 1 right (the propositions: the column)
  int16_t i = 0;    // StakeGrid cell (for the pass line: the line bet)
  int16_t j = 0;
  int16_t chip_x = 0;  // chip centre (for the pass line: the line bet's)
  int16_t chip_y = 0;
  int16_t slot = -1;  // number boxes: the number slot 0..11
};

// The first spot, in hit-test order, whose rectangle holds (x, y), or a spot of kind
// CrapsSpotKind::kNoSpot.
CrapsSpot find_craps_spot(int16_t x, int16_t y);

// Whether an ordinary spot or a number box takes bets now, by the point and the come bets.
bool craps_spot_open(const CrapsSpot& spot);

// The arrow keys' points on the layout: the chip centre of every spot, in hit-test order (a
// number box or place box band gives its six columns, a proposition band its four rows).
std::span<const StepTarget> craps_spot_targets();

// The craps spot routine: acts on the spot under the pointer. Returns 1 when a chip was put
// down, picked up or erased, otherwise 0.
int16_t craps_spot_action(SpotAction action);

}  // namespace baize
