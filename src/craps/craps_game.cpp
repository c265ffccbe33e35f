// SPDX-License-Identifier: MIT
#include "craps/craps_game.h"

#include <string>

#include "craps/craps_layout.h"
#include "craps/craps_settle.h"
#include "craps/craps_spots.h"
#include "craps/craps_state.h"
#include "craps/dice_roll.h"
#include "craps/spot_names.h"
#include "table/table_state.h"

namespace baize {

int16_t& come_odds(int16_t slot) {
  return table.StakeGrid[number_box_cell_i(slot)][0];
}

namespace {

// The come and don't-come stakes; the odds on come bets are number-box cells of StakeGrid.
int32_t extra_stakes() {
  int32_t sum = 0;
  for (int s = 0; s < kNumberSlots; ++s) sum += craps.come_stake[s] + craps.dontcome_stake[s];
  return sum;
}

// No point and no come or don't-come bet.
void start() {
  craps = CrapsState{};
}

// The roll word: first die x 256 + second die.
std::string result_text(int16_t code) {
  const auto word = static_cast<uint16_t>(code);
  return std::to_string(word / 256) + "  " + std::to_string(word % 256);
}

bool spot_words(int16_t x, int16_t y, std::string& name, int32_t& stake) {
  const CrapsSpot spot = find_craps_spot(x, y);
  if (spot.kind == CrapsSpotKind::kNoSpot) return false;
  name = craps_cell_name(spot.i, spot.j);
  stake = table.StakeGrid[spot.i][spot.j];
  // The pass line takes its odds while a point is on and the line bet stands.
  if (spot.kind == CrapsSpotKind::kPassLine && craps.point != 0 && stake != 0) {
    const CrapsCell& odds = kPassOddsCell[spot.end];
    name = craps_cell_name(odds.i, odds.j);
    stake = table.StakeGrid[odds.i][odds.j];
  }
  return !name.empty();
}

const char* result_colour_word(int16_t) {
  return "";
}

constexpr TableGame kCraps = {
    .kind = GAME_CRAPS,
    .leave_question = "Leave craps?",
    .positions = {36, 176, {129, 130, 186, 168}, {211, 171, 291, 183}, {15, 1, 300, 149}},
    .rack = {212, 173},
    .ega_chip_colours = {2, 10, 14, 5},
    .spot_action = craps_spot_action,
    .spot_targets = craps_spot_targets,
    .spot_words = spot_words,
    .chip_position = nullptr,
    .turn = roll_dice,
    .settle = settle_craps,
    .result_marker = nullptr,
    .extra_stakes = extra_stakes,
    .start = start,
    .result_text = result_text,
    .result_colour_word = result_colour_word,
};

}  // namespace

const TableGame& craps_game() {
  return kCraps;
}

}  // namespace baize
