// SPDX-License-Identifier: MIT
#include "dataset/wheel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "dataset/canvas.h"

namespace baize::art {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kPockets = 38;
constexpr int kTop = 62, kBottom = 173;
constexpr double kWallHeight = 20;

// The pockets in wheel order, starting at 0: 'G' green, 'R' red, 'B' black.
const char* pocket_colours() {
  static const char* order = "GBRBRBRBRBRBRBRBRBRGRBRBRBRBRBRBRBRBRB";
  return order;
}

struct Inks {
  int felt, shadow, rim, rim_dark, gold, track, bowl, bowl_dark, rotor, cone, cone_light, metal,
      white, red, black, green;
};

Inks inks(bool swapped) {
  Inks k{};
  if (ega_mapping()) {
    k = {0, 4, 3, 4, 9, 4, 7, 4, 3, 3, 9, 7, 15, 14, 2, 0};
  } else {
    // The cloth round the wheel is black, as on the CGA table.
    k = {0, 0, 2, 0, 3, 0, 1, 0, 2, 2, 3, 3, 3, 2, 0, 1};
  }
  if (swapped) std::swap(k.red, k.black);
  return k;
}

// The pockets' numbers in wheel order, starting at the front (the same order as the colours).
const char* const kPocketNumbers[kPockets] = {
    "0",  "28", "9",  "26", "30", "11", "7",  "20", "32", "17", "5",  "22", "34",
    "15", "3",  "24", "36", "13", "1",  "00", "27", "10", "25", "29", "12", "8",
    "19", "31", "18", "6",  "21", "33", "16", "4",  "23", "35", "14", "2"};

constexpr double kPocketWidth = 2 * kPi / kPockets;

// The pockets' digits, 3 x 5.
constexpr int kDigitRows = 5;
const char* const kWheelDigits[10][kDigitRows] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
    {"##.", "..#", ".#.", "#..", "###"}, {"##.", "..#", ".#.", "..#", "##."},
    {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "##.", "..#", "##."},
    {".##", "#..", "###", "#.#", "###"}, {"###", "..#", ".#.", ".#.", ".#."},
    {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "##."}};

// Where (x, y) lies on the wheel's top surface: its radius and angle (0 to the right, the front
// at a quarter turn).
void polar(double x, double y, double& r, double& theta) {
  const double dx = x - kWheelCx;
  const double dy = (y - kWheelCy) / kWheelTilt;
  r = std::sqrt(dx * dx + dy * dy);
  theta = std::atan2(dy, dx);
}

// The pocket at radius r and angle theta of the top surface: its index in wheel order, or -1
// on a fret or off the pockets.
int pocket_at(double r, double theta) {
  if (r > kPocketOuter || r <= kPocketInner) return -1;
  const double a = std::fmod(theta - kPi / 2 + kPocketWidth / 2 + 4 * kPi, 2 * kPi);
  const int index = static_cast<int>(a / kPocketWidth) % kPockets;
  const double into = a - index * kPocketWidth;
  if (std::min(into, kPocketWidth - into) * r < 0.6) return -1;
  return index;
}

// The colour of the wheel's top surface at (x, y), or -1 off the wheel.
int top_surface(double x, double y, const Inks& k) {
  double r, theta;
  polar(x, y, r, theta);
  if (r > kRimOuter) return -1;
  if (r > kRimOuter - 2) return k.rim_dark;
  if (r > kRimInner + 2) return k.rim;
  if (r > kRimInner) return k.gold;
  if (r > kTrackInner) return k.track;
  if (r > kBowlInner) {
    // The stationary bowl with eight deflectors.
    const double seg = std::fmod(theta + 2 * kPi, kPi / 4);
    const double along = std::fabs(seg - kPi / 8) * r;
    if (r > 100 && r < 112 && along < (6 - std::fabs(r - 106)) * 0.9) return k.gold;
    return r < kBowlInner + 4 ? k.bowl_dark : k.bowl;
  }
  if (r > kPocketOuter + 3) return k.rotor;
  if (r > kPocketOuter) return k.gold;
  if (r > kPocketInner) {
    // The pockets, with metal frets between them. Pocket 0 lies at the front.
    const int index = pocket_at(r, theta);
    if (index < 0) return k.metal;
    const char c = pocket_colours()[index];
    return c == 'G' ? k.green : c == 'R' ? k.red : k.black;
  }
  if (r > kPocketInner - 2) return k.gold;
  // The cone, with a lighter dome round the spindle.
  return r < 22 ? k.cone_light : k.cone;
}

// The pockets' numbers, upright, on every pocket where the whole number fits: each lit pixel
// in its own pocket or on that pocket's frets, none in a neighbour. That leaves the few
// pockets at the front and the back; the flattened sides have no room.
void draw_pocket_numbers(const Inks& k) {
  for (int index = 0; index < kPockets; ++index) {
    const double theta = kPi / 2 + index * kPocketWidth;
    const double depth = kWheelTilt * std::sin(theta);  // screen rows per unit of radius
    const std::string label = kPocketNumbers[index];
    const int w = static_cast<int>(label.size()) * 4 - 1, h = kDigitRows;
    std::vector<std::string> rows(kDigitRows);
    for (size_t n = 0; n < label.size(); ++n) {
      for (int row = 0; row < kDigitRows; ++row) {
        std::string& line = rows[static_cast<size_t>(row)];
        if (n > 0) line.push_back('.');
        line.append(kWheelDigits[label[n] - '0'][row]);
      }
    }
    const double r = (kPocketInner + kPocketOuter) / 2;
    const int x = static_cast<int>(std::lround(kWheelCx + r * std::cos(theta) - w / 2.0));
    const int y = static_cast<int>(std::lround(kWheelCy + r * depth - h / 2.0));
    bool fits = true;
    for (int row = 0; row < h && fits; ++row) {
      for (int c = 0; c < w && fits; ++c) {
        if (rows[static_cast<size_t>(row)][static_cast<size_t>(c)] != '#') continue;
        double pr, pa;
        polar(x + c + 0.5, y + row + 0.5, pr, pa);
        const int at = pocket_at(pr, pa);
        fits = pr > kPocketInner && pr <= kPocketOuter && (at == index || at < 0);
      }
    }
    if (fits) bitmap(x, y, rows, raw(k.white));
  }
}

void draw_turret(double turn, const Inks& k) {
  const double top = 80;
  // The spindle.
  fill_rect(159, static_cast<int>(top), 163, static_cast<int>(kWheelCy) - 2, raw(k.metal));
  vline(160, static_cast<int>(top), static_cast<int>(kWheelCy) - 2, raw(k.white));
  // Four arms, the far ones first so the near ones cover them.
  struct Arm {
    double x, y, depth;
  };
  std::vector<Arm> arms;
  for (int a = 0; a < 4; ++a) {
    const double phi = turn + a * kPi / 2;
    const double len = 30;
    arms.push_back({kWheelCx + len * std::cos(phi), top + 2 + len * kWheelTilt * std::sin(phi),
                    std::sin(phi)});
  }
  std::sort(arms.begin(), arms.end(), [](const Arm& a, const Arm& b) { return a.depth < b.depth; });
  for (const Arm& arm : arms) {
    const int ex = static_cast<int>(std::lround(arm.x));
    const int ey = static_cast<int>(std::lround(arm.y));
    line(161, static_cast<int>(top) + 2, ex, ey, raw(k.metal));
    line(161, static_cast<int>(top) + 1, ex, ey - 1, raw(k.white));
    fill_rect(ex - 2, ey - 2, ex + 2, ey + 1, raw(k.gold));
    pixel(ex - 1, ey - 2, raw(k.white));
  }
  // The cap.
  fill_rect(158, static_cast<int>(top) - 1, 164, static_cast<int>(top) + 2, raw(k.white));
  hline(159, 163, static_cast<int>(top) + 3, raw(k.metal));
}

}  // namespace

void draw_wheel(double turn, bool swapped) {
  const Inks k = inks(swapped);
  paint(0, kTop, 319, kBottom, [&](int x, int y) {
    const double px = x + 0.5, py = y + 0.5;
    const int c = top_surface(px, py, k);
    if (c >= 0) return c;
    const double dx = px - kWheelCx;
    if (std::fabs(dx) < kRimOuter && py > kWheelCy) {
      const double edge = kWheelCy + kWheelTilt * std::sqrt(kRimOuter * kRimOuter - dx * dx);
      if (py < edge + kWallHeight) {
        // The wooden side of the bowl, darker where it turns away.
        if (py < edge + 2) return k.gold;
        if (py > edge + kWallHeight - 2) return k.rim_dark;
        return std::fabs(dx) > 136 ? k.rim_dark : k.rim;
      }
    }
    // The shadow on the cloth.
    const double sy = (py - (kWheelCy + kWallHeight + 8)) / 0.12;
    if (dx * dx + sy * sy < 155.0 * 155.0) return k.shadow;
    return k.felt;
  });
  draw_pocket_numbers(k);
  draw_turret(turn, k);
}

std::vector<std::pair<int, int>> visible_ball_positions(bool ega) {
  std::vector<std::pair<int, int>> p = {
      {288, 98}, {264, 85}, {232, 78}, {96, 74},  {48, 84},   {24, 98},  {264, 105}, {232, 90},
      {200, 84}, {112, 84}, {88, 90},  {64, 105}, {104, 118}, {88, 107}, {104, 93},  {120, 92}};
  if (!ega) p[0] = {284, 98};
  return p;
}

}  // namespace baize::art
