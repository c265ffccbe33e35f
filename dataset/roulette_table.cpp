// The American roulette layout: the zeros at the left, twelve streets of three numbers, the
// column bets at the right end, the dozens and the even-money bets below, and above them the
// spin button with its result panel, the chip rack and the money display.
#include <cstdio>
#include <string>

#include "dataset/pictures.h"
#include "dataset/tables.h"

namespace baize::art {

namespace {

constexpr int kGridLeft = 36;    // the line between the zeros and the first street
constexpr int kGridRight = 276;  // the line between the last street and the column bets
constexpr int kGridTop = 49;
constexpr int kGridBottom = 151;
constexpr int kRowHeight = 34;
constexpr int kStreetWidth = 20;
constexpr int kZeroLeft = 16;
constexpr int kZeroSplit = 99;  // the line between 00 and 0
constexpr int kColumnRight = 296;
constexpr int kDozenBottom = 169;
constexpr int kEvenBottom = 187;

bool is_black(int n) {
  static const int kBlack[18] = {2,  4,  6,  8,  10, 11, 13, 15, 17,
                                 20, 22, 24, 26, 28, 29, 31, 33, 35};
  for (int b : kBlack) {
    if (b == n) return true;
  }
  return false;
}

void diamond(int cx, int cy, int half_w, int half_h, Ink c) {
  fill_polygon({{cx - half_w + 0.5, cy + 0.5},
                {cx + 0.5, cy - half_h + 0.5},
                {cx + half_w + 0.5, cy + 0.5},
                {cx + 0.5, cy + half_h + 0.5}},
               c);
}

void draw_numbers() {
  for (int s = 0; s < 12; ++s) {
    for (int r = 0; r < 3; ++r) {
      const int n = 3 * s + r + 1;
      const int x1 = kGridLeft + kStreetWidth * s + 1;
      const int x2 = x1 + kStreetWidth - 2;
      const int y1 = kGridTop + kRowHeight * (2 - r) + 1;
      const int y2 = y1 + kRowHeight - 2;
      fill_rect(x1, y1, x2, y2, ink(is_black(n) ? kBlack : kRed));
      const std::string label = std::to_string(n);
      const int cx = (x1 + x2 + 1) / 2;
      const int cy = (y1 + y2) / 2;
      text_centred(Face::kLarge, cx, cy - 3, label, ink(kLine));
    }
  }
}

void draw_grid_lines() {
  const Ink white = ink(kLine);
  // Numbers and columns.
  for (int k = 0; k <= 12; ++k) vline(kGridLeft + kStreetWidth * k, kGridTop, kGridBottom, white);
  hline(kZeroLeft + 3, kColumnRight, kGridTop, white);
  for (int m = 1; m <= 3; ++m) hline(kGridLeft, kColumnRight, kGridTop + kRowHeight * m, white);
  vline(kColumnRight, kGridTop, kGridBottom, white);
  // The zeros: a pointed end on the left.
  hline(kZeroLeft + 3, kGridLeft, kGridBottom, white);
  line(kZeroLeft + 3, kGridTop, kZeroLeft, kGridTop + 3, white);
  line(kZeroLeft, kGridBottom - 3, kZeroLeft + 3, kGridBottom, white);
  vline(kZeroLeft, kGridTop + 3, kGridBottom - 3, white);
  hline(kZeroLeft, kGridLeft, kZeroSplit, white);
  // Dozens and even-money bets.
  vline(kGridLeft, kGridBottom, kEvenBottom, white);
  vline(kGridRight, kGridBottom, kEvenBottom, white);
  hline(kGridLeft, kGridRight, kDozenBottom, white);
  hline(kGridLeft, kGridRight, kEvenBottom, white);
  for (int d = 1; d < 3; ++d) vline(kGridLeft + 80 * d, kGridBottom, kDozenBottom, white);
  for (int e = 1; e < 6; ++e) vline(kGridLeft + 40 * e, kDozenBottom, kEvenBottom, white);
}

void draw_outside_labels() {
  const Ink white = ink(kLine);
  // The zeros.
  fill_rect(kZeroLeft + 1, kGridTop + 4, kGridLeft - 1, kZeroSplit - 1, ink(kFelt));
  text_centred(Face::kLarge, 26, 71, "00", white);
  text_centred(Face::kLarge, 26, 122, "0", white);
  // Dozens.
  const char* dozens[3] = {"1st 12", "2nd 12", "3rd 12"};
  for (int d = 0; d < 3; ++d) text_centred(Face::kLarge, 76 + 80 * d, 157, dozens[d], white);
  // Even money, in the order of the cells.
  const int cy = 178;
  text_centred(Face::kLarge, 56, cy - 3, "1-18", white);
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
  // The column bets.
  for (int c = 0; c < 3; ++c) {
    const int top = kGridTop + kRowHeight * c;
    text_centred(Face::kLarge, 286, top + 5, "2", white);
    text_centred(Face::kLarge, 286, top + 14, "to", white);
    text_centred(Face::kLarge, 286, top + 23, "1", white);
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
  fill_rect(34, 19, 49, 28, ink(kBlack));
  frame_rect(33, 18, 50, 29, white);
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
  const int vals[5] = {1, 5, 25, 100, 500};
  for (int k = 0; k < 5; ++k) {
    text_centred(Face::kSmall, kRouletteRackX + 17 * k + 5, 34, std::to_string(vals[k]),
                 ink(kLine));
  }
}

void draw_rail() {
  const Ink wood = ega_mapping() ? ink(kWood) : raw(0);
  fill_rect(0, 44, 8, 199, wood);
  fill_rect(304, 44, 319, 199, wood);
  fill_rect(0, 192, 319, 199, wood);
  vline(8, 44, 192, ink(kWoodDark));
  vline(304, 44, 192, ink(kWoodDark));
  hline(8, 304, 192, ink(kWoodDark));
  frame_rect(12, 45, 300, 189, ink(kGold));
}

}  // namespace

void draw_rack(int rx, int ry) {
  // A wooden tray lined with cloth; the cloth (colour 0) shows round every chip.
  fill_rect(rx - 4, ry - 4, rx + 17 * 4 + 14, ry + 13, ink(kWood));
  frame_rect(rx - 4, ry - 4, rx + 17 * 4 + 14, ry + 13, ink(kWoodDark));
  fill_rect(rx - 2, ry - 2, rx + 17 * 4 + 12, ry + 11, raw(0));
  for (int k = 0; k < 5; ++k) draw_chip(rx + 17 * k, ry, k);
}

void draw_roulette_table() {
  fill_rect(0, 0, 319, 199, ink(kFelt));
  draw_rail();
  draw_numbers();
  draw_outside_labels();
  draw_grid_lines();
  draw_spin_button();
  draw_display();
  draw_title();
  draw_rack(kRouletteRackX, kRouletteRackY);
}

std::vector<Spot> roulette_spots() {
  std::vector<Spot> spots;
  for (int j = 0; j <= 6; ++j) {
    for (int i = 1; i <= 24; ++i) {
      const int y2 = std::min(17 * j + 61, 153);
      spots.push_back({"grid " + std::to_string(i) + "," + std::to_string(j),
                       {{10 * i + 24, 17 * j + 45, 10 * i + 33, y2}},
                       10 * i + 26,
                       17 * j + 49});
    }
  }
  spots.push_back({"00", {{16, 50, 33, 89}}, 26, 74});
  spots.push_back({"0/00", {{16, 90, 33, 109}}, 26, 99});
  spots.push_back({"0", {{16, 110, 33, 150}}, 26, 124});
  for (int d = 0; d < 3; ++d) {
    spots.push_back({"dozen " + std::to_string(d),
                     {{37 + 80 * d, 154, std::min(116 + 80 * d, 275), 168}},
                     80 * d + 76,
                     161});
  }
  for (int e = 0; e < 6; ++e) {
    spots.push_back({"even " + std::to_string(e),
                     {{std::max(37, 36 + 40 * e), 170, std::min(75 + 40 * e, 275), 186}},
                     40 * e + 56,
                     178});
  }
  for (int c = 0; c < 3; ++c) {
    spots.push_back({"column " + std::to_string(c),
                     {{279, 50 + 34 * c, 295, std::min(83 + 34 * c, 150)}},
                     286,
                     34 * c + 67});
  }
  return spots;
}

}  // namespace baize::art
