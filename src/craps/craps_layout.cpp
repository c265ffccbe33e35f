// SPDX-License-Identifier: MIT
#include "craps/craps_layout.h"

#include <array>
#include <cstdio>

#include "craps/craps_payoff.h"
#include "craps/craps_spots.h"
#include "craps/craps_state.h"
#include "dialogs/alert_box.h"
#include "presentation/pointer.h"
#include "table/chips.h"
#include "table/table_state.h"

namespace baize {

namespace {

// How a row finds its cell inside its rectangle.
enum Shape : int16_t {
  SHAPE_FIXED,
  SHAPE_NUMBER_BOX,  // the column under x: number_box_cell of its slot
  SHAPE_PLACE_BOX,   // the column under x: place_box_cell of its slot
  SHAPE_PROPOSITION  // the row under y: proposition_cell
};

// One row can cover several spots. The band rows leave cell empty, because their cell follows from
// the point, or from a counter when the arrow key targets are built.
struct SpotRow {
  Rect first;
  Rect second;  // left > right when the spot has one rectangle only
  CrapsSpotKind kind;
  Shape shape;
  int16_t end;  // the end, or the column of the propositions
  CrapsSpotOpen open;
  CrapsCell cell;  // SHAPE_FIXED: the cell and chip
};

// An inverted rectangle that holds no point, so find_craps_spot can test both rectangles of every
// row without asking whether the second is used.
constexpr Rect kNone{1, 1, 0, 0};

using enum CrapsSpotOpen;

// The spots in hit-test order: the first whose rectangle holds the point is the spot. Each row
// says when its spot takes bets.
constexpr SpotRow kSpots[] = {
    {kDontComeBarRect[0], kNone, CrapsSpotKind::kOrdinary, SHAPE_FIXED, 0, kPointOn,
     kDontComeBarCell[0]},
    {kDontComeBarRect[1], kNone, CrapsSpotKind::kOrdinary, SHAPE_FIXED, 1, kPointOn,
     kDontComeBarCell[1]},
    {kNumberBoxBand[0], kNone, CrapsSpotKind::kNumberBox, SHAPE_NUMBER_BOX, 0, kComeBet, {}},
    {kPlaceBoxBand[0], kNone, CrapsSpotKind::kOrdinary, SHAPE_PLACE_BOX, 0, kAlways, {}},
    {kNumberBoxBand[1], kNone, CrapsSpotKind::kNumberBox, SHAPE_NUMBER_BOX, 1, kComeBet, {}},
    {kPlaceBoxBand[1], kNone, CrapsSpotKind::kOrdinary, SHAPE_PLACE_BOX, 1, kAlways, {}},
    {kAnySevenRect, kNone, CrapsSpotKind::kOrdinary, SHAPE_FIXED, 0, kAlways, kAnySevenCell},
    {kPropositionBand[0], kNone, CrapsSpotKind::kOrdinary, SHAPE_PROPOSITION, 0, kAlways, {}},
    {kPropositionBand[1], kNone, CrapsSpotKind::kOrdinary, SHAPE_PROPOSITION, 1, kAlways, {}},
    {kPassLineRects[0][0], kPassLineRects[0][1], CrapsSpotKind::kPassLine, SHAPE_FIXED, 0, kLine,
     kPassLineCell[0]},
    {kPassLineRects[1][0], kPassLineRects[1][1], CrapsSpotKind::kPassLine, SHAPE_FIXED, 1, kLine,
     kPassLineCell[1]},
    {kDontPassRects[0][0], kDontPassRects[0][1], CrapsSpotKind::kOrdinary, SHAPE_FIXED, 0, kComeOut,
     kDontPassCell[0]},
    {kDontPassRects[1][0], kDontPassRects[1][1], CrapsSpotKind::kOrdinary, SHAPE_FIXED, 1, kComeOut,
     kDontPassCell[1]},
    {kComeRect[0], kNone, CrapsSpotKind::kOrdinary, SHAPE_FIXED, 0, kPointOn, kComeCell[0]},
    {kComeRect[1], kNone, CrapsSpotKind::kOrdinary, SHAPE_FIXED, 1, kPointOn, kComeCell[1]},
    {kFieldRect[0], kNone, CrapsSpotKind::kOrdinary, SHAPE_FIXED, 0, kAlways, kFieldCell[0]},
    {kFieldRect[1], kNone, CrapsSpotKind::kOrdinary, SHAPE_FIXED, 1, kAlways, kFieldCell[1]},
    {kBig6Rect[0], kNone, CrapsSpotKind::kOrdinary, SHAPE_FIXED, 0, kAlways, kBig6Cell[0]},
    {kBig8Rect[0], kNone, CrapsSpotKind::kOrdinary, SHAPE_FIXED, 0, kAlways, kBig8Cell[0]},
    {kBig6Rect[1], kNone, CrapsSpotKind::kOrdinary, SHAPE_FIXED, 1, kAlways, kBig6Cell[1]},
    {kBig8Rect[1], kNone, CrapsSpotKind::kOrdinary, SHAPE_FIXED, 1, kAlways, kBig8Cell[1]},
    {kAnyCrapsRect, kNone, CrapsSpotKind::kOrdinary, SHAPE_FIXED, 0, kAlways, kAnyCrapsCell},
};

// The spots of a row: a column band has six (one per slot of its end), a proposition band
// four, any other row one.
constexpr int spots_of_row(const SpotRow& r) {
  return r.shape == SHAPE_FIXED ? 1 : r.shape == SHAPE_PROPOSITION ? 4 : 6;
}

// Counted at compile time so that the target array follows kSpots when rows change: 16 fixed rows
// give 16, four column bands 24 and two proposition bands 8, 48 in all.
constexpr int kSpotCount = [] {
  int n = 0;
  for (const SpotRow& r : kSpots) n += spots_of_row(r);
  return n;
}();

// Expands each row into the chip centres of its spots, left at compile time in the order of
// kSpots; moving a row therefore also moves its arrow key targets.
constexpr std::array<StepTarget, kSpotCount> kSpotTargets = [] {
  std::array<StepTarget, kSpotCount> out{};
  size_t n = 0;
  for (const SpotRow& r : kSpots) {
    for (int16_t k = 0; k < spots_of_row(r); ++k) {
      CrapsCell cell = r.cell;
      // Slots run 0..5 at the left end and 6..11 at the right, so column 2 of the right end is 6 *
      // 1 + 2 = 8.
      const auto slot = static_cast<int16_t>(6 * r.end + k);
      if (r.shape == SHAPE_NUMBER_BOX) cell = number_box_cell(slot);
      if (r.shape == SHAPE_PLACE_BOX) cell = place_box_cell(slot);
      // Proposition rows count from 1, while k counts from 0.
      if (r.shape == SHAPE_PROPOSITION) cell = proposition_cell(r.end, static_cast<int16_t>(k + 1));
      out[n++] = {cell.chip_x, cell.chip_y};
    }
  }
  return out;
}();

// Turns a row and the point that hit it into a full spot. Only a number box sets slot; the other
// shapes keep -1, a place box included, though its cell is found through a slot too.
CrapsSpot spot_of_row(int16_t row, const SpotRow& r, int16_t x, int16_t y) {
  CrapsSpot spot;
  spot.kind = r.kind;
  spot.row = row;
  spot.open = r.open;
  spot.end = r.end;
  CrapsCell cell = r.cell;
  switch (r.shape) {
    case SHAPE_NUMBER_BOX:
      spot.slot = slot_at(r.end, x);
      cell = number_box_cell(spot.slot);
      break;
    case SHAPE_PLACE_BOX:
      cell = place_box_cell(slot_at(r.end, x));
      break;
    case SHAPE_PROPOSITION:
      cell = proposition_cell(r.end, proposition_at(y));
      break;
    case SHAPE_FIXED:
      break;
  }
  spot.i = cell.i;
  spot.j = cell.j;
  spot.chip_x = cell.chip_x;
  spot.chip_y = cell.chip_y;
  return spot;
}

int16_t stake_of(const CrapsCell& cell) {
  return table.StakeGrid[cell.i][cell.j];
}

// A line bet at either end counts, so a stake on the left pass line also opens the odds at the
// right end.
bool a_line_bet_stands() {
  return stake_of(kPassLineCell[0]) != 0 || stake_of(kPassLineCell[1]) != 0;
}

int16_t stake_action(SpotAction action, const CrapsCell& cell) {
  return stake_spot_action(action, cell.chip_x, cell.chip_y, cell.i, cell.j);
}

// craps_spot_action keeps the pointer hidden while it works; this guard shows it for as long as
// the box is up.
void show_summary(const char* text) {
  const PointerShown shown;
  alert_box(1, text);
}

// Payoff information is given whether or not the box takes bets. Any other action reaches the
// stake only while the come bet of the slot stands.
int16_t number_box_action(SpotAction action, const CrapsSpot& spot) {
  const int16_t slot = spot.slot;
  int16_t result = 0;
  if (action == SPOT_PAYOFF_INFO) {
    show_number_box_info(slot);
  } else if (craps_spot_open(spot)) {
    result = stake_spot_action(action, spot.chip_x, spot.chip_y, spot.i, spot.j);
  }
  // This does not depend on the box being open: a don't come stake alone still brings up the
  // summary. When the box is open, the query has already gone through stake_spot_action, and the
  // summary follows it.
  if (action == SPOT_QUERY &&
      (craps.come_stake[slot] != 0 || craps.dontcome_stake[slot] != 0 || come_odds(slot) != 0)) {
    char text[96];
    // The width pads but never cuts: 5 is shown as 005 and 1250 as 1250.
    std::snprintf(text, sizeof text,
                  "[2][|Come bet:%03d|Dont Come bet:%03d|Odds bet:%03d|][Thanks]",
                  craps.come_stake[slot], craps.dontcome_stake[slot], come_odds(slot));
    show_summary(text);
    table.hand.carried_stake = 0;
  }
  return result;
}

// The point decides which of the two stakes in this area an action reaches: the line bet on the
// come-out, the odds of the same end afterwards. While a point is on, the line stake itself cannot
// be changed from here.
int16_t pass_line_action(SpotAction action, const CrapsSpot& spot) {
  const CrapsCell& line_cell = kPassLineCell[spot.end];
  const CrapsCell& odds_cell = kPassOddsCell[spot.end];
  const int16_t line = stake_of(line_cell);
  const int16_t odds = stake_of(odds_cell);
  if (action == SPOT_PAYOFF_INFO) {
    // With nothing staked at this end the payoff of the line bet is shown; with a line or odds
    // stake, the summary of both takes its place.
    if (line == 0 && odds == 0) {
      show_craps_payoff(line_cell.i, line_cell.j);
    } else {
      char text[80];
      std::snprintf(text, sizeof text, "[2][|Pass line bet:%03d|Pass line odds:%03d|][Thanks]",
                    line, odds);
      show_summary(text);
      table.hand.carried_stake = 0;
    }
    return 0;
  }
  if (craps.point == 0) return stake_action(action, line_cell);
  // With a point on and no line bet at either end, neither stake is touched and the result is 0.
  if (a_line_bet_stands()) return stake_action(action, odds_cell);
  return 0;
}

}  // namespace

std::span<const StepTarget> craps_spot_targets() {
  return kSpotTargets;
}

// The order of kSpots settles overlaps, since the first match ends the search. It also gives the
// row number, counted from 1: the left don't come bar is 1, the left number boxes are 3. Inserting
// a row renumbers those after it.
CrapsSpot find_craps_spot(int16_t x, int16_t y) {
  int16_t row = 0;
  for (const SpotRow& r : kSpots) {
    ++row;
    if (r.first.contains_inclusive(x, y) || r.second.contains_inclusive(x, y)) {
      return spot_of_row(row, r, x, y);
    }
  }
  return CrapsSpot{};
}

bool craps_spot_open(const CrapsSpot& spot) {
  switch (spot.open) {
    case kAlways:
      // A default CrapsSpot also carries kAlways, so the kind has to be tested or a point off
      // every spot would count as open.
      return spot.kind != CrapsSpotKind::kNoSpot;
    case kPointOn:
      return craps.point != 0;
    case kComeOut:
      return craps.point == 0;
    case kComeBet:
      // The range test comes first because slot is -1 for anything but a number box and must not
      // index come_stake.
      return spot.slot >= 0 && spot.slot < kNumberSlots && craps.come_stake[spot.slot] != 0;
    case kLine:
      return craps.point == 0 || a_line_bet_stands();
  }
  return false;
}

// Finds the spot under the pointer afresh on each call and hands the action to the routine for its
// kind. Number boxes and the pass line have their own because each has more than one stake to show
// or choose from; a point on no spot gives 0.
int16_t craps_spot_action(SpotAction action) {
  const PointerHidden hidden;
  const CrapsSpot spot = find_craps_spot(pointer.pointer_x, pointer.pointer_y);
  int16_t result = 0;
  switch (spot.kind) {
    case CrapsSpotKind::kNumberBox:
      result = number_box_action(action, spot);
      break;
    case CrapsSpotKind::kPassLine:
      result = pass_line_action(action, spot);
      break;
    case CrapsSpotKind::kOrdinary:
      // Asking for the payoff skips the open test, so a don't pass bar can be asked about while a
      // point keeps it closed to bets.
      if (action == SPOT_PAYOFF_INFO) {
        show_craps_payoff(spot.i, spot.j);
      } else if (craps_spot_open(spot)) {
        result = stake_spot_action(action, spot.chip_x, spot.chip_y, spot.i, spot.j);
      }
      break;
    default:
      break;
  }
  return result;
}

}  // namespace baize
