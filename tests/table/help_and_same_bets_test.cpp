// SPDX-License-Identifier: MIT
// The port's own keys at the table, played through the table program on the data set as
// built: the help box (F1 and ?) with its text for each device, which takes nothing away from
// the table, and the same bets again (Ctrl+B) at the table's maximum and at the bankroll.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "machine/play_context.h"
#include "support/screen_colours.h"
#include "table/help_box.h"
#include "table/table_play.h"

namespace baize::test {
namespace {

constexpr uint16_t kKeyF1 = 0x3B00;
constexpr uint16_t kKeyQuestion = 0x353F;  // Shift+/
constexpr uint16_t kKeyX = 0x2D78;
constexpr uint16_t kKeyCtrlB = 0x3002;

constexpr At kRed{136, 178};       // (2, 8)
constexpr At kBlack{176, 178};     // (3, 8)
constexpr At kNumber17{146, 100};  // (12, 3)
constexpr At kBelowLayout{150, 195};

// The roulette numbers that are red.
bool red_number(long n) {
  static const std::set<long> kRed = {1,  3,  5,  7,  9,  12, 14, 16, 18,
                                      19, 21, 23, 25, 27, 30, 32, 34, 36};
  return kRed.count(n) != 0;
}

// --- The help's text ----------------------------------------------------------------------------

TEST(HelpBox, TheTextNamesTheKeysOfTheDevicePlayedLast) {
  struct Case {
    InputDevice device;
    GameKind game;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {InputDevice::kKeyboard,
       GAME_ROULETTE,
       {"How to play: keyboard", "", "Arrows  step from spot to spot",
        "Enter   pick up, put down a chip", "Del     take a stack back", "Ctrl+S  spin the wheel",
        "B       one more of the last chip", "Ctrl+B  the same bets again",
        "Ctrl+O  what the spot pays", "Ctrl+L  the table limits", "Ctrl+V  the stake on the spot",
        "Ctrl+R  the last results", "Ctrl+Q  leave the table", "F7/F8   volume  F9  sound off/on",
        "Boxes: Enter answers, Esc says No", "", "Any key closes this box."}},
      {InputDevice::kGamepad,
       GAME_CRAPS,
       {"How to play: gamepad", "", "D-pad   step from spot to spot",
        "A       pick up, put down a chip", "B       take a stack back", "Y       roll the dice",
        "X       one more of the last chip", "RB      the same bets again",
        "Start   what the spot pays", "LT      the table limits", "RT      the stake on the spot",
        "Stick   (click) the last results", "Back    leave the table", "LB      this help",
        "Boxes: A answers, B says No", "", "Any button closes this box."}},
      {InputDevice::kTouch,
       GAME_ROULETTE,
       {"How to play: touch", "", "Drag a chip from the rack to a",
        "spot, or tap a chip, then a spot.", "Drag a stack to move it.",
        "Long press a stack: take it back.", "Tap SPIN to spin the wheel.",
        "The page's buttons: spin or roll,", "repeat, same bets, payoff, limits,",
        "stake, results, leave and help.", "Boxes: tap a button to answer.", "",
        "A tap closes this box."}},
      {InputDevice::kMouse,
       GAME_CRAPS,
       {"How to play: mouse", "", "Drag a chip from the rack to a spot.",
        "Drag a stack to move it.", "Right button: take a stack back.",
        "Click ROLL to roll the dice.", "Both buttons at once: leave.", "Boxes: click a button.",
        "", "B       one more of the last chip", "Ctrl+B  the same bets again",
        "Ctrl+O  what the spot pays", "Ctrl+L  the table limits", "Ctrl+V  the stake on the spot",
        "Ctrl+R  the last results", "Ctrl+Q  leave the table", "F7/F8   volume  F9  sound off/on",
        "", "A click or any key closes this box."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.device));
    const std::vector<std::string> lines = help_lines(c.device, c.game);
    EXPECT_EQ(lines, c.lines);
    // The box holds 19 lines of 37 characters (the frame then stays on the screen).
    EXPECT_LE(lines.size(), 19u);
    for (const std::string& line : lines) EXPECT_LE(line.size(), 37u) << line;
  }
  // The other game says its own turn.
  EXPECT_EQ(help_lines(InputDevice::kKeyboard, GAME_CRAPS)[5], "Ctrl+S  roll the dice");
  EXPECT_EQ(help_lines(InputDevice::kMouse, GAME_ROULETTE)[5], "Click SPIN to spin the wheel.");
}

// --- The help at the table ----------------------------------------------------------------------

TEST(HelpBox, F1AndQuestionMarkOpenItAndAKeyOrAClickLeavesTheTableAsItWas) {
  struct Case {
    uint16_t open;
    InputDevice device;
    bool close_with_click;
    const char* title;
    bool mouse = true;  // without one the pointer is drawn on the screen
  };
  const Case cases[] = {
      {kKeyF1, InputDevice::kMouse, false, "How to play: mouse"},
      {kKeyQuestion, InputDevice::kKeyboard, false, "How to play: keyboard"},
      {kKeyF1, InputDevice::kGamepad, true, "How to play: gamepad"},
      {kKeyF1, InputDevice::kKeyboard, false, "How to play: keyboard", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TablePlay g("r", 1, 1000, c.mouse);
    Screen before, with_box, after;
    bool shown = false;
    PlayScreen screen_in_box = PlayScreen::kOther;
    int16_t total_after = -1;
    if (c.mouse) {
      g.chip(25, kRed).chip(5, kNumber17).move(kBelowLayout).settle();
    } else {
      // The 25 chip onto red with the keys, the pointer then on the layout.
      g.keyboard_to({193, 20}).key(kKeyEnter).keyboard_to({136, 178}, {5, 10}).key(kKeyEnter);
      g.keyboard_to({200, 120});
    }
    g.then([&](Machine& m) {
      m.context.last_input = c.device;
      before = screen();
    });
    g.key(c.open).then([&](Machine& m) {
      with_box = screen();
      shown = screen_shows(m, c.title);
      screen_in_box = m.context.screen;
    });
    if (c.close_with_click) {
      g.click(kBelowLayout);
    } else {
      g.key(kKeyX);
    }
    g.then([&](Machine&) {
      after = screen();
      total_after = table.table_total;
    });
    g.play();
    EXPECT_TRUE(shown);
    EXPECT_EQ(screen_in_box, PlayScreen::kHistory);
    EXPECT_NE(with_box, before);
    int wrong = 0, first = -1;
    for (size_t n = 0; n < after.size() && n < before.size(); ++n) {
      if (after[n] != before[n]) {
        ++wrong;
        if (first < 0) first = static_cast<int>(n);
      }
    }
    EXPECT_EQ(wrong, 0) << "every pixel the box covered is back; first wrong at x " << first % 320
                        << " y " << first / 320;
    EXPECT_EQ(total_after, c.mouse ? 30 : 25);
    EXPECT_TRUE(g.turns().empty());  // the key that closed it played nothing
  }
}

// --- The same bets again ------------------------------------------------------------------------

TEST(SameBets, BeforeAnyTurnCtrlBPutsNothingDown) {
  TablePlay g("r", 1, 1000);
  int16_t total = -1;
  g.chip(25, kRed).key(kKeyCtrlB).then([&](Machine&) { total = table.table_total; });
  g.play();
  EXPECT_EQ(total, 25);
}

// Level 1 (minimum 5, maximum 100), a bankroll of 1,000: 25 + 25 on red and 5 on 17 are played;
// after the spin Ctrl+B tops each spot up to what it held, once: a second Ctrl+B adds nothing.
TEST(SameBets, EachSpotGetsBackWhatItHeldAtTheLastSpinAndNoMore) {
  TablePlay g("r", 1, 1000);
  int16_t red = -1, seventeen = -1, total = -1, total_again = -1;
  g.chip(25, kRed).chip(25, kRed).chip(5, kNumber17).move(kBelowLayout).settle();
  g.spin().move(kBelowLayout).settle().key(kKeyCtrlB).then([&](Machine&) {
    red = table.StakeGrid[2][8];
    seventeen = table.StakeGrid[12][3];
    total = table.table_total;
  });
  g.key(kKeyCtrlB).then([&](Machine&) { total_again = table.table_total; });
  g.play();
  ASSERT_EQ(g.turns().size(), 1u);
  EXPECT_EQ(red, 50);
  EXPECT_EQ(seventeen, 5);
  EXPECT_EQ(total, 55);
  EXPECT_EQ(total_again, 55);
}

// The stakes on red and black and the table's total once Ctrl+B was pressed after a spin.
struct RedAndBlack {
  int16_t red = -1, black = -1, total = -1;
};

// Plays what `g` holds, then spins, waits for the table to come to rest, puts a `by_hand` chip
// on black (none when 0) and presses Ctrl+B.
RedAndBlack spin_then_same_bets(TablePlay& g, int by_hand) {
  RedAndBlack after;
  g.spin().move(kBelowLayout).settle();
  if (by_hand != 0) g.chip(by_hand, kBlack);
  g.key(kKeyCtrlB).then([&](Machine&) {
    after.red = table.StakeGrid[2][8];
    after.black = table.StakeGrid[3][8];
    after.total = table.table_total;
  });
  g.play();
  return after;
}

// At the maximum: 100 on red is played at level 1; after the spin 25 goes on black by hand.
// A lost red bet would take the table to 125, past the maximum of 100: Ctrl+B puts nothing
// down. A red bet that won stayed on the table and needs nothing.
TEST(SameBets, NoChipTakesTheTablePastItsMaximum) {
  TablePlay g("r", 1, 1000);
  g.chip(100, kRed).move(kBelowLayout).settle();
  const RedAndBlack after = spin_then_same_bets(g, 25);
  const std::vector<long> turns = g.turns();
  ASSERT_EQ(turns.size(), 1u);
  const bool red_won = turns[0] >= 3 && red_number(turns[0] - 2);
  EXPECT_EQ(after.red, red_won ? 100 : 0);
  EXPECT_EQ(after.black, 25);
  EXPECT_EQ(after.total, red_won ? 125 : 25);
}

// At the bankroll: 35 at level 1, 25 on red and 5 on black played. What each outcome leaves
// (bankroll, then what Ctrl+B may add within it):
//   red wins:   35 + 25 - 5 = 55, red 25 stays; black's 5 fits (30 <= 55)      -> red 25, black 5
//   black wins: 35 - 25 + 5 = 15, black 5 stays; red's 25 does not (30 > 15)   -> red 0, black 5
//   0 or 00:    35 - 30 = 5, nothing stays; red's 25 does not, black's 5 does  -> red 0, black 5
TEST(SameBets, AChipTheBankrollDoesNotCoverIsNotPlaced) {
  TablePlay g("r", 1, 35);
  g.chip(25, kRed).chip(5, kBlack).move(kBelowLayout).settle();
  const RedAndBlack after = spin_then_same_bets(g, 0);
  const std::vector<long> turns = g.turns();
  ASSERT_EQ(turns.size(), 1u);
  const bool red_won = turns[0] >= 3 && red_number(turns[0] - 2);
  EXPECT_EQ(after.red, red_won ? 25 : 0);
  EXPECT_EQ(after.black, 5);
  EXPECT_EQ(after.total, red_won ? 30 : 5);
}

}  // namespace
}  // namespace baize::test

namespace baize::test {
namespace {

// Without a mouse the pointer is drawn on the screen: the same bets again put the chip on its
// spot and leave the pointer where it stands. The layout (rows 44 and below, where the spin
// changes nothing that stays) is as after the first drop, the pointer at the same place.
TEST(SameBets, TheKeyboardPlayersPointerStaysWhereItIs) {
  TablePlay g("r", 1, 1000, false);
  Screen dropped, again;
  int16_t dozen = -1;
  g.keyboard_to({176, 20}).key(kKeyEnter).keyboard_to({156, 160}, {5, 10}).key(kKeyEnter);
  g.keyboard_to({200, 120}).then([&](Machine&) { dropped = screen(); });
  g.key(kKeyCtrlS).wait(200).settle(100);
  g.key(kKeyCtrlB).then([&](Machine&) {
    again = screen();
    dozen = table.StakeGrid[1][7];
  });
  g.play();
  ASSERT_EQ(g.turns().size(), 1u);
  EXPECT_EQ(dozen, 5);
  ASSERT_EQ(again.size(), dropped.size());
  int wrong = 0, x1 = 320, y1 = 200, x2 = -1, y2 = -1;
  for (int y = 44; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (again[y * 320 + x] != dropped[y * 320 + x]) {
        ++wrong;
        x1 = std::min(x1, x);
        y1 = std::min(y1, y);
        x2 = std::max(x2, x);
        y2 = std::max(y2, y);
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "differences within x " << x1 << ".." << x2 << ", y " << y1 << ".." << y2;
}

}  // namespace
}  // namespace baize::test
