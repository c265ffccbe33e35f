// SPDX-License-Identifier: MIT
#include "roulette/payoff_info.h"

#include <cstdio>

#include "dialogs/alert_box.h"
#include "presentation/pointer.h"
#include "table/table_state.h"

namespace baize {

namespace {

// Builds the text of an alert box for a roulette cell and shows it. The cell's position gives a
// multiplier, which selects the odds text and the house advantage and, when chips lie there, is
// multiplied by the stake. The odds texts end without ":1" because the message adds it after them.
const char* odds_text(int16_t m) {
  switch (m) {
    case 1:
      return "1:1, True Odds 1.1";
    case 2:
      return "2:1, True Odds 2.2";
    case 5:
      return "5:1, True Odds 5.3";
    case 6:
      return "6:1, True Odds 6.6";
    case 8:
      return "8:1, True Odds 8.5";
    case 11:
      return "11:1, True Odds 11.7";
    case 17:
      return "17:1, True Odds 18";
    default:
      return "35:1, True Odds 37";
  }
}

}  // namespace

int16_t roulette_multiplier(int16_t i, int16_t j) {
  // Rows 7 and 8 are tested before i, since their i counts bets (0..2 and 0..5) and would
  // otherwise be read as the zeros or the grid.
  if (j == 7) return 2;
  if (j == 8) return 1;
  if (i == 25) return 2;
  if (i == 0) return j == 1 ? 17 : 35;
  const bool edge = j == 0 || j == 6;
  const bool number_row = j == 1 || j == 3 || j == 5;
  if (i == 1) return edge ? 6 : (j == 1 || j == 5 ? 17 : 11);
  if (i % 2 == 0) return number_row ? 35 : (edge ? 11 : 17);
  // Cell (3, 2) is odd, no number row and no edge, so it pays 8.
  return number_row ? 17 : (edge ? 5 : 8);
}

std::string roulette_payoff_message(int16_t i, int16_t j, int16_t stake) {
  const int16_t m = roulette_multiplier(i, j);
  std::string message = "[2][|Payoff ";
  message += odds_text(m);
  // Only the edge cells of i = 1 give 6, so this test singles out that bet.
  message += m == 6 ? ":1|The House Advantage is 7.89%" : ":1|The House Advantage is 5.26%";
  if (stake != 0) {
    // The product is shown in full, however large a stake lies on the spot.
    const long pays = static_cast<long>(stake) * m;
    char tail[80];
    // At least three digits: a stake of 5 at 2:1 prints 010.
    std::snprintf(tail, sizeof tail, "|    %s %03ld.%s", "Your bet pays ", pays, "|][Thanks!]");
    message += tail;
  } else {
    message += "|No bet placed.|][Thanks!]";
  }
  return message;
}

void roulette_payoff_info(int16_t i, int16_t j) {
  const PointerShown shown;
  const std::string message = roulette_payoff_message(i, j, table.StakeGrid[i][j]);
  alert_box(1, message.c_str());
}

}  // namespace baize
