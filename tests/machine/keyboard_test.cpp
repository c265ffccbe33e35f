// SPDX-License-Identifier: MIT
#include "machine/keyboard.h"

#include <gtest/gtest.h>

namespace baize {
namespace {

using namespace pc_scan;

// Checks the keyboard's queue of key codes, the table that turns a scan code and modifier flags
// into a code, and the press path that joins the two. A code carries the scan code in its high
// byte and the character in its low byte. Pressing a key updates the flags or queues a code, and
// the program takes codes out in the order they went in.
TEST(Keyboard, HoldsFifteenKeysAndDropsTheSixteenth) {
  Keyboard kb;
  for (int i = 0; i < Keyboard::kCapacity; ++i) EXPECT_TRUE(kb.push(0x1E61 + i));
  EXPECT_FALSE(kb.push(0x3920));
  EXPECT_EQ(kb.count(), 15);
  uint16_t c = 0;
  // The full queue refused the new key and kept the old ones, so the first out is still 0x1E61 and
  // the space is not among them.
  for (int i = 0; i < Keyboard::kCapacity; ++i) {
    ASSERT_TRUE(kb.pop(c));
    EXPECT_EQ(c, 0x1E61 + i);
  }
  EXPECT_FALSE(kb.pop(c));
  // The ring keeps working after wrapping round.
  for (int round = 0; round < 40; ++round) {
    // One in and one out for 40 rounds is more than twice the capacity of 15, so the positions
    // must pass the end of the ring repeatedly.
    ASSERT_TRUE(kb.push(static_cast<uint16_t>(round)));
    ASSERT_TRUE(kb.pop(c));
    EXPECT_EQ(c, round);
  }
}

TEST(Keyboard, PeekLeavesTheKey) {
  Keyboard kb;
  uint16_t c = 0;
  // An empty queue gives false for peek, as it does for pop.
  EXPECT_FALSE(kb.peek(c));
  kb.push(0x3B00);
  EXPECT_TRUE(kb.peek(c));
  EXPECT_EQ(c, 0x3B00);
  EXPECT_EQ(kb.count(), 1);
}

// One row of the table: the label shown on failure, the key, the flags held, and the code
// expected.
struct Case {
  const char* what;
  uint16_t scan;
  uint8_t flags;
  uint16_t code;
};

// Holds no state; it exists so that each row below runs as a test of its own.
class Translation : public ::testing::TestWithParam<Case> {};

TEST_P(Translation, GivesTheBiosCode) {
  const Case& c = GetParam();
  EXPECT_EQ(Keyboard::translate(c.scan, c.flags), c.code) << c.what;
}

constexpr uint8_t kShift = Keyboard::kFlagLeftShift;
constexpr uint8_t kCtrlF = Keyboard::kFlagCtrl;
constexpr uint8_t kNum = Keyboard::kFlagNumLock;

// For q, 0x10 is the scan code and 0x71 the letter, giving 0x1071; with Ctrl the letter keeps its
// low five bits, 0x71 & 0x1F = 0x11, giving 0x1011. Keys without a character have a low byte of 0.
// On the keypad Num Lock puts the digit there, 0x38 for 8, and Shift cancels it, while the grey
// arrows ignore it.
INSTANTIATE_TEST_SUITE_P(
    UsLayout, Translation,
    ::testing::Values(Case{"q", 0x10, 0, 0x1071}, Case{"Q", 0x10, kShift, 0x1051},
                      Case{"Ctrl+Q", 0x10, kCtrlF, 0x1011}, Case{"Ctrl+S", 0x1F, kCtrlF, 0x1F13},
                      Case{"Ctrl+O", 0x18, kCtrlF, 0x180F}, Case{"Ctrl+L", 0x26, kCtrlF, 0x260C},
                      Case{"Ctrl+R", 0x13, kCtrlF, 0x1312}, Case{"Ctrl+V", 0x2F, kCtrlF, 0x2F16},
                      Case{"b", 0x30, 0, 0x3062}, Case{"B", 0x30, kShift, 0x3042},
                      Case{"U", 0x16, kShift, 0x1655}, Case{"u", 0x16, 0, 0x1675},
                      Case{"O", 0x18, kShift, 0x184F}, Case{"k", 0x25, 0, 0x256B},
                      Case{"8", 0x09, 0, 0x0938}, Case{"Shift+8", 0x09, kShift, 0x092A},
                      Case{"Enter", kEnter, 0, 0x1C0D}, Case{"keypad Enter", kKpEnter, 0, 0x1C0D},
                      Case{"Tab", kTab, 0, 0x0F09}, Case{"Esc", kEsc, 0, 0x011B},
                      Case{"F1", kF1, 0, 0x3B00}, Case{"grey Up", kUp, 0, 0x4800},
                      Case{"grey Left", kLeft, 0, 0x4B00}, Case{"grey Right", kRight, 0, 0x4D00},
                      Case{"grey Down", kDown, 0, 0x5000}, Case{"grey Delete", kDelete, 0, 0x5300},
                      Case{"keypad 8, Num Lock off", kKp8, 0, 0x4800},
                      Case{"keypad 8, Num Lock on", kKp8, kNum, 0x4838},
                      Case{"keypad 4, Num Lock on", kKp4, kNum, 0x4B34},
                      Case{"keypad 6, Num Lock on", kKp6, kNum, 0x4D36},
                      Case{"keypad 2, Num Lock on", kKp2, kNum, 0x5032},
                      Case{"keypad 8, Shift inverts Num Lock", kKp8, kNum | kShift, 0x4800},
                      Case{"keypad dot is Delete", kKpDot, 0, 0x5300},
                      Case{"grey Up ignores Num Lock", kUp, kNum, 0x4800}));

// Shift counts while it is held; the locks flip at each press, so the second Num Lock press turns
// it off though no release came between.
TEST(Keyboard, PressTracksModifiersAndLocks) {
  Keyboard kb;
  kb.press(kLeftShift);
  EXPECT_EQ(kb.press(0x09), 0x092A);
  kb.release(kLeftShift);
  EXPECT_EQ(kb.press(0x09), 0x0938);
  kb.press(kNumLock);
  EXPECT_EQ(kb.press(kKp8), 0x4838);
  kb.press(kNumLock);
  EXPECT_EQ(kb.press(kKp8), 0x4800);
  kb.press(kCapsLock);
  EXPECT_EQ(kb.press(0x10), 0x1051);
  // Only the five presses that gave a code were queued: the two of 0x09, the two of the keypad 8
  // and the Q. Shift and the lock keys add nothing.
  EXPECT_EQ(kb.count(), 5);
}

}  // namespace
}  // namespace baize
