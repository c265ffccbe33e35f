// SPDX-License-Identifier: MIT
#include "dialogs/alert_box.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "dialog_fixture.h"

namespace baize::test {
namespace {

constexpr uint16_t kTab = 0x0F09, kRight = 0x4D00, kLeft = 0x4B00, kEnter = 0x1C0D,
                   kKpEnter = 0xE00D, kLetterX = 0x2D78, kKp6 = 0x4D36, kEsc = 0x011B,
                   kShiftTab = 0x0F00, kF1 = 0x3B00;

std::string chip_value_box() {
  char text[64];
  std::snprintf(text, sizeof text, "[1][|Chip value is %d|][Thanks]", 5);
  return text;
}

// Three boxes whose geometry follows from the rules: one button, two, three.
const char* const kTwoButtons = "[1][|Bet too small|Try again?|][Yes|No]";
const char* const kThreeButtons = "[2][|Pick one of the three|][One|Two|Three]";
const Box kTwoFrames[] = {{102, 110, 128, 120}, {190, 110, 208, 120}};
const Box kThreeFrames[] = {{70, 102, 96, 112}, {142, 102, 168, 112}, {198, 102, 240, 112}};

class AlertBoxTest : public DialogTest {
 protected:
  // The pointer waits in the corner, off every box.
  AlertBoxTest() {
    home_x_ = 4;
    home_y_ = 4;
  }
  // Runs a box and takes a picture of the screen at the first pump, when it is fully drawn.
  int16_t open(const std::string& alert, Screen* shown = nullptr, int16_t default_button = 1) {
    bool taken = false;
    host_.on_pump = [&](PumpReason) {
      if (!taken && shown) *shown = screen();
      taken = true;
    };
    const int16_t r = run([&] { return alert_box(default_button, alert.c_str()); });
    host_.on_pump = nullptr;
    return r;
  }
  // The highlighted frame: the one outlined in colour 9.
  int highlighted(const Screen& s, const Box* frames, int n) {
    int found = 0;
    for (int i = 0; i < n; ++i) {
      const Box& f = frames[i];
      if (at(s, f.x1, f.y1) == 9 && at(s, f.x2, f.y2) == 9) {
        EXPECT_EQ(found, 0) << "two highlighted buttons";
        found = i + 1;
      } else {
        expect_outline(s, f, 15);
      }
    }
    return found;
  }
};

TEST_F(AlertBoxTest, ChipValueGeometry) {
  for (int16_t kind : {VIDEO_EGA, VIDEO_CGA}) {
    SCOPED_TRACE(kind == VIDEO_EGA ? "EGA" : "CGA");
    start(kind, false);
    const Screen before = screen();
    const int white = kind == VIDEO_EGA ? 15 : 3;
    const int highlight = kind == VIDEO_EGA ? 9 : 3;
    host_.key(kEnter, 20);
    Screen s;
    EXPECT_EQ(open(chip_value_box(), &s), 1);

    // The box (88, 78)-(222, 118): outlined, filled with 0, nothing beyond it touched.
    expect_outline(s, {88, 78, 222, 118}, white);
    EXPECT_EQ(count(s, {89, 79, 221, 79}, 0), 133);
    EXPECT_EQ(count(s, {89, 79, 95, 117}, 0), 7 * 39);
    EXPECT_EQ(count(s, {216, 79, 221, 117}, 0), 6 * 39);
    for (int y = 70; y < 128; ++y) {
      EXPECT_EQ(at(s, 87, y), at(before, 87, y));
      EXPECT_EQ(at(s, 223, y), at(before, 223, y));
    }
    for (int x = 80; x < 230; ++x) {
      EXPECT_EQ(at(s, x, 77), at(before, x, 77));
      EXPECT_EQ(at(s, x, 119), at(before, x, 119));
    }
    // The line in row 11 from column 13, fifteen characters.
    EXPECT_GT(count(s, cell(11, 13), white), 0);
    EXPECT_GT(count(s, cell(11, 27), white), 0);
    EXPECT_EQ(count(s, {89, 88, 221, 101}, 0), 133 * 14);  // nothing below the line
    // The button: label from column 17 in row 14, frame (126, 102)-(176, 112) highlighted.
    expect_outline(s, {126, 102, 176, 112}, highlight);
    EXPECT_GT(count(s, cell(14, 17), white), 0);
    EXPECT_GT(count(s, cell(14, 22), white), 0);
    EXPECT_EQ(count(s, {127, 103, 127, 111}, 0), 9);  // between frame and label
    EXPECT_EQ(count(s, {125, 100, 125, 114}, 0), 15);
    EXPECT_EQ(count(s, {177, 100, 177, 114}, 0), 15);
  }
}

TEST_F(AlertBoxTest, FourSeparatorsThreeLines) {
  char text[128];
  std::snprintf(text, sizeof text, "[1][| Minimum: $%d | Maximum: $%d | Current: $%d |][Thanks!]",
                5, 100, 0);
  host_.key(kEnter, 20);
  Screen s;
  EXPECT_EQ(open(text, &s), 1);
  // n = 4, W = 15: col0 = 13, row0 = 10, button row 15.
  expect_outline(s, {88, 70, 222, 126}, 15);
  for (int row : {10, 11, 12}) EXPECT_GT(count(s, cells(row, 13, 27), 15), 0) << row;
  EXPECT_EQ(count(s, cells(13, 13, 27), 15), 0);
  // "Thanks!" (7) centred at column 17: frame (126, 110)-(184, 120).
  expect_outline(s, {126, 110, 184, 120}, 9);
}

TEST_F(AlertBoxTest, TwoButtonsEndWithTheLongestLine) {
  host_.key(kEnter, 20);
  Screen s;
  EXPECT_EQ(open(kTwoButtons, &s), 1);
  // W = 13, col0 = 14: the box (96, 78)-(214, 126); the second label "No" in columns 25-26,
  // the last columns of "Bet too small".
  expect_outline(s, {96, 78, 214, 126}, 15);
  EXPECT_GT(count(s, cell(11, 26), 15), 0);
  EXPECT_EQ(count(s, {208, 80, 213, 87}, 0), 48);
  EXPECT_GT(count(s, cell(15, 25), 15), 0);
  EXPECT_GT(count(s, cell(15, 26), 15), 0);
  EXPECT_EQ(highlighted(s, kTwoFrames, 2), 1);
}

TEST_F(AlertBoxTest, ThreeButtonsLeftCentredRight) {
  host_.key(kEnter, 20);
  Screen s;
  EXPECT_EQ(open(kThreeButtons, &s), 1);
  expect_outline(s, {64, 78, 246, 118}, 15);
  EXPECT_EQ(highlighted(s, kThreeFrames, 3), 1);
}

TEST_F(AlertBoxTest, TheDefaultButtonStartsHighlighted) {
  host_.key(kEnter, 20);
  Screen s;
  EXPECT_EQ(open(kThreeButtons, &s, 2), 2);
  EXPECT_EQ(highlighted(s, kThreeFrames, 3), 2);
}

TEST_F(AlertBoxTest, TextBeforeTheFirstBarIsNotShown) {
  host_.key(kEnter, 20);
  Screen hidden;
  open("[1][Not for the eye|Shown line|][OK]", &hidden);
  host_.key(kEnter, 20);
  Screen plain;
  open("[1][|Shown line|][OK]", &plain);
  EXPECT_EQ(hidden, plain);
  expect_outline(plain, {104, 78, 198, 118}, 15);
}

TEST_F(AlertBoxTest, ControlCharactersAreDrawnAsBlanks) {
  // A line end, a tab, a backspace and a bell inside a line and a label: each is one blank,
  // drawn inside the box, and nothing is left behind when the box closes.
  const auto before = memory();
  host_.key(kEnter, 20);
  Screen with_controls;
  open("[1][|Line\r\none\tx\by\a|][O\nK]", &with_controls);
  EXPECT_EQ(differing(memory(), before), 0u);
  host_.key(kEnter, 20);
  Screen with_blanks;
  open("[1][|Line  one x y |][O K]", &with_blanks);
  EXPECT_EQ(with_controls, with_blanks);
}

struct KeyCase {
  const char* name;
  std::vector<uint16_t> keys;
  int16_t chosen;
};

class AlertKeysTest : public AlertBoxTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(AlertKeysTest, ChoosesWithTheKeyboard) {
  start(VIDEO_EGA, false);
  for (uint16_t k : GetParam().keys) host_.key(k);
  const auto before = memory();
  EXPECT_EQ(run([] { return alert_box(1, kThreeButtons); }), GetParam().chosen);
  EXPECT_EQ(differing(memory(), before), 0u);
  EXPECT_EQ(m_.keyboard.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cycling, AlertKeysTest,
    ::testing::Values(KeyCase{"Enter", {kEnter}, 1}, KeyCase{"KeypadEnter", {kKpEnter}, 1},
                      KeyCase{"Tab", {kTab, kEnter}, 2}, KeyCase{"TabTab", {kTab, kTab, kEnter}, 3},
                      KeyCase{"TabWraps", {kTab, kTab, kTab, kEnter}, 1},
                      KeyCase{"Right", {kRight, kRight, kEnter}, 3},
                      KeyCase{"RightWraps", {kRight, kRight, kRight, kRight, kEnter}, 2},
                      KeyCase{"LeftWraps", {kLeft, kEnter}, 3},
                      KeyCase{"LeftLeft", {kLeft, kLeft, kEnter}, 2},
                      KeyCase{"TabThenLeft", {kTab, kLeft, kEnter}, 1},
                      KeyCase{
                          "OtherKeysDropped", {kLetterX, kEsc, kShiftTab, kF1, kKp6, kEnter}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlertBoxTest, TheHighlightFollowsTabAndArrows) {
  start(VIDEO_EGA, false);
  std::vector<int> seen;
  auto look = [&](Machine&) { seen.push_back(highlighted(screen(), kThreeFrames, 3)); };
  host_.then(look, 20);
  for (uint16_t k : {kTab, kTab, kTab, kRight, kLeft, kLeft}) host_.key(k).then(look);
  host_.key(kEnter);
  EXPECT_EQ(open(kThreeButtons), 3);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 1, 2, 1, 3}));
}

struct ClickCase {
  int x, y;
  bool on_first;
};

class AlertClickTest : public AlertBoxTest, public ::testing::WithParamInterface<ClickCase> {};

// A click on the first button's frame (edges included) chooses it; anywhere else the box stays
// open, and the click on the second button that follows chooses that one.
TEST_P(AlertClickTest, FrameEdgesAreIncluded) {
  const ClickCase& c = GetParam();
  start(VIDEO_EGA, true);
  host_.click(c.x, c.y).click(200, 115);
  const auto before = memory();
  EXPECT_EQ(run([] { return alert_box(1, kTwoButtons); }), c.on_first ? 1 : 2);
  EXPECT_EQ(differing(memory(), before), 0u);
}

INSTANTIATE_TEST_SUITE_P(Edges, AlertClickTest,
                         ::testing::Values(ClickCase{102, 110, true}, ClickCase{128, 120, true},
                                           ClickCase{102, 120, true}, ClickCase{128, 110, true},
                                           ClickCase{115, 115, true}, ClickCase{101, 115, false},
                                           ClickCase{129, 115, false}, ClickCase{115, 109, false},
                                           ClickCase{115, 121, false}, ClickCase{160, 115, false},
                                           ClickCase{20, 20, false}, ClickCase{150, 90, false}));

TEST_F(AlertBoxTest, ChipValueButtonCorners) {
  start(VIDEO_EGA, true);
  for (auto [x, y] : {std::pair{126, 102}, {176, 112}, {126, 112}, {176, 102}}) {
    host_.click(x, y);
    EXPECT_EQ(run([] { return alert_box(1, chip_value_box().c_str()); }), 1);
  }
  // One pixel outside each edge: the box stays open for the last, long-delayed press.
  bool last_press = false;
  host_.click(125, 102).click(177, 112).click(126, 101).click(176, 113);
  host_.move(150, 107, 300).then([&](Machine& m) {
    last_press = true;
    m.mouse.host_buttons(1);
  });
  EXPECT_EQ(run([] { return alert_box(1, chip_value_box().c_str()); }), 1);
  EXPECT_TRUE(last_press);
}

TEST_F(AlertBoxTest, WithAMouseEnterClicksWhereThePointerIs) {
  start(VIDEO_EGA, true);
  host_.move(150, 104).key(kEnter);
  EXPECT_EQ(open(kThreeButtons), 2);
}

TEST_F(AlertBoxTest, WithAMouseTabCyclesAndArrowsStepThePointerToAButton) {
  start(VIDEO_EGA, true);
  m_.mouse.host_move(40, 40);
  std::vector<int> seen;
  auto look = [&](Machine&) { seen.push_back(highlighted(screen(), kThreeFrames, 3)); };
  // Right is a pointer key: the poll takes it and steps the pointer from (20, 40) to the
  // centre of the nearest button that way, One (70..96, 102..112); Tab then moves the
  // highlight.
  host_.key(kTab).then(look).key(kRight).key(kTab).then(look);
  host_.then([&](Machine& m) {
    EXPECT_EQ(pointer.pointer_x, 83);
    EXPECT_EQ(pointer.pointer_y, 107);
    EXPECT_EQ(m.mouse.x(), 166);
  });
  host_.press(75, 105);
  EXPECT_EQ(open(kThreeButtons), 1);
  EXPECT_EQ(seen, (std::vector<int>{2, 3}));
}

TEST_F(AlertBoxTest, TheChosenButtonFlashes) {
  for (bool mouse : {false, true}) {
    SCOPED_TRACE(mouse ? "with the mouse driver" : "without a mouse driver");
    start(VIDEO_EGA, mouse);
    const Box f = kThreeFrames[1];
    uint64_t first = 0, last = 0;
    host_.on_pump = [&](PumpReason) {
      int white = 0;
      for (int y = f.y1; y <= f.y2; ++y) {
        for (int x = f.x1; x <= f.x2; ++x) {
          white += get_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y)) == 15;
        }
      }
      if (white == area(f)) {
        if (first == 0) first = m_.now_us();
        last = m_.now_us();
      }
    };
    if (mouse) {
      host_.press(150, 106);
    } else {
      host_.key(kTab).key(kEnter);
    }
    EXPECT_EQ(run([] { return alert_box(1, kThreeButtons); }), 2);
    host_.on_pump = nullptr;
    EXPECT_NE(first, 0u) << "the frame was never filled";
    // busy_delay(10): a tenth of a second of machine time.
    EXPECT_GE(last - first, 90'000u);
  }
}

struct RestoreCase {
  const char* alert;
  int x, y;  // a point on a button, for the mouse path
};

// The screen under the box comes back byte for byte, in both video kinds and on both pointer
// paths, also for boxes whose buttons reach past the box.
TEST_F(AlertBoxTest, ScreenRestoredExactly) {
  const RestoreCase cases[] = {{"[1][|Chip value is 5|][Thanks]", 150, 107},
                               {kTwoButtons, 200, 115},
                               {kThreeButtons, 150, 106},
                               {"[1][|Hi|][A much longer button label than text]", 100, 107},
                               {"[1][||][]", 151, 107},
                               {"[1][|x|][|]", 151, 107}};
  for (int16_t kind : {VIDEO_EGA, VIDEO_CGA}) {
    for (bool mouse : {false, true}) {
      for (const RestoreCase& c : cases) {
        SCOPED_TRACE(c.alert);
        SCOPED_TRACE(kind == VIDEO_EGA ? "EGA" : "CGA");
        SCOPED_TRACE(mouse ? "with the mouse driver" : "without a mouse driver");
        start(kind, mouse);
        host_.key(kTab);
        if (mouse) {
          host_.press(c.x, c.y);
        } else {
          host_.key(kEnter);
        }
        const auto before = memory();
        EXPECT_GE(run([&] { return alert_box(1, c.alert); }), 1);
        EXPECT_EQ(differing(memory(), before), 0u);
        m_.mouse.host_buttons(0);
      }
    }
  }
}

TEST_F(AlertBoxTest, MalformedStringsShowNothing) {
  for (const char* a : {"[1][|one|][OK][x]", "[1][|a|][OK]][[", "[1][|no buttons|]", "[1]", "",
                        "plain text", "[1][|unclosed text"}) {
    SCOPED_TRACE(a);
    const auto before = memory();
    EXPECT_EQ(alert_box(1, a), -1);
    EXPECT_EQ(differing(memory(), before), 0u);
  }
  EXPECT_EQ(alert_box(1, nullptr), -1);
}

TEST_F(AlertBoxTest, IconGroupContentIsPassedOver) {
  // The character after the first bracket is skipped, so "[[" does not open a group; a later
  // bracket inside the icon group does.
  host_.key(kEnter, 20);
  Screen odd;
  EXPECT_EQ(open("[[][|Shown line|][OK]", &odd), 1);
  host_.key(kEnter, 20);
  Screen plain;
  open("[1][|Shown line|][OK]", &plain);
  EXPECT_EQ(odd, plain);
  host_.key(kEnter, 20);
  Screen early;
  EXPECT_EQ(open("[12[|Shown line|][OK]", &early), 1);
  EXPECT_EQ(early, plain);
}

TEST_F(AlertBoxTest, ABracketInsideTheTextIsText) {
  host_.key(kEnter, 20);
  Screen s;
  EXPECT_EQ(open("[1][|a[b|][OK]", &s), 1);
  // W = 3: col0 = 19, box (136, 78)-(174, 118).
  expect_outline(s, {136, 78, 174, 118}, 15);
}

// Strings the program itself never builds: each is shown in a defined way.
TEST_F(AlertBoxTest, TextWithoutAFinalBarIsReadAsIfItHadOne) {
  host_.key(kEnter, 20);
  Screen open_end;
  EXPECT_EQ(open("[1][|Line one|Line two][OK]", &open_end), 1);
  host_.key(kEnter, 20);
  Screen closed;
  open("[1][|Line one|Line two|][OK]", &closed);
  EXPECT_EQ(open_end, closed);
  EXPECT_GT(count(closed, cells(12, 16, 23), 15), 0);  // "Line two" is shown
}

TEST_F(AlertBoxTest, OnlyThreeButtonsAreKept) {
  host_.key(kEnter, 20);
  Screen four;
  EXPECT_EQ(open("[1][|Pick one of the three|][One|Two|Three|Four]", &four), 1);
  host_.key(kEnter, 20);
  Screen three;
  open(kThreeButtons, &three);
  EXPECT_EQ(four, three);
  host_.key(kTab).key(kTab).key(kTab).key(kEnter);  // wraps after the third
  EXPECT_EQ(open("[1][|Pick one of the three|][One|Two|Three|Four]"), 1);
}

TEST_F(AlertBoxTest, OnlyTwentySeparatorsAreKept) {
  std::string many = "[1][";
  std::string twenty = "[1][";
  for (int i = 0; i < 30; ++i) {
    many += "|Line " + std::to_string(i);
    if (i < 20) twenty += "|Line " + std::to_string(i);
  }
  many += "|][OK]";
  twenty = twenty.substr(0, twenty.rfind('|') + 1) + "][OK]";  // ends at its twentieth bar
  const auto before = memory();
  host_.key(kEnter, 20);
  Screen s_many;
  EXPECT_EQ(open(many, &s_many), 1);
  EXPECT_EQ(differing(memory(), before), 0u);
  host_.key(kEnter, 20);
  Screen s_twenty;
  open(twenty, &s_twenty);
  EXPECT_EQ(s_many, s_twenty);
  // Nineteen lines from row 2; the box from y = 6 to 190.
  expect_outline(s_many, {120, 6, 190, 190}, 15);
}

TEST_F(AlertBoxTest, LongLinesAndLabelsStayOnTheScreen) {
  const std::string wide = "[1][|" + std::string(60, 'W') + "|][" + std::string(50, 'B') + "]";
  const auto before = memory();
  host_.key(kEnter, 20);
  Screen s;
  EXPECT_EQ(open(wide, &s), 1);
  EXPECT_EQ(differing(memory(), before), 0u);
  // Cut to 37 characters: col0 = 2, the box from x = 0 to 310.
  expect_outline(s, {0, 78, 310, 118}, 15);
}

// Hostile strings: whatever the brackets and bars, the box shows within the screen, answers
// and leaves the screen as it was.
TEST_F(AlertBoxTest, RandomStringsAreSafe) {
  std::mt19937 gen(20240601);
  const char alphabet[] = "[]||||ab %X";
  for (int round = 0; round < 400; ++round) {
    std::string a;
    const int len = std::uniform_int_distribution<>(0, 60)(gen);
    for (int i = 0; i < len; ++i) a += alphabet[std::uniform_int_distribution<>(0, 10)(gen)];
    start(round % 2 ? VIDEO_EGA : VIDEO_CGA, false);
    const auto before = memory();
    m_.keyboard.push(kEnter);
    const int16_t r = run([&] { return alert_box(1, a.c_str()); });
    SCOPED_TRACE(a);
    EXPECT_TRUE(r == -1 || r == 1) << r;
    EXPECT_EQ(differing(memory(), before), 0u);
  }
}

}  // namespace
}  // namespace baize::test
