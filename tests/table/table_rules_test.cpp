// SPDX-License-Identifier: MIT
// The table's money rules, played through the table program on the data set as built and
// watched through the screen, the palette, the event log and the table record: the limits of
// each level, the chips of the rack, chips that no spot takes, stacks taken back, the seed and
// the results it gives, two spins in a row, the result line, and the keyboard player's second
// Enter after a press that carries nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/table_play.h"

namespace baize::test {
namespace {

constexpr At kFirstDozen{76, 161};    // (0, 7)
constexpr At kSecondDozen{156, 161};  // (1, 7)
constexpr At kThirdDozen{236, 161};   // (2, 7)
constexpr At kLow{56, 178};           // (0, 8) 1-18
constexpr At kOdd{96, 178};           // (1, 8)
constexpr At kBlack{176, 178};        // (3, 8)
constexpr At kCorner17{156, 83};      // (13, 2): 17, 18, 20, 21
constexpr At kBelowLayout{150, 195};  // outside every region

// --- Limits -----------------------------------------------------------------------------------

TEST(TableRules, TheLimitsBoxOfEachLevel) {
  struct Case {
    int16_t level;
    const char* minimum;
    const char* maximum;
  };
  // A level outside 1..3 uses the nearest level's limits.
  const Case cases[] = {{1, " Minimum: $5 ", " Maximum: $100 "},
                        {2, " Minimum: $15 ", " Maximum: $250 "},
                        {3, " Minimum: $25 ", " Maximum: $500 "},
                        {0, " Minimum: $5 ", " Maximum: $100 "},
                        {7, " Minimum: $25 ", " Maximum: $500 "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    TablePlay g("r", c.level, 5000);
    bool minimum = false, maximum = false, current = false;
    g.chip(25, kFirstDozen).chip(5, kFirstDozen).key(kKeyCtrlL).then([&](Machine& m) {
      minimum = screen_shows(m, c.minimum);
      maximum = screen_shows(m, c.maximum);
      current = screen_shows(m, " Current: $30 ");
    });
    g.play();
    EXPECT_TRUE(minimum);
    EXPECT_TRUE(maximum);
    EXPECT_TRUE(current);
  }
}

TEST(TableRules, ASpinIsPlayedFromTheMinimumToTheMaximumOfEachLevel) {
  struct Case {
    int16_t level;
    std::vector<int> chips;  // all on the first dozen
    const char* refused;     // the box's first line when the spin is refused
  };
  const Case cases[] = {
      {1, {1, 1, 1, 1}, "Minimum bet is 5"},
      {1, {5}, nullptr},
      {1, {100}, nullptr},
      {1, {100, 1}, " Maximum bet is 100"},
      {2, {5, 5, 1, 1, 1, 1}, "Minimum bet is 15"},
      {2, {5, 5, 5}, nullptr},
      {2, {100, 100, 25, 25}, nullptr},
      {2, {100, 100, 25, 25, 1}, " Maximum bet is 250"},
      {3, {5, 5, 5, 5, 1, 1, 1, 1}, "Minimum bet is 25"},
      {3, {25}, nullptr},
      {3, {500}, nullptr},
      {3, {500, 1}, " Maximum bet is 500"},
  };
  for (const Case& c : cases) {
    int total = 0;
    for (int v : c.chips) total += v;
    SCOPED_TRACE(::testing::Message() << "level " << c.level << ", total " << total);
    TablePlay g("r", c.level, 5000);
    for (int v : c.chips) g.chip(v, kFirstDozen);
    bool box = false, total_line = false;
    g.spin().then([&](Machine& m) {
      if (c.refused) {
        box = screen_shows(m, c.refused);
        total_line = screen_shows(m, "Your total bet is " + std::to_string(total));
      }
    });
    g.play();
    EXPECT_EQ(g.turns().size(), c.refused ? 0u : 1u);
    if (c.refused) {
      EXPECT_TRUE(box);
      EXPECT_TRUE(total_line);
    }
  }
}

// --- Chips ------------------------------------------------------------------------------------

TEST(TableRules, EachRackChipAddsItsValueAndTheGapsAddNothing) {
  struct Case {
    int x;      // where the rack is pressed, at y 21
    int value;  // what lands on the second dozen
  };
  const Case cases[] = {{155, 1},   {166, 1},   {167, 0},  {170, 0},   {171, 5},
                        {183, 5},   {184, 0},   {188, 25}, {200, 25},  {201, 0},
                        {205, 100}, {217, 100}, {218, 0},  {222, 500}, {234, 0}};
  TablePlay g("r", 3, 100000);
  std::vector<int> totals, cells;
  std::vector<bool> lines;
  for (const Case& c : cases) {
    g.drag({c.x, 21}, kSecondDozen).then([&](Machine&) {
      totals.push_back(table.table_total);
      cells.push_back(table.StakeGrid[1][7]);
      lines.push_back(roulette_line_is("Bet:" + std::to_string(table.table_total)));
    });
  }
  g.play();
  ASSERT_EQ(totals.size(), std::size(cases));
  int expected = 0;
  for (size_t n = 0; n < std::size(cases); ++n) {
    expected += cases[n].value;
    EXPECT_EQ(totals[n], expected) << "pressed at x " << cases[n].x;
    EXPECT_EQ(cells[n], expected) << "pressed at x " << cases[n].x;
    EXPECT_TRUE(lines[n]) << "pressed at x " << cases[n].x;
  }
  EXPECT_EQ(expected, 1 + 1 + 5 + 5 + 25 + 25 + 100 + 100 + 500);
}

// A rack chip dropped where no spot takes it is gone: the total, the bet line and the chip that
// B repeats stay as they were.
TEST(TableRules, AChipDroppedWhereNoSpotTakesItChangesNothing) {
  const At drops[] = {{20, 45}, {275, 100}, {34, 154}, {100, 169}, kBelowLayout, {310, 10}};
  for (const At& drop : drops) {
    SCOPED_TRACE(::testing::Message() << drop.x << "," << drop.y);
    TablePlay g("r", 3, 5000);
    int16_t total = -1, repeated = -1, third = -1;
    bool line = false;
    std::vector<int> before, after;
    g.chip(25, kFirstDozen).then([&](Machine& m) { before = screen_colours(m); });
    g.chip(5, drop).then([&](Machine& m) {
      after = screen_colours(m);
      total = table.table_total;
      line = roulette_line_is("Bet:25");
    });
    g.move(kThirdDozen).key(kKeyLowerB).then([&](Machine&) {
      repeated = table.table_total;
      third = table.StakeGrid[2][7];
    });
    g.play();
    EXPECT_EQ(total, 25);
    EXPECT_TRUE(line);
    EXPECT_EQ(before, after) << "nothing is drawn where the chip was dropped";
    EXPECT_EQ(repeated, 50) << "B repeats the 25 that was put down, not the 5 that was not";
    EXPECT_EQ(third, 25);
  }
}

TEST(TableRules, TakingAStackBackOrDraggingItOffLowersTheTotalByTheWholeStack) {
  TablePlay g("r", 3, 5000);
  int16_t after_cancel = -1, after_drag = -1, after_empty_cancel = -1, cell = -1;
  bool line_cancel = false, line_drag = false;
  g.chip(25, kFirstDozen).chip(25, kFirstDozen).chip(5, kSecondDozen).chip(100, kThirdDozen);
  g.cancel(kFirstDozen).then([&](Machine&) {
    after_cancel = table.table_total;
    cell = table.StakeGrid[0][7];
    line_cancel = roulette_line_is("Bet:105");
  });
  g.drag(kThirdDozen, kBelowLayout).then([&](Machine&) {
    after_drag = table.table_total;
    line_drag = roulette_line_is("Bet:5");
  });
  g.cancel(kFirstDozen).then([&](Machine&) { after_empty_cancel = table.table_total; });
  g.play();
  EXPECT_EQ(after_cancel, 105);
  EXPECT_EQ(cell, 0);
  EXPECT_TRUE(line_cancel);
  EXPECT_EQ(after_drag, 5);
  EXPECT_TRUE(line_drag);
  EXPECT_EQ(after_empty_cancel, 5);
}

// --- The seed and what it gives -----------------------------------------------------------------

// The seed is the low 16 bits of the DOS time of day in milliseconds: 10:14:00 is 36,840,000
// ms, 8,768 mod 65,536; 09:15:00 is 33,300,000 ms, 7,712; 10:28:00.03 is 37,680,030 ms,
// 62,366. Each seed's first results are
// worked out from the generator by hand (09:15:00 brings the number 36, code 38).
TEST(TableRules, TheSeedComesFromTheTimeOfDayAndGivesItsResults) {
  struct Case {
    DosTime time;
    long seed;
    std::vector<long> results;
  };
  const Case cases[] = {{{10, 14, 0, 0}, 8768, {19, 22, 4}},
                        {{9, 15, 0, 0}, 7712, {7, 38, 33}},
                        {{10, 28, 0, 3}, 62366, {22, 37, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    TablePlay g("r", 1, 1000, true, c.time);
    for (int n = 0; n < 3; ++n) g.cancel(kFirstDozen).chip(5, kFirstDozen).spin();
    g.play();
    EXPECT_EQ(g.event_numbers("start", "seed"), std::vector<long>{c.seed});
    EXPECT_EQ(g.turns(), c.results);
  }
}

// The DOS clock counts timer ticks (about 5.49 hundredths each), so a start set to 12:00:00
// begins at the first tick at or after noon, which reads 12:00:00.03: 43,200,030 ms, seed
// 11,806, first results 1 (double zero), 15, 32.
TEST(TableRules, TheSeedAtNoonIsTheTimeOfDayOfTheFirstTickFromNoon) {
  TablePlay g("r", 1, 1000, true, {12, 0, 0, 0});
  for (int n = 0; n < 3; ++n) g.cancel(kFirstDozen).chip(5, kFirstDozen).spin();
  g.play();
  EXPECT_EQ(g.event_numbers("start", "seed"), std::vector<long>{11806});
  EXPECT_EQ(g.turns(), (std::vector<long>{1, 15, 32}));
}

// The dice draw from the same generator. 17:03:41.20 is 61,421,200 ms, seed 13,968. A roll
// draws two tumbling pictures for each of its 104 die positions (35 and 17 frames on each of
// the two EGA pages; a picture draw is r's low four bits, taken again above 9), then each die
// (r mod 8, taken again at 6 or more, plus 1): 4 and 2, then 4 and 1.
TEST(TableRules, TheDiceComeFromTheSeedOfTheTimeOfDay) {
  TablePlay g("q", 1, 1000, true, {17, 3, 41, 20});
  g.drag({234, 177}, {80, 145}).spin().spin();  // 5 on the pass line: 6 is the point, 5 no roll
  g.play();
  EXPECT_EQ(g.event_numbers("start", "seed"), std::vector<long>{13968});
  EXPECT_EQ(g.turns(), (std::vector<long>{4 * 256 + 2, 4 * 256 + 1}));
}

// --- Spins ------------------------------------------------------------------------------------

// At 10:14:00 the wheel gives 17, then 20. 25 on the corner 17-18-20-21, 5 on 1-18 and 5 on
// black: 17 pays 200, 5 and 5; all three stay, and 20 collects the 5 on 1-18 and pays 200
// and 5 again.
TEST(TableRules, TwoSpinsInARowSettleTheStakesThatStayed) {
  TablePlay g("r", 1, 1000, true, {10, 14, 0, 0});
  g.chip(25, kCorner17).chip(5, kLow).chip(5, kBlack);
  struct After {
    uint8_t entry2 = 0, entry14 = 0;
    int16_t total = -1;
    bool won = false, bet = false;
  };
  After first, second;
  auto look = [&g](After& a, const char* won, const char* bet) {
    g.then([&a, won](Machine& m) {
       a.entry2 = m.video.palette_register(2);
       a.entry14 = m.video.palette_register(14);
       a.total = table.table_total;
       a.won = roulette_line_is(won);
     })
        .click(kBelowLayout)
        .then([&a, bet](Machine&) { a.bet = roulette_line_is(bet); });
  };
  g.spin();
  look(first, "Won:210", "Bet:35");
  g.spin();
  look(second, "Won:200", "Bet:30");
  g.play();
  ASSERT_EQ(g.turns(), (std::vector<long>{19, 22})) << "the wheel at this time of day";
  EXPECT_EQ(g.amounts(), (std::vector<long>{200, 5, 5, -5, 200, 5}));
  EXPECT_EQ(table.bankroll, 1410);
  // The exchange works on the fixed register values 0x00 (entry 2) and 0x3C (entry 14), whatever
  // the table's palette gave them: the first spin leaves them exchanged, the second puts them
  // back.
  EXPECT_EQ(first.entry2, 0x3C);
  EXPECT_EQ(first.entry14, 0x00);
  EXPECT_EQ(second.entry2, 0x00);
  EXPECT_EQ(second.entry14, 0x3C);
  EXPECT_EQ(first.total, 35);
  EXPECT_EQ(second.total, 30);
  EXPECT_TRUE(first.won);
  EXPECT_TRUE(first.bet);
  EXPECT_TRUE(second.won);
  EXPECT_TRUE(second.bet);
}

// After the spin the panel shows the number that came: its colour at the six fill points and
// its digits written over the fill. Drawn before the spin, the spin's clearing of the number
// box would have taken them away.
TEST(TableRules, TheResultIsShownInThePanelAfterTheSpin) {
  struct Case {
    DosTime time;
    const char* video;
    long result;
    const char* text;
    int16_t x;
    int16_t colour;
  };
  const Case cases[] = {{{10, 14, 0, 0}, "e", 19, "17", 34, 6},
                        {{9, 15, 0, 0}, "e", 7, "5", 38, 1},
                        {{10, 35, 0, 0}, "e", 1, "00", 34, 0},
                        {{10, 14, 0, 0}, "c", 19, "17", 34, 0},
                        {{9, 15, 0, 0}, "c", 7, "5", 38, 2}};
  // The fill points; the sixth, (40, 24), lies under the digits and is looked at with them.
  const At points[] = {{10, 36}, {72, 36}, {28, 41}, {54, 41}, {40, 28}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.video << " " << c.text);
    TablePlay g("r", 1, 1000, true, c.time, c.video);
    std::vector<int> colours;
    bool written = false, plain = true;
    g.chip(5, kFirstDozen).spin().then([&](Machine&) {
      for (const At& p : points) {
        colours.push_back(get_pixel(static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)));
      }
      // The digits are there when writing them once more with PUT_OR changes nothing.
      std::vector<uint8_t> box(static_cast<size_t>(image_size(34, 20, 49, 27)));
      std::vector<uint8_t> again(box.size());
      get_image(34, 20, 49, 27, box);
      draw_text(PUT_OR, c.x, 26, c.text);
      get_image(34, 20, 49, 27, again);
      put_image(34, 20, box, PUT_PSET);
      written = box == again;
      for (int16_t y = 20; y <= 27; ++y) {
        for (int16_t x = 34; x <= 49; ++x) plain = plain && get_pixel(x, y) == c.colour;
      }
    });
    g.play();
    ASSERT_EQ(g.turns(), std::vector<long>{c.result});
    // The last point, (40, 28), is a pixel of the number box's white frame on the table.
    const int frame = std::string(c.video) == "e" ? 15 : 3;
    EXPECT_EQ(colours, (std::vector<int>{c.colour, c.colour, c.colour, c.colour, frame}));
    EXPECT_TRUE(written);
    EXPECT_FALSE(plain) << "the number box shows more than its fill";
  }
}

// 5 on 1-18 and 5 on odd: an odd low number wins both, an even high one or a zero loses both,
// the others win one and lose the other.
TEST(TableRules, TheResultLineSaysWhatTheSpinDid) {
  struct Case {
    DosTime time;
    long result;
    const char* line;
  };
  const Case cases[] = {{{10, 14, 0, 0}, 19, "Won:10"},   // 17
                        {{10, 28, 0, 0}, 22, "Lost:10"},  // 20
                        {{10, 35, 0, 0}, 1, "Lost:10"},   // 00
                        {{9, 5, 0, 0}, 8, "Even!"}};      // 6
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TablePlay g("r", 1, 1000, true, c.time);
    bool shown = false;
    g.chip(5, kLow).chip(5, kOdd).spin().then([&](Machine&) { shown = roulette_line_is(c.line); });
    g.play();
    ASSERT_EQ(g.turns(), std::vector<long>{c.result});
    EXPECT_TRUE(shown);
  }
}

// --- The keyboard player ----------------------------------------------------------------------

// Without a mouse, Enter holds the select button down until the next Enter. After a press that
// carries no chip and touches no stack, the table waits for that second Enter before it does
// anything else: a key typed meanwhile is dropped, and a requested spin starts only then.
TEST(TableRules, TheKeyboardPlayersSecondEnterEndsAPressThatCarriedNothing) {
  struct Case {
    const char* what;
    At at;
    int32_t bankroll;
  };
  const Case cases[] = {{"a gap in the rack", {168, 20}, 1000},
                        {"a chip the bankroll does not cover", {176, 20}, 3},
                        {"outside every region", {300, 100}, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TablePlay g("r", 1, c.bankroll, false);
    bool box_while_held = true, box_after = false;
    int16_t total = -1;
    g.keyboard_to(c.at).key(kKeyEnter).key(kKeyCtrlL).wait(100).settle().then([&](Machine& m) {
      box_while_held = screen_shows(m, " Maximum: $100 ");
      total = table.table_total;
    });
    g.key(kKeyEnter).key(kKeyCtrlL).then(
        [&](Machine& m) { box_after = screen_shows(m, " Maximum: $100 "); });
    g.play();
    EXPECT_FALSE(box_while_held) << "the key typed while the button was held is dropped";
    EXPECT_TRUE(box_after);
    EXPECT_EQ(total, 0);
  }
}

// A press on the layout ends at once: a key typed next is taken.
TEST(TableRules, TheKeyboardPlayersPressOnTheLayoutEndsAtOnce) {
  TablePlay g("r", 1, 1000, false);
  bool box = false;
  g.keyboard_to({156, 100}).key(kKeyEnter).key(kKeyCtrlL).wait(100).settle().then([&](Machine& m) {
    box = screen_shows(m, " Maximum: $100 ");
  });
  g.play();
  EXPECT_TRUE(box);
}

TEST(TableRules, TheKeyboardPlayersSpinStartsAtTheSecondEnter) {
  TablePlay g("r", 1, 1000, false);
  size_t turns_held = 99;
  int16_t total = -1;
  // The 5 chip onto the second dozen: Enter takes it, Enter drops it.
  g.keyboard_to({176, 20}).key(kKeyEnter).keyboard_to({156, 160}, {5, 10}).key(kKeyEnter);
  g.then([&](Machine&) { total = table.table_total; });
  g.keyboard_to({40, 20}).key(kKeyEnter).wait(15000).settle().then(
      [&](Machine&) { turns_held = g.turns().size(); });
  g.key(kKeyEnter).wait(200).settle(100);
  g.play();
  EXPECT_EQ(total, 5);
  EXPECT_EQ(turns_held, 0u) << "no spin while the button is held";
  EXPECT_EQ(g.turns().size(), 1u);
}

}  // namespace
}  // namespace baize::test
