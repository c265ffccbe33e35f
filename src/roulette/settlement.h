// SPDX-License-Identifier: MIT
// Roulette settlement: the winning staked spots are marked with their multipliers in
// PayoutGrid and the number is shown in the result panel; then every losing stake is
// collected and every winning one paid, spot by spot.
#pragma once

#include <cstdint>

namespace baize {

// Marks PayoutGrid for `result` (1 "00", 2 "0", n + 2 the number n), then fills the result
// panel with the number's colour and writes the number in it.
void mark_roulette_winners(int16_t result);
// Flood-fills the six regions of the result panel with the current colour.
void fill_result_panel();
// The picture change of one settled spot whose chip stands at (x, y): kind 1 draws nothing,
// any other kind erases the chips from the spot.
void settle_spot_picture(int16_t kind, int16_t x, int16_t y, int16_t i, int16_t j);
// Collects every losing stake, then pays every winning one, through bankroll_change; winning
// stakes stay on their spots. Clears PayoutGrid at the end.
void pay_roulette();

}  // namespace baize
