// SPDX-License-Identifier: MIT
#include "craps/craps_settle.h"

#include <string>

#include "craps/craps_rules.h"
#include "craps/craps_spots.h"
#include "craps/craps_state.h"
#include "craps/dice_roll.h"
#include "craps/spot_names.h"
#include "machine/machine.h"
#include "presentation/graphics.h"
#include "table/chips.h"
#include "table/table_state.h"

namespace baize {

namespace {

using Bet = CrapsCell;

// Big 6 left, Big 8 left, Big 6 right, Big 8 right.
constexpr Bet kBig[4] = {kBig6Cell[0], kBig8Cell[0], kBig6Cell[1], kBig8Cell[1]};
// Runs parallel to kBig: entry k is the total that wins for kBig[k].
constexpr int16_t kBigNumber[4] = {6, 8, 6, 8};

// Returns a reference into StakeGrid, so callers can clear the stake through it as well as read
// it.
int16_t& stake_of(const Bet& bet) {
  return table.StakeGrid[bet.i][bet.j];
}

// Takes the net change: winnings are positive, a lost stake negative, a tie zero. The narrowing
// holds for a stake of up to 500, whose largest payment is 30 x 500 = 15000.
void pay(int32_t amount) {
  bankroll_change(static_cast<int16_t>(amount));
}

// For the hosts' spoken table: the bet the next payment settles.
void said(const Bet& bet) {
  if (table_spoken()) note_settled_bet(craps_cell_name(bet.i, bet.j));
}
void said(const char* what, int16_t number) {
  if (table_spoken()) note_settled_bet(what + std::to_string(number));
}

// Takes the bet's chip off the table picture and its stake off the spot.
void take_off(const Bet& bet) {
  // The stake is gone after this, so the winning and losing helpers work out their payment before
  // they call it.
  draw_spot_chip(bet.chip_x, bet.chip_y, bet.i, bet.j, CHIP_ERASE);
  stake_of(bet) = 0;
}

// Pays the winnings only; the stake stays on the spot and rides on the next roll.
void wins_stays(const Bet& bet, Odds odds) {
  said(bet);
  pay(odds_amount(stake_of(bet), odds));
}

void wins_taken_off(const Bet& bet, Odds odds) {
  said(bet);
  pay(odds_amount(stake_of(bet), odds));
  take_off(bet);
}

void loses(const Bet& bet) {
  said(bet);
  pay(-int32_t{stake_of(bet)});
  take_off(bet);
}

// The zero payment keeps one bankroll change for each decided bet, so the name noted by said has a
// payment to go with.
void tie_taken_off(const Bet& bet) {
  said(bet);
  pay(0);
  take_off(bet);
}

constexpr Odds kEven{1, 1};

// Pass line, its odds and don't pass on both ends, and the point with its puck.
void settle_line_bets(int16_t total) {
  // With no point set, this roll either decides the line bets or sets the point.
  if (craps.point == 0) {
    const bool natural = total == 7 || total == 11;
    const bool is_craps = total == 2 || total == 3 || total == 12;
    for (const Bet& bet : kPassLineCell) {
      if (stake_of(bet) == 0) continue;
      if (natural) wins_stays(bet, kEven);
      if (is_craps) loses(bet);
    }
    for (const Bet& bet : kDontPassCell) {
      if (stake_of(bet) == 0) continue;
      if (natural) loses(bet);
      if (total == 2 || total == 3) wins_stays(bet, kEven);
      if (total == 12) {
        said(bet);
        pay(0);  // a tie: the bet stays
      }
    }
    // The other totals, 2, 3, 7, 11 and 12, were dealt with above and leave the point at 0. Here
    // the line bets stand untouched until the point is made or a 7 comes.
    if (box_index(total) >= 0) {
      craps.point = total;
      toggle_point_puck(total);
    }
    return;
  }
  const bool made = total == craps.point;
  // Only the point or a 7 decides the line bets now; any other total leaves them and the puck as
  // they are.
  if (!made && total != 7) return;
  for (const Bet& bet : kPassLineCell) {
    if (stake_of(bet) == 0) continue;
    if (made) {
      wins_stays(bet, kEven);
    } else {
      loses(bet);
    }
  }
  for (const Bet& bet : kPassOddsCell) {
    if (stake_of(bet) == 0) continue;
    if (made) {
      // The odds come off when the point is made, while the pass line bet itself stays. true_odds
      // needs the old point, so craps.point is cleared only at the end.
      wins_taken_off(bet, true_odds(craps.point));
    } else {
      loses(bet);
    }
  }
  for (const Bet& bet : kDontPassCell) {
    if (stake_of(bet) == 0) continue;
    if (made) {
      loses(bet);
    } else {
      wins_taken_off(bet, kEven);
    }
  }
  // The second XOR put wipes the puck out, and it must use the same number as the first, so this
  // comes before the point is reset.
  toggle_point_puck(craps.point);
  craps.point = 0;
}

// Come and don't-come bets standing on the numbers, with the odds on the come bets.
void settle_number_slots(int16_t total) {
  for (int16_t s = 0; s < kNumberSlots; ++s) {
    const int16_t box_i = number_box_cell_i(s);
    const int16_t chip_x = slot_chip_x(s);
    const int16_t number = craps.come_number[s];
    // A number of 0 marks a slot without a come bet.
    if (number != 0 && (total == number || total == 7)) {
      // A copy, because the cell is cleared below. Odds and come bet are settled as two payments:
      // with 10 on each and a 6 rolled, the odds pay 10 x 6 / 5 = 12 and the come bet pays 10.
      const int16_t odds = come_odds(s);
      if (total == number) {
        if (odds != 0) {
          said("odds on come ", number);
          pay(odds_amount(odds, true_odds(number)));
        }
        said("come on ", number);
        pay(craps.come_stake[s]);
      } else {
        if (odds != 0) {
          said("odds on come ", number);
          pay(-int32_t{odds});
        }
        said("come on ", number);
        pay(-int32_t{craps.come_stake[s]});
      }
      if (odds != 0) draw_spot_chip(chip_x, kOddsChipY, box_i, 0, CHIP_ERASE);
      draw_spot_chip(chip_x, kComeChipY, box_i, 0, CHIP_ERASE);
      come_odds(s) = 0;
      craps.come_stake[s] = 0;
      craps.come_number[s] = 0;
    }
    const int16_t dont_number = craps.dontcome_number[s];
    // Decided the other way round from the come bet: a 7 wins and the number loses. A slot can
    // hold both kinds, so this test runs whether or not a come bet was settled above.
    if (dont_number != 0 && (total == 7 || total == dont_number)) {
      said("don't come on ", dont_number);
      if (total == 7) {
        pay(craps.dontcome_stake[s]);
      } else {
        pay(-int32_t{craps.dontcome_stake[s]});
      }
      draw_spot_chip(chip_x, kDontComeChipY, box_i, 0, CHIP_ERASE);
      craps.dontcome_stake[s] = 0;
      craps.dontcome_number[s] = 0;
    }
  }
}

// Moves the bet of the come box (or don't come bar) of `end` to the number box of the total,
// chip and all.
void move_to_number(const Bet& bet, int16_t end, int16_t total, bool dont) {
  // The total must be a box number, since box_index gives -1 for others. A 9 from the right end
  // gives 4 + 6 = 10.
  const int16_t slot = static_cast<int16_t>(box_index(total) + 6 * end);
  draw_spot_chip(bet.chip_x, bet.chip_y, bet.i, bet.j, CHIP_LIFT);
  draw_spot_chip(slot_chip_x(slot), dont ? kDontComeChipY : kComeChipY, number_box_cell_i(slot), 0,
                 CHIP_DRAW);
  // Nothing is overwritten here: a bet of the same kind already in this slot stood on this total,
  // and settle_number_slots has just settled and cleared it.
  if (dont) {
    craps.dontcome_number[slot] = total;
    craps.dontcome_stake[slot] = stake_of(bet);
  } else {
    craps.come_number[slot] = total;
    craps.come_stake[slot] = stake_of(bet);
  }
  stake_of(bet) = 0;
}

// The come boxes and the don't come bars: decided on the roll, or moved to its number.
void settle_come_boxes(int16_t total) {
  for (int16_t end = 0; end < 2; ++end) {
    const Bet& bet = kComeCell[end];
    if (stake_of(bet) == 0) continue;
    if (total == 7 || total == 11) {
      wins_taken_off(bet, kEven);
    } else if (total == 2 || total == 3 || total == 12) {
      loses(bet);
    } else {
      move_to_number(bet, end, total, false);
    }
  }
  for (int16_t end = 0; end < 2; ++end) {
    const Bet& bet = kDontComeBarCell[end];
    if (stake_of(bet) == 0) continue;
    if (total == 7 || total == 11) {
      loses(bet);
    } else if (total == 2 || total == 3) {
      wins_taken_off(bet, kEven);
    } else if (total == 12) {
      // On a 12 the bet comes off the bar, whereas a don't pass bet that ties stays.
      tie_taken_off(bet);
    } else {
      move_to_number(bet, end, total, true);
    }
  }
}

// A bet that wins on `win` at n:1 and stays, loses on `lose`, and otherwise stands.
void decide(const Bet& bet, bool win, int16_t n, bool lose) {
  // An empty spot gets no note and no bankroll change.
  if (stake_of(bet) == 0) return;
  if (win) {
    wins_stays(bet, Odds{n, 1});
  } else if (lose) {
    loses(bet);
  }
}

// Any seven, the propositions, field, Big 6 and Big 8, any craps.
void settle_centre(int16_t first, int16_t second) {
  const int16_t total = static_cast<int16_t>(first + second);
  const bool seven = total == 7;
  const bool pair = first == second;
  auto hard = [&](int16_t number) { return pair && total == number; };
  // A hard way loses on a 7 or on its number thrown without a pair: for hard 4, 2+2 wins, 1+3
  // loses and a 5 leaves the bet standing.
  auto easy_or_seven = [&](int16_t number) { return seven || (total == number && !pair); };

  // A one-roll bet: passing !seven as the losing case means it never stands undecided.
  decide(kAnySevenCell, seven, 4, !seven);
  const int16_t left = 0, right = 1;
  decide(proposition_cell(left, 1), hard(4), 7, easy_or_seven(4));
  decide(proposition_cell(left, 2), hard(6), 9, easy_or_seven(6));
  // The single-number propositions, unlike any seven and any craps, lose only on a 7 and stand on
  // other totals.
  decide(proposition_cell(left, 3), total == 2, 30, seven);
  decide(proposition_cell(left, 4), total == 3, 15, seven);
  decide(proposition_cell(right, 1), hard(10), 7, easy_or_seven(10));
  decide(proposition_cell(right, 2), hard(8), 9, easy_or_seven(8));
  decide(proposition_cell(right, 3), total == 12, 30, seven);
  decide(proposition_cell(right, 4), total == 11, 15, seven);

  // The field loses on 5, 6, 7 and 8, so it too is decided on each roll.
  const bool field_wins = total <= 4 || total >= 9;
  for (const Bet& bet : kFieldCell) {
    decide(bet, field_wins, total == 2 || total == 12 ? 2 : 1, !field_wins);
  }
  for (int k = 0; k < 4; ++k) decide(kBig[k], total == kBigNumber[k], 1, seven);
  // This local hides the global craps state for the rest of the function.
  const bool craps = total == 2 || total == 3 || total == 12;
  decide(kAnyCrapsCell, craps, 7, !craps);
}

void settle_place_bets(int16_t total) {
  for (int16_t s = 0; s < kNumberSlots; ++s) {
    const Bet bet = place_box_cell(s);
    if (stake_of(bet) == 0) continue;
    const int16_t number = slot_number(s);
    // Place bets work whether or not there is a point. A win pays the place odds, not the true
    // odds, and leaves the bet up.
    if (total == number) {
      wins_stays(bet, place_odds(number));
    } else if (total == 7) {
      loses(bet);
    }
  }
}

}  // namespace

// The number must be one of the six box numbers, as the puck's place comes from box_index. For 8
// the left puck stands at x 45 + 13 x 3 = 84 and the right one at 235.
void toggle_point_puck(int16_t number) {
  const int16_t x = puck_x(number);
  put_image(x, kPuckY, table.pictures.puck_picture, PUT_XOR);
  put_image(static_cast<int16_t>(x + kPuckRightShift), kPuckY, table.pictures.puck_picture,
            PUT_XOR);
}

// The number slots must be settled before the come boxes: a come bet moved to its number first
// would then be paid at once on the roll that put it there.
void settle_craps(int16_t roll) {
  // Made unsigned so that the shift and the mask take out the two bytes as plain values: 3 x 256 +
  // 4 = 772 gives the dice 3 and 4.
  const uint16_t word = static_cast<uint16_t>(roll);
  const int16_t first = static_cast<int16_t>(word >> 8);
  const int16_t second = static_cast<int16_t>(word & 0xFF);
  const int16_t total = static_cast<int16_t>(first + second);

  // draw_dice takes the left die first, so the second die is drawn on the left.
  draw_dice(second, first);
  EventLog& notes = machine().events;
  if (table_spoken()) notes.note(EventLine("roll").number("first", first).number("second", second));
  settle_line_bets(total);
  settle_number_slots(total);
  settle_come_boxes(total);
  settle_centre(first, second);
  settle_place_bets(total);
  // Noted after the settlement, so it gives the point for the next roll, or 0 when there is none.
  if (table_spoken()) notes.note(EventLine("point").number("point", craps.point));
}

}  // namespace baize
