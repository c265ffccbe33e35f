// SPDX-License-Identifier: MIT
// The demonstration screen: a small casino table drawn with the graphics layer alone. A wooden
// rail with marquee bulbs that chase (two palette entries exchanged from the timer tick), a
// roulette wheel of lines and flood fills with a ball running round its track, a pair of dice,
// and a chip that bounces over the felt, moved with captured pictures and a save-under. Any key
// clicks and rolls the dice; Ctrl+Q leaves.
#include "demo/demo_screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "machine/bios_font.h"
#include "machine/machine.h"
#include "machine/scope_exit.h"
#include "machine/video.h"
#include "presentation/graphics.h"
#include "presentation/keys.h"
#include "presentation/sound.h"

namespace baize {

namespace {

constexpr int16_t kBulbA = 1, kBulbB = 11;  // EGA entries the tick hook exchanges
constexpr int kBulbTicks = 4;               // ticks between two exchanges
// Without a key for this long the picture comes to rest (a window left alone, a recorded run
// that waits for the program to settle); the next key wakes it.
constexpr int32_t kRestAfterSeconds = 60;

// The colour numbers of each part of the picture in the two video kinds.
struct Scheme {
  int16_t rail, rail_edge, felt, felt_line, gold, pocket_red, pocket_black, pocket_zero, wood, ball,
      ball_shade, title, title_light, title_shadow, panel_text, panel_hot, panel_dim, chip,
      chip_stripe, die, die_edge, pip, bulb_a, bulb_b;
};

constexpr Scheme kEgaScheme = {6,  0, 2,  10, 14, 4, 0,  2,  6, 15, 7,      14,
                               15, 0, 15, 14, 10, 4, 15, 15, 7, 0,  kBulbA, kBulbB};
constexpr Scheme kCgaScheme = {2, 0, 1, 3, 3, 2, 0, 1, 2, 3, 3, 3,
                               3, 0, 3, 3, 1, 2, 3, 3, 0, 0, 3, 1};

// The palette of the picture: the BIOS colours, except that the two bulb entries start with the
// values that the palette shadow holds for them, so the first exchange already shows.
constexpr RGBColor kDemoPalette[16] = {0x000000, 0x15153F, 0x002A00, 0x2A2A00, 0x00002A, 0x2A002A,
                                       0x002A2A, 0x2A2A2A, 0x151515, 0x3F1515, 0x153F15, 0x153F3F,
                                       0x15153F, 0x3F153F, 0x153F3F, 0x3F3F3F};

// Pixels of the 320 x 200 modes are shown 1.2 times taller than wide: round things are drawn
// with their vertical radii shortened by that much.
constexpr double kAspect = 5.0 / 6.0;

// The wheel.
constexpr int kWheelX = 68, kWheelY = 108;
constexpr double kOuterR = 50, kRimR = 48, kTrackR = 39, kPocketR = 28, kBallOrbitR = 43.5;
constexpr int kPockets = 38;

// The pictures that move, the zone the chip bounces in, the dice and the chip stacks.
constexpr int kChipW = 16, kChipH = 14, kBallW = 6, kBallH = 5;
constexpr int kZoneLeft = 126, kZoneTop = 62, kZoneRight = 302, kZoneBottom = 152;
constexpr int kDieW = 23, kDieH = 19;
constexpr int kDie1X = 150, kDie1Y = 76, kDie2X = 184, kDie2Y = 88;

// A picture moved over the table, with its mask and the screen under it.
struct Sprite {
  int w = 0, h = 0;
  std::vector<uint8_t> picture, mask, under;
  int x = 0, y = 0;
  bool shown = false;
};

// Everything the screen changes while it runs; each run starts from a fresh record.
struct DemoState {
  const Scheme* scheme = &kEgaScheme;
  TickHandler previous_hook = nullptr;
  uint16_t ticks = 0;    // written by the tick hook only
  bool resting = false;  // the picture holds still until the next key
  uint32_t dice_state = 1;
  Sprite chip, ball;
  double ball_angle = 0;
  int chip_dx = 3, chip_dy = 2;
};
DemoState demo;

void demo_tick_hook() {
  ++demo.ticks;
  if (!demo.resting && graphics.video_kind == VIDEO_EGA && demo.ticks % kBulbTicks == 0) {
    swap_palette_entries(kBulbA, kBulbB);
  }
  if (demo.previous_hook) demo.previous_hook();
}

// Puts the tick hook in place; the action returned puts it and the palette shadow back however
// the screen is left.
auto install_demo_hook() {
  demo.previous_hook = machine().timer.user_vector();
  machine().timer.set_user_vector(&demo_tick_hook);
  return ScopeExit([shadow = graphics.palette_shadow] {
    machine().timer.set_user_vector(demo.previous_hook);
    demo.previous_hook = nullptr;
    graphics.palette_shadow = shadow;
  });
}

int16_t i16(int v) {
  return static_cast<int16_t>(v);
}
int16_t i16(double v) {
  return static_cast<int16_t>(std::lround(v));
}

void fill(int16_t colour, int x1, int y1, int x2, int y2) {
  set_color(colour);
  draw_rectangle(FILL, i16(x1), i16(y1), i16(x2), i16(y2));
}

void frame(int16_t colour, int x1, int y1, int x2, int y2) {
  set_color(colour);
  draw_rectangle(BORDER, i16(x1), i16(y1), i16(x2), i16(y2));
}

// A filled ellipse of radii rx and ry around (cx, cy), which may lie between pixels.
void oval(int16_t colour, double cx, double cy, double rx, double ry) {
  set_color(colour);
  for (int y = static_cast<int>(std::ceil(cy - ry)); y <= static_cast<int>(std::floor(cy + ry));
       ++y) {
    const double t = (y - cy) / ry;
    const double half = rx * std::sqrt(std::max(0.0, 1.0 - t * t));
    const int x1 = static_cast<int>(std::ceil(cx - half));
    const int x2 = static_cast<int>(std::floor(cx + half));
    if (x1 <= x2) draw_rectangle(FILL, i16(x1), i16(y), i16(x2), i16(y));
  }
}

// A disc that looks round on the screen.
void disc(int16_t colour, double cx, double cy, double r) {
  oval(colour, cx, cy, r, r * kAspect);
}

double angle_of(double k, int n) {
  return 2.0 * std::numbers::pi * k / n - std::numbers::pi / 2;
}

struct Point {
  int16_t x, y;
};

// The point at radius r and angle a of a round shape centred on (cx, cy).
Point round_point(double cx, double cy, double r, double a) {
  return {i16(cx + r * std::cos(a)), i16(cy + r * kAspect * std::sin(a))};
}

// A round outline as a closed polygon of n sides, its first corner straight above the centre.
void ring(int16_t colour, double cx, double cy, double r, int n) {
  set_color(colour);
  const Point p0 = round_point(cx, cy, r, angle_of(0, n));
  move_to(p0.x, p0.y);
  for (int k = 1; k <= n; ++k) {
    const Point p = round_point(cx, cy, r, angle_of(k, n));
    line_to(p.x, p.y);
  }
}

// ---- Pictures moved over the table ----

// Captures a picture drawn at the top left of the screen by `draw`, and its mask: colour 0
// where the picture is, the highest colour elsewhere, so that AND with the mask then OR with
// the picture draws it over anything.
template <typename Draw, typename Shape>
void capture_sprite(Sprite& s, int w, int h, Draw draw, Shape shape) {
  s.w = w;
  s.h = h;
  const size_t size = static_cast<size_t>(image_size(0, 0, i16(w - 1), i16(h - 1)));
  s.picture.assign(size, 0);
  s.mask.assign(size, 0);
  s.under.assign(size, 0);
  clear_screen();
  draw();
  get_image(0, 0, i16(w - 1), i16(h - 1), s.picture);
  fill(15, 0, 0, w - 1, h - 1);
  shape();
  get_image(0, 0, i16(w - 1), i16(h - 1), s.mask);
  clear_screen();
}

void show_sprite(Sprite& s, int x, int y) {
  s.x = x;
  s.y = y;
  get_image(i16(x), i16(y), i16(x + s.w - 1), i16(y + s.h - 1), s.under);
  put_image(i16(x), i16(y), s.mask, PUT_AND);
  put_image(i16(x), i16(y), s.picture, PUT_OR);
  s.shown = true;
}

void hide_sprite(Sprite& s) {
  if (!s.shown) return;
  put_image(i16(s.x), i16(s.y), s.under, PUT_PSET);
  s.shown = false;
}

// A casino chip seen from above, in a box of kChipW x kChipH from (x, y): a dark edge, the
// face, six edge marks and an inner ring.
void draw_chip(int x, int y, int16_t face, int16_t marks) {
  const double cx = x + (kChipW - 1) / 2.0, cy = y + (kChipH - 1) / 2.0;
  const double rx = kChipW / 2.0 - 0.1, ry = kChipH / 2.0 - 0.1;
  oval(demo.scheme->title_shadow, cx, cy, rx, ry);
  oval(face, cx, cy, rx - 1, ry - 1);
  for (int k = 0; k < 6; ++k) {
    const double a = angle_of(k + 0.5, 6);
    oval(marks, cx + (rx - 2.2) * std::cos(a), cy + (ry - 2.0) * std::sin(a), 1.2, 1.0);
  }
  set_color(marks);
  ring(marks, cx, cy, 3.8, 16);
}

void chip_shape(int x, int y) {
  oval(0, x + (kChipW - 1) / 2.0, y + (kChipH - 1) / 2.0, kChipW / 2.0 - 0.1, kChipH / 2.0 - 0.1);
}

void make_sprites() {
  const Scheme& c = *demo.scheme;
  capture_sprite(
      demo.chip, kChipW, kChipH, [&] { draw_chip(0, 0, c.chip, c.chip_stripe); },
      [&] { chip_shape(0, 0); });
  const double bx = (kBallW - 1) / 2.0, by = (kBallH - 1) / 2.0;
  capture_sprite(
      demo.ball, kBallW, kBallH,
      [&] {
        oval(c.ball_shade, bx, by, 2.9, 2.4);
        oval(c.ball, bx - 0.5, by - 0.5, 2.0, 1.6);
      },
      [&] { oval(0, bx, by, 2.9, 2.4); });
}

// ---- The table ----

void draw_bulbs(bool swapped) {
  const Scheme& c = *demo.scheme;
  int n = 0;
  auto bulb = [&](int x, int y) {
    const bool a = (n++ % 2 == 0) != swapped;
    fill(a ? c.bulb_a : c.bulb_b, x - 1, y - 1, x + 1, y + 1);
  };
  for (int x = 8; x <= 311; x += 9) bulb(x, 4);
  for (int y = 13; y <= 186; y += 9) bulb(315, y);
  for (int x = 311; x >= 8; x -= 9) bulb(x, 195);
  for (int y = 186; y >= 13; y -= 9) bulb(4, y);
}

void draw_table() {
  const Scheme& c = *demo.scheme;
  fill(c.rail, 0, 0, 319, 199);
  frame(c.rail_edge, 0, 0, 319, 199);
  frame(c.rail_edge, 9, 9, 310, 190);
  fill(c.felt, 10, 10, 309, 189);
  draw_bulbs(false);
}

// The title in the character font, three times its size, with a shadow and a lit top edge.
void draw_title(const char* text, int x0, int y0) {
  const Scheme& c = *demo.scheme;
  constexpr int kScale = 3;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; text[i]; ++i) {
      const auto ch = static_cast<uint8_t>(text[i]);
      for (int r = 0; r < 8; ++r) {
        for (int b = 0; b < 8; ++b) {
          if (!font_bit(ch, r, b)) continue;
          const int x = x0 + (i * 8 + b) * kScale, y = y0 + r * kScale;
          if (pass == 0) {
            fill(c.title_shadow, x + 2, y + 2, x + kScale + 1, y + kScale + 1);
          } else {
            fill(c.title, x, y, x + kScale - 1, y + kScale - 1);
            const bool lit_above = r > 0 && font_bit(ch, r - 1, b);
            if (!lit_above) fill(c.title_light, x, y, x + kScale - 1, y);
          }
        }
      }
    }
  }
}

// A black sign with a gold edge around text cells (rows and columns 1-based).
void draw_sign(int row1, int col1, int row2, int col2) {
  const Scheme& c = *demo.scheme;
  const int x1 = (col1 - 1) * 8 - 3, y1 = (row1 - 1) * 8 - 3;
  const int x2 = col2 * 8 + 2, y2 = row2 * 8 + 2;
  fill(0, x1, y1, x2, y2);
  frame(c.gold, x1, y1, x2, y2);
  frame(c.title_shadow, x1 - 1, y1 - 1, x2 + 1, y2 + 1);
}

void text_at(int row, int col, int16_t colour, const char* s) {
  set_text_position(i16(row), i16(col));
  set_text_color(colour);
  out_text(s);
}

void fill_at(int16_t colour, double r, double a) {
  const Point p = round_point(kWheelX, kWheelY, r, a);
  set_color(colour);
  flood_fill(p.x, p.y, demo.scheme->gold);
}

void draw_wheel() {
  const Scheme& c = *demo.scheme;
  // Outlines in gold: the edge of the bowl, the rim, the edge of the track, the inner edge of
  // the pockets and the walls between them; then each region is flood-filled inside its edges.
  ring(c.gold, kWheelX, kWheelY, kOuterR, 2 * kPockets);
  ring(c.gold, kWheelX, kWheelY, kRimR, 2 * kPockets);
  ring(c.gold, kWheelX, kWheelY, kTrackR, kPockets);
  ring(c.gold, kWheelX, kWheelY, kPocketR, kPockets);
  set_color(c.gold);
  for (int k = 0; k < kPockets; ++k) {
    const Point inner = round_point(kWheelX, kWheelY, kPocketR, angle_of(k, kPockets));
    const Point outer = round_point(kWheelX, kWheelY, kTrackR, angle_of(k, kPockets));
    move_to(inner.x, inner.y);
    line_to(outer.x, outer.y);
  }
  fill_at(c.wood, (kOuterR + kRimR) / 2, angle_of(0, 4));  // the bowl's edge
  fill_at(c.wood, (kOuterR + kRimR) / 2, angle_of(1, 4));
  fill_at(c.wood, (kRimR + kTrackR) / 2, angle_of(0, 4));  // the ball track
  for (int k = 0; k < kPockets; ++k) {
    // The two green pockets face each other, the rest alternate red and black.
    const bool zero = k == 0 || k == kPockets / 2;
    fill_at(zero ? c.pocket_zero : (k % 2 ? c.pocket_red : c.pocket_black),
            (kPocketR + kTrackR) / 2, angle_of(k + 0.5, kPockets));
  }
  fill_at(c.wood, kPocketR / 2, angle_of(0.5, 4));  // the cone
  // The turret: a cross of gold arms with knobs.
  set_color(c.gold);
  for (const int d : {-1, 0, 1}) {
    move_to(i16(kWheelX - 16), i16(kWheelY + d));
    line_to(i16(kWheelX + 16), i16(kWheelY + d));
    move_to(i16(kWheelX + d), i16(kWheelY - 13));
    line_to(i16(kWheelX + d), i16(kWheelY + 13));
  }
  for (const auto& [dx, dy] : {std::pair{-16, 0}, {16, 0}, {0, -13}, {0, 13}}) {
    disc(c.gold, kWheelX + dx, kWheelY + dy, 2.2);
  }
  disc(c.gold, kWheelX, kWheelY, 5);
  disc(c.title_light, kWheelX - 1.5, kWheelY - 1, 1.6);
}

void draw_die(int x, int y, int face) {
  const Scheme& c = *demo.scheme;
  const int r = x + kDieW - 1, b = y + kDieH - 1;
  fill(c.title_shadow, x + 2, y + 2, r + 2, b + 2);  // the shadow on the felt
  fill(c.die, x, y, r, b);
  frame(c.die_edge, x, y, r, b);
  set_color(c.felt);  // round the corners
  for (const auto& [px, py] : {std::pair{x, y}, {r, y}, {x, b}}) {
    draw_rectangle(FILL, i16(px), i16(py), i16(px), i16(py));
  }
  static constexpr int kPipX[3] = {6, 11, 16}, kPipY[3] = {5, 9, 13};
  // Which of the nine pip places each face uses, row by row.
  static constexpr uint16_t kFaces[7] = {0, 0x010, 0x101, 0x111, 0x145, 0x155, 0x16D};
  for (int i = 0; i < 9; ++i) {
    if (!(kFaces[face] & (1 << i))) continue;
    const int px = x + kPipX[i % 3], py = y + kPipY[i / 3];
    fill(c.pip, px - 1, py - 1, px + 1, py + 1);
  }
}

int draw_face() {
  demo.dice_state = demo.dice_state * 214013u + 2531011u;
  return static_cast<int>((demo.dice_state >> 16) % 6) + 1;
}

void roll_dice() {
  draw_die(kDie1X, kDie1Y, draw_face());
  draw_die(kDie2X, kDie2Y, draw_face());
}

// Stacks of chips at the right: bottom chip first, each one a little higher.
void draw_stacks() {
  struct Stack {
    int x, y, count;
    int16_t ega_face, ega_marks, cga_face, cga_marks;
  };
  // Listed from the back (top of the screen) to the front.
  static constexpr Stack kStacks[] = {{262, 96, 2, 15, 4, 3, 2},
                                      {272, 118, 7, 4, 15, 2, 3},
                                      {232, 122, 5, 9, 15, 1, 3},
                                      {252, 128, 3, 0, 14, 0, 3}};
  for (const Stack& s : kStacks) {
    for (int i = 0; i < s.count; ++i) {
      const bool ega = graphics.video_kind == VIDEO_EGA;
      draw_chip(s.x, s.y - 3 * i, ega ? s.ega_face : s.cga_face, ega ? s.ega_marks : s.cga_marks);
    }
  }
}

void show_clock(int32_t seconds) {
  char s[16];
  std::snprintf(s, sizeof s, "%02d:%02d", static_cast<int>(seconds / 60 % 100),
                static_cast<int>(seconds % 60));
  text_at(21, 33, demo.scheme->panel_hot, s);
}

void show_key(uint16_t code) {
  char s[24];
  const unsigned ch = code & 0xFF;
  if (ch >= 32 && ch < 127) {
    std::snprintf(s, sizeof s, "%04X '%c' ", code, static_cast<char>(ch));
  } else {
    std::snprintf(s, sizeof s, "%04X     ", code);
  }
  text_at(23, 14, demo.scheme->panel_hot, s);
}

void draw_screen() {
  const Scheme& c = *demo.scheme;
  draw_table();
  draw_title("BAIZE", 102, 16);
  draw_sign(7, 11, 7, 30);
  text_at(7, 11, c.panel_hot, "\x04 Roulette & Craps \x06");
  draw_wheel();
  roll_dice();
  draw_stacks();
  draw_sign(21, 4, 23, 37);
  text_at(21, 4, c.panel_text,
          graphics.video_kind == VIDEO_EGA ? "EGA 320x200, 16 colours" : "CGA 320x200, 4 colours");
  text_at(22, 4, c.panel_dim, "Any key: click+roll  Ctrl+Q: leave");
  text_at(23, 4, c.panel_text, "Last key:");
  text_at(23, 14, c.panel_dim, "----");
  show_clock(0);
}

// ---- Animation, one step a tick ----

Point ball_place() {
  const Point p = round_point(kWheelX, kWheelY, kBallOrbitR, demo.ball_angle);
  return {i16(p.x - (kBallW - 1) / 2), i16(p.y - (kBallH - 1) / 2)};
}

void step_animation() {
  hide_sprite(demo.ball);
  demo.ball_angle -= 0.15;
  if (demo.ball_angle < -std::numbers::pi) demo.ball_angle += 2 * std::numbers::pi;
  const Point b = ball_place();
  show_sprite(demo.ball, b.x, b.y);

  int x = demo.chip.x + demo.chip_dx, y = demo.chip.y + demo.chip_dy;
  if (x < kZoneLeft || x + kChipW - 1 > kZoneRight) {
    demo.chip_dx = -demo.chip_dx;
    x = demo.chip.x + demo.chip_dx;
  }
  if (y < kZoneTop || y + kChipH - 1 > kZoneBottom) {
    demo.chip_dy = -demo.chip_dy;
    y = demo.chip.y + demo.chip_dy;
  }
  hide_sprite(demo.chip);
  show_sprite(demo.chip, x, y);
}

}  // namespace

int demo_screen_main(const std::vector<std::string>& args) {
  demo = DemoState{};
  const bool cga = args.size() >= 3 && !args[2].empty() && (args[2][0] == 'c' || args[2][0] == 'C');
  demo.scheme = cga ? &kCgaScheme : &kEgaScheme;
  set_video_mode(graphics_mode(cga ? VIDEO_CGA : VIDEO_EGA));
  if (!cga) remap_all_palette(kDemoPalette);

  start_elapsed_clock();
  {
    const DosTime t = machine().dos.time_of_day();
    demo.dice_state =
        static_cast<uint32_t>(((t.hours * 60 + t.minutes) * 60 + t.seconds) * 100 + t.hundredths);
  }
  make_sprites();
  draw_screen();
  demo.ball_angle = -std::numbers::pi / 2;
  demo.chip_dx = 3;
  demo.chip_dy = 2;
  const Point b = ball_place();
  show_sprite(demo.ball, b.x, b.y);
  show_sprite(demo.chip, 140, 124);

  bool leave = false;
  {
    const auto hook = install_demo_hook();
    uint16_t seen = demo.ticks;
    bool bulbs_swapped = false;
    int32_t shown_seconds = 0;
    int32_t last_key_seconds = 0;
    demo.resting = false;
    Machine& m = machine();
    while (!m.quit_requested()) {
      m.sync(PumpReason::kInputPoll);
      const int32_t seconds = elapsed_ms() / 1000;
      uint16_t code = 0;
      while (m.keyboard.peek(code)) {
        m.keyboard.pop(code);
        if (code == KEY_CTRL_Q) {
          leave = true;
          break;
        }
        last_key_seconds = seconds;
        demo.resting = false;
        show_key(code);
        hide_sprite(demo.chip);
        roll_dice();
        show_sprite(demo.chip, demo.chip.x, demo.chip.y);
        beep();
      }
      if (leave) break;
      if (seconds - last_key_seconds >= kRestAfterSeconds) demo.resting = true;

      // One step for each tick since the last pass, a few at most after a long pause.
      const uint16_t now = demo.ticks;
      int steps = static_cast<uint16_t>(now - seen);
      seen = now;
      if (demo.resting) continue;
      if (steps > 3) steps = 3;
      for (int i = 0; i < steps; ++i) step_animation();
      if (graphics.video_kind == VIDEO_CGA && (now / kBulbTicks % 2 == 1) != bulbs_swapped) {
        bulbs_swapped = !bulbs_swapped;
        draw_bulbs(bulbs_swapped);
      }
      if (seconds != shown_seconds) {
        shown_seconds = seconds;
        show_clock(seconds);
      }
    }
  }

  // Ctrl+Q goes back to text mode. A closed window (or the end of a recorded run) leaves the
  // picture as it stands, so that a screenshot taken at the end shows it.
  if (leave) set_video_mode(kModeText80);
  return 0;
}

}  // namespace baize
