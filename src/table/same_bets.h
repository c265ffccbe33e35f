// SPDX-License-Identifier: MIT
// The same bets again (Ctrl+B, the port's own key): the layout of the last turn put back.
//
// The layout of the last turn is the StakeGrid as it stood when that turn was played. Bets that
// stayed on the table (a winning roulette bet stays) are not doubled: each cell is topped up to
// at least what it held then, and a cell holding as much or more is left alone. What a cell is
// short of is split into rack chips, the largest first (500, 100, 25, 5, 1), and each chip goes
// down through the same rules as a chip from the rack: a chip the bankroll does not cover with
// what lies on the table (table_takes_chip), one that would take the table total past the
// table's maximum, and one the spot does not take just now (the game's spot routine) is not
// placed, and the next smaller chip of the split is tried. Cells are visited in StakeGrid order
// (i outer, j inner). A chip goes where the pointer last put one on that cell; a stake the game
// moved by itself (a craps come bet taken to its number) has no such point and is not put back.
// Before the first turn of a visit to the table the key does nothing.
#pragma once

#include "table/table_state.h"

namespace baize {

// The StakeGrid as the turn about to be played leaves it: the layout the key puts back.
void note_turn_layout();
// After the spot routine put something down at the pointer: every cell that grew since
// `before` remembers the pointer's point.
void note_placement(const Grid& before);
// The key's action.
void same_bets_key();

}  // namespace baize
