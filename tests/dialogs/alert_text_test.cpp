// SPDX-License-Identifier: MIT
// The alert string read into lines and labels, and the box and button places worked out from
// them, each on its own: nothing is drawn.
#include "dialogs/alert_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dialogs/alert_layout.h"

namespace baize::test {
namespace {

using Lines = std::vector<std::string>;

// Runs two tables of cases, one through parse_alert, from string to lines and labels, and one
// through layout_alert, from lines and labels to rectangles and text cells. The layout cases build
// their AlertText by hand, so a parsing error cannot disturb them. Both loops name the case in the
// trace and check presence or size before they look inside a result.
struct ParseCase {
  const char* what;
  std::string alert;
  // False means that parse_alert returns no value; lines and buttons are then not compared.
  bool valid;
  // Ends with the empty piece after the closing bar, so "|a|" gives "a" and "".
  Lines lines;
  Lines buttons;
};

// Builds a text with count + 1 bars: 2 gives "[1][|1|2|][OK]". With 25 the parser keeps twenty
// entries, the numbers 1 to 19 and the empty last one.
std::string numbered_lines(int count) {
  std::string text = "[1][";
  for (int k = 1; k <= count; ++k) text += "|" + std::to_string(k);
  return text + "|][OK]";
}

TEST(AlertText, ReadsLinesAndLabels) {
  const ParseCase cases[] = {
      {"one line", "[1][|Chip value is 5|][Thanks]", true, {"Chip value is 5", ""}, {"Thanks"}},
      {"two buttons",
       "[1][|Bet too small|Try again?|][Yes|No]",
       true,
       {"Bet too small", "Try again?", ""},
       {"Yes", "No"}},
      {"a closing bar is added", "[0][|One|Two][OK]", true, {"One", "Two", ""}, {"OK"}},
      {"the piece before the first bar is not shown",
       "[0][Hidden|Shown|][OK]",
       true,
       {"Shown", ""},
       {"OK"}},
      {"no bar at all", "[0][Hidden][OK]", true, {""}, {"OK"}},
      {"three buttons at most", "[1][|a|][A|B|C|D]", true, {"a", ""}, {"A", "B", "C"}},
      {"an empty button group", "[1][|a|][]", true, {"a", ""}, {""}},
      {"an unclosed last group", "[1][|a|][OK", true, {"a", ""}, {"OK"}},
      {"control characters are blanks", "[1][|a\tb\x7F|][O\nK]", true, {"a b ", ""}, {"O K"}},
      {"long lines are cut to 37",
       "[1][|" + std::string(40, 'x') + "|][" + std::string(39, 'y') + "]",
       true,
       {std::string(37, 'x'), ""},
       {std::string(37, 'y')}},
      {"twenty lines at most",
       numbered_lines(25),
       true,
       {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",
        "11", "12", "13", "14", "15", "16", "17", "18", "19", ""},
       {"OK"}},
      {"a fourth group", "[1][|a|][b][c]", false, {}, {}},
      {"two groups only", "[1][|a|]", false, {}, {}},
      {"no groups", "Chip value", false, {}, {}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<AlertText> t = parse_alert(c.alert);
    // Stops the test on a mismatch, so a missing value below is an expected rejection and the
    // dereferences after it have a value.
    ASSERT_EQ(t.has_value(), c.valid);
    if (!t) continue;
    EXPECT_EQ(t->lines, c.lines);
    EXPECT_EQ(t->buttons, c.buttons);
  }
}

struct LayoutCase {
  const char* what;
  AlertText text;
  // The saved area covers the box and the button frames together: a box from 144 to 166 with a
  // frame from 6 to 304 is saved from 6 to 304.
  Rect box, saved;
  // These are text cells, while the rectangles are in pixels: column 13 puts the left edge of the
  // box at 13 * 8 - 16 = 88.
  int16_t first_row, column, button_row;
  std::vector<AlertButtonPlace> buttons;
};

// Uses EXPECT for the four edges, so one wrong edge does not hide the others.
void expect_rect(const Rect& got, const Rect& want, const char* what) {
  EXPECT_EQ(got.left, want.left) << what;
  EXPECT_EQ(got.top, want.top) << what;
  EXPECT_EQ(got.right, want.right) << what;
  EXPECT_EQ(got.bottom, want.bottom) << what;
}

// Text grid cells are 8 pixels; the box reaches 16 pixels left of the text column and 10 above
// the first row, 14 right of the widest line and 16 below the row after the last line; a button
// frame starts 10 pixels left and above its label and reaches 2 right of it.
TEST(AlertLayout, PlacesTheBoxAndTheButtons) {
  // In the two-button case the widest line has 13 characters from column 14, so "No" starts at 14
  // + 13 - 2 = 25 to end with it. The 30-character label would run from column 20 off the screen;
  // it starts at 10 instead, and its frame ends at 312. The empty last entry still takes a row:
  // two entries from row 11 put the buttons in row 14, three put them in row 15.
  const LayoutCase cases[] = {
      {"one button in the middle",
       {{"Chip value is 5", ""}, {"Thanks"}},
       {88, 78, 222, 118},
       {88, 78, 222, 118},
       11,
       13,
       14,
       {{17, {126, 102, 176, 112}}}},
      {"two buttons at the ends of the text",
       {{"Bet too small", "Try again?", ""}, {"Yes", "No"}},
       {96, 78, 214, 126},
       {96, 78, 214, 126},
       11,
       14,
       15,
       {{14, {102, 110, 128, 120}}, {25, {190, 110, 208, 120}}}},
      {"the middle one of three centred",
       {{"Pick one of the three", ""}, {"One", "Two", "Three"}},
       {64, 78, 246, 118},
       {64, 78, 246, 118},
       11,
       10,
       14,
       {{10, {70, 102, 96, 112}}, {19, {142, 102, 168, 112}}, {26, {198, 102, 240, 112}}}},
      {"a label wider than the box widens the saved area",
       {{"a", ""}, {std::string(37, 'L')}},
       {144, 78, 166, 118},
       {6, 78, 304, 118},
       11,
       20,
       14,
       {{2, {6, 102, 304, 112}}}},
      {"a label that would leave the screen is kept inside",
       {{"a", ""}, {std::string(30, 'L'), "B"}},
       {144, 78, 166, 118},
       {70, 78, 312, 118},
       11,
       20,
       14,
       {{10, {70, 102, 312, 112}}, {20, {150, 102, 160, 112}}}},
      {"twenty lines reach up the screen",
       {{"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",
         "11", "12", "13", "14", "15", "16", "17", "18", "19", ""},
        {"OK"}},
       {136, 6, 166, 190},
       {136, 6, 166, 190},
       2,
       19,
       23,
       {{19, {142, 174, 160, 184}}}},
      {"the last line does not count for the width",
       {{"ab", "a much longer last line"}, {"OK"}},
       {136, 78, 166, 118},
       {136, 78, 166, 118},
       11,
       19,
       14,
       {{19, {142, 102, 160, 112}}}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    const AlertLayout got = layout_alert(c.text);
    expect_rect(got.box, c.box, "box");
    expect_rect(got.saved_area, c.saved, "saved area");
    EXPECT_EQ(got.first_row, c.first_row);
    EXPECT_EQ(got.column, c.column);
    EXPECT_EQ(got.button_row, c.button_row);
    // Must stop the test on a mismatch, because the loop indexes both lists by the expected size.
    ASSERT_EQ(got.buttons.size(), c.buttons.size());
    for (size_t i = 0; i < c.buttons.size(); ++i) {
      EXPECT_EQ(got.buttons[i].column, c.buttons[i].column) << "button " << i;
      expect_rect(got.buttons[i].frame, c.buttons[i].frame, "button frame");
    }
  }
}

}  // namespace
}  // namespace baize::test
