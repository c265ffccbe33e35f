// SPDX-License-Identifier: MIT
#include "dataset/pictures.h"

#include <string>

namespace baize::art {

namespace {

// Roulette: 0 felt green, 1 red, 2 black (a pocket colour that the spin swaps with 14),
// 3 brown, 4 dark grey, 5 purple, 6 black, 7 grey, 8 blue, 9 yellow, 10 light green,
// 11 cyan, 12 light blue, 13 light magenta, 14 light red (the other pocket colour), 15 white.
constexpr std::array<uint8_t, 16> kRoulette = {0x02, 0x04, 0x00, 0x06, 0x10, 0x05, 0x00, 0x07,
                                               0x01, 0x16, 0x12, 0x03, 0x11, 0x15, 0x14, 0x17};
// Craps: the chips want 2 red, 10 green, 14 black and 5 purple.
constexpr std::array<uint8_t, 16> kCraps = {0x02, 0x01, 0x04, 0x06, 0x10, 0x05, 0x00, 0x07,
                                            0x14, 0x16, 0x12, 0x03, 0x11, 0x15, 0x00, 0x17};

// The chip's shape: B body, S edge inserts, R inner ring, E the body at the left and right
// edge, C the centre, A the pixels just above and below the centre.
const char* const kChipShape[10] = {
    "...BSSSB...",  //
    ".SBBBBBBBS.",  //
    "BBBRRRRRBBB",  //
    "BBRBBBBBRBB",  //
    "EBRBBABBRBE",  //
    "EBRBACABRBE",  //
    "BBRBBABBRBB",  //
    "BBBRRRRRBBB",  //
    ".SBBBBBBBS.",  //
    "...BSSSB...",  //
};

struct ChipInks {
  int body, insert, ring, edge, around_centre, rim;
};

ChipInks chip_inks(int k) {
  if (ega_mapping()) {
    const bool roulette = colour_of(kRed) == 1;
    const int body[5] = {15, roulette ? 1 : 2, 10, roulette ? 6 : 14, 5};
    const int insert[5] = {12, 15, 15, 15, 9};
    const int ring[5] = {7, 15, 15, 7, 9};
    return {body[k], insert[k], ring[k], body[k], body[k], body[k]};
  }
  // CGA: 1 white, 5 magenta, 25 cyan, 100 black, 500 magenta with cyan round the centre. The
  // 25, 100 and 500 have a solid white rim, so that each reads on black and on cyan cloth. The
  // centre, the pixels above and below it and the edge pixels of the middle rows are what the
  // table reads to know the chip and redraws when a neighbour chip is taken away.
  const int body[5] = {3, 2, 1, 0, 2};
  const int insert[5] = {2, 3, 3, 3, 1};
  const int ring[5] = {1, 3, 3, 2, 1};
  const int edge[5] = {3, 3, 1, 3, 2};
  const int around[5] = {3, 2, 1, 0, 1};
  const int rim[5] = {3, 2, 3, 3, 3};
  return {body[k], insert[k], ring[k], edge[k], around[k], rim[k]};
}

// Whether chip pixel (c, r) lies on the chip's outline (next to a pixel outside the chip).
bool on_rim(int c, int r) {
  const int dc[4] = {-1, 1, 0, 0}, dr[4] = {0, 0, -1, 1};
  for (int k = 0; k < 4; ++k) {
    const int nc = c + dc[k], nr = r + dr[k];
    if (nc < 0 || nr < 0 || nc > 10 || nr > 9 || kChipShape[nr][nc] == '.') return true;
  }
  return false;
}

// Each value's mark ('M'), drawn inside the chip's outline in an ink far lighter or darker than
// the chip, so that the values differ in shape whatever the colours look like: 1 a ring, 5 two
// upright stripes, 25 two level stripes, 100 a cross of four notches, 500 a diagonal cross.
// The pixels the table reads (the centre, the pixels round it, the edges of the middle rows)
// and the outline are never marked.
const char* const kChipMarks[5][10] = {
    {
        "...........",  //
        "...........",  //
        "...MMMMM...",  //
        "..M.....M..",  //
        "..M.....M..",  //
        "..M.....M..",  //
        "..M.....M..",  //
        "...MMMMM...",  //
        "...........",  //
        "...........",  //
    },
    {
        "...........",  //
        "...M...M...",  //
        "...M...M...",  //
        "...M...M...",  //
        "...M...M...",  //
        "...M...M...",  //
        "...M...M...",  //
        "...M...M...",  //
        "...M...M...",  //
        "...........",  //
    },
    {
        "...........",  //
        "...........",  //
        ".MMMMMMMMM.",  //
        "...........",  //
        "...........",  //
        "...........",  //
        "...........",  //
        ".MMMMMMMMM.",  //
        "...........",  //
        "...........",  //
    },
    {
        "...........",  //
        ".....M.....",  //
        ".....M.....",  //
        ".....M.....",  //
        "...........",  //
        ".MMM...MMM.",  //
        "...........",  //
        ".....M.....",  //
        ".....M.....",  //
        "...........",  //
    },
    {
        "...........",  //
        "...........",  //
        "..M.....M..",  //
        "...M...M...",  //
        "....M.M....",  //
        "...........",  //
        "....M.M....",  //
        "...M...M...",  //
        "..M.....M..",  //
        "...........",  //
    },
};

// The mark's ink: black on the light chips (1 and 25), white on the others.
int mark_ink(int k) {
  const bool light = k == 0 || k == 2;
  if (ega_mapping()) return light ? 6 : 15;
  return light ? 0 : 3;
}

}  // namespace

const std::array<uint8_t, 16>& ega_palette(Game game) {
  return game == Game::kRoulette ? kRoulette : kCraps;
}

uint32_t rgb_for_register(uint8_t reg) {
  const bool intense = (reg & 0x10) != 0;
  auto comp = [&](int bit) -> uint32_t {
    const bool on = (reg & bit) != 0;
    if (intense) return on ? 63 : 21;
    return on ? 42 : 0;
  };
  const uint32_t r = comp(4), g = comp(2), b = comp(1);
  return r | (g << 8) | (b << 16);
}

bool chip_covers(int col, int row) {
  return kChipShape[row][col] != '.';
}

ChipPixels chip_pixels(int k) {
  const ChipInks inks = chip_inks(k);
  ChipPixels p{};
  for (int r = 0; r < 10; ++r) {
    for (int c = 0; c < 11; ++c) {
      switch (kChipShape[r][c]) {
        case 'B':
          p[r][c] = on_rim(c, r) ? inks.rim : inks.body;
          break;
        case 'C':
          p[r][c] = inks.body;
          break;
        case 'S':
          p[r][c] = inks.insert;
          break;
        case 'R':
          p[r][c] = inks.ring;
          break;
        case 'E':
          p[r][c] = inks.edge;
          break;
        case 'A':
          p[r][c] = inks.around_centre;
          break;
        default:
          p[r][c] = -1;
      }
    }
  }
  return p;
}

bool chip_pixel_read_by_table(int col, int row) {
  const char s = kChipShape[row][col];
  return s == 'C' || s == 'A' || s == 'E';
}

ChipPixels marked_chip_pixels(int k) {
  const ChipInks inks = chip_inks(k);
  ChipPixels p = chip_pixels(k);
  for (int r = 0; r < 10; ++r) {
    for (int c = 0; c < 11; ++c) {
      if (!chip_covers(c, r) || chip_pixel_read_by_table(c, r) || on_rim(c, r)) continue;
      p[r][c] = kChipMarks[k][r][c] == 'M' ? mark_ink(k) : inks.body;
    }
  }
  return p;
}

namespace {

void put_chip(int x, int y, const ChipPixels& p) {
  for (int r = 0; r < 10; ++r) {
    for (int c = 0; c < 11; ++c) {
      if (p[r][c] >= 0) pixel(x + c, y + r, raw(p[r][c]));
    }
  }
}

}  // namespace

void draw_marked_chip(int x, int y, int k) {
  put_chip(x, y, marked_chip_pixels(k));
}

void draw_chip(int x, int y, int k) {
  put_chip(x, y, chip_pixels(k));
}

bool ball_covers(int col, int row) {
  // A small ball whose middle is the picture's (5, 4): on the wheel it is ORed white onto the
  // track and the pockets at every place of the spin; as the winning-number marker (XOR, five
  // pixels up and left of the number's chip place) it sits above the number's left digit and
  // leaves the digits and the pixels round them untouched.
  static const char* const kBall[10] = {
      "...........",  //
      "...........",  //
      "....###....",  //
      "...#####...",  //
      "...#####...",  //
      "...#####...",  //
      "....###....",  //
      "...........",  //
      "...........",  //
      "...........",  //
  };
  return kBall[row][col] == '#';
}

const std::vector<std::string>& pointer_rows() {
  static const std::vector<std::string> rows = {
      "B.........",  //
      "BB........",  //
      "BWB.......",  //
      "BWWB......",  //
      "BWWWB.....",  //
      "BWWWWB....",  //
      "BWWWWWB...",  //
      "BWWWWWWB..",  //
      "BWWWWWWWB.",  //
      "BWWWWWBBBB",  //
      "BWWBWWB...",  //
      "BWB.BWWB..",  //
      "BB..BWWB..",  //
      "B....BWWB.",  //
      ".....BWWB.",  //
      "......BB..",  //
  };
  return rows;
}

}  // namespace baize::art
