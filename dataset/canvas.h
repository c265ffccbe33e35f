// SPDX-License-Identifier: MIT
// Drawing helpers for the artwork builder. Everything here draws through the graphics layer
// (rectangles, lines, pixels) on the emulated screen, in colour roles that each picture maps
// to the colour numbers of its game and video kind.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace baize::art {

// What a pixel is, independent of the palette it ends up in.
enum Role : int {
  kFelt,      // the cloth; colour 0 in every picture (text fields and chip corners need it)
  kLine,      // white lines and lettering
  kRed,       // red numbers
  kBlack,     // black numbers and outlines
  kGold,      // trim and headings
  kWood,      // rails, the rack, the wheel's bowl
  kWoodDark,  // shading of the wood
  kGrey,      // metal, shading of white
  kDarkGrey,  // shadows
  kBlue,      // the button faces
  kLightGreen,
  kPurple,
  kPanel,  // the result panel before the first spin
  kRoleCount
};

enum class Game { kRoulette, kCraps };

// Selects the palette mapping for the drawing that follows (and the video kind's limits).
void set_palette_mapping(Game game, bool ega);
bool ega_mapping();
int colour_of(Role r);

// A colour number given directly (chips and pockets use fixed numbers).
struct Ink {
  int number;
};
Ink ink(Role r);
inline Ink raw(int number) {
  return Ink{number};
}

void pixel(int x, int y, Ink c);
void fill_rect(int x1, int y1, int x2, int y2, Ink c);
void frame_rect(int x1, int y1, int x2, int y2, Ink c);
void line(int x1, int y1, int x2, int y2, Ink c);
void hline(int x1, int x2, int y, Ink c);
void vline(int x, int y1, int y2, Ink c);

// Paints every pixel of the box for which `shade` returns a colour number (>= 0), merging
// runs of one colour into single rectangles.
void paint(int x1, int y1, int x2, int y2, const std::function<int(int x, int y)>& shade);

// Fills a polygon (vertices in pixel coordinates, pixel centres at integer + 0.5).
void fill_polygon(const std::vector<std::pair<double, double>>& pts, Ink c);

// Draws a bitmap given as rows of '#' (set) and '.' (clear); only set pixels are drawn.
void bitmap(int x, int y, const std::vector<std::string>& rows, Ink c);

// The three lettering sizes of the tables.
enum class Face {
  kLarge /* 8 x 8, the table's font */,
  kMedium /* 5 x 7 digits */,
  kSmall /* 3 x 5 */
};
int text_width(Face f, const std::string& s);
int text_height(Face f);
// Draws text with its top-left corner at (x, y); `vertical` turns it a quarter to read from
// bottom to top (x, y then name the top-left corner of the turned text).
void text(Face f, int x, int y, const std::string& s, Ink c, bool vertical = false);
// Centres text horizontally on cx.
void text_centred(Face f, int cx, int y, const std::string& s, Ink c);

// The glyph rows of the table's own 8 x 8 font (character codes as the font file orders them).
const std::vector<std::string>& large_glyph(char c);
// The 67 characters of the font file, in file order.
const std::string& font_characters();

}  // namespace baize::art
