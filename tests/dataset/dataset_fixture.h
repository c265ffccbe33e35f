// SPDX-License-Identifier: MIT
// What the data-set tests share: a machine whose drive C: is the data set written by the build,
// the table pictures put on its screen, and readers for the pictures stored in the files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "presentation/graphics.h"
#include "startup/picture_files.h"
#include "startup/startup.h"

namespace baize::test {

inline std::filesystem::path data_dir() {
  return std::filesystem::path(BAIZE_BINARY_DIR) / "dataset";
}

inline std::vector<uint8_t> read_data_file(const std::string& name) {
  std::ifstream f(data_dir() / name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

inline uint16_t le16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// The 11 x 10 pictures of TEXTPART that the table puts on the screen: the chip mask (colour 0
// where a chip covers the table) and the ball.
inline std::vector<uint8_t> textpart_picture(size_t ega_at, size_t cga_at, int16_t kind) {
  const std::vector<uint8_t> t = read_data_file("TEXTPART");
  const size_t at = kind == VIDEO_EGA ? ega_at : cga_at, size = kind == VIDEO_EGA ? 84 : 34;
  return std::vector<uint8_t>(t.begin() + static_cast<std::ptrdiff_t>(at),
                              t.begin() + static_cast<std::ptrdiff_t>(at + size));
}
inline std::vector<uint8_t> chip_mask(int16_t kind) {
  return textpart_picture(564, 1715, kind);
}
inline std::vector<uint8_t> ball_picture(int16_t kind) {
  return textpart_picture(2187, 2153, kind);
}

// The colour number of pixel (c, r) of a stored picture.
inline int picture_pixel(std::span<const uint8_t> img, bool ega, int c, int r) {
  const int w = ega ? le16(img, 0) : le16(img, 0) / 2;
  if (ega) {
    const int slice = (w + 7) / 8;
    int v = 0;
    for (int p = 0; p < 4; ++p) {
      const uint8_t byte = img[4 + static_cast<size_t>(r) * 4 * slice + p * slice + c / 8];
      v |= ((byte >> (7 - c % 8)) & 1) << p;
    }
    return v;
  }
  const int row = (2 * w + 7) / 8;
  const uint8_t byte = img[4 + static_cast<size_t>(r) * row + c / 4];
  return (byte >> (6 - 2 * (c % 4))) & 3;
}

enum class Table { kRoulette, kCraps };

struct Extent {
  int x1, y1, x2, y2;
};

class DataSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_game_state();
    machine_.attach_host(&host_);
    install_machine(&machine_);
    machine_.dos.map_drive(3, data_dir());
    ASSERT_TRUE(std::filesystem::exists(data_dir() / "TEXTPART"))
        << "the data set is written by the build (target dataset) into " << data_dir();
  }
  void TearDown() override {
    reset_game_state();  // the records keep views of the tests' pictures
    install_machine(nullptr);
  }

  void set_kind(int16_t kind) {
    set_video_mode(kind == VIDEO_EGA ? 0x0D : 0x04);
    graphics.video_kind = static_cast<VideoKind>(kind);
  }

  // Decodes a table picture and puts it on a fresh screen; returns the palette header (EGA).
  std::vector<uint8_t> show_table(Table t, int16_t kind) {
    set_kind(kind);
    const bool ega = kind == VIDEO_EGA;
    const char* name = t == Table::kRoulette ? (ega ? "ROULETTE.EGC" : "ROULETTE.CGC")
                                             : (ega ? "CRAP.EGC" : "CRAP.CGC");
    std::vector<uint8_t> buffer(ega ? 32072 : 16004, 0);
    const RleLoadResult r = load_rle_image_counted(name, buffer, ega ? 32004 : 16004, 0);
    EXPECT_TRUE(r.opened) << name;
    EXPECT_EQ(r.decoded, ega ? 32004u : 16004u) << name;
    const size_t skip = ega ? 64 : 0;
    put_image(0, 0, std::span<const uint8_t>(buffer).subspan(skip), PUT_PSET);
    return std::vector<uint8_t>(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(skip));
  }

  int px(int x, int y) { return get_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y)); }

  // Visits the seeds and every pixel 4-connected to them through pixels for which `joins`
  // holds, each once, marking each in `seen` (a byte per screen pixel); stops as soon as
  // `visit` returns false, and returns false then.
  template <class Joins, class Visit>
  static bool flood(std::vector<std::pair<int, int>> todo, std::vector<uint8_t>& seen, Joins joins,
                    Visit visit) {
    for (const auto& [x, y] : todo) seen[y * 320 + x] = 1;
    while (!todo.empty()) {
      auto [cx, cy] = todo.back();
      todo.pop_back();
      if (!visit(cx, cy)) return false;
      const int nx[4] = {cx - 1, cx + 1, cx, cx};
      const int ny[4] = {cy, cy, cy - 1, cy + 1};
      for (int k = 0; k < 4; ++k) {
        if (nx[k] < 0 || ny[k] < 0 || nx[k] > 319 || ny[k] > 199) continue;
        const int i = ny[k] * 320 + nx[k];
        if (seen[i] || !joins(nx[k], ny[k])) continue;
        seen[i] = 1;
        todo.push_back({nx[k], ny[k]});
      }
    }
    return true;
  }

  // The pixels 4-connected to (x, y) that are not `boundary`, or none when they reach the edge
  // of the screen (so they are not closed in) or their last column minus their first reaches
  // `max_w` (their last row minus their first, `max_h`).
  std::vector<std::pair<int, int>> closed_pixels(int x, int y, int boundary, int max_w, int max_h) {
    std::vector<std::pair<int, int>> area;
    if (px(x, y) == boundary) return area;
    std::vector<uint8_t> seen(320 * 200, 0);
    Extent e{x, y, x, y};
    const bool closed = flood(
        {{x, y}}, seen, [&](int nx, int ny) { return px(nx, ny) != boundary; },
        [&](int cx, int cy) {
          if (cx == 0 || cy == 0 || cx == 319 || cy == 199) return false;
          area.push_back({cx, cy});
          e = {std::min(e.x1, cx), std::min(e.y1, cy), std::max(e.x2, cx), std::max(e.y2, cy)};
          return e.x2 - e.x1 < max_w && e.y2 - e.y1 < max_h;
        });
    if (!closed) area.clear();
    return area;
  }

  // The smallest rectangle holding all of `pixels` (x, y pairs; at least one).
  template <class Pixels>
  static Extent extent_of(const Pixels& pixels) {
    Extent e{319, 199, 0, 0};
    for (const auto& [x, y] : pixels)
      e = {std::min(e.x1, x), std::min(e.y1, y), std::max(e.x2, x), std::max(e.y2, y)};
    return e;
  }

  // The extent of the closed area round (x, y) as closed_pixels finds it, or nothing.
  std::optional<Extent> closed_area(int x, int y, int boundary, int max_w, int max_h) {
    const auto area = closed_pixels(x, y, boundary, max_w, max_h);
    if (area.empty()) return std::nullopt;
    return extent_of(area);
  }

  Machine machine_;
  SteppingHost host_;
};

}  // namespace baize::test
