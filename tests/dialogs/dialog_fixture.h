// SPDX-License-Identifier: MIT
// What the box tests share: a machine in a graphics mode with a busy picture on the screen, a
// scripted host, the pointer state at the centre, and ways to look at the screen.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "machine/machine.h"
#include "presentation/graphics.h"
#include "presentation/pointer.h"
#include "startup/startup.h"
#include "support/screen_colours.h"
#include "support/scripted_host.h"

namespace baize::test {

struct Box {
  int x1, y1, x2, y2;
};

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_machine(&m_);
    m_.attach_host(&host_);
    m_.set_quit_unwinds(true);
    start(VIDEO_EGA, false);
  }
  void TearDown() override {
    reset_game_state();  // the pointer keeps views of this fixture's pictures
    install_machine(nullptr);
  }

  // Sets the video kind and the pointer path, paints a busy picture and shows the pointer at
  // (x, y), as the table has it when it opens a box.
  void start(int16_t kind, bool mouse) { start(kind, mouse, home_x_, home_y_); }
  void start(int16_t kind, bool mouse, int16_t x, int16_t y) {
    reset_game_state();
    graphics.video_kind = static_cast<VideoKind>(kind);
    set_video_mode(kind == VIDEO_EGA ? 0x0D : 0x04);
    uint32_t v = 987654321u;
    auto next = [&v] {
      v = v * 1103515245u + 12345u;
      return static_cast<uint8_t>(v >> 16);
    };
    if (kind == VIDEO_EGA) {
      for (int p = 0; p < 4; ++p) {
        for (uint32_t i = 0; i < Video::kEgaPlaneBytes; ++i) m_.video.plane(p)[i] = next();
      }
    } else {
      for (uint32_t i = 0; i < Video::kCgaBytes; ++i) m_.video.cga()[i] = next();
    }
    m_.video.touch();
    m_.mouse.set_installed(mouse);
    detect_mouse();
    pointer.button_state = 0;
    pointer.pointer_x = x;
    pointer.pointer_y = y;
    if (!mouse) {
      // A plain software pointer: a filled 10 x 16 block of the highest colour.
      const bool ega = kind == VIDEO_EGA;
      const size_t row = ega ? 8 : 3;
      mask_.assign(4 + 16 * row, 0);
      picture_.assign(4 + 16 * row, 0xFF);
      for (auto* img : {&mask_, &picture_}) {
        (*img)[0] = ega ? 10 : 20;
        (*img)[1] = 0;
        (*img)[2] = 16;
        (*img)[3] = 0;
      }
      save_.assign(132, 0);
      pointer.pointer_mask = mask_;
      pointer.pointer_picture = picture_;
      pointer.pointer_save = save_;
    }
    host_.reset();
    show_pointer(pointer.pointer_x, pointer.pointer_y);
  }

  // Every byte of video memory the graphics modes use.
  std::vector<uint8_t> memory() const {
    std::vector<uint8_t> out;
    if (m_.video.is_ega()) {
      for (int p = 0; p < 4; ++p) {
        const uint8_t* plane = m_.video.plane(p);
        out.insert(out.end(), plane, plane + Video::kEgaPlaneBytes);
      }
    } else {
      out.assign(m_.video.cga(), m_.video.cga() + Video::kCgaBytes);
    }
    return out;
  }

  // Video memory without the pointer: what the boxes must give back, wherever the pointer
  // has moved meanwhile.
  std::vector<uint8_t> under_pointer() {
    hide_pointer(pointer.pointer_x, pointer.pointer_y);
    auto out = memory();
    show_pointer(pointer.pointer_x, pointer.pointer_y);
    return out;
  }

  // How many bytes differ between two pictures of video memory.
  static size_t differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t n = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
    return n;
  }

  static int16_t at(const Screen& s, int x, int y) { return s[y * 320 + x]; }

  // The one-pixel outline of a rectangle is all `colour`.
  static void expect_outline(const Screen& s, Box b, int colour) {
    int wrong = 0;
    for (int x = b.x1; x <= b.x2; ++x) {
      wrong += at(s, x, b.y1) != colour;
      wrong += at(s, x, b.y2) != colour;
    }
    for (int y = b.y1; y <= b.y2; ++y) {
      wrong += at(s, b.x1, y) != colour;
      wrong += at(s, b.x2, y) != colour;
    }
    EXPECT_EQ(wrong, 0) << "outline (" << b.x1 << "," << b.y1 << ")-(" << b.x2 << "," << b.y2
                        << ") in colour " << colour;
  }
  // How many pixels of a rectangle (both corners included) have the colour.
  static int count(const Screen& s, Box b, int colour) {
    int n = 0;
    for (int y = b.y1; y <= b.y2; ++y) {
      for (int x = b.x1; x <= b.x2; ++x) n += at(s, x, y) == colour;
    }
    return n;
  }
  static int area(Box b) { return (b.x2 - b.x1 + 1) * (b.y2 - b.y1 + 1); }
  // The 8 x 8 pixels of a 1-based text cell.
  static Box cell(int row, int column) {
    return {(column - 1) * 8, (row - 1) * 8, (column - 1) * 8 + 7, (row - 1) * 8 + 7};
  }
  // The text cells (row, c1)..(row, c2), less the pixels of a frame that may cross them.
  static Box cells(int row, int c1, int c2) {
    return {(c1 - 1) * 8, (row - 1) * 8, c2 * 8 - 1, (row - 1) * 8 + 7};
  }

  // Runs `box` and returns its result; a box that does not close in time fails the test.
  template <typename F>
  int16_t run(F&& box) {
    try {
      return box();
    } catch (const QuitRequest&) {
      ADD_FAILURE() << "the box did not close";
      return -100;
    }
  }

  int16_t home_x_ = 160, home_y_ = 100;  // where the pointer starts
  Machine m_;
  ScriptedHost host_{m_};
  std::vector<uint8_t> mask_, picture_, save_;
};

}  // namespace baize::test
