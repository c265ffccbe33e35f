// SPDX-License-Identifier: MIT
#include "craps/craps_payoff.h"

#include <cstdio>

#include "craps/craps_rules.h"
#include "craps/craps_spots.h"
#include "craps/craps_state.h"
#include "dialogs/alert_box.h"
#include "presentation/pointer.h"
#include "table/table_state.h"

namespace baize {

namespace {

// Builds the alert strings that tell a player what a craps spot pays, and shows them in a box.
// craps_payoff_text picks the kind of bet from the cell, reads its stake from StakeGrid and passes
// both to a box helper, while number_box_info_text reads the come and don't-come stakes of a
// number slot. Each string is an opening, amount lines parted by | and a closing with the button.
// The text builders only read the stakes.
constexpr const char* kYourBetPays = "Your bet pays ";
constexpr const char* kNoBet = "No bet placed.";
constexpr const char* kClose = "|][Thanks!]";
constexpr const char* kNoBetClose = "No bet placed.|][Thanks!]";

// The text is cut at 159 characters, since snprintf keeps one byte for the terminator. The
// arguments go through a C variable argument list, so %d must get an int, hence the casts in the
// callers.
template <typename... Args>
std::string format(const char* fmt, Args... args) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, fmt, args...);
  return buffer;
}

// The numerator alone tells the three true odds apart: 2, 3 or 6.
const char* odds_text(Odds odds) {
  if (odds.n == 2) return "2:1";
  if (odds.n == 3) return "3:2";
  return "6:5";
}

// 7:5 and 7:6 share their numerator, so the denominator decides between them. These strings carry
// their own line break, unlike those of odds_text.
const char* place_odds_text(Odds odds) {
  if (odds.n == 9) return "9:5|";
  if (odds.d == 5) return "7:5|";
  return "7:6|";
}

// Opening, then the amount line "Your bet pays  NNNN" (four digits) or "No bet placed.", then
// the closing.
std::string four_digit_box(const char* opening, int16_t stake, int32_t amount) {
  std::string text = opening;
  text += stake != 0 ? format("%s %04d", kYourBetPays, static_cast<int>(amount)) : kNoBet;
  return text + kClose;
}

// The same with three digits.
std::string three_digit_box(const char* opening, int16_t stake, int32_t amount) {
  std::string text = opening;
  text += stake != 0 ? format("%s %03d", kYourBetPays, static_cast<int>(amount)) : kNoBet;
  return text + kClose;
}

// Boxes whose amount piece carries the closing itself.
std::string closed_amount_box(const char* opening, int16_t stake, int32_t amount) {
  std::string text = opening;
  text += stake != 0 ? format("%s %03d%s", kYourBetPays, static_cast<int>(amount), kClose)
                     : kNoBetClose;
  return text;
}

std::string pass_line_text() {
  std::string text = "[2][|Payoff 1:1 ";
  text += kNoBet;
  text += "|Odds bet ";
  // true_odds(0) would fall through to 6:5, so the case of no point is tested first.
  text += craps.point == 0 ? "depends on point." : odds_text(true_odds(craps.point));
  text += "|No odds bet placed.";
  return text + kClose;
}

}  // namespace

std::string craps_payoff_text(int16_t i, int16_t j) {
  // A cell outside the grid counts as empty, which keeps the index within StakeGrid.
  const int16_t s = (i >= 0 && i < kGridI && j >= 0 && j < kGridJ) ? table.StakeGrid[i][j] : 0;
  if (is_place_box_cell(i, j)) {
    const Odds odds = place_odds(slot_number(i));
    std::string text = "[2][|Payoff ";
    text += place_odds_text(odds);
    // The remainder is dropped: 25 on the 6 gives 25 x 7 / 6 = 29, shown as 029.
    text += s != 0 ? format("Your bet pays %03d", static_cast<int>(odds_amount(s, odds))) : kNoBet;
    return text + kClose;
  }
  if (is_cell(kDontComeBarCell, i, j)) {
    std::string opening = "[2][|Payoff ";
    opening += "1:1 |";
    return closed_amount_box(opening.c_str(), s, s);
  }
  if (is_cell(kAnySevenCell, i, j))
    return closed_amount_box("[2][|Payoff 4:1 |", s, 4 * int32_t{s});
  // j is 1 to 4 here, so entry 0 of both tables is only a filler. The rates must agree with those
  // settle_centre pays.
  if (is_proposition_cell(i, j)) {
    static constexpr const char* kOpening[5] = {"", "[2][|Payoff 7:1 |", "[2][|Payoff 9:1 |",
                                                "[2][|Payoff 30:1 |", "[2][|Payoff 15:1 |"};
    static constexpr int32_t kPays[5] = {0, 7, 9, 30, 15};
    return four_digit_box(kOpening[j], s, kPays[j] * s);
  }
  if (is_cell(kFieldCell, i, j)) {
    std::string text = "[2][|Payoff 3,4,9,10,11  1:1|Payoff 2,12  2:1|";
    // The roll decides between two amounts, so both are shown: a stake of 25 gives "025 or 050".
    text += s != 0 ? format("%s %03d or %03d", kYourBetPays, static_cast<int>(s),
                            static_cast<int>(2 * int32_t{s}))
                   : kNoBet;
    return text + kClose;
  }
  if (is_cell(kAnyCrapsCell, i, j)) return four_digit_box("[2][|Payoff 7:1|", s, 7 * int32_t{s});
  if (is_cell(kPassLineCell, i, j)) return pass_line_text();
  // Come, Big 6 and Big 8, don't pass: even money.
  return three_digit_box("[2][|Payoff 1:1|", s, s);
}

std::string number_box_info_text(int16_t slot) {
  // An out-of-range slot is shown as slot 0, the left end's box for 4.
  if (slot < 0 || slot >= kNumberSlots) slot = 0;
  const Odds odds = true_odds(slot_number(slot));
  std::string text = "[2][|Come 1:1  Odds ";
  text += odds_text(odds);
  const int16_t come = craps.come_stake[slot];
  const int16_t odds_stake = come_odds(slot);
  const int16_t dont_come = craps.dontcome_stake[slot];
  text += come != 0 ? format("|Come bet pays %03d", static_cast<int>(come))
                    : std::string("|No come bet placed.");
  text += odds_stake != 0
              ? format("|Odds bet pays %03d", static_cast<int>(odds_amount(odds_stake, odds)))
              : std::string("|No odds bet placed.");
  text += dont_come != 0 ? format("|Don't come pays %03d", static_cast<int>(dont_come))
                         : std::string("|No don't come bet.");
  return text + kClose;
}

void show_craps_payoff(int16_t i, int16_t j) {
  const std::string text = craps_payoff_text(i, j);
  // Lives until the function returns, so it outlasts the call to alert_box; an unnamed temporary
  // would end before the box opened.
  const PointerShown shown;
  alert_box(1, text.c_str());
}

void show_number_box_info(int16_t slot) {
  const std::string text = number_box_info_text(slot);
  const PointerShown shown;
  alert_box(1, text.c_str());
}

}  // namespace baize
