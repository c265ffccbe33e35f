// SPDX-License-Identifier: MIT
// The double-ended craps layout: each end has its pass line, don't pass bar, come, don't come
// bar, field, Big 6 and Big 8, six place boxes and six number boxes; the centre holds any
// seven, the hardways and the bets on 2, 3, 11 and 12, and any craps. Below the centre sits
// the roll button with the dice, at the bottom the money display and the chip rack.
#include <algorithm>
#include <string>

#include "craps/craps_game.h"
#include "craps/craps_spots.h"
#include "craps/craps_state.h"
#include "dataset/pictures.h"
#include "dataset/tables.h"
#include "table/chips.h"
#include "table/table_state.h"

namespace baize::art {

namespace {

const int kNumbers[6] = {4, 5, 6, 8, 9, 10};

// What fills the layout between the boxes: EGA dark grey, CGA cyan (on black cloth), and the
// lettering on it.
int border_colour() {
  return ega_mapping() ? 4 : 1;
}
Ink border_text() {
  return ega_mapping() ? ink(kLine) : raw(0);
}

// A die face of `size` pixels (5 or 7) with its pips.
void small_die(int x, int y, int size, int value) {
  fill_rect(x, y, x + size - 1, y + size - 1, ink(kLine));
  const int lo = 1, mid = size / 2, hi = size - 2;
  auto pip = [&](int px, int py) { pixel(x + px, y + py, ink(kBlack)); };
  if (value % 2 == 1) pip(mid, mid);
  if (value > 1) {
    pip(lo, lo);
    pip(hi, hi);
  }
  if (value > 3) {
    pip(hi, lo);
    pip(lo, hi);
  }
  if (value == 6) {
    pip(lo, mid);
    pip(hi, mid);
  }
}

// The result die faces of the dice area: white squares, pips of 5 x 5.
void big_pip(int x, int y) {
  static const std::vector<std::string> dot = {".###.", "#####", "#####", "#####", ".###."};
  bitmap(x, y, dot, ink(kBlack));
}

// Where each bet is taken, the layout is cloth; everything between the boxes is border. Each
// box below is the cloth of one spot, drawn inside the rectangle where that spot takes its
// bets (and where no spot before it in the hit order takes them), so whatever looks like a box
// takes the bet it shows. Boxes of different spots keep one pixel apart for their line.
// The number columns: six boxes a row, the last one narrower (its band ends early).
const int16_t kLeftColumns[6][2] = {{45, 56}, {58, 69}, {71, 82}, {84, 95}, {97, 108}, {110, 119}};
const int16_t kRightColumns[6][2] = {{195, 206}, {208, 219}, {221, 232},
                                     {234, 245}, {247, 258}, {260, 270}};

std::vector<Rect> layout_boxes() {
  std::vector<Rect> b = {
      {16, 17, 40, 61},      // don't come bar, left
      {276, 17, 299, 61},    // don't come bar, right
      {125, 17, 191, 49},    // any seven
      {16, 66, 24, 145},     // pass line, left: along the edge
      {21, 142, 118, 149},   //   and along the bottom
      {286, 66, 300, 145},   // pass line, right: along the edge
      {197, 142, 279, 149},  //   and along the bottom
      {30, 66, 41, 116},     // don't pass bar, left
      {50, 132, 117, 136},   //
      {275, 66, 284, 116},   // don't pass bar, right
      {197, 132, 264, 136},  //   (ending short of the right Big 6)
      {49, 69, 116, 86},     // come
      {200, 69, 264, 86},    //
      {51, 95, 117, 128},    // field
      {199, 95, 261, 128},   //
      {33, 118, 41, 126},    // Big 6, left
      {43, 125, 47, 134},    // Big 8, left
      {266, 125, 274, 131},  // Big 6, right
      {272, 132, 274, 134},  //   and its foot beside the don't pass bar
      {276, 118, 284, 126},  // Big 8, right
      {126, 110, 190, 123},  // any craps
  };
  for (int k = 0; k < 6; ++k) {
    b.push_back({kLeftColumns[k][0], 1, kLeftColumns[k][1], 11});   // place boxes
    b.push_back({kLeftColumns[k][0], 27, kLeftColumns[k][1], 63});  // number boxes
    b.push_back({kRightColumns[k][0], 1, kRightColumns[k][1], 11});
    b.push_back({kRightColumns[k][0], 27, kRightColumns[k][1], 63});
  }
  const int16_t rows[4][2] = {{51, 63}, {65, 77}, {79, 91}, {93, 105}};
  for (const auto& r : rows) {
    b.push_back({125, r[0], 142, r[1]});  // propositions
    b.push_back({173, r[0], 191, r[1]});
  }
  return b;
}

// The parts of the layout that are border wherever no box lies.
const Rect kBorderAreas[] = {
    {15, 26, 120, 150},   // the left end below the puck row
    {44, 0, 120, 12},     // the left place boxes
    {194, 26, 301, 150},  // the right end
    {194, 0, 271, 12},    // the right place boxes
    {124, 16, 193, 124},  // the centre
};

// Lines and border, then the cloth of every box: a pixel next to a box (diagonals included)
// is its line; the rest of a border area is border.
void draw_boxes() {
  const std::vector<Rect> boxes = layout_boxes();
  auto in_box = [&](int x, int y) {
    for (const Rect& b : boxes)
      if (b.contains_inclusive(static_cast<int16_t>(x), static_cast<int16_t>(y))) return true;
    return false;
  };
  auto in_area = [](int x, int y) {
    for (const Rect& a : kBorderAreas)
      if (a.contains_inclusive(static_cast<int16_t>(x), static_cast<int16_t>(y))) return true;
    return false;
  };
  const int felt = colour_of(kFelt), white = colour_of(kLine), border = border_colour();
  paint(0, 0, 319, 199, [&](int x, int y) {
    if (in_box(x, y)) return felt;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (in_box(x + dx, y + dy)) return white;
    return in_area(x, y) ? border : -1;
  });
}

void number_columns(bool right) {
  const auto& cols = right ? kRightColumns : kLeftColumns;
  for (int k = 0; k < 6; ++k) {
    const int cx = (cols[k][0] + cols[k][1] + 1) / 2;
    const std::string n = std::to_string(kNumbers[k]);
    text_centred(Face::kSmall, cx, 4, n, ink(kGold));
    text_centred(Face::kMedium, cx, 42, n, ink(kLine));
  }
}

void dont_come_bar(int x1, int x2) {
  const Ink white = ink(kLine);
  text(Face::kSmall, x1 + 2, 19, "DON'T COME", white, true);
  text(Face::kSmall, x2 - 6, 19, "BAR", white, true);
  small_die(x2 - 7, 52, 5, 6);
  small_die(x2 - 7, 46, 5, 6);
}

void pass_and_dont_pass(bool right) {
  const Ink white = ink(kLine);
  const Ink gold = ink(kGold);
  if (!right) {
    text(Face::kSmall, 18, 84, "PASS LINE", gold, true);
    text(Face::kSmall, 30, 144, "PASS LINE", gold);
    text(Face::kSmall, 34, 72, "DON'T PASS", white, true);
    text(Face::kSmall, 52, 132, "DON'T PASS BAR", gold);
  } else {
    text(Face::kSmall, 291, 84, "PASS LINE", gold, true);
    text(Face::kSmall, 200, 144, "PASS LINE", gold);
    text(Face::kSmall, 278, 72, "DON'T PASS", white, true);
    text(Face::kSmall, 206, 132, "DON'T PASS BAR", gold);
  }
}

// Big 6 and Big 8: each its own small box, its numeral in the middle.
void big_six_eight(bool right) {
  const Ink gold = ink(kGold);
  if (!right) {
    text(Face::kSmall, 36, 120, "6", gold);
    text(Face::kSmall, 44, 128, "8", gold);
  } else {
    text(Face::kSmall, 269, 126, "6", gold);
    text(Face::kSmall, 279, 120, "8", gold);
  }
}

void come_and_field(int come_cx, int field_x1, int field_x2) {
  const Ink white = ink(kLine);
  const Ink gold = ink(kGold);
  text_centred(Face::kLarge, come_cx + 1, 74, "COME", gold);
  const int fx = (field_x1 + field_x2 + 1) / 2;
  // The field numbers in two rows; 2 and 12 pay double and are ringed.
  const std::vector<std::vector<std::string>> rows = {{"2", "3", "4", "9"}, {"10", "11", "12"}};
  for (size_t row = 0; row < rows.size(); ++row) {
    const int gap = 6;
    int total = gap * static_cast<int>(rows[row].size() - 1);
    for (const auto& n : rows[row]) total += text_width(Face::kMedium, n);
    int x = fx - total / 2;
    const int y = 97 + 9 * static_cast<int>(row);
    for (const auto& n : rows[row]) {
      const int w = text_width(Face::kMedium, n);
      const bool doubled = n == "2" || n == "12";
      text(Face::kMedium, x, y, n, doubled ? gold : white);
      if (doubled) frame_rect(x - 2, y - 1, x + w + 1, y + 7, gold);
      x += w + gap;
    }
  }
  text_centred(Face::kLarge, fx, 115, "FIELD", gold);
  text_centred(Face::kSmall, fx, 123, "PAYS DOUBLE", white);
}

void draw_ends() {
  number_columns(false);
  dont_come_bar(16, 40);
  pass_and_dont_pass(false);
  big_six_eight(false);
  come_and_field(82, 51, 117);
  number_columns(true);
  dont_come_bar(276, 299);
  pass_and_dont_pass(true);
  big_six_eight(true);
  come_and_field(232, 199, 261);
}

void draw_centre() {
  const Ink white = ink(kLine);
  const Ink red = ink(kRed);
  // Any seven.
  text_centred(Face::kLarge, 158, 20, "SEVEN", red);
  text_centred(Face::kSmall, 158, 31, "4 TO 1", white);
  // Hardways and the bets on 2, 3, 11, 12; what each row pays between the two columns.
  const int rows[4] = {51, 65, 79, 93};
  const int left_dice[4][2] = {{2, 2}, {3, 3}, {1, 1}, {1, 2}};
  const int right_dice[4][2] = {{5, 5}, {4, 4}, {6, 6}, {5, 6}};
  const char* pays[4] = {"7 TO 1", "9 TO 1", "30 TO 1", "15 TO 1"};
  for (int g = 0; g < 4; ++g) {
    const int y = rows[g] + 3;
    small_die(126, y, 7, left_dice[g][0]);
    small_die(134, y, 7, left_dice[g][1]);
    small_die(175, y, 7, right_dice[g][0]);
    small_die(183, y, 7, right_dice[g][1]);
    text_centred(Face::kSmall, 158, rows[g] + 4, pays[g], border_text());
  }
  // Any craps.
  text_centred(Face::kSmall, 158, 112, "ANY CRAPS", white);
  text_centred(Face::kSmall, 158, 118, "7 TO 1", ink(kGold));
}

void draw_roll_button() {
  const Ink white = ink(kLine);
  fill_rect(128, 128, 187, 169, ink(kBlue));
  frame_rect(128, 128, 187, 169, white);
  frame_rect(129, 129, 186, 168, ink(kGold));
  text_centred(Face::kLarge, 158, 132, "ROLL", white);
  // The dice as they lie before the first roll: 3 and 4.
  fill_rect(133, 141, 155, 161, white);
  fill_rect(160, 141, 182, 161, white);
  big_pip(136, 143);
  big_pip(142, 149);
  big_pip(148, 155);
  big_pip(163, 143);
  big_pip(175, 143);
  big_pip(163, 155);
  big_pip(175, 155);
  text_centred(Face::kSmall, 158, 163, "DICE", white);
}

void draw_puck() {
  // The point puck: captured from here and laid on the point's number box.
  static const std::vector<std::string> disc = {
      "..######..", ".########.", "##########", "##########", "##########",
      "##########", "##########", "##########", ".########.", "..######.."};
  fill_rect(20, 1, 29, 10, raw(0));  // colour 0 round the puck: it vanishes under XOR
  bitmap(20, 1, disc, ink(kLine));
  text(Face::kSmall, 22, 3, "ON", ink(kBlack));
}

void draw_display_and_rack() {
  const Ink gold = ink(kGold);
  frame_rect(30, 158, 122, 198, gold);
  fill_rect(31, 159, 121, 197, raw(0));  // the text fields are plain colour 0
  text(Face::kSmall, 36, 162, "BANKROLL", ink(kLine));
  draw_rack(craps_game().rack.x, craps_game().rack.y);
  for (int k = 0; k < 5; ++k) {
    text_centred(Face::kSmall, craps_game().rack.x + kRackStep * k + 5, 190,
                 std::to_string(kChipValues[k]), ink(kLine));
  }
  text_centred(Face::kLarge, 250, 155, "CRAPS", gold);
}

void draw_rail() {
  const Ink wood = ink(kWood);
  fill_rect(0, 14, 11, 199, wood);
  fill_rect(304, 14, 319, 199, wood);
  vline(11, 14, 199, ink(kWoodDark));
  vline(304, 14, 199, ink(kWoodDark));
}

}  // namespace

void draw_craps_table() {
  fill_rect(0, 0, 319, 199, ink(kFelt));
  draw_rail();
  draw_boxes();
  draw_ends();
  draw_centre();
  draw_roll_button();
  draw_puck();
  draw_display_and_rack();
}

std::vector<Spot> craps_spots() {
  std::vector<Spot> s;
  auto one = [&](const Rect& r, const CrapsCell& c) { s.push_back({{r}, c.chip_x, c.chip_y}); };
  one(kDontComeBarRect[0], kDontComeBarCell[0]);
  one(kDontComeBarRect[1], kDontComeBarCell[1]);
  // Each number box holds three chips: the come bet, the odds on it and a don't-come bet.
  for (int16_t slot = 0; slot < kNumberSlots; ++slot) {
    const Rect box = column_of(kNumberBoxBand, slot);
    const int16_t x = slot_chip_x(slot);
    one(box, number_box_cell(slot));
    s.push_back({{box}, x, kComeChipY});
    s.push_back({{box}, x, kDontComeChipY});
    one(column_of(kPlaceBoxBand, slot), place_box_cell(slot));
  }
  one(kAnySevenRect, kAnySevenCell);
  for (int16_t g = 1; g <= 4; ++g) {
    one(proposition_rect(0, g), proposition_cell(0, g));
    one(proposition_rect(1, g), proposition_cell(1, g));
  }
  for (int end = 0; end < 2; ++end) {
    const std::vector<Rect> pass = {kPassLineRects[end][0], kPassLineRects[end][1]};
    s.push_back({pass, kPassLineCell[end].chip_x, kPassLineCell[end].chip_y});
    s.push_back({pass, kPassOddsCell[end].chip_x, kPassOddsCell[end].chip_y});
  }
  for (int end = 0; end < 2; ++end) {
    s.push_back({{kDontPassRects[end][0], kDontPassRects[end][1]},
                 kDontPassCell[end].chip_x,
                 kDontPassCell[end].chip_y});
  }
  one(kComeRect[0], kComeCell[0]);
  one(kComeRect[1], kComeCell[1]);
  one(kFieldRect[0], kFieldCell[0]);
  one(kFieldRect[1], kFieldCell[1]);
  one(kBig6Rect[0], kBig6Cell[0]);
  one(kBig8Rect[0], kBig8Cell[0]);
  one(kBig6Rect[1], kBig6Cell[1]);
  one(kBig8Rect[1], kBig8Cell[1]);
  one(kAnyCrapsRect, kAnyCrapsCell);
  return s;
}

}  // namespace baize::art
