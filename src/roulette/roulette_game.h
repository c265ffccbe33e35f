// SPDX-License-Identifier: MIT
// Roulette as the table plays it: its places on the screen and its parts of a turn.
#pragma once

#include "table/table_game.h"

namespace baize {

const TableGame& roulette_game();

}  // namespace baize
