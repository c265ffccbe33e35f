// SPDX-License-Identifier: MIT
#include "dialogs/confirm_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialog_fixture.h"

namespace baize::test {
namespace {

// Each code is a BIOS key word: scan code in the high byte, character in the low one. kBigO
// (0x184F) and kSmallO (0x186F) are the same physical key, and only the character byte tells the
// coarse step from the fine one.
constexpr uint16_t kEnter = 0x1C0D, kDel = 0x5300, kBigO = 0x184F, kSmallO = 0x186F, kBigK = 0x254B,
                   kBigU = 0x1655, kF1 = 0x3B00, kLetterY = 0x1579, kLeft = 0x4B00, kRight = 0x4D00;

// Tests queue the host's script first and then call ask(), which blocks until the box closes.
// Since start() resets the host, a test that calls start() must do so before it queues anything.
class ConfirmBoxTest : public DialogTest {
 protected:
  int16_t ask(const char* message = "Leave roulette?") {
    return run([message] { return confirm_box(message); });
  }
  // Copies the screen at the box's first pump, while the box is still up, and returns the answer.
  // Callers delay their key so that the picture is taken before the box closes.
  int16_t ask_and_look(Screen& shown, const char* message = "Leave roulette?") {
    bool taken = false;
    host_.on_pump = [&](PumpReason) {
      // Later pumps may come after the button flash or the restored screen, so only the first one
      // counts.
      if (!taken) shown = screen();
      taken = true;
    };
    const int16_t r = ask(message);
    // The callback refers to locals of this call, so it must be gone before the return. run()
    // catches a QuitRequest, so this line is reached even when the box does not close.
    host_.on_pump = nullptr;
    return r;
  }
};

TEST_F(ConfirmBoxTest, Layout) {
  for (int16_t kind : {VIDEO_EGA, VIDEO_CGA}) {
    SCOPED_TRACE(kind == VIDEO_EGA ? "EGA" : "CGA");
    start(kind, false);
    // White is the highest colour of the mode: 15 of 16 in EGA, 3 of 4 in CGA.
    const int white = kind == VIDEO_EGA ? 15 : 3;
    host_.key(kEnter, 20);
    Screen s;
    EXPECT_EQ(ask_and_look(s), 1);
    expect_outline(s, {90, 50, 230, 150}, white);
    // Yes has two nested outlines, one pixel apart; No, further down, is checked for one.
    expect_outline(s, {109, 109, 151, 131}, white);
    expect_outline(s, {110, 110, 150, 130}, white);
    expect_outline(s, {170, 110, 210, 130}, white);
    EXPECT_EQ(count(s, {91, 51, 229, 63}, 0), 139 * 13);  // above the message
    // The 13 characters fill columns 15 to 27 of row 11, so both end cells must hold white pixels
    // and the cells on either side, 14 and 28, none.
    EXPECT_GT(count(s, cell(11, 15), white), 0);          // "Are You Sure?"
    EXPECT_GT(count(s, cell(11, 27), white), 0);
    EXPECT_EQ(count(s, cell(11, 14), white), 0);
    EXPECT_EQ(count(s, cell(11, 28), white), 0);
  }
}

// Odd lengths centre on column 21: 15 characters take 14 to 28, and 3 take 20 to 22. An even
// length cannot, and goes half a cell to the right: 12 characters take 16 to 27.
struct ColumnCase {
  const char* message;
  int column;  // of the first character, row 9
};

class ConfirmColumnTest : public ConfirmBoxTest,
                          public ::testing::WithParamInterface<ColumnCase> {};

// Finds the message by its ends: white in the first and last cells, none in the cells just
// outside. Colour 15 is right because SetUp has already started in EGA.
TEST_P(ConfirmColumnTest, MessageColumn) {
  const ColumnCase& c = GetParam();
  const int length = static_cast<int>(std::string(c.message).size());
  host_.key(kEnter, 20);
  Screen s;
  EXPECT_EQ(ask_and_look(s, c.message), 1);
  EXPECT_EQ(count(s, {(c.column - 2) * 8, 64, (c.column - 1) * 8 - 1, 71}, 15), 0);
  EXPECT_GT(count(s, cell(9, c.column), 15), 0);
  EXPECT_GT(count(s, cell(9, c.column + length - 1), 15), 0);
  // The cell after the message, short of the box's right edge at x = 230.
  const int after = (c.column + length - 1) * 8;
  // For "Leave roulette?" the cell starts at (14 + 15 - 1) * 8 = 224 and would reach 231, so it is
  // cut at 229 to leave out the white frame at 230.
  EXPECT_EQ(count(s, {after, 64, std::min(after + 7, 229), 71}, 15), 0);
}

INSTANTIATE_TEST_SUITE_P(Messages, ConfirmColumnTest,
                         ::testing::Values(ColumnCase{"Leave roulette?", 14},
                                           ColumnCase{"Leave craps?", 16}, ColumnCase{"Go?", 20},
                                           ColumnCase{"Quit now?", 17}));

// The keys run from the centre, and the final Enter answers by where they leave the pointer. OnNo
// ends at (171, 120), inside No; OnNosLeftEdge ends at (170, 120), on the edge, and so answers
// Yes.
struct KeyboardCase {
  const char* name;
  std::vector<uint16_t> keys;  // before the final Enter
  int16_t answer;
};

class ConfirmKeyboardTest : public ConfirmBoxTest,
                            public ::testing::WithParamInterface<KeyboardCase> {};

// From the centre (160, 100): O moves to x = 170 (the No region's edge), o one further, K to
// y = 120.
TEST_P(ConfirmKeyboardTest, EnterAnswersYesUnlessOnNo) {
  start(VIDEO_EGA, false);
  for (uint16_t k : GetParam().keys) host_.key(k);
  host_.key(kEnter);
  // The keys move the software pointer, so the memory is compared with the pointer lifted off;
  // otherwise its old and new places would count as differences.
  const auto before = under_pointer();
  EXPECT_EQ(ask(), GetParam().answer);
  EXPECT_EQ(differing(under_pointer(), before), 0u);
  // Enter works as a toggle on the button state. A state left set would look like a held button to
  // whatever polls the pointer next.
  EXPECT_EQ(pointer.button_state, 0);
  EXPECT_EQ(pointer.enter_toggled, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ConfirmKeyboardTest,
    ::testing::Values(KeyboardCase{"AtTheCentre", {}, 1},
                      KeyboardCase{"OnNo", {kBigO, kSmallO, kBigK}, 0},
                      KeyboardCase{"OnNosLeftEdge", {kBigO, kBigK}, 1},
                      KeyboardCase{"BelowNo", {kBigO, kSmallO, kBigK, kBigK}, 1},
                      KeyboardCase{"OnYes", {kBigU, kBigU, kBigU, kBigK}, 1},
                      KeyboardCase{"DeleteIsNoAnswer", {kBigO, kSmallO, kBigK, kDel}, 0},
                      KeyboardCase{
                          "OtherKeysAreDropped", {kF1, kLetterY, kBigO, kSmallO, kBigK}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The regions are open rectangles: Yes covers x 111 to 149 and No x 171 to 209, both with y 111 to
// 129. The cases take the inner corners, the edges and the gap between the buttons.
struct ClickCase {
  int x, y;
  int16_t answer;  // -1: no answer, the box stays open
};

class ConfirmClickTest : public ConfirmBoxTest, public ::testing::WithParamInterface<ClickCase> {};

// A click answers only inside a region (edges excluded). After a click that does not answer,
// a long-delayed click on No answers.
TEST_P(ConfirmClickTest, Regions) {
  const ClickCase& c = GetParam();
  start(VIDEO_EGA, true);
  bool final_click = false;
  host_.click(c.x, c.y);
  // The fallback click comes 300 later, so final_click tells whether the box was still open by
  // then. That is needed because a first click on No and the fallback both give 0.
  host_.move(190, 120, 300).then([&](Machine& m) {
    final_click = true;
    m.mouse.host_buttons(1);
  });
  host_.buttons(0, 30);
  const auto before = memory();
  const int16_t r = ask();
  EXPECT_EQ(differing(memory(), before), 0u);
  if (c.answer < 0) {
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(final_click);
  } else {
    EXPECT_EQ(r, c.answer);
    EXPECT_FALSE(final_click);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, ConfirmClickTest,
    ::testing::Values(ClickCase{130, 120, 1}, ClickCase{111, 111, 1}, ClickCase{149, 129, 1},
                      ClickCase{110, 120, -1}, ClickCase{150, 120, -1}, ClickCase{130, 110, -1},
                      ClickCase{130, 130, -1}, ClickCase{160, 120, -1}, ClickCase{190, 120, 0},
                      ClickCase{171, 111, 0}, ClickCase{209, 129, 0}, ClickCase{170, 120, -1},
                      ClickCase{210, 120, -1}, ClickCase{190, 130, -1}, ClickCase{20, 20, -1}));

TEST_F(ConfirmBoxTest, AButtonHeldAtTheStartIsNoAnswer) {
  start(VIDEO_EGA, true);
  // The driver counts columns doubled, so 260 is pixel 130.
  m_.mouse.host_move(260, 120);  // on Yes, held from before the box
  m_.mouse.host_buttons(1);
  // Letting go over Yes must not answer; only the fresh click on No does. Had the held button
  // counted, the result would be 1.
  host_.buttons(0, 40).click(190, 120);
  EXPECT_EQ(ask(), 0);
}

// The button goes down on Yes and comes up 200 later. If the box returned on the press, released
// would still be false.
TEST_F(ConfirmBoxTest, TheAnswerWaitsForTheRelease) {
  start(VIDEO_EGA, true);
  bool released = false;
  host_.press(130, 120).then(
      [&](Machine& m) {
        released = true;
        m.mouse.host_buttons(0);
      },
      200);
  EXPECT_EQ(ask(), 1);
  EXPECT_TRUE(released);
}

TEST_F(ConfirmBoxTest, WithAMouseEnterAnswersYesButOnNo) {
  start(VIDEO_EGA, true);
  host_.move(190, 120).key(kEnter);
  EXPECT_EQ(ask(), 0);
}

// A click at (100, 140) would leave the box open, but Enter there falls back to Yes.
TEST_F(ConfirmBoxTest, WithAMouseEnterAwayFromTheButtonsAnswersYes) {
  start(VIDEO_EGA, true);
  host_.move(100, 140).key(kEnter);
  EXPECT_EQ(ask(), 1);
}

// In the box an arrow jumps to the centre of the other button, x = (170 + 210) / 2 = 190 or (110 +
// 150) / 2 = 130, not by the single pixel of a plain poll.
TEST_F(ConfirmBoxTest, WithAMouseTheArrowsStepBetweenYesAndNo) {
  start(VIDEO_EGA, true);
  // From Yes, Right steps to No (170..210, 110..130) and Enter answers No there; Left back.
  host_.move(130, 120).key(kRight).then([](Machine&) {
    EXPECT_EQ(pointer.pointer_x, 190);
    EXPECT_EQ(pointer.pointer_y, 120);
  });
  host_.key(kLeft).then([](Machine&) { EXPECT_EQ(pointer.pointer_x, 130); });
  host_.key(kRight).key(kEnter);
  EXPECT_EQ(ask(), 0);
}

TEST_F(ConfirmBoxTest, TheCancelButtonIsNoAnswer) {
  start(VIDEO_EGA, true);
  bool final_click = false;
  // Both ways to cancel are tried over Yes: the mouse's second button, then Delete. Neither may
  // close the box before the later click on No.
  host_.move(130, 120).buttons(2).buttons(0, 30).key(kDel);
  host_.move(190, 120, 100).then([&](Machine& m) {
    final_click = true;
    m.mouse.host_buttons(1);
  });
  host_.buttons(0, 30);
  EXPECT_EQ(ask(), 0);
  EXPECT_TRUE(final_click);
}

// Plain memory() will do without a mouse too: Enter alone does not move the software pointer, so
// it must be back in the same place. The answers differ because the mouse clicks No, while Enter
// at the centre means Yes.
TEST_F(ConfirmBoxTest, ScreenRestoredExactly) {
  for (int16_t kind : {VIDEO_EGA, VIDEO_CGA}) {
    for (bool mouse : {false, true}) {
      SCOPED_TRACE(kind == VIDEO_EGA ? "EGA" : "CGA");
      SCOPED_TRACE(mouse ? "with the mouse driver" : "without a mouse driver");
      start(kind, mouse);
      if (mouse) {
        host_.click(190, 120);
      } else {
        host_.key(kEnter);
      }
      const auto before = memory();
      EXPECT_EQ(ask("Leave craps?"), mouse ? 0 : 1);
      EXPECT_EQ(differing(memory(), before), 0u);
    }
  }
}

}  // namespace
}  // namespace baize::test
