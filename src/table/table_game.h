// SPDX-License-Identifier: MIT
// What the table needs of the game played at it. Each game supplies one description
// (roulette_game(), craps_game()); the start-up chooses it once from the game kind and hands it
// to the table (table.game), which then plays without knowing which game it is.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "presentation/pointer.h"
#include "table/chips.h"
#include "table/table_loop.h"
#include "table/table_state.h"

namespace baize {

struct TableGame {
  GameKind kind;
  const char* leave_question;  // the message of the leave box
  TablePositions positions;    // the bankroll text and the loop's regions
  RackOrigin rack;             // the rack's top-left corner
  // The EGA centre colours of rack chips 1..4 (5, 25, 100, 500); any other colour is chip 0.
  std::array<int16_t, 4> ega_chip_colours;

  // The game's spot routine on the spot under the pointer (a SpotAction).
  int16_t (*spot_action)(SpotAction action);
  // Where the arrow keys step the pointer on the layout: one point on every bet spot (its chip
  // place), in the spot routine's own terms, so that the pointer there selects that spot.
  std::span<const StepTarget> (*spot_targets)();
  // The bet spot under (x, y) in words and the stake on it, for the hosts' spoken table; false
  // for no spot. May be nullptr.
  bool (*spot_words)(int16_t x, int16_t y, std::string& name, int32_t& stake);
  // The chip centre of a StakeGrid cell, where chips on neighbouring cells can share an edge
  // column; nullptr when no two chips of the layout touch.
  void (*chip_position)(int16_t i, int16_t j, int16_t& x, int16_t& y);

  // The turn: the spin or roll, returning the result code; then, with the turn event logged,
  // the settlement of every stake on the table for that result.
  int16_t (*turn)();
  void (*settle)(int16_t result);
  // What the turn leaves shown until the player's next move: the first call draws it, a second
  // takes it back. nullptr when the turn leaves nothing beside the result line.
  void (*result_marker)(int16_t result);

  // Stakes on the table that no StakeGrid cell holds; nullptr when every stake is in a cell.
  int32_t (*extra_stakes)();
  // Clears the game's own state of the bets when the table loop starts; may be nullptr.
  void (*start)();

  // The results screen: the result in words, and its colour word (" Black", " Red" or "").
  std::string (*result_text)(int16_t code);
  const char* (*result_colour_word)(int16_t code);
};

// The game at the table; the start-up has set table.game before the table is used.
const TableGame& table_game();

// Where the arrow keys step the pointer at the table: the game's bet spots, the rack's five
// chips (their centres) and the turn button (its centre).
StepTargets table_step_targets();
// For the hosts' spoken table: the bet spot under the pointer with its stake now, and the table
// total, after a chip or stack was put down or taken back there (a note of the event log).
void note_spot_stake();

}  // namespace baize
