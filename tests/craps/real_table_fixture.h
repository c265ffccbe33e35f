// SPDX-License-Identifier: MIT
// A craps table as the program shows it, for tests that go through the public operations only:
// the data set as built (the table picture with its palette, the chip mask and the font of
// TEXTPART), the puck, the pip and the empty table captured from the screen as the start-up and
// the table loop capture them, a chip of the picture's own rack to put down, the bankroll
// changes read back from the event log as they come, and the screen read through the graphics
// layer. Boxes are really shown: a host that records the picture each time the program looks
// for input while a key waits lets a test see a box and answer it with Enter.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "craps/craps_state.h"
#include "craps_common.h"
#include "machine/machine.h"
#include "presentation/graphics.h"
#include "presentation/pointer.h"
#include "presentation/text.h"
#include "startup/picture_files.h"
#include "table/table_state.h"

namespace baize::test {

// A host whose clock moves 1 ms a call; while armed, it keeps the picture shown at the last
// input poll that found a key waiting.
class BoxWatchingHost : public Host {
 public:
  void pump(PumpReason reason) override {
    now_ += 1000;
    if (!armed || reason != PumpReason::kInputPoll) return;
    const Machine& m = machine();
    if (m.keyboard.count() == 0) return;
    seen.clear();
    seen.reserve(64000);
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x)
        seen.push_back(static_cast<int16_t>(m.video.displayed_colour(x, y)));
    }
  }
  uint64_t now_us() const override { return now_; }

  bool armed = false;
  std::vector<int16_t> seen;

 private:
  uint64_t now_ = 0;
};

class RealCrapsTable : public ::testing::Test {
 protected:
  static constexpr uint16_t kEnter = 0x1C0D;

  void SetUp() override {
    install_machine(&machine_);
    machine_.attach_host(&host_);
    machine_.dos.map_drive(3, std::filesystem::path(BAIZE_BINARY_DIR) / "dataset");
    open(VIDEO_EGA);
  }

  void TearDown() override {
    machine_.events.close();
    if (!events_path_.empty()) std::remove(events_path_.c_str());
    reset_game_state();  // the records keep views of this fixture's pictures
    install_machine(nullptr);
  }

  // Opens the craps table in `kind` from the data set, with an empty layout, the come-out
  // and a bankroll of 1000.
  void open(int16_t kind) {
    reset_game_state();
    graphics.video_kind = static_cast<VideoKind>(kind);
    const bool ega = kind == VIDEO_EGA;
    set_video_mode(ega ? 0x0D : 0x04);
    seat_mouse_player(machine_);

    picture_.assign(ega ? 64 + 32004 : 16004, 0);
    ASSERT_TRUE(load_rle_image(ega ? "CRAP.EGC" : "CRAP.CGC", picture_, ega ? 32004 : 16004, 0))
        << "the data set is built into " << BAIZE_BINARY_DIR << "/dataset";
    const std::span<uint8_t> shown =
        ega ? std::span<uint8_t>(picture_).subspan(64) : std::span<uint8_t>(picture_);
    put_image(0, 0, shown, PUT_PSET);
    if (ega) {
      RGBColor colours[16];
      for (int i = 0; i < 16; ++i) {
        const uint8_t* e = picture_.data() + 4 * i;
        colours[i] = static_cast<RGBColor>(e[0] | e[1] << 8 | e[2] << 16 | e[3] << 24);
      }
      remap_all_palette(colours);
    }
    clean_.assign(ega ? 32004 : 16004, 0);
    get_image(0, 0, 319, 199, clean_);
    table.pictures.clean_table = clean_;
    get_image(20, 1, 29, 10, table.pictures.puck_picture);
    get_image(136, 143, 140, 147, table.pictures.pip_picture);

    // TEXTPART: the chip mask and the font.
    std::ifstream in(std::filesystem::path(BAIZE_BINARY_DIR) / "dataset" / "TEXTPART",
                     std::ios::binary);
    ASSERT_TRUE(in.good());
    mask_.assign(200, 0);
    in.seekg(ega ? 564 : 1715);
    in.read(reinterpret_cast<char*>(mask_.data()), ega ? 84 : 34);
    table.pictures.chip_mask = mask_;
    glyphs_.assign(4000, 0);
    in.seekg(ega ? 3611 : 2271);
    in.read(reinterpret_cast<char*>(glyphs_.data()), ega ? 2412 : 1340);
    font.glyph_buffer = glyphs_;
    build_glyph_offsets(ega ? 36 : 20);

    take_rack_chip(2);  // the 25 chip
    table.hand.selected_chip = 25;
  }

  // Loads rack chip k (0..4) of the table picture as the chip to put down.
  static void take_rack_chip(int k) {
    const int16_t x = static_cast<int16_t>(212 + 17 * k);
    get_image(x, 173, static_cast<int16_t>(x + 10), 182, table.pictures.chip_picture);
  }

  // Starts reading bankroll changes from the event log.
  void log_events() {
    events_path_ = event_log_path();
    ASSERT_TRUE(machine_.events.open(events_path_));
    events_in_.open(events_path_);
  }

  // The amounts of the bankroll changes logged since the last call, in order.
  std::vector<int> new_bankroll_changes() {
    events_in_.clear();
    std::vector<int> out = read_bankroll_changes(events_in_);
    events_in_.clear();
    return out;
  }

  // Runs `action` with Enter waiting; returns the picture of the box it showed, or an empty
  // picture when it showed none (the key is then still waiting, and is dropped). The action
  // runs as for a player without a mouse.
  template <typename F>
  Screen box_shown_by(F action) {
    machine_.keyboard.clear();
    machine_.keyboard.push(kEnter);
    host_.seen.clear();
    // Answered from the keyboard: without a mouse Enter takes the highlighted button. The
    // pointer layer keeps its software pointer off the picture while a chip is carried.
    const int16_t mouse = pointer.mouse_present;
    pointer.mouse_present = 0;
    pointer.chip_carried = true;
    host_.armed = true;
    action();
    host_.armed = false;
    pointer.chip_carried = false;
    pointer.mouse_present = mouse;
    const bool answered = machine_.keyboard.count() == 0;
    machine_.keyboard.clear();
    return answered ? host_.seen : Screen{};
  }

  BoxWatchingHost host_;
  Machine machine_;
  std::vector<uint8_t> picture_, clean_, mask_, glyphs_;
  std::string events_path_;
  std::ifstream events_in_;
};

}  // namespace baize::test
