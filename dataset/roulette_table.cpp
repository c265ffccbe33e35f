// SPDX-License-Identifier: MIT
// The American roulette layout: the zeros at the left, twelve streets of three numbers, the
// column bets at the right end, the dozens and the even-money bets below, and above them the
// spin button with its result panel, the chip rack and the money display.
#include <cstdio>
#include <string>

#include "dataset/pictures.h"
#include "dataset/tables.h"
#include "roulette/layout.h"
#include "roulette/roulette_game.h"
#include "roulette/roulette_spots.h"
#include "roulette/wheel_spin.h"
#include "table/chips.h"
#include "table/table_state.h"

namespace baize::art {

namespace {

// The layout is drawn on the hit regions of the table program: every number cell is centred on
// its straight-up region, the lines between cells run through the split and corner bands, the
// outer edges of the rows through the street bands. Placed chips keep the program's chip places,
// which lie a little up and left of the cells' centres.
constexpr int kGridLeft = 37;    // the line between the zeros and the first street
constexpr int kGridRight = 277;  // the right edge of the last street, the dozens and even money
constexpr int kStreetWidth = 20;

// The vertical line k (0..12) of the numbers: the lines at x 20k + 38 in the bands between
// the streets, and the right edge. The left edge is doubled (x 37 and 38): the zeros' box and
// the dozens end at x 37, each centred on its region, the first street starts after x 38.
int street_line(int k) {
  return k == 12 ? kGridRight : 38 + kStreetWidth * k;
}
constexpr int kOuterTop = 49;                     // the outer rule of the top edge (street band)
constexpr int kRowLines[4] = {52, 87, 122, 153};  // top edge, between the rows, bottom edge
constexpr int kZeroLeft = 11;
constexpr int kZeroSplit = 90;  // the line between 00 and 0 (top of the 0/00 split band)
constexpr int kDozenBottom = 169;
constexpr int kEvenBottom = 187;
constexpr int kColumnLeft = 279, kColumnRight = 295;
constexpr int kColumnLines[4] = {49, 84, 118, 151};

bool is_black(int n) {
  return is_black_number(static_cast<int16_t>(n));
}

// The numbers of the layout: narrow digits, so that a two-digit number lies within the middle
// of its cell (the part that takes the straight bet).
const std::vector<std::string>& number_glyph(char c) {
  static const std::vector<std::vector<std::string>> digits = {
      {".##.", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."},
      {"..#.", ".##.", "..#.", "..#.", "..#.", "..#.", ".###"},
      {".##.", "#..#", "...#", "..#.", ".#..", "#...", "####"},
      {"###.", "...#", "...#", ".##.", "...#", "...#", "###."},
      {"..#.", ".##.", "#.#.", "#.#.", "####", "..#.", "..#."},
      {"####", "#...", "###.", "...#", "...#", "#..#", ".##."},
      {".##.", "#...", "#...", "###.", "#..#", "#..#", ".##."},
      {"####", "...#", "..#.", "..#.", ".#..", ".#..", ".#.."},
      {".##.", "#..#", "#..#", ".##.", "#..#", "#..#", ".##."},
      {".##.", "#..#", "#..#", ".###", "...#", "...#", ".##."},
  };
  return digits[static_cast<size_t>(c - '0')];
}

constexpr int kNumberGlyphWidth = 4;  // each digit is 4 x 7

int number_width(const std::string& s) {
  return static_cast<int>(s.size()) * (kNumberGlyphWidth + 1) - 1;
}

// Draws a number with its top-left corner at (x, y).
void number_text(int x, int y, const std::string& s, Ink c) {
  for (size_t k = 0; k < s.size(); ++k) {
    bitmap(x + static_cast<int>(k) * (kNumberGlyphWidth + 1), y, number_glyph(s[k]), c);
  }
}

void diamond(int cx, int cy, int half_w, int half_h, Ink c) {
  fill_polygon({{cx - half_w + 0.5, cy + 0.5},
                {cx + 0.5, cy - half_h + 0.5},
                {cx + half_w + 0.5, cy + 0.5},
                {cx + 0.5, cy + half_h + 0.5}},
               c);
}

// The winning-number marker (the ball, XOR) covers rows 2..6 below the marker's corner; the
// number is drawn from row 8, one row clear of it, so it stays readable under the marker.
constexpr int kLabelBelowMarker = 8;

// The top row of the label of the number with result code `result` (1 "00", 2 "0", n + 2).
int label_top(int result) {
  int16_t x = 0, y = 0;
  winning_marker_position(static_cast<int16_t>(result), x, y);
  return y + kLabelBelowMarker;
}

int cell_left(int s) {
  return street_line(s) + 1;
}
int cell_right(int s) {
  return street_line(s + 1) - 1;
}

void draw_numbers() {
  for (int s = 0; s < 12; ++s) {
    for (int r = 0; r < 3; ++r) {
      const int n = 3 * s + r + 1;
      const int row = 2 - r;  // 0 the top row
      const int x1 = cell_left(s), x2 = cell_right(s);
      const int y1 = kRowLines[row] + 1, y2 = kRowLines[row + 1] - 1;
      fill_rect(x1, y1, x2, y2, ink(is_black(n) ? kBlack : kRed));
      const std::string label = std::to_string(n);
      // Centred on the straight-up region (x 20s + 44..53), below the marker's ball.
      const int lx = 20 * s + 49 - (number_width(label) + 1) / 2;
      number_text(lx, label_top(n + 2), label, ink(kLine));
    }
  }
}

void draw_zeros() {
  const Ink white = ink(kLine);
  const int top = kOuterTop, bottom = kDozenBottom, left = kZeroLeft;
  // A pointed end on the left.
  hline(left + 3, kGridLeft, top, white);
  hline(left + 3, kGridLeft, bottom, white);
  line(left + 3, top, left, top + 3, white);
  line(left, bottom - 3, left + 3, bottom, white);
  vline(left, top + 3, bottom - 3, white);
  vline(kGridLeft, top, bottom, white);
  hline(left, kGridLeft, kZeroSplit, white);
  // Labels centred on the regions (x 16..33; 00 above y 90, 0 below y 110), below the marker.
  number_text(20, label_top(1), "00", white);
  number_text(23, label_top(2), "0", white);
}

void draw_grid_lines() {
  const Ink white = ink(kLine);
  for (int k = 0; k <= 12; ++k) vline(street_line(k), kOuterTop, kRowLines[3], white);
  vline(kGridLeft, kOuterTop, kRowLines[3], white);
  hline(kGridLeft, kGridRight, kOuterTop, white);
  for (int y : kRowLines) hline(kGridLeft, kGridRight, y, white);
  // Dozens and even-money bets.
  vline(kGridLeft, kRowLines[3], kEvenBottom, white);
  vline(kGridRight, kRowLines[3], kEvenBottom, white);
  hline(kGridLeft, kGridRight, kDozenBottom, white);
  hline(kGridLeft, kGridRight, kEvenBottom, white);
  for (int x : {116, 196}) vline(x, kRowLines[3], kDozenBottom, white);
  for (int e = 1; e < 6; ++e) vline(36 + 40 * e, kDozenBottom, kEvenBottom, white);
  // The column bets: a box of their own, its lines through the column regions' borders.
  vline(kColumnLeft, kColumnLines[0], kColumnLines[3], white);
  vline(kColumnRight, kColumnLines[0], kColumnLines[3], white);
  for (int y : kColumnLines) hline(kColumnLeft, kColumnRight, y, white);
}

void draw_outside_labels() {
  const Ink white = ink(kLine);
  // Dozens: regions x 37..116, 117..196, 197..275, y 154..168.
  const char* dozens[3] = {"1st 12", "2nd 12", "3rd 12"};
  const int dozen_cx[3] = {77, 156, 236};
  for (int d = 0; d < 3; ++d) text_centred(Face::kLarge, dozen_cx[d], 158, dozens[d], white);
  // Even money, in the order of the cells: regions 40 wide from x 36, y 170..186.
  const int cy = 178;
  text_centred(Face::kLarge, 57, cy - 3, "1-18", white);
  text_centred(Face::kLarge, 96, cy - 3, "ODD", white);
  diamond(136, cy, 12, 6, ink(kRed));
  diamond(176, cy, 12, 6, ink(kBlack));
  // A white edge round the black diamond so that it reads on dark felt.
  line(164, cy, 176, cy - 6, white);
  line(176, cy - 6, 188, cy, white);
  line(188, cy, 176, cy + 6, white);
  line(176, cy + 6, 164, cy, white);
  text_centred(Face::kLarge, 216, cy - 3, "EVEN", white);
  text_centred(Face::kLarge, 256, cy - 3, "19-36", white);
  // The column bets: "2 to 1" stacked in the middle of each box.
  for (int c = 0; c < 3; ++c) {
    const int mid = (kColumnLines[c] + kColumnLines[c + 1]) / 2;
    text_centred(Face::kLarge, 287, mid - 12, "2", white);
    text_centred(Face::kLarge, 287, mid - 3, "to", white);
    text_centred(Face::kLarge, 287, mid + 6, "1", white);
  }
}

// The spin button holds the result panel: the number box and four lamps that settlement
// floods with the colour of the winning number.
void draw_spin_button() {
  const Ink white = ink(kLine);
  fill_rect(2, 2, 77, 43, ink(kBlue));
  frame_rect(2, 2, 77, 43, white);
  frame_rect(3, 3, 76, 42, ink(kGold));
  text_centred(Face::kLarge, 40, 7, "SPIN", white);
  // Number box.
  // Its inside is exactly the rectangle the spin clears (34..49, 19..27), so no row of an old
  // result's colour stays behind; the white frame's bottom row holds the point (40, 28).
  fill_rect(34, 19, 49, 27, ink(kBlack));
  frame_rect(33, 18, 50, 28, white);
  // Lamps.
  hline(4, 75, 31, white);
  const int lamp_x[5] = {4, 21, 41, 59, 75};
  for (int k = 1; k < 4; ++k) vline(lamp_x[k], 31, 41, white);
  hline(4, 75, 42, white);
  vline(4, 31, 42, white);
  vline(75, 31, 42, white);
  for (int k = 0; k < 4; ++k) {
    fill_rect(lamp_x[k] + 1, 32, lamp_x[k + 1] - 1, 41, ink(kPanel));
  }
  // Arrows pointing at the number box.
  for (int k = 0; k < 4; ++k) {
    vline(25 + k, 21 + k, 27 - k, white);
    vline(58 - k, 21 + k, 27 - k, white);
  }
}

void draw_display() {
  // The money display: bankroll above, the bet line below; the text fields stay plain cloth.
  const Ink gold = ink(kGold);
  frame_rect(240, 1, 319, 33, gold);
  fill_rect(241, 2, 318, 32, raw(0));  // the text fields are plain colour 0
  text(Face::kSmall, 246, 15, "BANKROLL", ink(kLine));
}

void draw_title() {
  text_centred(Face::kLarge, 115, 6, "ROULETTE", ink(kGold));
  text_centred(Face::kSmall, 115, 17, "DOUBLE ZERO", ink(kLine));
  for (int k = 0; k < 5; ++k) {
    text_centred(Face::kSmall, roulette_game().rack.x + kRackStep * k + 5, 34,
                 std::to_string(kChipValues[k]), ink(kLine));
  }
}

void draw_rail() {
  const Ink wood = ega_mapping() ? ink(kWood) : raw(0);
  fill_rect(0, 44, 5, 199, wood);
  fill_rect(304, 44, 319, 199, wood);
  fill_rect(0, 192, 319, 199, wood);
  vline(5, 44, 192, ink(kWoodDark));
  vline(304, 44, 192, ink(kWoodDark));
  hline(5, 304, 192, ink(kWoodDark));
  frame_rect(8, 45, 300, 189, ink(kGold));
}

}  // namespace

void draw_rack(int rx, int ry) {
  // A wooden tray lined with cloth; the cloth (colour 0) shows round every chip.
  fill_rect(rx - 4, ry - 4, rx + kRackStep * 4 + 14, ry + 13, ink(kWood));
  frame_rect(rx - 4, ry - 4, rx + kRackStep * 4 + 14, ry + 13, ink(kWoodDark));
  fill_rect(rx - 2, ry - 2, rx + kRackStep * 4 + 12, ry + 11, raw(0));
  for (int k = 0; k < 5; ++k) draw_chip(rx + kRackStep * k, ry, k);
}

void draw_roulette_table() {
  fill_rect(0, 0, 319, 199, ink(kFelt));
  draw_rail();
  draw_numbers();
  draw_zeros();
  draw_outside_labels();
  draw_grid_lines();
  draw_spin_button();
  draw_display();
  draw_title();
  draw_rack(roulette_game().rack.x, roulette_game().rack.y);
}

std::vector<Spot> roulette_spots() {
  std::vector<Spot> spots;
  for (const RouletteBand& band : kRouletteBands) {
    for (int16_t j = band.j_first; j <= band.j_last; ++j) {
      for (int16_t i = band.i_first; i <= band.i_last; ++i) {
        spots.push_back(
            {{band.cell_rect(i, j)}, band.cell_x(i) + band.chip_dx, band.cell_y(j) + band.chip_dy});
      }
    }
  }
  return spots;
}

}  // namespace baize::art
