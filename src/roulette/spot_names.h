// SPDX-License-Identifier: MIT
// The roulette bets in words, for the hosts' spoken table: "17", "split 17 and 20",
// "corner 1, 2, 4 and 5", "column 1", "dozen 13 to 24", "red".
#pragma once

#include <cstdint>
#include <string>

namespace baize {

// The bet of spot (i, j); empty for a cell that is no spot.
std::string roulette_spot_name(int16_t i, int16_t j);

}  // namespace baize
