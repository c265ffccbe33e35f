// SPDX-License-Identifier: MIT
// The craps bets in words, for the hosts' spoken table: "pass line", "place 6", "hard 8".
#pragma once

#include <cstdint>
#include <string>

namespace baize {

// The bet of StakeGrid cell (i, j); empty for a cell that is no bet.
std::string craps_cell_name(int16_t i, int16_t j);

}  // namespace baize
