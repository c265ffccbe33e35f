// SPDX-License-Identifier: MIT
// What the craps tests share: a machine with a stepping host in EGA or CGA, a busy picture
// standing in for the craps table (captured as clean_table), a chip to put down, tumbling-die
// pictures of a colour the table never shows, a host that answers every box and keeps the
// screen it showed, and the bankroll changes read back from the event log.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "craps/craps_payoff.h"
#include "craps/craps_state.h"
#include "craps_common.h"
#include "dialogs/alert_box.h"
#include "machine/machine.h"
#include "presentation/graphics.h"
#include "presentation/pointer.h"
#include "startup/startup.h"
#include "table/table_state.h"

namespace baize::test {

// A stepping host that answers every box: when the program starts looking for input (only a
// box does, in these tests), it keeps the picture on show and clicks the highlighted button,
// found below the box's text on the middle column. The pointer is then where it clicked.
class BoxAnsweringHost : public SteppingHost {
 public:
  struct Shot {
    int mode;
    std::vector<int> colours;  // displayed colour numbers, row by row
  };
  void pump(PumpReason reason) override {
    SteppingHost::pump(reason);
    Machine& m = machine();
    if (reason != PumpReason::kInputPoll) {
      if (in_box_) m.mouse.host_buttons(0);  // the box flashes the button it took
      in_box_ = false;
      return;
    }
    if (in_box_) {
      if (++polls_ > 1000) throw std::runtime_error("the box did not take the click");
      return;
    }
    in_box_ = true;
    polls_ = 0;
    Shot shot{m.video.mode(), {}};
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) shot.colours.push_back(m.video.displayed_colour(x, y));
    }
    int top = 90;  // inside every box here, above its button
    while (top < 199 && shot.colours[top * 320 + kMiddle] != kHighlight) ++top;
    boxes.push_back(std::move(shot));
    m.mouse.host_move(2 * kMiddle, top + 5);
    m.mouse.host_buttons(1);
  }
  std::vector<Shot> boxes;

 private:
  static constexpr int kMiddle = 150;
  static constexpr int kHighlight = 9;  // the frame of the default button
  bool in_box_ = false;
  int polls_ = 0;
};

// Whether `shot` shows the alert box of `alert` "[icon][|line|line|][button]" (one button, the
// icon not drawn): each line from the box's first text cell, and the button's label centred on
// the row below the last line, with nothing after either. A box of n lines and width w (its
// longest line) starts at text row 12 - (n + 1) / 2 and column 20 - w / 2 (1-based); its right
// frame lies 6 pixels into the cell after the longest line, a button's on the first pixel of
// the cell after its label.
inline bool box_shows(const BoxAnsweringHost::Shot& shot, const std::string& alert) {
  const size_t open = alert.find("[|"), close = alert.find("|]"), button = alert.rfind('[');
  std::vector<std::string> lines;
  for (size_t at = open + 2; at <= close;) {
    const size_t bar = alert.find('|', at);
    lines.push_back(alert.substr(at, bar - at));
    at = bar + 1;
  }
  const std::string label = alert.substr(button + 1, alert.size() - button - 2);
  size_t width = 0;
  for (const auto& l : lines) width = std::max(width, l.size());
  const int n = static_cast<int>(lines.size()) + 1;
  const int row0 = 12 - n / 2, col0 = 20 - static_cast<int>(width) / 2;
  auto text_at = [&shot](int row, int col, const std::string& text) {  // 1-based cell
    Video ref;
    ref.set_mode(shot.mode);
    ref.set_cursor(row - 1, col - 1);
    for (char ch : text) ref.teletype(ch, 0x0F);
    for (int y = (row - 1) * 8; y < row * 8; ++y) {
      for (int x = (col - 1) * 8; x < (col - 1 + static_cast<int>(text.size())) * 8; ++x) {
        if ((ref.displayed_colour(x, y) != 0) != (shot.colours[y * 320 + x] != 0)) return false;
      }
    }
    return true;
  };
  // Pixels `from`..`to` of each row of the cell are box fill.
  auto blank = [&shot](int row, int col, int from, int to) {
    for (int y = (row - 1) * 8; y < row * 8; ++y) {
      for (int x = (col - 1) * 8 + from; x <= (col - 1) * 8 + to; ++x) {
        if (shot.colours[y * 320 + x] != 0) return false;
      }
    }
    return true;
  };
  for (size_t k = 0; k < lines.size(); ++k) {
    const int row = row0 + static_cast<int>(k), length = static_cast<int>(lines[k].size());
    if (!text_at(row, col0, lines[k]) || !blank(row, col0 + length, 0, 5)) return false;
  }
  const int column = 20 - static_cast<int>(label.size()) / 2;
  return text_at(row0 + n + 1, column, label) &&
         blank(row0 + n + 1, column + static_cast<int>(label.size()), 1, 7);
}

class CrapsTest : public ::testing::Test {
 protected:
  // The colour of the chip the tests put down (a 25 chip on the EGA craps table) and of the
  // tumbling dice; the busy table picture uses neither.
  static constexpr int16_t kChipColour = 10;
  static constexpr int16_t kDieColour = 13;

  void SetUp() override {
    install_machine(&machine_);
    machine_.attach_host(host());
    start(VIDEO_EGA);
  }

  void TearDown() override {
    machine_.events.close();
    if (!events_path_.empty()) std::remove(events_path_.c_str());
    reset_game_state();  // the records keep views of this fixture's pictures
    install_machine(nullptr);
  }

  virtual Host* host() { return &host_; }

  void start(int16_t kind) {
    reset_game_state();
    graphics.video_kind = static_cast<VideoKind>(kind);
    set_video_mode(kind == VIDEO_EGA ? 0x0D : 0x04);
    table.pictures.dice_offsets = kind == VIDEO_EGA ? kDiceOffsetsEga : kDiceOffsetsCga;
    paint_table();
    seat_mouse_player(machine_);
    clean_table_.assign(kind == VIDEO_EGA ? 32004 : 16004, 0);
    get_image(0, 0, 319, 199, clean_table_);
    table.pictures.clean_table = clean_table_;
    get_image(136, 143, 140, 147, table.pictures.pip_picture);
    get_image(20, 1, 29, 10, table.pictures.puck_picture);

    // The chip: an AND mask of zeros and a solid picture of kChipColour.
    chip_mask_ = solid_picture(11, 10, 0);
    table.pictures.chip_mask = chip_mask_;
    const std::vector<uint8_t> chip = solid_picture(11, 10, kChipColour);
    std::copy(chip.begin(), chip.end(), table.pictures.chip_picture.begin());

    // Tumbling dice: every picture a solid block of kDieColour over a mask of zeros.
    dice_pictures_.assign(9000, 0);
    const int16_t set = kind == VIDEO_EGA ? 2544 : 1238;
    static constexpr int16_t kW[10] = {18, 24, 21, 29, 22, 30, 15, 26, 16, 26};
    static constexpr int16_t kH[10] = {11, 21, 15, 23, 19, 25, 16, 21, 16, 22};
    for (int i = 0; i < 10; ++i) {
      const std::vector<uint8_t> die = solid_picture(kW[i], kH[i], kDieColour);
      const std::vector<uint8_t> mask = solid_picture(kW[i], kH[i], 0);
      std::copy(die.begin(), die.end(),
                dice_pictures_.begin() + table.pictures.dice_offsets[10 + i] - set);
      std::copy(mask.begin(), mask.end(),
                dice_pictures_.begin() + table.pictures.dice_offsets[10 + i]);
    }
    table.pictures.dice_pictures = dice_pictures_;
    dice_work_.assign(5000, 0);
    table.pictures.dice_work = dice_work_;
    spare_screen_.assign(kind == VIDEO_EGA ? 32004 : 16004, 0);
    table.pictures.spare_screen = spare_screen_;
  }

  // An ImageBuffer of one colour in the current video kind.
  static std::vector<uint8_t> solid_picture(int w, int h, int colour) {
    const bool ega = graphics.video_kind == VIDEO_EGA;
    const int row = ega ? 4 * ((w + 7) / 8) : (2 * w + 7) / 8;
    std::vector<uint8_t> out(4 + static_cast<size_t>(h * row), 0);
    const int field = ega ? w : 2 * w;
    out[0] = static_cast<uint8_t>(field & 0xFF);
    out[1] = static_cast<uint8_t>(field >> 8);
    out[2] = static_cast<uint8_t>(h);
    for (int y = 0; y < h; ++y) {
      uint8_t* r = out.data() + 4 + y * row;
      if (ega) {
        const int slice = (w + 7) / 8;
        for (int p = 0; p < 4; ++p) {
          for (int b = 0; b < slice; ++b) r[p * slice + b] = (colour >> p) & 1 ? 0xFF : 0;
        }
      } else {
        const uint8_t c = static_cast<uint8_t>(colour & 3);
        for (int b = 0; b < row; ++b) r[b] = static_cast<uint8_t>(c << 6 | c << 4 | c << 2 | c);
      }
    }
    return out;
  }

  // A busy picture of 4 x 2 blocks in colours other than the chip's and the dice's (in CGA the
  // dice show colour 1, which the picture then leaves out).
  void paint_table() {
    uint32_t v = 20260101u;
    const bool ega = graphics.video_kind == VIDEO_EGA;
    for (int16_t y = 0; y < 200; y += 2) {
      for (int16_t x = 0; x < 320; x += 4) {
        v = v * 1103515245u + 12345u;
        int16_t c;
        if (ega) {
          static constexpr int16_t kColours[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 15};
          c = kColours[(v >> 16) % 12];
        } else {
          static constexpr int16_t kColours[3] = {0, 2, 3};
          c = kColours[(v >> 16) % 3];
        }
        set_color(c);
        draw_rectangle(FILL, x, y, static_cast<int16_t>(x + 3), static_cast<int16_t>(y + 1));
      }
    }
    // The rack's 25 chip in the test chip's colour, so that a lifted chip is carried (and
    // moved) as that same picture.
    set_color(ega ? kChipColour : (kChipColour & 3));
    draw_rectangle(FILL, 246, 173, 256, 182);
  }

  // Whether the chip area at centre (x, y) shows the test chip.
  static bool chip_shown(int16_t x, int16_t y) {
    for (int16_t dy = -5; dy <= 4; ++dy) {
      for (int16_t dx = -5; dx <= 5; ++dx) {
        const int16_t c = get_pixel(static_cast<int16_t>(x + dx), static_cast<int16_t>(y + dy));
        if (c != (graphics.video_kind == VIDEO_EGA ? kChipColour : (kChipColour & 3))) return false;
      }
    }
    return true;
  }

  // Starts catching bankroll changes.
  void log_events() {
    events_path_ = event_log_path();
    ASSERT_TRUE(machine_.events.open(events_path_));
  }

  // The amounts of every bankroll change since log_events, in order.
  std::vector<int> bankroll_changes() {
    machine_.events.close();
    std::ifstream in(events_path_);
    return read_bankroll_changes(in);
  }

  BoxAnsweringHost host_;
  Machine machine_;
  std::vector<uint8_t> clean_table_, chip_mask_, dice_pictures_, dice_work_, spare_screen_;
  std::string events_path_;
};

}  // namespace baize::test
