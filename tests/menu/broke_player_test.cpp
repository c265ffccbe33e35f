// SPDX-License-Identifier: MIT
// The broke player at the menu: from literal bankrolls on both sides of each level's smallest
// bet (level 1 $5, level 2 $15, level 3 $25), the levels still offered, whether the table is
// offered, and what the menu says.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "menu/menu_screen.h"

namespace {

struct BrokeCase {
  int32_t bankroll;
  int16_t level;  // the chosen level
  std::vector<int16_t> levels;
  bool table;
  const char* message;
};

constexpr const char* kNone = "Too little for a bet: New player (N)";

const BrokeCase kCases[] = {
    {-50, 1, {}, false, kNone},
    {-1, 3, {}, false, kNone},
    {0, 1, {}, false, kNone},
    {4, 1, {}, false, kNone},
    {4, 2, {}, false, kNone},
    {4, 3, {}, false, kNone},
    {5, 1, {1}, true, ""},
    {5, 2, {1}, false, "Level 2 needs $15: play level 1"},
    {5, 3, {1}, false, "Level 3 needs $25: play level 1"},
    {14, 1, {1}, true, ""},
    {14, 2, {1}, false, "Level 2 needs $15: play level 1"},
    {15, 2, {1, 2}, true, ""},
    {15, 3, {1, 2}, false, "Level 3 needs $25: play level 1 or 2"},
    {24, 2, {1, 2}, true, ""},
    {24, 3, {1, 2}, false, "Level 3 needs $25: play level 1 or 2"},
    {25, 3, {1, 2, 3}, true, ""},
    {1000, 3, {1, 2, 3}, true, ""},
};

TEST(BrokePlayer, LevelsTableAndMessageFromTheBankroll) {
  for (const BrokeCase& c : kCases) {
    SCOPED_TRACE("bankroll " + std::to_string(c.bankroll) + " level " + std::to_string(c.level));
    EXPECT_EQ(baize::playable_levels(c.bankroll), c.levels);
    EXPECT_EQ(baize::broke_message(c.bankroll, c.level), c.message);
    EXPECT_LE(std::string(c.message).size(), 36u);  // the status line's width

    baize::Player p;
    p.present = true;
    p.record.fields.bankroll = c.bankroll;
    p.record.fields.table_level = c.level;
    EXPECT_EQ(baize::button_usable(baize::focus_on(baize::kPlay), p), c.table);
    for (int16_t level = 1; level <= 3; ++level) {
      const bool offered = std::find(c.levels.begin(), c.levels.end(), level) != c.levels.end();
      EXPECT_EQ(baize::button_usable(baize::focus_on(baize::kLevel1 + level - 1), p), offered)
          << "level " << level;
    }
    // A new player is always offered.
    EXPECT_TRUE(baize::button_usable(baize::focus_on(baize::kNewPlayer), p));
  }
}

}  // namespace
