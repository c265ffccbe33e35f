// SPDX-License-Identifier: MIT
// Payoff information of the craps layout: what a spot pays and what its stake would win, as
// an alert string shown in a box with the single button "Thanks!".
#pragma once

#include <cstdint>
#include <string>

namespace baize {

// The alert string of the payoff box of StakeGrid cell (i, j) of the craps layout, from the
// stake now in the cell (the pass line cells always report no bet, with the point's odds).
std::string craps_payoff_text(int16_t i, int16_t j);
// The alert string of the information box of number box `slot` (0..11).
std::string number_box_info_text(int16_t slot);

// Show those boxes. The pointer is shown while the box is open and hidden again after it.
void show_craps_payoff(int16_t i, int16_t j);
void show_number_box_info(int16_t slot);

}  // namespace baize
