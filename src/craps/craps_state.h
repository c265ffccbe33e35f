// SPDX-License-Identifier: MIT
// The state of the craps bets beside the table's StakeGrid: the point and the come and
// don't-come bets of the number slots. A number slot s (0..11): 0..5 the left end, 6..11 the
// right end, for the (s mod 6)-th of the numbers 4, 5, 6, 8, 9, 10. The odds on a come bet are
// no field here: they are the stake of the slot's number-box cell, like any other bet's.
#pragma once

#include <array>
#include <cstdint>

namespace baize {

inline constexpr int kNumberSlots = 12;

struct CrapsState {
  int16_t point = 0;
  std::array<int16_t, kNumberSlots> come_number{};
  std::array<int16_t, kNumberSlots> come_stake{};
  std::array<int16_t, kNumberSlots> dontcome_number{};
  std::array<int16_t, kNumberSlots> dontcome_stake{};

  bool operator==(const CrapsState&) const = default;
};
extern CrapsState& craps;  // game_state.craps (startup/game_state.h)

// The odds on the come bet of number slot `slot`: its number box's StakeGrid cell, the one
// place they are kept.
int16_t& come_odds(int16_t slot);

}  // namespace baize
