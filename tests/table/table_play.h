// SPDX-License-Identifier: MIT
// One run of the table program in this process, on the data set as built, played through the
// machine's mouse and keyboard and watched only through what a player or the menu could see:
// the screen, the palette, the event log, and the table record. It sets no hook of the program:
// the player waits until the program has looked for input many times in a row (it then waits
// for the player) before each next step.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "presentation/graphics.h"
#include "presentation/text.h"
#include "startup/startup_fixture.h"
#include "support/data_set.h"
#include "table/bitmap_text.h"
#include "table/table_state.h"

namespace baize::test {

struct At {
  int x, y;
};

// Key codes a player types.
inline constexpr uint16_t kKeyEnter = 0x1C0D;
inline constexpr uint16_t kKeyCtrlS = 0x1F13;
inline constexpr uint16_t kKeyCtrlL = 0x260C;
inline constexpr uint16_t kKeyCtrlQ = 0x1011;
inline constexpr uint16_t kKeyLowerB = 0x3062;
inline constexpr uint16_t kKeyCoarseLeft = 0x1655;   // U
inline constexpr uint16_t kKeyCoarseRight = 0x184F;  // O
inline constexpr uint16_t kKeyFineRight = 0x186F;    // o
inline constexpr uint16_t kKeyCoarseUp = 0x092A;     // Shift+8
inline constexpr uint16_t kKeyCoarseDown = 0x254B;   // K
inline constexpr uint16_t kKeyFineDown = 0x256B;     // k

// The roulette rack chips' middles, by value.
inline At rack_middle(int value) {
  switch (value) {
    case 1:
      return {159, 21};
    case 5:
      return {176, 21};
    case 25:
      return {193, 21};
    case 100:
      return {210, 21};
    default:
      return {227, 21};
  }
}

class TablePlay {
 public:
  TablePlay(const char* game, int16_t level, int32_t bankroll, bool mouse = true,
            DosTime time_of_day = {12, 0, 0, 0}, const char* video = "e")
      : game_(game), video_(video) {
    install_machine(&machine_);
    machine_.attach_host(&host_);
    copy_built_data_set(dir_.path());
    write_bytes(dir_ / "SCORES", scores_bytes(level, bankroll));
    write_bytes(dir_ / "TITLE.EXE", {1});
    machine_.dos.map_drive(3, dir_.path());
    machine_.dos.set_start_time(time_of_day);
    if (!mouse) machine_.mouse.set_installed(false);
    EXPECT_TRUE(machine_.events.open((dir_ / "events.jsonl").string()));
    settle(60);  // the table is drawn and waits for the player
  }
  ~TablePlay() {
    machine_.events.close();
    machine_.attach_host(nullptr);
    install_machine(nullptr);
  }
  TablePlay(const TablePlay&) = delete;
  TablePlay& operator=(const TablePlay&) = delete;

  Machine& machine() { return machine_; }
  int play() { return table_main({game_, "x", video_}); }

  // --- The player -----------------------------------------------------------------------------
  TablePlay& move(At p, int delay = 4) {
    host_.then([p](Machine& m) { m.mouse.host_move(2 * p.x, p.y); }, delay);
    return *this;
  }
  TablePlay& buttons(uint16_t bits, int delay = 6) {
    host_.then([bits](Machine& m) { m.mouse.host_buttons(bits); }, delay);
    return *this;
  }
  TablePlay& drag(At from, At to) {
    move(from).buttons(1).move({(from.x + to.x) / 2, (from.y + to.y) / 2}).move(to);
    return buttons(0).settle();
  }
  TablePlay& chip(int value, At to) { return drag(rack_middle(value), to); }
  TablePlay& click(At at) { return move(at).buttons(1).buttons(0).settle(); }
  TablePlay& cancel(At at) { return move(at).buttons(2).buttons(0).settle(); }
  TablePlay& key(uint16_t code) {
    host_.key(code, 4);
    return settle();
  }
  // A key that moves the pointer, without waiting for the program to settle.
  TablePlay& pointer_key(uint16_t code) {
    host_.key(code, 4);
    return *this;
  }
  // Keyboard only: the pointer to its top-left limit, then coarse and fine steps to (x, y).
  // The limit is (0, 0), or (5, 10) while a chip is carried; the steps are 10 or 1 pixels
  // across and 20 or 2 down, so y - top must be even.
  TablePlay& keyboard_to(At p, At top_left = {0, 0}) {
    for (int n = 0; n < 32; ++n) pointer_key(kKeyCoarseLeft);
    for (int n = 0; n < 10; ++n) pointer_key(kKeyCoarseUp);
    const int dx = p.x - top_left.x, dy = p.y - top_left.y;
    for (int n = 0; n < dx / 10; ++n) pointer_key(kKeyCoarseRight);
    for (int n = 0; n < dx % 10; ++n) pointer_key(kKeyFineRight);
    for (int n = 0; n < dy / 20; ++n) pointer_key(kKeyCoarseDown);
    for (int n = 0; n < (dy % 20) / 2; ++n) pointer_key(kKeyFineDown);
    return settle();
  }
  // Until the program has looked for input `polls` times in a row: it waits for the player.
  TablePlay& settle(int polls = 40) {
    auto count = std::make_shared<int>(0);
    host_.when(
        [count, polls](PumpReason r) {
          *count = r == PumpReason::kInputPoll ? *count + 1 : 0;
          return *count >= polls;
        },
        [](Machine&) {}, 1);
    return *this;
  }
  TablePlay& wait(int pumps) {
    host_.then([](Machine&) {}, pumps);
    return *this;
  }
  TablePlay& then(StartupHost::Action a) {
    host_.then(std::move(a), 2);
    return *this;
  }
  // Asks for a spin and waits until the table waits again after it.
  TablePlay& spin() {
    host_.key(kKeyCtrlS, 4);
    return wait(200).settle(100);
  }
  TablePlay& leave() {
    host_.key(kKeyCtrlQ, 4);
    return move({130, 120}, 30).buttons(1).buttons(0, 30);
  }

  // --- What shows -----------------------------------------------------------------------------
  std::vector<std::string> events() const { return read_lines(dir_ / "events.jsonl"); }
  // The number fields `name` of the events of kind `kind`, oldest first.
  std::vector<long> event_numbers(const std::string& kind, const std::string& name) const {
    std::vector<long> out;
    for (const std::string& line : events()) {
      if (line.find("\"event\":\"" + kind + "\"") == std::string::npos) continue;
      const std::string key = "\"" + name + "\":";
      const size_t at = line.find(key);
      if (at != std::string::npos)
        out.push_back(std::strtol(line.c_str() + at + key.size(), nullptr, 10));
    }
    return out;
  }
  std::vector<long> turns() const { return event_numbers("turn", "result"); }
  std::vector<long> amounts() const { return event_numbers("bankroll_change", "amount"); }

 private:
  const char* game_;
  const char* video_;
  TempDir dir_;
  Machine machine_;
  StartupHost host_{machine_};
};

// The roulette bet and result line at (244, 28), eight characters with the blanks after it.
inline bool roulette_line_is(std::string text) {
  text.resize(8, ' ');
  return bitmap_text_shown(244, 28, text);
}

// Whether the text cells of the screen show `text` anywhere, as the built-in font draws it.
inline bool screen_shows(const Machine& m, const std::string& text) {
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col + static_cast<int>(text.size()) <= 40; ++col) {
      if (graphics_text_at(m, row, col, text)) return true;
    }
  }
  return false;
}

}  // namespace baize::test
