// SPDX-License-Identifier: MIT
// The port's keys for the boxes, box kind by key: with a mouse, Enter and Space answer a box
// of one button wherever the pointer stands; Esc answers the Yes/No box's No. Boxes of more
// buttons keep their keys, and a click answers as it always did.

#include <gtest/gtest.h>

#include <string>

#include "dialog_fixture.h"
#include "dialogs/alert_box.h"
#include "dialogs/confirm_box.h"

namespace baize::test {
namespace {

constexpr uint16_t kEnter = 0x1C0D, kKpEnter = 0xE00D, kSpace = 0x3920, kEsc = 0x011B,
                   kLetterX = 0x2D78, kLetterY = 0x1579, kLetterN = 0x316E;

enum class Kind { kThanks, kThanksBang, kBetMore, kStakes, kTwoButtons, kLeave };

struct BoxCase {
  const char* name;
  Kind kind;
  bool mouse;
  uint16_t key;
  int16_t answer;  // what the key answers; -1: no answer, the box waits for the click
};

const char* alert_of(Kind kind) {
  switch (kind) {
    case Kind::kThanks:
      return "[1][|Chip value is 5|][Thanks]";
    case Kind::kThanksBang:
      return "[1][|Red pays 001.|][Thanks!]";
    case Kind::kBetMore:
      return "[1][|Minimum bet is 5|Your total bet is 1|][Bet More]";
    case Kind::kStakes:
      return "[1][| Minimum: $5 | Maximum: $100 | Current: $0 |][Thanks!]";
    case Kind::kTwoButtons:
      return "[1][|Bet too small|Try again?|][Yes|No]";
    case Kind::kLeave:
      return nullptr;
  }
  return nullptr;
}

class BoxKeysTest : public DialogTest, public ::testing::WithParamInterface<BoxCase> {
 protected:
  BoxKeysTest() {
    home_x_ = 4;  // the pointer waits in the corner, off every button
    home_y_ = 4;
  }
};

// The key, then (long after) a click that answers every box: the last button of an alert box,
// the Yes/No box's Yes. A key that answers closes the box (its button flashed) before the
// click comes.
TEST_P(BoxKeysTest, KeyAnswers) {
  const BoxCase& c = GetParam();
  start(VIDEO_EGA, c.mouse);
  bool clicked = false;
  host_.key(c.key, 20);
  host_.then([&](Machine&) { clicked = true; }, 400);  // after the flash
  int16_t click_answer = 1;
  if (!c.mouse) {
    host_.key(kEnter);  // without a mouse, Enter answers: the first button, the Yes
  } else if (c.kind == Kind::kLeave) {
    host_.click(130, 120);
  } else if (c.kind == Kind::kTwoButtons) {
    host_.click(200, 115);  // No
    click_answer = 2;
  } else {
    host_.click(160, 107);  // the middle of the single button's row
  }
  const int16_t got = run([&] {
    return c.kind == Kind::kLeave ? confirm_box("Leave roulette?") : alert_box(1, alert_of(c.kind));
  });
  if (c.answer < 0) {
    EXPECT_TRUE(clicked) << "the key answered the box";
    EXPECT_EQ(got, click_answer);
  } else {
    EXPECT_FALSE(clicked) << "the key did not answer the box";
    EXPECT_EQ(got, c.answer);
  }
  EXPECT_EQ(m_.keyboard.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BoxKeysTest,
    ::testing::Values(
        // With a mouse: Enter and Space answer every one-button box.
        BoxCase{"ThanksEnter", Kind::kThanks, true, kEnter, 1},
        BoxCase{"ThanksSpace", Kind::kThanks, true, kSpace, 1},
        BoxCase{"ThanksKeypadEnter", Kind::kThanks, true, kKpEnter, 1},
        BoxCase{"ThanksEsc", Kind::kThanks, true, kEsc, -1},
        BoxCase{"ThanksLetter", Kind::kThanks, true, kLetterX, -1},
        BoxCase{"ThanksBangEnter", Kind::kThanksBang, true, kEnter, 1},
        BoxCase{"ThanksBangSpace", Kind::kThanksBang, true, kSpace, 1},
        BoxCase{"BetMoreEnter", Kind::kBetMore, true, kEnter, 1},
        BoxCase{"BetMoreSpace", Kind::kBetMore, true, kSpace, 1},
        BoxCase{"StakesEnter", Kind::kStakes, true, kEnter, 1},
        BoxCase{"StakesSpace", Kind::kStakes, true, kSpace, 1},
        // A box of two buttons keeps its keys: Enter clicks where the pointer is (off the
        // buttons here), Space is dropped.
        BoxCase{"TwoButtonsEnter", Kind::kTwoButtons, true, kEnter, -1},
        BoxCase{"TwoButtonsSpace", Kind::kTwoButtons, true, kSpace, -1},
        // The leave box: Esc is No, with or without a mouse; Enter stays Yes; letters do nothing.
        BoxCase{"LeaveEsc", Kind::kLeave, true, kEsc, 0},
        BoxCase{"LeaveEnter", Kind::kLeave, true, kEnter, 1},
        BoxCase{"LeaveSpace", Kind::kLeave, true, kSpace, -1},
        BoxCase{"LeaveLetterN", Kind::kLeave, true, kLetterN, -1},
        BoxCase{"LeaveLetterY", Kind::kLeave, true, kLetterY, -1},
        BoxCase{"LeaveEscNoMouse", Kind::kLeave, false, kEsc, 0},
        BoxCase{"LeaveSpaceNoMouse", Kind::kLeave, false, kSpace, -1},
        // Without a mouse the one-button box is as it was: Enter answers, Space is dropped.
        BoxCase{"ThanksEnterNoMouse", Kind::kThanks, false, kEnter, 1},
        BoxCase{"ThanksSpaceNoMouse", Kind::kThanks, false, kSpace, -1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace baize::test
