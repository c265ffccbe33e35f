// SPDX-License-Identifier: MIT
// What both craps fixtures share: a player at the craps table with a mouse, and what the tests
// read back from it: the empty table as clean_table holds it, a chip area compared with it, and
// the bankroll changes of the event log.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "presentation/graphics.h"
#include "presentation/pointer.h"
#include "startup/startup.h"
#include "support/screen_colours.h"
#include "table/table_state.h"

namespace baize::test {

// The craps table with a bankroll of 1000, played with a mouse that has its pointer at the
// middle of the screen and no button down.
inline void seat_mouse_player(Machine& m) {
  m.mouse.set_installed(true);
  detect_mouse();
  pointer.pointer_x = 160;
  pointer.pointer_y = 100;
  pointer.button_state = 0;
  choose_table_game(GAME_CRAPS);
  table.bankroll = 1000;
}

// The colour of (x, y) on the empty table.
inline int16_t clean_pixel(int16_t x, int16_t y) {
  return image_pixel(table.pictures.clean_table, x, y);
}

// Whether the 11 x 10 chip area at centre (x, y) shows the empty table.
inline bool chip_area_clean(int16_t x, int16_t y) {
  for (int16_t dy = -5; dy <= 4; ++dy) {
    for (int16_t dx = -5; dx <= 5; ++dx) {
      const int16_t px = static_cast<int16_t>(x + dx), py = static_cast<int16_t>(y + dy);
      if (get_pixel(px, py) != clean_pixel(px, py)) return false;
    }
  }
  return true;
}

// A file name of the temporary folder for the event log of the running test.
inline std::string event_log_path() {
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  for (char& ch : name) {
    if (ch == '/') ch = '_';
  }
  return ::testing::TempDir() + "craps_events_" + std::to_string(::getpid()) + "_" + name +
         ".jsonl";
}

// The amounts of the bankroll changes in the event log lines `in` holds from where it stands,
// in order.
inline std::vector<int> read_bankroll_changes(std::istream& in) {
  std::vector<int> out;
  const std::string key = "{\"event\":\"bankroll_change\",\"amount\":";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key, 0) == 0) out.push_back(std::stoi(line.substr(key.size())));
  }
  return out;
}

}  // namespace baize::test
