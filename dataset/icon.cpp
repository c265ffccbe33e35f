// SPDX-License-Identifier: MIT
#include "dataset/icon.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "hosts/common/png_writer.h"

namespace baize::art {

namespace fs = std::filesystem;

namespace {

struct Colour {
  double r, g, b, a;
};

constexpr Colour kClear{0, 0, 0, 0};
constexpr Colour kFelt{0.05, 0.45, 0.18, 1};
constexpr Colour kFeltEdge{0.02, 0.25, 0.09, 1};
constexpr Colour kWood{0.45, 0.24, 0.08, 1};
constexpr Colour kGold{0.93, 0.75, 0.25, 1};
constexpr Colour kRed{0.80, 0.08, 0.08, 1};
constexpr Colour kBlack{0.08, 0.08, 0.08, 1};
constexpr Colour kGreen{0.10, 0.65, 0.25, 1};
constexpr Colour kIvory{0.97, 0.95, 0.88, 1};

// The picture at a point of the unit square (0,0 top left, 1,1 bottom right).
Colour icon_at(double x, double y) {
  // The felt: a rounded square with a darker rim.
  const double r = 0.16;
  const double qx = std::fmax(std::fabs(x - 0.5) - (0.5 - r - 0.02), 0.0);
  const double qy = std::fmax(std::fabs(y - 0.5) - (0.5 - r - 0.02), 0.0);
  const double corner = std::hypot(qx, qy);
  if (corner > r) return kClear;

  // The die, lower right, over the wheel's rim.
  const double dx = x - 0.76, dy = y - 0.76, half = 0.15;
  if (std::fabs(dx) < half && std::fabs(dy) < half) {
    const double pip = 0.085;
    const double pips[5][2] = {{0, 0}, {-pip, -pip}, {pip, pip}, {-pip, pip}, {pip, -pip}};
    for (const auto& p : pips) {
      if (std::hypot(dx - p[0], dy - p[1]) < 0.028) return kBlack;
    }
    return std::fmax(std::fabs(dx), std::fabs(dy)) > half - 0.015 ? Colour{0.7, 0.7, 0.65, 1}
                                                                  : kIvory;
  }

  // The wheel: wooden rim, pockets in red and black with one green, gold hub and spokes.
  const double wx = x - 0.45, wy = y - 0.45;
  const double d = std::hypot(wx, wy);
  if (d < 0.38) {
    if (d > 0.335) return kWood;
    if (d > 0.32) return kGold;
    const double turn = std::atan2(wy, wx) / (2 * std::numbers::pi) + 0.5;  // 0..1
    const int pocket = static_cast<int>(turn * 19) % 19;
    if (d > 0.22) {
      // The ball rests in one red pocket.
      if (std::hypot(wx - 0.0, wy + 0.27) < 0.04) return kIvory;
      if (pocket == 0) return kGreen;
      return pocket % 2 ? kRed : kBlack;
    }
    if (d > 0.205) return kGold;
    if (d < 0.06) return kGold;
    const double spoke = std::fmin(std::fabs(wx), std::fabs(wy));
    if (spoke < 0.018) return kGold;
    return kWood;
  }
  return corner > r - 0.03 ? kFeltEdge : kFelt;
}

// The icon at `size` pixels, each the average of 4 x 4 samples (the PNG writer writes RGB, so
// nothing is transparent).
std::vector<uint32_t> render(int size) {
  std::vector<uint32_t> px(static_cast<size_t>(size) * size);
  constexpr int kSamples = 4;
  for (int j = 0; j < size; ++j) {
    for (int i = 0; i < size; ++i) {
      double r = 0, g = 0, b = 0;
      for (int sj = 0; sj < kSamples; ++sj) {
        for (int si = 0; si < kSamples; ++si) {
          const Colour c =
              icon_at((i + (si + 0.5) / kSamples) / size, (j + (sj + 0.5) / kSamples) / size);
          // The corners outside the rounded felt take the rim's colour.
          const Colour under = kFeltEdge;
          r += c.r * c.a + under.r * (1 - c.a);
          g += c.g * c.a + under.g * (1 - c.a);
          b += c.b * c.a + under.b * (1 - c.a);
        }
      }
      const double n = kSamples * kSamples;
      auto byte = [n](double v) { return static_cast<uint32_t>(std::lround(v / n * 255)); };
      px[static_cast<size_t>(j) * size + i] = byte(r) << 16 | byte(g) << 8 | byte(b);
    }
  }
  return px;
}

}  // namespace

bool write_icons(const fs::path& out, std::string& error) {
  for (int size : kIconSizes) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const fs::path dir = out / "icons" / "hicolor" / name / "apps";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
      error = "cannot create " + dir.string() + ": " + ec.message();
      return false;
    }
    const std::vector<uint32_t> px = render(size);
    if (!write_png((dir / "baize.png").string(), px.data(), size, size, 1, error)) return false;
  }
  const fs::path web = out / "web";
  std::error_code ec;
  fs::create_directories(web, ec);
  if (ec) {
    error = "cannot create " + web.string() + ": " + ec.message();
    return false;
  }
  for (int size : kWebIconSizes) {
    const std::vector<uint32_t> px = render(size);
    const fs::path file = web / ("baize-" + std::to_string(size) + ".png");
    // Fetched by the browser for the page's manifest: as small as the file can be.
    if (!write_compact_png(file.string(), px.data(), size, size, error)) return false;
  }
  return true;
}

}  // namespace baize::art
