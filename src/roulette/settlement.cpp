// SPDX-License-Identifier: MIT
#include "roulette/settlement.h"

#include <cstdio>
#include <cstring>

#include "presentation/graphics.h"
#include "presentation/text.h"
#include "roulette/layout.h"
#include "roulette/payoff_info.h"
#include "roulette/roulette_spots.h"
#include "roulette/spot_names.h"
#include "table/chips.h"
#include "table/table_state.h"

namespace baize {

namespace {

// Settles a roulette result in two steps that share PayoutGrid. Marking writes a multiplier for
// staked winning cells, and paying then reads the grid twice, first to collect the losers and then
// to pay the winners. A zero in the grid means a losing bet, so the grid must be clear before
// marking starts.
void mark(int16_t i, int16_t j, int16_t multiplier) {
  if (table.StakeGrid[i][j] != 0) table.PayoutGrid[i][j] = multiplier;
}

// The colour numbers depend on the video kind: zeros, black and red give 0, 6 and 1 on EGA, but 1,
// 0 and 2 otherwise.
int16_t panel_colour(int16_t result) {
  const bool ega = graphics.video_kind == VIDEO_EGA;
  if (result <= 2) return ega ? 0 : 1;
  if (is_black_number(static_cast<int16_t>(result - 2))) return ega ? 6 : 0;
  return ega ? 1 : 2;
}

void settle_spot(int16_t i, int16_t j, bool collecting) {
  int16_t& stake = table.StakeGrid[i][j];
  if (stake == 0) return;
  const int16_t m = table.PayoutGrid[i][j];
  int16_t x = 0;
  int16_t y = 0;
  roulette_chip_position(i, j, x, y);
  // The collecting pass settles the unmarked spots, the other pass the marked ones.
  const bool settled = collecting ? m == 0 : m != 0;
  if (settled && table_spoken()) note_settled_bet(roulette_spot_name(i, j));
  if (collecting && m == 0) {
    settle_spot_picture(-1, x, y, i, j);
    bankroll_change(static_cast<int16_t>(-stake));
    // Cleared only after the bankroll has used it. The paying pass then skips this spot.
    stake = 0;
  } else if (!collecting && m != 0) {
    settle_spot_picture(1, x, y, i, j);
    // Only the winnings are added, as the stake stays down: 10 at 35:1 adds 350.
    bankroll_change(static_cast<int16_t>(m * stake));
  }
}

// Every spot in the table's order, band by band, row by row.
template <typename Visit>
void for_each_spot(Visit visit) {
  for (const RouletteBand& band : kRouletteBands) {
    for (int16_t j = band.j_first; j <= band.j_last; ++j) {
      for (int16_t i = band.i_first; i <= band.i_last; ++i) visit(i, j);
    }
  }
}

void settle_pass(bool collecting) {
  for_each_spot([collecting](int16_t i, int16_t j) { settle_spot(i, j, collecting); });
}

}  // namespace

void mark_roulette_winners(int16_t result) {
  // Each staked spot the result covers, with what its bet pays.
  for_each_spot([result](int16_t i, int16_t j) {
    if (roulette_cell_covers(i, j, result)) mark(i, j, roulette_multiplier(i, j));
  });

  // The colour must be set first, since the fill uses the current one.
  set_color(panel_colour(result));
  fill_result_panel();

  char text[8];
  if (result == 1) {
    std::strcpy(text, "00");
  } else if (result == 2) {
    std::strcpy(text, "0");
  } else {
    std::snprintf(text, sizeof text, "%d", result - 2);
  }
  // A single digit starts 4 pixels further right, half a glyph, to stay centred.
  draw_text(PUT_OR, std::strlen(text) == 1 ? 38 : 34, 26, text);
}

void fill_result_panel() {
  static constexpr int16_t kSeeds[6][2] = {{10, 36}, {72, 36}, {28, 41},
                                           {54, 41}, {40, 24}, {40, 28}};
  for (const auto& p : kSeeds) flood_fill(p[0], p[1], 15);
}

void settle_spot_picture(int16_t kind, int16_t x, int16_t y, int16_t i, int16_t j) {
  if (kind == 1) return;
  draw_spot_chip(x, y, i, j, CHIP_ERASE);
}

void pay_roulette() {
  settle_pass(true);
  settle_pass(false);
  // Marking never writes zeros, so old multipliers left here would pay losing bets after the next
  // spin.
  for (auto& column : table.PayoutGrid) column.fill(0);
}

}  // namespace baize
