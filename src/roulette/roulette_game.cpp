#include "roulette/roulette_game.h"

#include <string>

#include "presentation/sound.h"
#include "roulette/layout.h"
#include "roulette/settlement.h"
#include "roulette/wheel_spin.h"
#include "table/table_state.h"

namespace baize {

namespace {

void settle(int16_t result) {
  // The marker shows the number for a second before the chips are settled.
  draw_winning_marker(result);
  wait_ms16(1000);
  draw_winning_marker(result);
  mark_roulette_winners(result);
  pay_roulette();
}

// 1 "00", 2 "0", n + 2 the number n.
std::string result_text(int16_t code) {
  if (code == 1) return "00";
  if (code == 2) return "0";
  return std::to_string(code - 2);
}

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
