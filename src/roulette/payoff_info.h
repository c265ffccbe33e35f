// SPDX-License-Identifier: MIT
// Payoff information for a roulette spot: the payout, the true odds, the house advantage and
// what the stake now on the spot would pay, in one alert box.
#pragma once

#include <cstdint>
#include <string>

namespace baize {

// The payout multiplier of a spot's bet kind, from its cell alone.
int16_t roulette_multiplier(int16_t i, int16_t j);
// The alert string shown for cell (i, j) with `stake` on it.
std::string roulette_payoff_message(int16_t i, int16_t j, int16_t stake);
// Shows the box for cell (i, j) and waits until it is closed. Changes nothing on the table.
void roulette_payoff_info(int16_t i, int16_t j);

}  // namespace baize
