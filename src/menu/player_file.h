// SPDX-License-Identifier: MIT
// The player's file as the title menu sees it: SCORES read into the record the menu shows,
// written back with the menu's changes, a new player made, a visit to the table counted and
// its result told, and the menu's disk made ready for the table (its data files, TITLE.EXE).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "startup/scores.h"

namespace baize {

struct Player {
  bool present = false;  // a SCORES the table can read (at least 186 bytes)
  std::vector<uint8_t> bytes;
  PlayerRecord record;
};

// SCORES on the current drive; not present when it is missing or shorter than 186 bytes.
Player read_player();
// Every write starts from SCORES as it is on disk now, under the disk's lock, and changes only
// what the menu owns in it (a table elsewhere may have played meanwhile): see update_scores.

// The table level chosen: only bytes 180..181 change. `p` is read again afterwards.
ScoresWrite write_level(Player& p, int16_t level);
// A new player's file (level 1, bankroll 1,000) in place of whatever was there. True when
// written; `result` (when given) says what the write came to.
bool write_new_player(const std::string& name, ScoresWrite* result = nullptr);
// What the menu says when a write came to `result`: a table open on this disk, a disk that
// cannot be locked, or a SCORES that could not be written (at most 36 characters).
std::string scores_write_problem(ScoresWrite result);

// Before a visit to the table: the game and video chosen, and one more visit (bytes 5, 6 and
// 32..33 of a file the menu wrote; someone else's file is left as it is). `p` is read again.
ScoresWrite count_visit(Player& p, int16_t game, int16_t video);
// After it: the best bankroll (bytes 28..31) kept when the bankroll the file holds now is
// higher. `p` is read again. kUnchanged when there was nothing to keep.
ScoresWrite keep_best_bankroll(Player& p);
// "Back with $1,250 (won $250)": the bankroll the table wrote and what the visit changed.
std::string visit_result(int32_t before, int32_t after);

// "$1,234,567", "-$50".
std::string money(int32_t amount);

// The first of the nine data files that is not on the current drive; nothing when all are.
std::optional<std::string> missing_data_file();

// Writes the launcher under the DOS name TITLE.EXE when the disk has none: the table program
// looks for it before it writes SCORES, as it looks for the menu's disk, and running it opens
// the menu on this disk. `menu_program` is the menu's path (empty: "baize" from the PATH).
void ensure_title_exe(const std::string& menu_program);

}  // namespace baize
