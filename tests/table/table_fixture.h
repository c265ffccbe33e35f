// SPDX-License-Identifier: MIT
// What the chip and roulette tests share: a machine in a graphics mode on a host whose input
// follows a small script, a busy synthetic table with a chip rack of the colours the chip code
// reads, a chip mask, a font, an event log, and ways to look at the screen.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "craps/craps_state.h"
#include "machine/machine.h"
#include "presentation/graphics.h"
#include "presentation/pointer.h"
#include "presentation/text.h"
#include "startup/startup.h"
#include "support/screen_colours.h"
#include "support/scripted_host.h"
#include "table/chips.h"
#include "table/table_state.h"

namespace baize::test {

// The table tests' host: script steps three pumps apart, and a long wait before it gives up.
class TableHost : public ScriptedHost {
 public:
  explicit TableHost(Machine& m) : ScriptedHost(m, 3, 50000) {}
};

// The colour at the centre of each rack chip k = 0..4, by game and video kind, as the chip
// code reads it (any colour not listed counts as the 1 chip in EGA; 12 is used for it here).
inline int16_t rack_colour(int16_t game, int16_t kind, int k) {
  static constexpr int16_t kEgaRoulette[5] = {12, 1, 10, 6, 5};
  static constexpr int16_t kEgaCraps[5] = {12, 2, 10, 14, 5};
  static constexpr int16_t kCga[5] = {3, 2, 1, 0, 2};
  if (kind == VIDEO_CGA) return kCga[k];
  return game == GAME_ROULETTE ? kEgaRoulette[k] : kEgaCraps[k];
}

// Rack chip k's rectangle: chips 17 pixels apart from the rack's origin, (154, 17) at the
// roulette table and (212, 173) at the craps table, each 11 x 10 pixels.
inline void rack_rect(int16_t game, int16_t k, int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2) {
  x1 = static_cast<int16_t>((game == GAME_ROULETTE ? 154 : 212) + 17 * k);
  y1 = game == GAME_ROULETTE ? 17 : 173;
  x2 = static_cast<int16_t>(x1 + 10);
  y2 = static_cast<int16_t>(y1 + 9);
}

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_machine(&m_);
    m_.attach_host(&host_);
    m_.set_quit_unwinds(true);
  }
  void TearDown() override {
    m_.events.close();
    if (!events_path_.empty()) std::filesystem::remove(events_path_);
    reset_game_state();  // the records keep views of this fixture's pictures
    install_machine(nullptr);
  }

  // A fresh table of `game` in `kind`: busy background, rack, mask, font, clean_table.
  void start(int16_t game, int16_t kind) {
    reset_game_state();
    graphics.video_kind = static_cast<VideoKind>(kind);
    set_video_mode(kind == VIDEO_EGA ? 0x0D : 0x04);
    m_.mouse.set_installed(true);
    detect_mouse();
    choose_table_game(static_cast<GameKind>(game));
    pointer.pointer_x = 160;
    pointer.pointer_y = 100;
    pointer.button_state = 0;
    paint_background();
    paint_rack();
    const bool ega = kind == VIDEO_EGA;
    mask_.assign(ega ? 84 : 34, 0);
    mask_[0] = ega ? 11 : 22;
    mask_[2] = 10;
    table.pictures.chip_mask = mask_;
    install_font();
    clean_.assign(ega ? 32004 : 16004, 0);
    get_image(0, 0, 319, 199, clean_);
    table.pictures.clean_table = clean_;
  }

  // Every pixel gets a colour from a fixed sequence, so that a wrong byte shows.
  void paint_background() {
    uint32_t v = 12345u;
    if (m_.video.is_ega()) {
      for (int p = 0; p < 4; ++p) {
        for (uint32_t i = 0; i < 8000; ++i) {
          v = v * 1103515245u + 12345u;
          m_.video.plane(p)[i] = static_cast<uint8_t>(v >> 16);
        }
      }
    } else {
      for (uint32_t i = 0; i < Video::kCgaBytes; ++i) {
        v = v * 1103515245u + 12345u;
        m_.video.cga()[i] = static_cast<uint8_t>(v >> 16);
      }
    }
    m_.video.touch();
  }

  void paint_rack() {
    for (int16_t k = 0; k < 5; ++k) {
      int16_t x1, y1, x2, y2;
      rack_rect(table.game_kind, k, x1, y1, x2, y2);
      set_color(rack_colour(table.game_kind, graphics.video_kind, k));
      draw_rectangle(FILL, x1, y1, x2, y2);
      if (graphics.video_kind == VIDEO_CGA && k == 4) {  // the 500 chip: colour 1 above its centre
        set_color(1);
        draw_rectangle(FILL, x1, static_cast<int16_t>(y1 + 4), x2, static_cast<int16_t>(y1 + 4));
      }
    }
  }

  // 67 glyphs, each a different pattern, so that any two texts drawn differ on the screen.
  void install_font() {
    const bool ega = graphics.video_kind == VIDEO_EGA;
    const size_t g = ega ? 36 : 20;
    font_.assign(67 * g, 0);
    uint32_t v = 777u;
    for (size_t n = 0; n < 67; ++n) {
      uint8_t* glyph = &font_[n * g];
      glyph[0] = ega ? 8 : 16;
      glyph[2] = 8;
      for (size_t b = 4; b < g; ++b) {
        v = v * 1103515245u + 12345u;
        glyph[b] = static_cast<uint8_t>(v >> 16);
      }
    }
    font.glyph_buffer = font_;
    build_glyph_offsets(static_cast<int16_t>(g));
  }

  void log_events() {
    events_path_ = (std::filesystem::temp_directory_path() /
                    ("baize_events_" + std::to_string(::getpid()) + "_" +
                     std::to_string(reinterpret_cast<uintptr_t>(this)) + ".jsonl"))
                       .string();
    ASSERT_TRUE(m_.events.open(events_path_));
  }
  std::vector<std::string> events() {
    std::vector<std::string> lines;
    std::ifstream in(events_path_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  static int16_t at(const Screen& s, int x, int y) { return s[y * 320 + x]; }
  // Pixels that differ between two screens.
  static int differences(const Screen& a, const Screen& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  }
  // The empty table as clean_table holds it.
  Screen clean_screen() const {
    Screen s(320 * 200);
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) s[y * 320 + x] = image_pixel(clean_, x, y);
    }
    return s;
  }

  template <size_t N>
  static std::vector<uint8_t> bytes(const std::array<uint8_t, N>& a) {
    return {a.begin(), a.end()};
  }
  // Rack chip k's picture as get_image gives it.
  static std::vector<uint8_t> rack_picture(int16_t k) {
    int16_t x1, y1, x2, y2;
    rack_rect(table.game_kind, k, x1, y1, x2, y2);
    std::vector<uint8_t> out(84, 0);
    get_image(x1, y1, x2, y2, out);
    return out;
  }
  // The same 11 x 10 picture, pixel for pixel.
  static void expect_same_chip(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int wrong = 0;
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 11; ++x) wrong += image_pixel(a, x, y) != image_pixel(b, x, y);
    }
    EXPECT_EQ(wrong, 0);
  }

  Machine m_;
  TableHost host_{m_};
  std::vector<uint8_t> mask_, clean_, font_;
  std::string events_path_;
};

}  // namespace baize::test
