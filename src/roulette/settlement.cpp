/*
 * Settles a spin in two stages that meet in PayoutGrid. Marking writes a multiplier into each
 * winning cell that holds a stake and shows the result on the panel; paying then collects the
 * stakes left at zero, pays the marked ones and clears the grid for the next spin.
 */
#include "roulette/settlement.h"

#include <cstdio>
#include <cstring>

#include "presentation/graphics.h"
#include "presentation/text.h"
#include "roulette/layout.h"
#include "table/chips.h"
#include "table/table_state.h"

namespace baize {

namespace {

void mark(int16_t i, int16_t j, int16_t multiplier) {
  if (table.StakeGrid[i][j] != 0) table.PayoutGrid[i][j] = multiplier;
}

// The two five-number spots, top and bottom edge of the line before the first street, win on
// all five of their numbers: 0, 00, 1, 2 and 3.
void mark_five_number() {
  mark(1, 0, 6);
  mark(1, 6, 6);
}

// Finds the number's street s and row r, then marks the bets around its cell. For 17, s = 5 and r
// = 1, so the number is cell (12, 3), with the lines beside its street at i = 11 and 13.
void mark_number(int16_t n) {
  const int16_t s = static_cast<int16_t>((n - 1) / 3);
  const int16_t r = static_cast<int16_t>((n - 1) % 3);  // 0 bottom, 1 middle, 2 top row
  const int16_t j0 = static_cast<int16_t>(5 - 2 * r);
  const int16_t street = static_cast<int16_t>(2 * s + 2);
  const int16_t before = static_cast<int16_t>(2 * s + 1);
  const int16_t after = static_cast<int16_t>(2 * s + 3);

  mark(street, j0, 35);
  mark(street, 0, 11);
  mark(street, 6, 11);
  // The first street has no street before it: line i = 1 borders the zeros and is handled
  // separately below.
  if (s >= 1) {
    mark(before, 0, 5);
    mark(before, 6, 5);
  }
  // For the last street, after would be 25, the column bets, so 34 to 36 must skip it or a losing
  // column could be paid.
  if (s <= 10) {
    mark(after, 0, 5);
    mark(after, 6, 5);
  }
  if (r == 1 || r == 2) mark(street, 2, 17);
  if (r == 0 || r == 1) mark(street, 4, 17);
  if (s >= 1) mark(before, j0, 17);
  if (s <= 10) mark(after, j0, 17);
  if (r == 1 || r == 2) {
    if (s >= 1) mark(before, 2, 8);
    if (s <= 10) mark(after, 2, 8);
  }
  if (r == 0 || r == 1) {
    if (s >= 1) mark(before, 4, 8);
    if (s <= 10) mark(after, 4, 8);
  }
  // On line i = 1, j = 1 and 5 are splits with 00 and 0, while j = 2, 3 and 4 are three-number
  // bets: 00-2-3, 0-00-2 and 0-1-2.
  if (s == 0) {
    if (n == 3) {
      mark(1, 1, 17);
      mark(1, 2, 11);
    } else if (n == 2) {
      mark(1, 2, 11);
      mark(1, 3, 11);
      mark(1, 4, 11);
    } else {
      mark(1, 5, 17);
      mark(1, 4, 11);
    }
    mark_five_number();
  }
  mark(25, static_cast<int16_t>(2 - r), 2);
  mark(static_cast<int16_t>((n - 1) / 12), 7, 2);
  // The even-money cells run low, odd, red, black, even, high; 17 marks cells 0, 1 and 3.
  mark(n <= 18 ? 0 : 5, 8, 1);
  mark(n % 2 != 0 ? 1 : 4, 8, 1);
  mark(is_black_number(n) ? 3 : 2, 8, 1);
}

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
  x = static_cast<int16_t>(x - 5);
  y = static_cast<int16_t>(y - 5);
  // A stake leaves the bankroll only when it loses, so a win adds just the winnings and the chips
  // stay down. A stake of 5 on a single number changes the bankroll by -5 or +175.
  if (collecting && m == 0) {
    settle_spot_picture(-1, x, y, i, j);
    bankroll_change(static_cast<int16_t>(-stake));
    stake = 0;
  } else if (!collecting && m != 0) {
    settle_spot_picture(1, x, y, i, j);
    bankroll_change(static_cast<int16_t>(m * stake));
  }
}

// These loops must reach every bet spot: 168 + 3 + 3 + 3 + 6 = 183 cells.
void settle_pass(bool collecting) {
  for (int16_t j = 0; j <= 6; ++j) {
    for (int16_t i = 1; i <= 24; ++i) settle_spot(i, j, collecting);
  }
  for (int16_t j = 0; j <= 2; ++j) settle_spot(0, j, collecting);
  for (int16_t j = 0; j <= 2; ++j) settle_spot(25, j, collecting);
  for (int16_t i = 0; i <= 2; ++i) settle_spot(i, 7, collecting);
  for (int16_t i = 0; i <= 5; ++i) settle_spot(i, 8, collecting);
}

}  // namespace

void mark_roulette_winners(int16_t result) {
  if (result == 1) {  // 00
    mark(0, 0, 35);
    mark(0, 1, 17);
    mark(1, 1, 17);
    mark(1, 2, 11);
    mark(1, 3, 11);
    mark_five_number();
  } else if (result == 2) {  // 0
    mark(0, 2, 35);
    mark(0, 1, 17);
    mark(1, 5, 17);
    mark(1, 4, 11);
    mark(1, 3, 11);
    mark_five_number();
  } else if (result >= 3 && result <= 38) {
    mark_number(static_cast<int16_t>(result - 2));
  }

  // The colour is set before the fill, and the fill comes before the text, which is combined with
  // it by OR.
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
  // Glyphs are 8 pixels wide, so both starting points centre the text on x = 42.
  draw_text(PUT_OR, std::strlen(text) == 1 ? 38 : 34, 26, text);
}

void fill_result_panel() {
  static constexpr int16_t kSeeds[6][2] = {{10, 36}, {72, 36}, {28, 41},
                                           {54, 41}, {40, 24}, {40, 28}};
  for (const auto& p : kSeeds) flood_fill(p[0], p[1], 15);
}

void settle_spot_picture(int16_t kind, int16_t x, int16_t y, int16_t i, int16_t j) {
  if (kind == 1) return;
  draw_spot_chip(static_cast<int16_t>(x + 5), static_cast<int16_t>(y + 5), i, j, CHIP_ERASE);
}

void pay_roulette() {
  settle_pass(true);
  settle_pass(false);
  // Marking never writes zeros, so a multiplier left here would let a losing bet win on a later
  // spin.
  for (auto& column : table.PayoutGrid) column.fill(0);
}

}  // namespace baize
