// SPDX-License-Identifier: MIT
// The box that asks whether the player wants to leave the table.
#pragma once

#include <cstdint>

namespace baize {

// The Yes/No box with the current game's question ("Leave roulette?", "Leave craps?"): 1 Yes,
// 0 No.
int16_t leave_table_confirm();

}  // namespace baize
