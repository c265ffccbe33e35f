// SPDX-License-Identifier: MIT
#include "roulette/roulette_game.h"

#include <string>

#include "machine/machine.h"
#include "presentation/sound.h"
#include "roulette/layout.h"
#include "roulette/settlement.h"
#include "roulette/spot_names.h"
#include "roulette/wheel_spin.h"
#include "table/table_state.h"

namespace baize {

namespace {

// Supplies the table with roulette's functions and screen places through one constant record. A
// turn yields a result code from 1 to 38, and the same code then goes to settling, to the marker
// and to the texts. Settling first reports the number, then shows the marker, and only then
// touches the stakes.
std::string result_text(int16_t code);

// For the hosts' spoken table: the number and its colour, before the bets are settled.
void note_spin(int16_t result) {
  if (!table_spoken()) return;
  // Codes 1 and 2 are the zeros and have no colour; the others are shifted by 2 to give the
  // number.
  const char* colour = result <= 2                                         ? ""
                       : is_black_number(static_cast<int16_t>(result - 2)) ? "black"
                                                                           : "red";
  machine().events.note(
      EventLine("spin").text("number", result_text(result)).text("colour", colour));
}

void settle(int16_t result) {
  note_spin(result);
  // The marker shows the number for a second before the chips are settled.
  draw_winning_marker(result);
  wait_ms16(1000);
  // The marker is drawn by XOR, so this second call with the same result takes it away again.
  draw_winning_marker(result);
  // Marking must come before paying, because pay_roulette reads the multipliers left in
  // PayoutGrid.
  mark_roulette_winners(result);
  pay_roulette();
}

// 1 "00", 2 "0", n + 2 the number n.
std::string result_text(int16_t code) {
  if (code == 1) return "00";
  if (code == 2) return "0";
  return std::to_string(code - 2);
}

bool spot_words(int16_t x, int16_t y, std::string& name, int32_t& stake) {
  int16_t i = 0, j = 0;
  if (!find_roulette_cell(x, y, i, j) || !is_roulette_spot(i, j)) return false;
  name = roulette_spot_name(i, j);
  stake = table.StakeGrid[i][j];
  // A cell without a name counts as no spot, although name and stake are already written by then.
  return !name.empty();
}

// The colour carries a leading space, unlike the plain words in note_spin; the zeros give an empty
// text.
const char* result_colour_word(int16_t code) {
  if (code <= 2) return "";
  return is_black_number(static_cast<int16_t>(code - 2)) ? " Black" : " Red";
}

constexpr TableGame kRoulette = {
    .kind = GAME_ROULETTE,
    .leave_question = "Leave roulette?",
    .positions = {244, 11, {2, 2, 77, 41}, {154, 16, 234, 28}, {16, 44, 296, 187}},
    .rack = {154, 17},
    .ega_chip_colours = {1, 10, 6, 5},
    .spot_action = roulette_spot_action,
    .spot_targets = roulette_spot_targets,
    .spot_words = spot_words,
    .chip_position = roulette_chip_position,
    .turn = spin_result,
    .settle = settle,
    .result_marker = draw_winning_marker,
    .extra_stakes = nullptr,
    .start = nullptr,
    .result_text = result_text,
    .result_colour_word = result_colour_word,
};

}  // namespace

const TableGame& roulette_game() {
  return kRoulette;
}

}  // namespace baize
