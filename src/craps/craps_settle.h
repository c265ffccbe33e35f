// SPDX-License-Identifier: MIT
// Craps settlement: after a roll, draws the result dice, advances the point, moves come and
// don't-come bets onto their numbers and decides every bet on both ends and in the centre,
// one bankroll change per decided bet.
#pragma once

#include <cstdint>

namespace baize {

// Settles every bet for the roll word (first die x 256 + second die).
void settle_craps(int16_t roll);

// The point puck, put with PUT_XOR on both ends over the box of `number` (a second put
// removes it).
void toggle_point_puck(int16_t number);

}  // namespace baize
