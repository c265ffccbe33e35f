// SPDX-License-Identifier: MIT
// The gamepad's table (hosts/common/pad_map.h), which both windowed hosts use: each button's
// key on each screen as the BIOS gives it to the program, the arrows' repeat while held, the
// left stick's and the triggers' thresholds with their hysteresis, the right stick's pointer
// speed, and the Yes of a question told apart by whose question it is.
#include "hosts/common/pad_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace baize {
namespace {

using S = PlayScreen;
using B = PadButton;

// The BIOS code (scan code x 256 + character) a pad key gives with no key of the keyboard held.
uint16_t bios_code(PadKey key) {
  Keyboard kb;
  press_pad_key(kb, key);
  uint16_t code = 0;
  EXPECT_EQ(kb.count(), 1);
  kb.pop(code);
  EXPECT_EQ(kb.flags() & Keyboard::kFlagCtrl, 0) << "Ctrl left held";
  return code;
}

PlayContext on(S screen) {
  PlayContext c;
  c.screen = screen;
  return c;
}

struct Case {
  B button;
  S screen;
  bool menu_question;
  uint16_t code;  // 0: no key
};

// The team's table: D-pad = arrows, A = Enter (Y in the menu's question), B = Del at the table
// and Esc elsewhere, X = b, Y = Ctrl+S, Start = Ctrl+O, Back = Ctrl+Q at the table and Esc
// elsewhere, LB = F1, RB = Ctrl+B, LT = Ctrl+L, RT = Ctrl+V, left stick click = Ctrl+R; the
// menu's typed name takes no letter from the pad.
const Case kCases[] = {
    {B::kUp, S::kTable, false, 0x4800},
    {B::kDown, S::kTable, false, 0x5000},
    {B::kLeft, S::kTable, false, 0x4B00},
    {B::kRight, S::kTable, false, 0x4D00},
    {B::kUp, S::kMenu, false, 0x4800},
    {B::kRight, S::kMenu, false, 0x4D00},
    {B::kA, S::kTable, false, 0x1C0D},
    {B::kA, S::kMenu, false, 0x1C0D},
    {B::kA, S::kBox, false, 0x1C0D},
    {B::kA, S::kMenuText, false, 0x1C0D},
    {B::kA, S::kQuestion, false, 0x1C0D},  // the table's leave box: Enter is Yes
    {B::kA, S::kQuestion, true, 0x1579},   // the menu's question: y is Yes
    {B::kB, S::kTable, false, 0x5300},
    {B::kB, S::kMenu, false, 0x011B},
    {B::kB, S::kMenuText, false, 0x011B},
    {B::kB, S::kQuestion, false, 0x011B},
    {B::kB, S::kQuestion, true, 0x011B},
    {B::kB, S::kBox, false, 0x011B},
    {B::kB, S::kHistory, false, 0x011B},
    {B::kX, S::kTable, false, 0x3062},
    {B::kY, S::kTable, false, 0x1F13},
    {B::kStart, S::kTable, false, 0x180F},
    {B::kBack, S::kTable, false, 0x1011},
    {B::kBack, S::kMenu, false, 0x011B},
    {B::kBack, S::kQuestion, true, 0x011B},
    {B::kLeftShoulder, S::kTable, false, 0x3B00},
    {B::kRightShoulder, S::kTable, false, 0x3002},
    {B::kLeftTrigger, S::kTable, false, 0x260C},
    {B::kRightTrigger, S::kTable, false, 0x2F16},
    {B::kLeftStick, S::kTable, false, 0x1312},
    {B::kX, S::kMenuText, false, 0},
    {B::kY, S::kMenuText, false, 0},
    {B::kRightStick, S::kTable, false, 0},
};

TEST(PadMap, EachButtonGivesItsKeyOnEachScreen) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << "button " << static_cast<int>(c.button) << " on screen "
                 << static_cast<int>(c.screen) << " menu question " << c.menu_question);
    const PadKey key = pad_key_for(c.button, c.screen, c.menu_question);
    if (c.code == 0) {
      EXPECT_EQ(key.scan, 0);
    } else {
      ASSERT_NE(key.scan, 0);
      EXPECT_EQ(bios_code(key), c.code);
    }
  }
}

TEST(PadMap, ACtrlKeyLeavesCtrlAsTheKeyboardHeldIt) {
  Keyboard kb;
  kb.press(pc_scan::kCtrl);  // the keyboard's own Ctrl is down
  std::vector<uint16_t> made;
  press_pad_key(kb, {0x1F, true}, [&](uint16_t scan, uint8_t) { made.push_back(scan); });
  EXPECT_EQ(made, (std::vector<uint16_t>{0x1F}));
  EXPECT_NE(kb.flags() & Keyboard::kFlagCtrl, 0);
  made.clear();
  kb.release(pc_scan::kCtrl);
  press_pad_key(kb, {0x1F, true}, [&](uint16_t scan, uint8_t) { made.push_back(scan); });
  EXPECT_EQ(made, (std::vector<uint16_t>{pc_scan::kCtrl, 0x1F}));
  EXPECT_EQ(kb.flags() & Keyboard::kFlagCtrl, 0);
}

TEST(PadMap, TheBrowsersStandardLayoutByIndex) {
  const B want[] = {B::kA,
                    B::kB,
                    B::kX,
                    B::kY,
                    B::kLeftShoulder,
                    B::kRightShoulder,
                    B::kLeftTrigger,
                    B::kRightTrigger,
                    B::kBack,
                    B::kStart,
                    B::kLeftStick,
                    B::kRightStick,
                    B::kUp,
                    B::kDown,
                    B::kLeft,
                    B::kRight};
  for (int i = 0; i < 16; ++i) {
    PadButton b{};
    ASSERT_TRUE(pad_button_for_standard_index(i, b)) << i;
    EXPECT_EQ(b, want[i]) << i;
  }
  PadButton b{};
  EXPECT_FALSE(pad_button_for_standard_index(16, b));  // the centre button
  EXPECT_FALSE(pad_button_for_standard_index(-1, b));
  PadAxis a{};
  ASSERT_TRUE(pad_axis_for_standard_index(3, a));
  EXPECT_EQ(a, PadAxis::kRightY);
  EXPECT_FALSE(pad_axis_for_standard_index(4, a));
}

// The keys a pad gave, as make codes.
std::vector<uint16_t> scans(PadInput& pad) {
  std::vector<uint16_t> out;
  for (const PadKey& k : pad.take_keys()) out.push_back(k.scan);
  return out;
}

TEST(PadInput, AHeldArrowRepeatsAfter300MsThenEvery120Ms) {
  PadInput pad;
  const PlayContext c = on(S::kTable);
  pad.button(B::kUp, true, 1000000, c);
  EXPECT_EQ(scans(pad), (std::vector<uint16_t>{pc_scan::kUp}));
  EXPECT_EQ(pad.next_due_us(), 1300000u);
  pad.advance(1299999, c);
  EXPECT_TRUE(scans(pad).empty());
  pad.advance(1300000, c);
  EXPECT_EQ(scans(pad), (std::vector<uint16_t>{pc_scan::kUp}));
  pad.advance(1419999, c);
  EXPECT_TRUE(scans(pad).empty());
  pad.advance(1420000, c);
  pad.advance(1540000, c);
  EXPECT_EQ(scans(pad), (std::vector<uint16_t>{pc_scan::kUp, pc_scan::kUp}));
  // A host that stalled for a second gets one repeat, not eight.
  pad.advance(2540000, c);
  EXPECT_EQ(scans(pad).size(), 1u);
  pad.button(B::kUp, false, 2600000, c);
  pad.advance(5000000, c);
  EXPECT_TRUE(scans(pad).empty());
  EXPECT_EQ(pad.next_due_us(), 0u);
}

TEST(PadInput, OtherButtonsPressOnceHoweverLongTheyAreHeld) {
  PadInput pad;
  const PlayContext c = on(S::kTable);
  pad.button(B::kA, true, 0, c);
  pad.button(B::kA, true, 10, c);  // a second report of the same press
  pad.advance(2000000, c);
  pad.button(B::kA, false, 2000000, c);
  EXPECT_EQ(scans(pad), (std::vector<uint16_t>{pc_scan::kEnter}));
}

TEST(PadInput, TheLeftStickIsTheArrowsWithHysteresis) {
  PadInput pad;
  const PlayContext c = on(S::kTable);
  pad.axis(PadAxis::kLeftY, 7000, 0, c);  // inside the dead zone
  pad.axis(PadAxis::kLeftY, 11000, 0, c);
  EXPECT_TRUE(scans(pad).empty());
  pad.axis(PadAxis::kLeftY, 12500, 0, c);
  EXPECT_EQ(scans(pad), (std::vector<uint16_t>{pc_scan::kDown}));
  pad.axis(PadAxis::kLeftY, 9000, 100000, c);  // eased off, still past the release point
  pad.axis(PadAxis::kLeftY, 12500, 200000, c);
  EXPECT_TRUE(scans(pad).empty());
  pad.advance(300000, c);  // still held: it repeats
  EXPECT_EQ(scans(pad), (std::vector<uint16_t>{pc_scan::kDown}));
  pad.axis(PadAxis::kLeftY, 7000, 310000, c);
  pad.advance(900000, c);
  EXPECT_TRUE(scans(pad).empty());
  pad.axis(PadAxis::kLeftY, -13000, 1000000, c);
  pad.axis(PadAxis::kLeftX, 20000, 1000000, c);
  EXPECT_EQ(scans(pad), (std::vector<uint16_t>{pc_scan::kUp, pc_scan::kRight}));
}

TEST(PadInput, TheDpadAndTheStickHoldingOneArrowPressItOnce) {
  PadInput pad;
  const PlayContext c = on(S::kTable);
  pad.button(B::kLeft, true, 0, c);
  pad.axis(PadAxis::kLeftX, -30000, 50000, c);
  EXPECT_EQ(scans(pad), (std::vector<uint16_t>{pc_scan::kLeft}));
  pad.button(B::kLeft, false, 100000, c);  // the stick still holds it
  pad.advance(300000, c);
  EXPECT_EQ(scans(pad), (std::vector<uint16_t>{pc_scan::kLeft}));
  pad.axis(PadAxis::kLeftX, 0, 310000, c);
  pad.advance(1000000, c);
  EXPECT_TRUE(scans(pad).empty());
}

TEST(PadInput, TriggersReportedAsAxesPressAtHalfWayWithHysteresis) {
  PadInput pad;
  const PlayContext c = on(S::kTable);
  pad.axis(PadAxis::kRightTrigger, 15000, 0, c);
  EXPECT_TRUE(scans(pad).empty());
  pad.axis(PadAxis::kRightTrigger, 17000, 0, c);
  pad.axis(PadAxis::kRightTrigger, 9000, 0, c);
  pad.axis(PadAxis::kRightTrigger, 32767, 0, c);
  EXPECT_EQ(scans(pad), (std::vector<uint16_t>{0x2F}));
  pad.axis(PadAxis::kRightTrigger, 7000, 0, c);
  pad.axis(PadAxis::kRightTrigger, 17000, 0, c);
  EXPECT_EQ(scans(pad), (std::vector<uint16_t>{0x2F}));
}

TEST(PadInput, TheRightStickMovesThePointerBySpeedAndDeflection) {
  PadInput pad;
  const PlayContext c = on(S::kTable);
  int32_t cols = 0, rows = 0;
  // Below the start of the motion: nothing, however long.
  pad.axis(PadAxis::kRightX, 7900, 0, c);
  for (uint64_t t = 0; t <= 1000000; t += 10000) pad.advance(t, c);
  pad.take_motion(cols, rows);
  EXPECT_EQ(cols, 0);
  EXPECT_EQ(rows, 0);
  EXPECT_FALSE(pad.pointer_moving());
  // All the way right for a second, looked at every 10 ms: 200 pixels, 400 columns.
  pad.axis(PadAxis::kRightX, 32767, 1000000, c);
  EXPECT_TRUE(pad.pointer_moving());
  EXPECT_EQ(pad.next_due_us(), 1016000u);
  for (uint64_t t = 1000000; t <= 2000000; t += 10000) pad.advance(t, c);
  pad.take_motion(cols, rows);
  EXPECT_GE(cols, 399);
  EXPECT_LE(cols, 400);
  EXPECT_EQ(rows, 0);
  // All the way up for a second: 167 rows up.
  pad.axis(PadAxis::kRightX, 0, 2000000, c);
  pad.axis(PadAxis::kRightY, -32767, 2000000, c);
  for (uint64_t t = 2000000; t <= 3000000; t += 10000) pad.advance(t, c);
  pad.take_motion(cols, rows);
  EXPECT_EQ(cols, 0);
  EXPECT_GE(rows, -167);
  EXPECT_LE(rows, -166);
  // Half way: the square of (16384 - 8000) / (32767 - 8000) of the speed, 19.1 rows.
  pad.axis(PadAxis::kRightY, -16384, 3000000, c);
  for (uint64_t t = 3000000; t <= 4000000; t += 10000) pad.advance(t, c);
  pad.take_motion(cols, rows);
  EXPECT_GE(rows, -20);
  EXPECT_LE(rows, -19);
  // A look after a stall counts 50 ms at most.
  pad.axis(PadAxis::kRightY, 32767, 4000000, c);
  pad.advance(5000000, c);
  pad.take_motion(cols, rows);
  EXPECT_GE(rows, 7);  // 8.35, with what an earlier take left over
  EXPECT_LE(rows, 9);
  // Eased off to between the stop and the start: it stops only below the stop.
  pad.axis(PadAxis::kRightY, 7000, 5000000, c);
  EXPECT_TRUE(pad.pointer_moving());
  pad.axis(PadAxis::kRightY, 5000, 5000000, c);
  EXPECT_FALSE(pad.pointer_moving());
  EXPECT_EQ(pad.next_due_us(), 0u);
}

TEST(PadInput, YesInAQuestionDependsOnWhoseQuestionItIs) {
  PadInput pad;
  // The menu asks (Quit Baize?): A is y.
  pad.advance(0, on(S::kMenu));
  pad.button(B::kA, true, 0, on(S::kQuestion));
  pad.button(B::kA, false, 0, on(S::kQuestion));
  EXPECT_EQ(scans(pad), (std::vector<uint16_t>{0x15}));
  // The table asks (leave?): A is Enter.
  pad.advance(0, on(S::kTable));
  pad.button(B::kA, true, 0, on(S::kQuestion));
  EXPECT_EQ(scans(pad), (std::vector<uint16_t>{pc_scan::kEnter}));
}

TEST(PadInput, ReleasingEverythingStopsTheRepeatsAndThePointer) {
  PadInput pad;
  const PlayContext c = on(S::kTable);
  pad.button(B::kRight, true, 0, c);
  pad.axis(PadAxis::kRightX, 32767, 0, c);
  (void)pad.take_keys();
  pad.release_all();
  pad.advance(1000000, c);
  int32_t cols = 0, rows = 0;
  pad.take_motion(cols, rows);
  EXPECT_TRUE(scans(pad).empty());
  EXPECT_EQ(cols, 0);
  EXPECT_EQ(pad.next_due_us(), 0u);
  // The button pressed again after the release is a new press.
  pad.button(B::kRight, true, 1000000, c);
  EXPECT_EQ(scans(pad), (std::vector<uint16_t>{pc_scan::kRight}));
}

}  // namespace
}  // namespace baize
