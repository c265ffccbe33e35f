// SPDX-License-Identifier: MIT
// The numbers of the craps layout and the odds they pay, shared by the spot routine, the
// settlement and the payoff boxes (where the bets lie is craps_spots.h).
//
// A number slot s (0..11) is a number box: 0..5 on the left end, 6..11 on the right end, for
// the (s mod 6)-th of the box numbers 4, 5, 6, 8, 9, 10.
#pragma once

#include <cstdint>

namespace baize {

inline constexpr int16_t kBoxNumbers[6] = {4, 5, 6, 8, 9, 10};

// Index of a total among the box numbers 4, 5, 6, 8, 9, 10; -1 for any other total.
constexpr int16_t box_index(int16_t total) {
  for (int16_t k = 0; k < 6; ++k) {
    if (kBoxNumbers[k] == total) return k;
  }
  return -1;
}

constexpr int16_t slot_number(int16_t slot) {
  return kBoxNumbers[slot % 6];
}

struct Odds {
  int16_t n;
  int16_t d;
};

// The true odds of a number, paid on pass line odds and on the odds of come bets.
constexpr Odds true_odds(int16_t number) {
  if (number == 4 || number == 10) return {2, 1};
  if (number == 5 || number == 9) return {3, 2};
  return {6, 5};
}

// What a place bet on a number pays.
constexpr Odds place_odds(int16_t number) {
  if (number == 4 || number == 10) return {9, 5};
  if (number == 5 || number == 9) return {7, 5};
  return {7, 6};
}

// stake x n / d with the remainder dropped. Worked in 32 bits: every stake that can be rolled
// (a table total of at most 500) gives the same amount as 16-bit arithmetic, and a larger
// stake shown in a payoff box is never wrapped round.
constexpr int32_t odds_amount(int16_t stake, Odds odds) {
  return static_cast<int32_t>(stake) * odds.n / odds.d;
}

}  // namespace baize
