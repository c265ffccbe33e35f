// The double-ended craps layout: each end has its pass line, don't pass bar, come, don't come
// bar, field, Big 6 and Big 8, six place boxes and six number boxes; the centre holds any
// seven, the hardways and the bets on 2, 3, 11 and 12, and any craps. Below the centre sits
// the roll button with the dice, at the bottom the money display and the chip rack.
#include <algorithm>
#include <string>

#include "dataset/pictures.h"
#include "dataset/tables.h"

namespace baize::art {

namespace {

const int kNumbers[6] = {4, 5, 6, 8, 9, 10};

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

// One end of the layout. `mirror` is false for the left end; the right end has its own
// coordinates (the two ends are not exact mirror images).
struct End {
  bool right;
  int box_left;  // the first number-box line
  int come_x1, come_x2, field_x1, field_x2;
  int corner_x1, corner_x2;  // the Big 6 / Big 8 square
  int bar_x1, bar_x2;        // the don't come bar box
};

void number_columns(const End& e) {
  const Ink white = ink(kLine);
  const int x0 = e.box_left;
  const int x6 = x0 + 13 * 6;
  // Place boxes along the top edge.
  hline(x0, x6, 12, white);
  hline(x0, x6, 0, white);
  // Number boxes.
  hline(x0, x6, 26, white);
  hline(x0, x6, 64, white);
  for (int k = 0; k <= 6; ++k) {
    vline(x0 + 13 * k, 0, 12, white);
    vline(x0 + 13 * k, 26, 64, white);
  }
  for (int k = 0; k < 6; ++k) {
    const int cx = x0 + 13 * k + 7;
    const std::string n = std::to_string(kNumbers[k]);
    text_centred(Face::kSmall, cx, 4, n, ink(kGold));
    text_centred(Face::kMedium, cx, 41, n, white);
  }
}

void dont_come_bar(const End& e) {
  const Ink white = ink(kLine);
  frame_rect(e.bar_x1, 15, e.bar_x2, 63, white);
  const int inner = e.bar_x1 + 2;
  text(Face::kSmall, inner, 19, "DON'T COME", white, true);
  text(Face::kSmall, e.bar_x2 - 6, 19, "BAR", white, true);
  small_die(e.bar_x2 - 7, 52, 5, 6);
  small_die(e.bar_x2 - 7, 46, 5, 6);
}

void pass_and_dont_pass(const End& e) {
  const Ink white = ink(kLine);
  const Ink gold = ink(kGold);
  if (!e.right) {
    // Pass line: an L along the left edge and the bottom.
    vline(15, 65, 150, white);
    hline(15, 122, 150, white);
    vline(25, 65, 141, white);
    hline(25, 122, 141, white);
    hline(15, 25, 65, white);
    vline(122, 141, 150, white);
    text(Face::kSmall, 18, 84, "PASS LINE", gold, true);
    text(Face::kSmall, 30, 144, "PASS LINE", gold);
    // Don't pass bar: the inner L.
    vline(28, 65, 138, white);
    hline(28, 42, 65, white);
    vline(42, 65, 118, white);
    hline(47, 122, 131, white);
    hline(28, 122, 138, white);
    vline(122, 131, 138, white);
    text(Face::kSmall, 33, 72, "DON'T PASS", white, true);
    text(Face::kSmall, 52, 133, "DON'T PASS BAR", white);
  } else {
    vline(301, 65, 150, white);
    hline(194, 301, 150, white);
    vline(284, 65, 141, white);
    hline(194, 284, 141, white);
    hline(284, 301, 65, white);
    vline(194, 141, 150, white);
    text(Face::kSmall, 290, 84, "PASS LINE", gold, true);
    text(Face::kSmall, 200, 144, "PASS LINE", gold);
    vline(274, 65, 118, white);
    hline(274, 284, 65, white);
    hline(194, 264, 131, white);
    hline(194, 284, 138, white);
    vline(194, 131, 138, white);
    text(Face::kSmall, 277, 72, "DON'T PASS", white, true);
    text(Face::kSmall, 206, 133, "DON'T PASS BAR", white);
  }
}

// The Big 6 and Big 8 corner: a square split on its diagonal.
void big_six_eight(const End& e) {
  const Ink white = ink(kLine);
  const int x1 = e.corner_x1, x2 = e.corner_x2, y1 = 118, y2 = 138;
  frame_rect(x1, y1, x2, y2, white);
  if (!e.right) {
    line(x2, y1, x1, y2, white);  // Big 6 above the diagonal, Big 8 below it
    text(Face::kMedium, x1 + 3, y1 + 2, "6", white);
    text(Face::kMedium, x2 - 7, y2 - 8, "8", white);
  } else {
    line(x1, y1, x2, y2, white);  // Big 8 above the diagonal, Big 6 below it
    text(Face::kMedium, x2 - 7, y1 + 2, "8", white);
    text(Face::kMedium, x1 + 3, y2 - 8, "6", white);
  }
}

void come_and_field(const End& e) {
  const Ink white = ink(kLine);
  const Ink gold = ink(kGold);
  frame_rect(e.come_x1, 66, e.come_x2, 88, white);
  const int come_cx = e.right ? 233 : 83;
  text_centred(Face::kLarge, come_cx + 1, 72, "COME", gold);
  frame_rect(e.field_x1, 92, e.field_x2, 131, white);
  const int fx = (e.field_x1 + e.field_x2 + 1) / 2;
  // The field numbers in two rows; 2 and 12 pay double and are ringed.
  const std::vector<std::vector<std::string>> rows = {{"2", "3", "4", "9"}, {"10", "11", "12"}};
  for (size_t row = 0; row < rows.size(); ++row) {
    const int gap = 6;
    int total = gap * static_cast<int>(rows[row].size() - 1);
    for (const auto& n : rows[row]) total += text_width(Face::kMedium, n);
    int x = fx - total / 2;
    const int y = 95 + 10 * static_cast<int>(row);
    for (const auto& n : rows[row]) {
      const int w = text_width(Face::kMedium, n);
      const bool doubled = n == "2" || n == "12";
      text(Face::kMedium, x, y, n, doubled ? gold : white);
      if (doubled) frame_rect(x - 2, y - 1, x + w + 1, y + 7, gold);
      x += w + gap;
    }
  }
  text_centred(Face::kLarge, fx, 115, "FIELD", gold);
  text_centred(Face::kSmall, fx, 124, "PAYS DOUBLE", white);
}

void draw_end(const End& e) {
  number_columns(e);
  dont_come_bar(e);
  pass_and_dont_pass(e);
  big_six_eight(e);
  come_and_field(e);
}

void draw_centre() {
  const Ink white = ink(kLine);
  const Ink red = ink(kRed);
  // Any seven.
  frame_rect(124, 15, 192, 50, white);
  text_centred(Face::kLarge, 158, 18, "SEVEN", red);
  text_centred(Face::kSmall, 158, 28, "4 TO 1", white);
  // Hardways and the bets on 2, 3, 11, 12.
  const int rows[5] = {50, 64, 78, 92, 106};
  frame_rect(124, 50, 143, 106, white);
  frame_rect(172, 50, 192, 106, white);
  for (int g = 1; g < 4; ++g) {
    hline(124, 143, rows[g], white);
    hline(172, 192, rows[g], white);
  }
  const int left_dice[4][2] = {{2, 2}, {3, 3}, {1, 1}, {1, 2}};
  const int right_dice[4][2] = {{5, 5}, {4, 4}, {6, 6}, {5, 6}};
  const char* pays[4] = {"7 TO 1", "9 TO 1", "30 TO 1", "15 TO 1"};
  for (int g = 0; g < 4; ++g) {
    const int y = rows[g] + 4;
    small_die(126, y, 7, left_dice[g][0]);
    small_die(134, y, 7, left_dice[g][1]);
    small_die(175, y, 7, right_dice[g][0]);
    small_die(183, y, 7, right_dice[g][1]);
    text_centred(Face::kSmall, 158, rows[g] + 5, pays[g], white);
  }
  // Any craps.
  frame_rect(124, 108, 192, 126, white);
  text_centred(Face::kSmall, 158, 110, "ANY CRAPS", white);
  text_centred(Face::kSmall, 158, 119, "7 TO 1", ink(kGold));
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
  draw_rack(kCrapsRackX, kCrapsRackY);
  const int vals[5] = {1, 5, 25, 100, 500};
  for (int k = 0; k < 5; ++k) {
    text_centred(Face::kSmall, kCrapsRackX + 17 * k + 5, 190, std::to_string(vals[k]), ink(kLine));
  }
  text_centred(Face::kLarge, 250, 155, "CRAPS", gold);
}

void draw_rail() {
  const Ink wood = ega_mapping() ? ink(kWood) : raw(0);
  fill_rect(0, 14, 11, 199, wood);
  fill_rect(304, 14, 319, 199, wood);
  vline(11, 14, 199, ink(kWoodDark));
  vline(304, 14, 199, ink(kWoodDark));
}

}  // namespace

void draw_craps_table() {
  fill_rect(0, 0, 319, 199, ink(kFelt));
  draw_rail();
  const End left{false, 44, 42, 121, 47, 121, 28, 47, 15, 42};
  const End right{true, 194, 194, 273, 194, 264, 265, 284, 274, 301};
  draw_end(left);
  draw_end(right);
  draw_centre();
  draw_roll_button();
  draw_puck();
  draw_display_and_rack();
}

std::vector<Spot> craps_spots() {
  std::vector<Spot> s;
  s.push_back({"don't come bar L", {{16, 17, 40, 61}}, 28, 39});
  s.push_back({"don't come bar R", {{276, 17, 299, 61}}, 288, 39});
  const int left_x1[6] = {45, 58, 71, 84, 97, 110};
  const int left_x2[6] = {57, 70, 83, 96, 109, 119};
  const int right_x1[6] = {195, 208, 221, 234, 247, 260};
  const int right_x2[6] = {207, 220, 233, 246, 259, 270};
  for (int c = 1; c <= 6; ++c) {
    const int x = 45 + 13 * (c - 1);
    s.push_back({"number L" + std::to_string(c),
                 {{left_x1[c - 1], 27, left_x2[c - 1], 63}},
                 13 * c + 37,
                 44});
    s.push_back(
        {"come L" + std::to_string(c), {{left_x1[c - 1], 27, left_x2[c - 1], 63}}, x + 5, 32});
    s.push_back(
        {"dont come L" + std::to_string(c), {{left_x1[c - 1], 27, left_x2[c - 1], 63}}, x + 5, 56});
    s.push_back({"place L" + std::to_string(c),
                 {{left_x1[c - 1], 0, left_x2[c - 1], 11}},
                 13 * (c - 1) + 50,
                 6});
  }
  for (int r = 8; r <= 13; ++r) {
    const int x = 45 + 13 * (r - 8) + 151;
    s.push_back({"number R" + std::to_string(r),
                 {{right_x1[r - 8], 27, right_x2[r - 8], 63}},
                 13 * r + 97,
                 44});
    s.push_back(
        {"come R" + std::to_string(r), {{right_x1[r - 8], 27, right_x2[r - 8], 63}}, x + 5, 32});
    s.push_back({"dont come R" + std::to_string(r),
                 {{right_x1[r - 8], 27, right_x2[r - 8], 63}},
                 x + 5,
                 56});
    s.push_back({"place R" + std::to_string(r),
                 {{right_x1[r - 8], 0, right_x2[r - 8], 11}},
                 13 * (r - 2) + 123,
                 6});
  }
  s.push_back({"any seven", {{125, 17, 191, 49}}, 160, 41});
  for (int g = 1; g <= 4; ++g) {
    const int y1 = g == 1 ? 51 : 14 * g + 37;
    const int y2 = g == 4 ? 105 : 14 * g + 50;
    s.push_back({"prop L" + std::to_string(g), {{125, y1, 142, y2}}, 133, 14 * g + 43});
    s.push_back({"prop R" + std::to_string(g), {{173, y1, 191, y2}}, 182, 14 * g + 43});
  }
  const std::vector<Box> pass_l = {{16, 66, 24, 145}, {21, 142, 118, 149}};
  const std::vector<Box> pass_r = {{285, 66, 300, 145}, {197, 142, 279, 149}};
  s.push_back({"pass line L", pass_l, 80, 145});
  s.push_back({"pass odds L", pass_l, 91, 149});
  s.push_back({"pass line R", pass_r, 239, 145});
  s.push_back({"pass odds R", pass_r, 228, 149});
  s.push_back({"don't pass L", {{30, 66, 41, 117}, {50, 132, 117, 136}}, 80, 133});
  s.push_back({"don't pass R", {{275, 66, 284, 117}, {197, 132, 271, 136}}, 240, 133});
  s.push_back({"come L", {{49, 69, 116, 86}}, 83, 76});
  s.push_back({"come R", {{200, 69, 264, 86}}, 233, 76});
  s.push_back({"field L", {{51, 95, 117, 128}}, 83, 106});
  s.push_back({"field R", {{199, 95, 261, 128}}, 233, 106});
  s.push_back({"big 6 L", {{33, 116, 41, 126}}, 36, 122});
  s.push_back({"big 8 L", {{42, 125, 47, 134}}, 47, 128});
  s.push_back({"big 6 R", {{266, 125, 274, 134}}, 271, 129});
  s.push_back({"big 8 R", {{276, 116, 284, 126}}, 280, 121});
  s.push_back({"any craps", {{126, 110, 190, 123}}, 160, 117});
  return s;
}

}  // namespace baize::art
