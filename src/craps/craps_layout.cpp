#include "craps/craps_layout.h"

#include <cstdio>

#include "craps/craps_payoff.h"
#include "dialogs/alert_box.h"
#include "presentation/pointer.h"
#include "table/chips.h"
#include "table/table_state.h"

namespace baize {

namespace {

struct Rect {
  int16_t x1, x2, y1, y2;  // inclusive
  bool holds(int16_t x, int16_t y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

enum OpenWhen : int16_t { OPEN_ALWAYS, OPEN_POINT_ON, OPEN_COME_OUT, OPEN_COME_BET, OPEN_LINE };

// How a row finds its cell inside its rectangle.
enum Shape : int16_t {
  SHAPE_FIXED,
  SHAPE_LEFT_NUMBER_BOX,   // c = (x + 7) / 13 - 3: [c][0], chip (13c + 37, 44)
  SHAPE_LEFT_PLACE_BOX,    // k = (x + 7) / 13 - 4: [k][12], chip (13k + 50, 6)
  SHAPE_RIGHT_NUMBER_BOX,  // r = x / 13 - 7: [r][0], chip (13r + 97, 44)
  SHAPE_RIGHT_PLACE_BOX,   // k = x / 13 - 9: [k][12], chip (13k + 123, 6)
  SHAPE_LEFT_PROPOSITION,  // g = (y + 5) / 14 - 3: [3][g], chip (133, 14g + 43)
  SHAPE_RIGHT_PROPOSITION  // g as above: [4][g], chip (182, 14g + 43)
};

struct SpotRow {
  Rect first;
  Rect second;  // x1 > x2 when the spot has one rectangle only
  int16_t kind;
  int16_t shape;
  int16_t i, j, chip_x, chip_y;
};

constexpr Rect kNone{1, 0, 1, 0};

// The spots in hit-test order: the first whose rectangle holds the point is the spot.
constexpr SpotRow kSpots[22] = {
    {{16, 40, 17, 61}, kNone, CRAPS_ORDINARY, SHAPE_FIXED, 0, 0, 28, 39},      // don't come, left
    {{276, 299, 17, 61}, kNone, CRAPS_ORDINARY, SHAPE_FIXED, 14, 0, 288, 39},  // don't come, right
    {{45, 119, 27, 63}, kNone, CRAPS_NUMBER_BOX, SHAPE_LEFT_NUMBER_BOX, 0, 0, 0, 0},
    {{45, 119, 0, 11}, kNone, CRAPS_ORDINARY, SHAPE_LEFT_PLACE_BOX, 0, 12, 0, 0},
    {{195, 270, 27, 63}, kNone, CRAPS_NUMBER_BOX, SHAPE_RIGHT_NUMBER_BOX, 0, 0, 0, 0},
    {{195, 270, 0, 11}, kNone, CRAPS_ORDINARY, SHAPE_RIGHT_PLACE_BOX, 0, 12, 0, 0},
    {{125, 191, 17, 49}, kNone, CRAPS_ORDINARY, SHAPE_FIXED, 7, 0, 160, 41},  // any seven
    {{125, 142, 51, 105}, kNone, CRAPS_ORDINARY, SHAPE_LEFT_PROPOSITION, 3, 0, 133, 0},
    {{173, 191, 51, 105}, kNone, CRAPS_ORDINARY, SHAPE_RIGHT_PROPOSITION, 4, 0, 182, 0},
    {{16, 24, 66, 145}, {21, 118, 142, 149}, CRAPS_PASS_LINE, SHAPE_FIXED, 0, 2, 80, 145},
    {{285, 300, 66, 145}, {197, 279, 142, 149}, CRAPS_PASS_LINE, SHAPE_FIXED, 7, 2, 239, 145},
    {{30, 41, 66, 117}, {50, 117, 132, 136}, CRAPS_ORDINARY, SHAPE_FIXED, 1, 2, 80, 133},
    {{275, 284, 66, 117}, {197, 271, 132, 136}, CRAPS_ORDINARY, SHAPE_FIXED, 6, 2, 240, 133},
    {{49, 116, 69, 86}, kNone, CRAPS_ORDINARY, SHAPE_FIXED, 2, 2, 83, 76},       // come, left
    {{200, 264, 69, 86}, kNone, CRAPS_ORDINARY, SHAPE_FIXED, 5, 2, 233, 76},     // come, right
    {{51, 117, 95, 128}, kNone, CRAPS_ORDINARY, SHAPE_FIXED, 2, 3, 83, 106},     // field, left
    {{199, 261, 95, 128}, kNone, CRAPS_ORDINARY, SHAPE_FIXED, 5, 3, 233, 106},   // field, right
    {{33, 41, 116, 126}, kNone, CRAPS_ORDINARY, SHAPE_FIXED, 0, 3, 36, 122},     // Big 6, left
    {{42, 47, 125, 134}, kNone, CRAPS_ORDINARY, SHAPE_FIXED, 1, 3, 47, 128},     // Big 8, left
    {{266, 274, 125, 134}, kNone, CRAPS_ORDINARY, SHAPE_FIXED, 7, 3, 271, 129},  // Big 6, right
    {{276, 284, 116, 126}, kNone, CRAPS_ORDINARY, SHAPE_FIXED, 6, 3, 280, 121},  // Big 8, right
    {{126, 190, 110, 123}, kNone, CRAPS_ORDINARY, SHAPE_FIXED, 0, 5, 160, 117},  // any craps
};

constexpr PassLine kPassLines[2] = {
    {0, 2, 80, 145, 0, 10, 91, 149},
    {7, 2, 239, 145, 7, 10, 228, 149},
};

CrapsSpot spot_of_row(int16_t row, const SpotRow& r, int16_t x, int16_t y) {
  CrapsSpot spot;
  spot.kind = r.kind;
  spot.row = row;
  spot.i = r.i;
  spot.j = r.j;
  spot.chip_x = r.chip_x;
  spot.chip_y = r.chip_y;
  switch (r.shape) {
    case SHAPE_LEFT_NUMBER_BOX: {
      const int16_t c = static_cast<int16_t>((x + 7) / 13 - 3);
      spot.i = c;
      spot.chip_x = static_cast<int16_t>(13 * c + 37);
      spot.chip_y = 44;
      spot.slot = static_cast<int16_t>(c - 1);
      break;
    }
    case SHAPE_LEFT_PLACE_BOX: {
      const int16_t k = static_cast<int16_t>((x + 7) / 13 - 4);
      spot.i = k;
      spot.chip_x = static_cast<int16_t>(13 * k + 50);
      spot.chip_y = 6;
      break;
    }
    case SHAPE_RIGHT_NUMBER_BOX: {
      const int16_t rr = static_cast<int16_t>(x / 13 - 7);
      spot.i = rr;
      spot.chip_x = static_cast<int16_t>(13 * rr + 97);
      spot.chip_y = 44;
      spot.slot = static_cast<int16_t>(rr - 2);
      break;
    }
    case SHAPE_RIGHT_PLACE_BOX: {
      const int16_t k = static_cast<int16_t>(x / 13 - 9);
      spot.i = k;
      spot.chip_x = static_cast<int16_t>(13 * k + 123);
      spot.chip_y = 6;
      break;
    }
    case SHAPE_LEFT_PROPOSITION:
    case SHAPE_RIGHT_PROPOSITION: {
      const int16_t g = static_cast<int16_t>((y + 5) / 14 - 3);
      spot.j = g;
      spot.chip_y = static_cast<int16_t>(14 * g + 43);
      break;
    }
    default:
      break;
  }
  return spot;
}

// Which rows open when: rows 1, 2 (don't come bars) and 14, 15 (come) while a point is on,
// 12, 13 (don't pass) on the come-out, the number boxes while their come bet stands.
int16_t open_rule(int16_t row) {
  switch (row) {
    case 1:
    case 2:
    case 14:
    case 15:
      return OPEN_POINT_ON;
    case 12:
    case 13:
      return OPEN_COME_OUT;
    case 3:
    case 5:
      return OPEN_COME_BET;
    case 10:
    case 11:
      return OPEN_LINE;
    default:
      return OPEN_ALWAYS;
  }
}

void show_summary(const char* text) {
  show_pointer(pointer_x, pointer_y);
  alert_box(1, text);
  hide_pointer(pointer_x, pointer_y);
}

int16_t number_box_action(int16_t action, const CrapsSpot& spot) {
  const int16_t slot = spot.slot;
  int16_t result = 0;
  if (action == SPOT_PAYOFF_INFO) {
    show_number_box_info(slot);
  } else if (craps_spot_open(spot)) {
    result = stake_spot_action(action, spot.chip_x, spot.chip_y, spot.i, spot.j);
  }
  table.come_odds[slot] = table.StakeGrid[spot.i][spot.j];
  if (action == SPOT_QUERY && (table.come_stake[slot] != 0 || table.dontcome_stake[slot] != 0 ||
                               table.come_odds[slot] != 0)) {
    char text[96];
    std::snprintf(text, sizeof text,
                  "[2][|Come bet:%03d|Dont Come bet:%03d|Odds bet:%03d|][Thanks]",
                  table.come_stake[slot], table.dontcome_stake[slot], table.come_odds[slot]);
    show_summary(text);
    table.carried_stake = 0;
  }
  return result;
}

int16_t pass_line_action(int16_t action, const CrapsSpot& spot) {
  const PassLine& pass = kPassLines[spot.row == 10 ? 0 : 1];
  const int16_t line = table.StakeGrid[pass.line_i][pass.line_j];
  const int16_t odds = table.StakeGrid[pass.odds_i][pass.odds_j];
  if (action == SPOT_PAYOFF_INFO) {
    if (line == 0 && odds == 0) {
      show_craps_payoff(pass.line_i, pass.line_j);
    } else {
      char text[80];
      std::snprintf(text, sizeof text, "[2][|Pass line bet:%03d|Pass line odds:%03d|][Thanks]",
                    line, odds);
      show_summary(text);
      table.carried_stake = 0;
    }
    return 0;
  }
  if (table.point == 0) {
    return stake_spot_action(action, pass.line_x, pass.line_y, pass.line_i, pass.line_j);
  }
  if (table.StakeGrid[kPassLines[0].line_i][kPassLines[0].line_j] != 0 ||
      table.StakeGrid[kPassLines[1].line_i][kPassLines[1].line_j] != 0) {
    return stake_spot_action(action, pass.odds_x, pass.odds_y, pass.odds_i, pass.odds_j);
  }
  return 0;
}

}  // namespace

CrapsSpot find_craps_spot(int16_t x, int16_t y) {
  for (int16_t n = 0; n < 22; ++n) {
    const SpotRow& r = kSpots[n];
    if (r.first.holds(x, y) || r.second.holds(x, y)) {
      return spot_of_row(static_cast<int16_t>(n + 1), r, x, y);
    }
  }
  return CrapsSpot{};
}

bool craps_spot_open(const CrapsSpot& spot) {
  switch (open_rule(spot.row)) {
    case OPEN_ALWAYS:
      return spot.kind != CRAPS_NO_SPOT;
    case OPEN_POINT_ON:
      return table.point != 0;
    case OPEN_COME_OUT:
      return table.point == 0;
    case OPEN_COME_BET:
      return spot.slot >= 0 && spot.slot < kNumberSlots && table.come_stake[spot.slot] != 0;
    case OPEN_LINE:
      return table.point == 0 || table.StakeGrid[0][2] != 0 || table.StakeGrid[7][2] != 0;
    default:
      return false;
  }
}

PassLine pass_line_of(int16_t end) {
  return kPassLines[end == 0 ? 0 : 1];
}

int16_t craps_spot_action(int16_t action) {
  hide_pointer(pointer_x, pointer_y);
  const CrapsSpot spot = find_craps_spot(pointer_x, pointer_y);
  int16_t result = 0;
  switch (spot.kind) {
    case CRAPS_NUMBER_BOX:
      result = number_box_action(action, spot);
      break;
    case CRAPS_PASS_LINE:
      result = pass_line_action(action, spot);
      break;
    case CRAPS_ORDINARY:
      if (action == SPOT_PAYOFF_INFO) {
        show_craps_payoff(spot.i, spot.j);
      } else if (craps_spot_open(spot)) {
        result = stake_spot_action(action, spot.chip_x, spot.chip_y, spot.i, spot.j);
      }
      break;
    default:
      break;
  }
  show_pointer(pointer_x, pointer_y);
  return result;
}

}  // namespace baize
