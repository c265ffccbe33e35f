// SPDX-License-Identifier: MIT
#include "dataset/dice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "dataset/canvas.h"

namespace baize::art {

namespace {

struct Vec {
  double x, y, z;
};

Vec rotate(Vec v, double a, double b, double c) {
  // About x, then y, then z.
  Vec r{v.x, v.y * std::cos(a) - v.z * std::sin(a), v.y * std::sin(a) + v.z * std::cos(a)};
  r = {r.x * std::cos(b) + r.z * std::sin(b), r.y, -r.x * std::sin(b) + r.z * std::cos(b)};
  return {r.x * std::cos(c) - r.y * std::sin(c), r.x * std::sin(c) + r.y * std::cos(c), r.z};
}

// Each face: its normal, two axes across it and the value it shows (opposite faces add to 7).
struct DieFace {
  Vec n, u, v;
  int value;
};

const std::array<DieFace, 6>& faces() {
  static const std::array<DieFace, 6> f = {{
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 1},
      {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}, 6},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}, 2},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}, 5},
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}, 3},
      {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, 4},
  }};
  return f;
}

std::vector<std::pair<double, double>> pips(int value) {
  const double a = 0.52;
  std::vector<std::pair<double, double>> p;
  if (value % 2 == 1) p.push_back({0, 0});
  if (value > 1) {
    p.push_back({-a, -a});
    p.push_back({a, a});
  }
  if (value > 3) {
    p.push_back({a, -a});
    p.push_back({-a, a});
  }
  if (value == 6) {
    p.push_back({-a, 0});
    p.push_back({a, 0});
  }
  return p;
}

// The turn of each pose (radians about x, y and z): a die seen as it tumbles end over end.
constexpr double kPose[kDicePoses][3] = {
    {1.25, 0.15, 0.05}, {0.55, 0.65, 0.35}, {0.95, 0.30, 1.10}, {0.45, 0.75, 0.85},
    {0.20, 0.55, 0.25}, {0.60, 0.70, 1.35}, {0.15, 0.25, 0.10}, {0.70, 0.40, 0.60},
    {0.30, 0.10, 0.75}, {0.50, 0.60, 0.05},
};

}  // namespace

void draw_die_pose(int i, int x, int y, bool silhouette) {
  const bool ega = ega_mapping();
  const int light = ega ? 15 : 3, mid = ega ? 7 : 3, dark = ega ? 4 : 2, pip = ega ? 6 : 0;
  const double a = kPose[i][0], b = kPose[i][1], c = kPose[i][2];
  // The corners as seen, then scaled to fill the pose's box.
  double minx = 1e9, maxx = -1e9, miny = 1e9, maxy = -1e9;
  for (int k = 0; k < 8; ++k) {
    const Vec v = rotate({k & 1 ? 1.0 : -1.0, k & 2 ? 1.0 : -1.0, k & 4 ? 1.0 : -1.0}, a, b, c);
    minx = std::min(minx, v.x);
    maxx = std::max(maxx, v.x);
    miny = std::min(miny, v.y);
    maxy = std::max(maxy, v.y);
  }
  const double sx = kDiceWidth[i] / (maxx - minx), sy = kDiceHeight[i] / (maxy - miny);
  auto to_screen = [&](Vec v) {
    return std::pair<double, double>{x + (v.x - minx) * sx, y + (v.y - miny) * sy};
  };
  const Vec light_dir{-0.4, -0.6, 0.7};
  for (const DieFace& f : faces()) {
    const Vec n = rotate(f.n, a, b, c);
    if (n.z <= 0.02) continue;  // turned away from the eye
    const Vec u = rotate(f.u, a, b, c), v = rotate(f.v, a, b, c);
    std::vector<std::pair<double, double>> poly;
    const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& cc : corners) {
      poly.push_back(to_screen({n.x + cc[0] * u.x + cc[1] * v.x, n.y + cc[0] * u.y + cc[1] * v.y,
                                n.z + cc[0] * u.z + cc[1] * v.z}));
    }
    const double lit = n.x * light_dir.x + n.y * light_dir.y + n.z * light_dir.z;
    const int shade = silhouette ? light : lit > 0.55 ? light : lit > 0.2 ? mid : dark;
    fill_polygon(poly, raw(shade));
    if (!ega && !silhouette) {
      // Four colours leave no grey: the faces are parted by cyan edges instead (the craps cloth
      // is black, so the edges also outline the die on it).
      for (int k = 0; k < 4; ++k) {
        const auto& p0 = poly[k];
        const auto& p1 = poly[(k + 1) % 4];
        const int x0 = std::clamp(static_cast<int>(std::floor(p0.first)), x, x + kDiceWidth[i] - 1);
        const int y0 =
            std::clamp(static_cast<int>(std::floor(p0.second)), y, y + kDiceHeight[i] - 1);
        const int x1 = std::clamp(static_cast<int>(std::floor(p1.first)), x, x + kDiceWidth[i] - 1);
        const int y1 =
            std::clamp(static_cast<int>(std::floor(p1.second)), y, y + kDiceHeight[i] - 1);
        line(x0, y0, x1, y1, raw(1));
      }
    }
    if (silhouette || n.z < 0.3) continue;
    // Pips: one pixel, or a 2 x 2 dot where the face is large enough.
    const double face_px =
        std::sqrt(std::fabs((poly[1].first - poly[0].first) * (poly[3].second - poly[0].second) -
                            (poly[3].first - poly[0].first) * (poly[1].second - poly[0].second)));
    for (const auto& [pu, pv] : pips(f.value)) {
      const auto p = to_screen(
          {n.x + pu * u.x + pv * v.x, n.y + pu * u.y + pv * v.y, n.z + pu * u.z + pv * v.z});
      const int px = static_cast<int>(std::floor(p.first));
      const int py = static_cast<int>(std::floor(p.second));
      if (face_px >= 13) {
        const int qx = static_cast<int>(std::lround(p.first)) - 1;
        const int qy = static_cast<int>(std::lround(p.second)) - 1;
        fill_rect(qx, qy, qx + 1, qy + 1, raw(pip));
      } else {
        pixel(px, py, raw(pip));
      }
    }
  }
}

}  // namespace baize::art
