#include "dataset/wheel.h"

#include <cmath>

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
    k = {1, 0, 2, 0, 3, 0, 1, 0, 2, 2, 3, 3, 3, 2, 0, 1};
  }
  if (swapped) std::swap(k.red, k.black);
  return k;
}

// The colour of the wheel's top surface at (x, y), or -1 off the wheel.
int top_surface(double x, double y, const Inks& k) {
  const double dx = x - kWheelCx;
  const double dy = (y - kWheelCy) / kWheelTilt;
  const double r = std::sqrt(dx * dx + dy * dy);
  if (r > kRimOuter) return -1;
  const double theta = std::atan2(dy, dx);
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
    const double w = 2 * kPi / kPockets;
    double a = std::fmod(theta - kPi / 2 + w / 2 + 4 * kPi, 2 * kPi);
    const int index = static_cast<int>(a / w) % kPockets;
    const double into = a - index * w;
    if (std::min(into, w - into) * r < 0.9) return k.metal;
    if (r > 64 && r < 66) return k.metal;  // the ring between numbers and pockets
    const char c = pocket_colours()[index];
    return c == 'G' ? k.green : c == 'R' ? k.red : k.black;
  }
  if (r > kPocketInner - 2) return k.gold;
  // The cone, with a lighter dome round the spindle.
  return r < 22 ? k.cone_light : k.cone;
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
