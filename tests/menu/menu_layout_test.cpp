// SPDX-License-Identifier: MIT
// The menu's own screen keeps its parts apart: clear space between the text of the player box
// and the Career button (no player, or a name of the longest 16 letters), between the Career
// button and the player box's frame, and between the level 3 button and the page's frame
// (whose inner line is at x = 315).

#include <gtest/gtest.h>

#include <string>

#include "machine/machine.h"
#include "menu/menu_screen.h"
#include "support/screen_colours.h"
#include "support/scripted_host.h"

namespace {

class MenuLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    baize::install_machine(&m_);
    m_.attach_host(&host_);
    baize::open_menu_screen();
  }
  void TearDown() override { baize::install_machine(nullptr); }

  // The menu drawn for `p` with level 3 chosen and the focus on the table, as a screen.
  baize::test::Screen draw(const baize::Player& p) {
    baize::Choices c;
    baize::draw_menu(p, c, baize::focus_on(baize::kPlay), "", baize::kMenuGrey);
    return baize::test::screen();
  }
  // Pixels in x1..x2, y1..y2 that are not black.
  static int lit(const baize::test::Screen& s, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) n += s[y * 320 + x] != 0;
    }
    return n;
  }
  static baize::Player player(const std::string& name) {
    baize::Player p;
    p.present = true;
    p.record.name = name;
    p.record.fields.bankroll = 1000;
    p.record.fields.table_level = 3;
    return p;
  }

  baize::Machine m_;
  baize::test::ScriptedHost host_{m_};
};

// Row 5 (y 29-42 with the button's frame): at least 8 black columns left of the Career button,
// whose frame starts at x = 244, and 6 between it and the player box's right line.
TEST_F(MenuLayout, CareerStandsClearOfTheTextAndTheBox) {
  for (const baize::Player& p : {baize::Player{}, player("ABCDEFGHIJKLMNOP")}) {
    SCOPED_TRACE(p.present ? "a 16-letter name" : "no player");
    const auto s = draw(p);
    EXPECT_EQ(lit(s, 236, 29, 243, 42), 0) << "the text runs into Career";
    EXPECT_GT(lit(s, 244, 29, 244, 42), 0) << "no Career frame at x = 244";
    EXPECT_EQ(lit(s, 301, 29, 306, 42), 0) << "Career touches the box";
  }
}

// The level 3 button (chosen: its outer line too) leaves x 309-314 black before the frame (rows
// 84-99: its outer line and below; the game buttons' outer line is row 83).
TEST_F(MenuLayout, LevelThreeStandsClearOfTheFrame) {
  const auto s = draw(player("Bo"));
  EXPECT_EQ(lit(s, 309, 84, 314, 99), 0);
  EXPECT_GT(lit(s, 315, 84, 315, 99), 0) << "the frame's inner line";
  // And the three level buttons do not touch one another: a black column between them.
  EXPECT_EQ(lit(s, 134, 84, 137, 99), 0);
  EXPECT_EQ(lit(s, 222, 84, 225, 99), 0);
}

}  // namespace
