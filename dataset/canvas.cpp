// SPDX-License-Identifier: MIT
#include "dataset/canvas.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "presentation/graphics.h"

namespace baize::art {

namespace {

// The game and video kind that colour_of reads. They hold EGA roulette until the first
// set_palette_mapping call, and each later call replaces both, so the same role can give another
// number afterwards.
Game g_game = Game::kRoulette;
bool g_ega = true;

// Colour numbers by role: EGA roulette, EGA craps, CGA craps, CGA roulette.
//                                  Felt Line Red Blk Gold Wood WdDk Grey DkGr Blue LtGr Purp Panel
constexpr int kEgaRoulette[kRoleCount] = {0, 15, 1, 6, 9, 3, 4, 7, 4, 8, 10, 5, 8};
// Differs from the roulette row in three places: Red is 2 here and 1 there, while Blue and Panel
// are 1 here and 8 there. Number 1 therefore means Red at one table and Blue at the other, so a
// number looked up for one game must not be reused for the other. WdDk and DkGr share 4 in both
// rows and cannot be told apart on the screen.
constexpr int kEgaCraps[kRoleCount] = {0, 15, 2, 6, 9, 3, 4, 7, 4, 1, 10, 5, 1};
// CGA craps: white lines on black cloth, cyan headings, magenta for red and the rails.
constexpr int kCgaCraps[kRoleCount] = {0, 3, 2, 0, 1, 2, 3, 3, 0, 0, 1, 2, 0};
// CGA roulette: black cloth with white lines and lettering, magenta and black numbers, cyan
// trim. White on cyan reads poorly, and the cyan 25 chip would vanish on a cyan cloth.
constexpr int kCgaRoulette[kRoleCount] = {0, 3, 2, 0, 1, 2, 0, 3, 0, 0, 1, 2, 0};

// The drawing calls take no colour of their own, so each helper that draws sets it here first. The
// setting stays behind afterwards, and code that calls the graphics functions directly must set
// its own.
void set_ink(Ink c) {
  set_color(static_cast<int16_t>(c.number));
}

// ---- The table's 8 x 8 font: 6 columns wide (cells 1..6 of the glyph), rows 0..6 for
// capitals and digits, row 7 for descenders.
struct GlyphDef {
  // The lookup key. If a character were listed twice, the later entry would win when large_glyph
  // builds its map.
  char c;
  // The space has no rows at all, and glyphs without a descender stop at seven; each_set_cell goes
  // by the sizes it finds, so short lists need no padding.
  std::vector<std::string> rows;  // 6 characters a row, up to 8 rows
};

// Built on the first call and kept for the rest of the run. Order does not matter here, because
// large_glyph looks glyphs up by character and font_characters sets the order of the font file.
const std::vector<GlyphDef>& glyph_defs() {
  static const std::vector<GlyphDef> defs = {
      {'A', {"..##..", ".#..#.", "#....#", "#....#", "######", "#....#", "#....#"}},
      {'B', {"#####.", "#....#", "#....#", "#####.", "#....#", "#....#", "#####."}},
      {'C', {".####.", "#....#", "#.....", "#.....", "#.....", "#....#", ".####."}},
      {'D', {"####..", "#...#.", "#....#", "#....#", "#....#", "#...#.", "####.."}},
      {'E', {"######", "#.....", "#.....", "####..", "#.....", "#.....", "######"}},
      {'F', {"######", "#.....", "#.....", "####..", "#.....", "#.....", "#....."}},
      {'G', {".####.", "#....#", "#.....", "#..###", "#....#", "#....#", ".####."}},
      {'H', {"#....#", "#....#", "#....#", "######", "#....#", "#....#", "#....#"}},
      {'I', {".#####", "...#..", "...#..", "...#..", "...#..", "...#..", ".#####"}},
      {'J', {".....#", ".....#", ".....#", ".....#", "#....#", "#....#", ".####."}},
      {'K', {"#....#", "#...#.", "#..#..", "###...", "#..#..", "#...#.", "#....#"}},
      {'L', {"#.....", "#.....", "#.....", "#.....", "#.....", "#.....", "######"}},
      {'M', {"#....#", "##..##", "#.##.#", "#....#", "#....#", "#....#", "#....#"}},
      {'N', {"#....#", "##...#", "#.#..#", "#..#.#", "#...##", "#....#", "#....#"}},
      {'O', {".####.", "#....#", "#....#", "#....#", "#....#", "#....#", ".####."}},
      {'P', {"#####.", "#....#", "#....#", "#####.", "#.....", "#.....", "#....."}},
      {'Q', {".####.", "#....#", "#....#", "#....#", "#..#.#", "#...#.", ".###.#"}},
      {'R', {"#####.", "#....#", "#....#", "#####.", "#..#..", "#...#.", "#....#"}},
      {'S', {".####.", "#....#", "#.....", ".####.", ".....#", "#....#", ".####."}},
      {'T', {"#####.", "..#...", "..#...", "..#...", "..#...", "..#...", "..#..."}},
      {'U', {"#....#", "#....#", "#....#", "#....#", "#....#", "#....#", ".####."}},
      {'V', {"#....#", "#....#", "#....#", "#....#", ".#..#.", ".#..#.", "..##.."}},
      {'W', {"#....#", "#....#", "#....#", "#....#", "#.##.#", "##..##", "#....#"}},
      {'X', {"#....#", "#....#", ".#..#.", "..##..", ".#..#.", "#....#", "#....#"}},
      {'Y', {"#....#", "#....#", ".#..#.", "..##..", "...#..", "...#..", "...#.."}},
      {'Z', {"######", ".....#", "....#.", "..##..", ".#....", "#.....", "######"}},
      {'a', {"......", "......", ".####.", ".....#", ".#####", "#....#", ".#####"}},
      {'b', {"#.....", "#.....", "#####.", "#....#", "#....#", "#....#", "#####."}},
      {'c', {"......", "......", ".####.", "#.....", "#.....", "#.....", ".####."}},
      {'d', {".....#", ".....#", ".#####", "#....#", "#....#", "#....#", ".#####"}},
      {'e', {"......", "......", ".####.", "#....#", "######", "#.....", ".####."}},
      {'f', {"..###.", ".#....", ".#....", "####..", ".#....", ".#....", ".#...."}},
      {'g', {"......", "......", ".#####", "#....#", "#....#", ".#####", ".....#", ".####."}},
      {'h', {"#.....", "#.....", "#####.", "#....#", "#....#", "#....#", "#....#"}},
      {'i', {"...#..", "......", "..##..", "...#..", "...#..", "...#..", "..###."}},
      {'j', {"....#.", "......", "...##.", "....#.", "....#.", "....#.", "#...#.", ".###.."}},
      {'k', {"#.....", "#.....", "#...#.", "#..#..", "###...", "#..#..", "#...#."}},
      {'l', {"..##..", "...#..", "...#..", "...#..", "...#..", "...#..", "..###."}},
      {'m', {"......", "......", "#####.", "#.#.#.", "#.#.#.", "#.#.#.", "#.#.#."}},
      {'n', {"......", "......", "#####.", "#....#", "#....#", "#....#", "#....#"}},
      {'o', {"......", "......", ".####.", "#....#", "#....#", "#....#", ".####."}},
      {'p', {"......", "......", "#####.", "#....#", "#....#", "#####.", "#.....", "#....."}},
      {'q', {"......", "......", ".#####", "#....#", "#....#", ".#####", ".....#", ".....#"}},
      {'r', {"......", "......", "#.###.", "##...#", "#.....", "#.....", "#....."}},
      {'s', {"......", "......", ".#####", "#.....", ".####.", ".....#", "#####."}},
      {'t', {".#....", ".#....", "####..", ".#....", ".#....", ".#..#.", "..##.."}},
      {'u', {"......", "......", "#....#", "#....#", "#....#", "#...##", ".###.#"}},
      {'v', {"......", "......", "#....#", "#....#", ".#..#.", ".#..#.", "..##.."}},
      {'w', {"......", "......", "#....#", "#....#", "#....#", "#.##.#", ".#..#."}},
      {'x', {"......", "......", "#....#", ".#..#.", "..##..", ".#..#.", "#....#"}},
      {'y', {"......", "......", "#....#", "#....#", "#....#", ".#####", ".....#", ".####."}},
      {'z', {"......", "......", "######", "....#.", "..##..", ".#....", "######"}},
      {'0', {".####.", "#...##", "#..#.#", "#.#..#", "##...#", "#....#", ".####."}},
      {'1', {"...#..", "..##..", ".#.#..", "...#..", "...#..", "...#..", ".#####"}},
      {'2', {".####.", "#....#", ".....#", "...##.", ".##...", "#.....", "######"}},
      {'3', {".####.", "#....#", ".....#", "..###.", ".....#", "#....#", ".####."}},
      {'4', {"...##.", "..#.#.", ".#..#.", "#...#.", "######", "....#.", "....#."}},
      {'5', {"######", "#.....", "#####.", ".....#", ".....#", "#....#", ".####."}},
      {'6', {"..###.", ".#....", "#.....", "#####.", "#....#", "#....#", ".####."}},
      {'7', {"######", ".....#", "....#.", "...#..", "..#...", "..#...", "..#..."}},
      {'8', {".####.", "#....#", "#....#", ".####.", "#....#", "#....#", ".####."}},
      {'9', {".####.", "#....#", "#....#", ".#####", ".....#", "....#.", ".###.."}},
      {'!', {"...#..", "...#..", "...#..", "...#..", "...#..", "......", "...#.."}},
      {':', {"......", "..##..", "..##..", "......", "..##..", "..##..", "......"}},
      {'.', {"......", "......", "......", "......", "......", "..##..", "..##.."}},
      {'%', {"##....", "##...#", "....#.", "..##..", ".#....", "#...##", "....##"}},
      {' ', {}},
      // Lettering on the tables only (not in the font file).
      {'-', {"......", "......", "......", "######", "......", "......", "......"}},
      {'\'', {"..##..", "..##..", ".##...", "......", "......", "......", "......"}},
      {'/', {".....#", "....#.", "....#.", "...#..", "..#...", ".#....", "#....."}},
  };
  return defs;
}

// The 5 x 7 digits of the craps number boxes.
const std::vector<std::string>& medium_glyph(char c) {
  // The 1 is three columns wide and the others five, so numbers are set proportionally.
  // glyph_width measures row 0 alone, so the rows of one glyph must have equal length.
  static const std::map<char, std::vector<std::string>> digits = {
      {'0', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
      {'1', {".#.", "##.", ".#.", ".#.", ".#.", ".#.", "###"}},
      {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
      {'3', {".###.", "#...#", "....#", "..##.", "....#", "#...#", ".###."}},
      {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
      {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
      {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
      {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
      {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
      {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
      {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
  };
  // Static because the function returns a reference: a character not in the map yields this empty
  // list, which draws nothing and has width 0.
  static const std::vector<std::string> none;
  auto it = digits.find(c);
  return it == digits.end() ? none : it->second;
}

// The 3 x 5 lettering (a few letters are wider).
const std::vector<std::string>& small_glyph(char c) {
  // M and W take five columns, N four, the space two, and the apostrophe, colon and full stop one;
  // the rest take three. There are no lower-case letters, so text in this face must be given in
  // capitals or its letters vanish.
  static const std::map<char, std::vector<std::string>> g = {
      {'A', {".#.", "#.#", "###", "#.#", "#.#"}},
      {'B', {"##.", "#.#", "##.", "#.#", "##."}},
      {'C', {".##", "#..", "#..", "#..", ".##"}},
      {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
      {'E', {"###", "#..", "##.", "#..", "###"}},
      {'F', {"###", "#..", "##.", "#..", "#.."}},
      {'G', {".##", "#..", "#.#", "#.#", ".##"}},
      {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
      {'I', {"###", ".#.", ".#.", ".#.", "###"}},
      {'J', {"..#", "..#", "..#", "#.#", ".#."}},
      {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}},
      {'L', {"#..", "#..", "#..", "#..", "###"}},
      {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#"}},
      {'N', {"#..#", "##.#", "#.##", "#..#", "#..#"}},
      {'O', {".#.", "#.#", "#.#", "#.#", ".#."}},
      {'P', {"##.", "#.#", "##.", "#..", "#.."}},
      {'Q', {".#.", "#.#", "#.#", "##.", ".##"}},
      {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
      {'S', {".##", "#..", ".#.", "..#", "##."}},
      {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
      {'U', {"#.#", "#.#", "#.#", "#.#", "###"}},
      {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
      {'W', {"#...#", "#...#", "#.#.#", "##.##", "#...#"}},
      {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
      {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}},
      {'Z', {"###", "..#", ".#.", "#..", "###"}},
      {'0', {"###", "#.#", "#.#", "#.#", "###"}},
      {'1', {".#.", "##.", ".#.", ".#.", "###"}},
      {'2', {"##.", "..#", ".#.", "#..", "###"}},
      {'3', {"##.", "..#", ".#.", "..#", "##."}},
      {'4', {"#.#", "#.#", "###", "..#", "..#"}},
      {'5', {"###", "#..", "##.", "..#", "##."}},
      {'6', {".##", "#..", "###", "#.#", "###"}},
      {'7', {"###", "..#", ".#.", ".#.", ".#."}},
      {'8', {"###", "#.#", "###", "#.#", "###"}},
      {'9', {"###", "#.#", "###", "..#", "##."}},
      {'-', {"...", "...", "###", "...", "..."}},
      {'\'', {"#", "#", ".", ".", "."}},
      {':', {".", "#", ".", "#", "."}},
      {'.', {".", ".", ".", ".", "#"}},
      {'/', {"..#", "..#", ".#.", "#..", "#.."}},
      {' ', {"..", "..", "..", "..", ".."}},
  };
  static const std::vector<std::string> none;
  auto it = g.find(c);
  return it == g.end() ? none : it->second;
}

// Picks the font for text and glyph_width together, so that drawing and measuring use the same
// pictures. A face value outside the enum falls through to the small font, as it does in
// text_height.
const std::vector<std::string>& glyph_rows(Face f, char c) {
  switch (f) {
    case Face::kLarge:
      return large_glyph(c);
    case Face::kMedium:
      return medium_glyph(c);
    case Face::kSmall:
    default:
      return small_glyph(c);
  }
}

int glyph_width(Face f, char c) {
  // Fixed instead of measured because the large space has no rows: measured like the other faces
  // it would get width 0, and words would run together.
  if (f == Face::kLarge) return 6;
  const auto& rows = glyph_rows(f, c);
  return rows.empty() ? 0 : static_cast<int>(rows[0].size());
}

// Calls plot(k, r) for every '#' of a picture given as rows of text, k the column and r the
// row: the one painter of glyphs and small pictures drawn as text.
template <class Plot>
void each_set_cell(const std::vector<std::string>& rows, Plot plot) {
  // Cells other than '#' are skipped rather than cleared, so whatever lies beneath a glyph shows
  // through.
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t k = 0; k < rows[r].size(); ++k) {
      if (rows[r][k] == '#') plot(static_cast<int>(k), static_cast<int>(r));
    }
  }
}

}  // namespace

// Only records the choice; it neither changes the video mode nor recolours what is drawn. Call it
// before taking any role colour, and with the same ega value as begin_picture, since the two are
// not checked against each other: EGA numbers run up to 15, CGA numbers up to 3.
void set_palette_mapping(Game game, bool ega) {
  g_game = game;
  g_ega = ega;
}

bool ega_mapping() {
  return g_ega;
}

// The role indexes the row directly without a range check, so it must be below kRoleCount. For
// example, the line colour is 15 in both EGA rows and 3 in both CGA rows.
int colour_of(Role r) {
  if (!g_ega) return g_game == Game::kCraps ? kCgaCraps[r] : kCgaRoulette[r];
  return g_game == Game::kRoulette ? kEgaRoulette[r] : kEgaCraps[r];
}

// The number is fixed at this moment: an Ink kept across a set_palette_mapping call still holds
// the old table's colour.
Ink ink(Role r) {
  return Ink{colour_of(r)};
}

// A filled rectangle whose two corners are the same point; corners are inclusive, so that is
// exactly one pixel.
void pixel(int x, int y, Ink c) {
  set_ink(c);
  draw_rectangle(FILL, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x),
                 static_cast<int16_t>(y));
}

// Both corners are inclusive: 0, 0, 63, 63 covers 64 by 64 pixels. The corners are passed on in
// the order given; hline and vline sort theirs first. Coordinates are narrowed to 16 bits and must
// fit.
void fill_rect(int x1, int y1, int x2, int y2, Ink c) {
  set_ink(c);
  draw_rectangle(FILL, static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                 static_cast<int16_t>(y2));
}

void frame_rect(int x1, int y1, int x2, int y2, Ink c) {
  set_ink(c);
  draw_rectangle(BORDER, static_cast<int16_t>(x1), static_cast<int16_t>(y1),
                 static_cast<int16_t>(x2), static_cast<int16_t>(y2));
}

// move_to sets the starting point that line_to draws from, so nothing that moves the graphics
// position may come between them.
void line(int x1, int y1, int x2, int y2, Ink c) {
  set_ink(c);
  move_to(static_cast<int16_t>(x1), static_cast<int16_t>(y1));
  line_to(static_cast<int16_t>(x2), static_cast<int16_t>(y2));
}

// Takes its ends in either order and includes both. Callers for whom reversed ends mean an empty
// run must test for that themselves, as fill_polygon does.
void hline(int x1, int x2, int y, Ink c) {
  fill_rect(std::min(x1, x2), y, std::max(x1, x2), y, c);
}

void vline(int x, int y1, int y2, Ink c) {
  fill_rect(x, std::min(y1, y2), x, std::max(y1, y2), c);
}

// Asks shade for a colour number at each pixel, both corners included, and joins equal neighbours
// into one hline. A negative number leaves the pixel as it is. If shade gives 4, 4, -1, 7 for x =
// 10 to 13, the row is drawn as 10 to 11 in colour 4 and 13 in colour 7, with 12 untouched.
void paint(int x1, int y1, int x2, int y2, const std::function<int(int, int)>& shade) {
  for (int y = y1; y <= y2; ++y) {
    int run_start = x1;
    int run_colour = -1;
    // Runs one step past x2 so that the last run is closed and drawn inside the loop.
    for (int x = x1; x <= x2 + 1; ++x) {
      // Beyond the right edge shade is not called; -2 stands in as a value no drawable colour
      // equals, which forces the change that ends the run.
      const int c = x <= x2 ? shade(x, y) : -2;
      if (c != run_colour) {
        if (run_colour >= 0) hline(run_start, x - 1, y, raw(run_colour));
        run_colour = c;
        run_start = x;
      }
    }
  }
}

// Scan-line fill by the even-odd rule: for each pixel row it finds where the outline crosses the
// row's centre, sorts the crossings and fills between each pair. The outline closes itself, so the
// first point need not be repeated. A square from 0,0 to 4,4 fills pixels 0 to 3 in rows 0 to 3.
void fill_polygon(const std::vector<std::pair<double, double>>& pts, Ink c) {
  if (pts.size() < 3) return;
  double ymin = pts[0].second, ymax = pts[0].second;
  for (const auto& p : pts) {
    ymin = std::min(ymin, p.second);
    ymax = std::max(ymax, p.second);
  }
  // Rounding outwards may add a row the shape does not reach; such a row finds no crossings and
  // draws nothing.
  for (int y = static_cast<int>(std::floor(ymin)); y <= static_cast<int>(std::ceil(ymax)); ++y) {
    const double sy = y + 0.5;
    std::vector<double> xs;
    for (size_t i = 0; i < pts.size(); ++i) {
      const auto& a = pts[i];
      const auto& b = pts[(i + 1) % pts.size()];
      // One end counts when it lies on the scan line and the other does not, so a corner exactly
      // on the line is not counted twice where the outline passes through it. Level edges never
      // match, which also keeps the division below from dividing by zero.
      if ((a.second <= sy && b.second > sy) || (b.second <= sy && a.second > sy)) {
        xs.push_back(a.first + (sy - a.second) * (b.first - a.first) / (b.second - a.second));
      }
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      // A pixel is filled when its centre lies between the crossings, ends included. Crossings at
      // 2.3 and 5.6 give ceil(1.8) = 2 and floor(5.1) = 5, so pixels 2 to 5.
      const int xa = static_cast<int>(std::ceil(xs[i] - 0.5));
      const int xb = static_cast<int>(std::floor(xs[i + 1] - 0.5));
      // A sliver that contains no pixel centre gives reversed ends: 2.6 and 3.4 yield xa = 3 and
      // xb = 2. Without this test hline would swap them and draw two pixels.
      if (xb >= xa) hline(xa, xb, y, c);
    }
  }
}

// x and y are the top left of the picture. For the font file the caller adds 1 to x, which puts
// the six glyph columns in cells 1 to 6 of the 8-wide cell.
void bitmap(int x, int y, const std::vector<std::string>& rows, Ink c) {
  each_set_cell(rows, [&](int k, int r) { pixel(x + k, y + r, c); });
}

const std::vector<std::string>& large_glyph(char c) {
  // Filled once, on the first call, from glyph_defs. The space and an unknown character both come
  // back as an empty list, so a caller cannot tell them apart by the rows.
  static std::map<char, std::vector<std::string>> by_char = [] {
    std::map<char, std::vector<std::string>> m;
    for (const auto& d : glyph_defs()) m[d.c] = d.rows;
    return m;
  }();
  static const std::vector<std::string> none;
  auto it = by_char.find(c);
  return it == by_char.end() ? none : it->second;
}

// The order is the order of the glyphs in TEXTPART, where build_textpart allows for 67 of them:
// 2,412 bytes at 36 each for EGA and 1,340 at 20 each for CGA. B, at index 1, thus starts 36 bytes
// into the EGA font. Moving a character shifts its picture, and one added at the end would be cut
// off.
const std::string& font_characters() {
  static const std::string chars =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!:.% ";
  return chars;
}

// Seven for the large face although g, j, p, q and y reach into an eighth row; leave a spare row
// below text that contains them.
int text_height(Face f) {
  switch (f) {
    case Face::kLarge:
      return 7;
    case Face::kMedium:
      return 7;
    case Face::kSmall:
    default:
      return 5;
  }
}

// One blank column goes between characters and none after the last. In the medium face "10" is 3 +
// 1 + 5 = 9 wide; an empty string is 0.
int text_width(Face f, const std::string& s) {
  int w = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    w += glyph_width(f, s[i]);
    if (i + 1 < s.size()) w += 1;
  }
  return w;
}

// x and y are the top left of the finished block in both directions. The pen advances by the same
// widths and gaps that text_width adds up, and the two must stay in step or centred and vertical
// text will be misplaced.
void text(Face f, int x, int y, const std::string& s, Ink c, bool vertical) {
  int pen = 0;
  for (char ch : s) {
    each_set_cell(glyph_rows(f, ch), [&](int k, int gy) {
      const int gx = pen + k;
      if (vertical) {
        // Read from bottom to top: the text's x runs up the screen.
        const int len = text_width(f, s);
        // Turns the text a quarter anticlockwise: the glyph's rows become screen columns. With a
        // length of 9, text column 0 lands on y + 8 and column 8 on y.
        pixel(x + gy, y + (len - 1 - gx), c);
      } else {
        pixel(x + gx, y + gy, c);
      }
    });
    // A character the face lacks still moves the pen by the one-column gap, except in the large
    // face, where it takes a full six columns and the gap.
    pen += glyph_width(f, ch) + 1;
  }
}

// The half width is rounded down: a 9-wide text centred on 50 covers 46 to 54, while a 6-wide one
// covers 47 to 52 and so sits half a pixel to the left.
void text_centred(Face f, int cx, int y, const std::string& s, Ink c) {
  text(f, cx - text_width(f, s) / 2, y, s, c);
}

}  // namespace baize::art
