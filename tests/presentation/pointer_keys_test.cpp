// SPDX-License-Identifier: MIT
// The pointer keys with a mouse present and without: Enter holds the select button across the
// mouse driver's polls, and the arrow keys step the pointer from target to target.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "machine/machine.h"
#include "presentation/graphics.h"
#include "presentation/pointer.h"
#include "startup/startup.h"

namespace baize {
namespace {

// Keys as the BIOS gives them.
constexpr uint16_t kEnter = 0x1C0D, kUp = 0x4800, kLeft = 0x4B00, kRight = 0x4D00, kDown = 0x5000,
                   kSmallO = 0x186F, kKeypad6 = 0x4D36;

// These tests feed keys and mouse events to an emulated machine, call poll_pointer, and check the
// button state and pointer position it leaves. A poll combines two sources: a key waiting in the
// keyboard buffer and, when a mouse is installed, what its driver reports. The first group checks
// which source decides the button, the second whether an arrow key jumps to a target or moves by
// pixels. The pointer starts at (100, 100), and use_mouse must come after any change to that
// position because it copies it to the mouse.
class PointerKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_game_state();
    install_machine(&m_);
    m_.attach_host(&host_);
    graphics.video_kind = VIDEO_EGA;
    set_video_mode(0x0D);
    // A 10 x 16 software pointer: header and pixels, all clear.
    for (std::vector<uint8_t>* b : {&mask_, &picture_, &save_}) {
      // 10 pixels take 2 bytes per plane, so 16 rows of four planes need 128 bytes, plus the
      // 4-byte header. Only the low bytes of width and height are set, as both values fit in one.
      b->assign(132, 0);
      (*b)[0] = 10;
      (*b)[2] = 16;
    }
    pointer.pointer_mask = mask_;
    pointer.pointer_picture = picture_;
    pointer.pointer_save = save_;
    pointer.pointer_x = 100;
    pointer.pointer_y = 100;
  }
  void TearDown() override {
    reset_game_state();
    install_machine(nullptr);
  }
  // The installed flag is set before detect_mouse, which looks for the mouse. The mouse counts two
  // units per pixel across and one down, so pixel (100, 100) is mouse (200, 100); placing it there
  // keeps the driver and the pointer state in agreement when the first poll comes.
  void use_mouse(bool installed) {
    m_.mouse.set_installed(installed);
    detect_mouse();
    if (installed) m_.mouse.host_move(2 * pointer.pointer_x, pointer.pointer_y);
  }
  void press(uint16_t key) {
    m_.keyboard.push(key);
    poll_pointer();
  }

  Machine m_;
  SteppingHost host_;
  std::vector<uint8_t> mask_, picture_, save_;
};

// --- Enter with a mouse ----------------------------------------------------------------------

TEST_F(PointerKeysTest, WithAMouseEnterHoldsTheSelectButtonAcrossTheDriversPolls) {
  use_mouse(true);
  press(kEnter);
  EXPECT_EQ(pointer.button_state, 1);
  // Several polls, because the driver's report of no buttons could wipe the held press at any of
  // them.
  for (int k = 0; k < 5; ++k) {
    poll_pointer();  // the driver says no button is down
    EXPECT_EQ(pointer.button_state, 1) << "poll " << k;
  }
  press(kEnter);  // let go
  EXPECT_EQ(pointer.button_state, 0);
  poll_pointer();
  EXPECT_EQ(pointer.button_state, 0);
}

TEST_F(PointerKeysTest, WithAMouseTheHoldEndsWhenTheMouseButtonsChange) {
  use_mouse(true);
  press(kEnter);
  poll_pointer();
  ASSERT_EQ(pointer.button_state, 1);
  m_.mouse.host_buttons(1);  // the real button goes down: it holds from now on
  poll_pointer();
  EXPECT_EQ(pointer.button_state, 1);
  // The press of the real button already ended the hold, so its release must give 0 and not fall
  // back to the 1 that Enter had set.
  m_.mouse.host_buttons(0);  // and up: nothing holds any more
  poll_pointer();
  EXPECT_EQ(pointer.button_state, 0);
  poll_pointer();
  EXPECT_EQ(pointer.button_state, 0);
}

TEST_F(PointerKeysTest, WithAMouseTheHoldEndsWhenACallerTakesThePress) {
  use_mouse(true);
  press(kEnter);
  poll_pointer();
  ASSERT_EQ(pointer.button_state, 1);
  // The caller clears the state directly, without a key or mouse event. The next poll must take
  // that as the end of the hold, and not set the button again from enter_held.
  pointer.button_state = 0;  // a box took the press as its click
  poll_pointer();
  EXPECT_EQ(pointer.button_state, 0);
  EXPECT_EQ(pointer.enter_held, 0);
}

TEST_F(PointerKeysTest, WithAMouseARightClickWhileEnterHoldsEndsTheHold) {
  use_mouse(true);
  press(kEnter);
  m_.mouse.host_buttons(2);
  poll_pointer();
  // The state is the mouse's 2 alone, not 3, so the held press is replaced and not merged with it.
  EXPECT_EQ(pointer.button_state, 2);
  m_.mouse.host_buttons(0);
  poll_pointer();
  EXPECT_EQ(pointer.button_state, 0);
}

TEST_F(PointerKeysTest, WithoutAMouseEnterTogglesAsBefore) {
  use_mouse(false);
  press(kEnter);
  // No key is waiting and there is no driver to report buttons, so this poll must leave the state
  // as it is.
  poll_pointer();
  EXPECT_EQ(pointer.button_state, 1);
  press(kEnter);
  EXPECT_EQ(pointer.button_state, 0);
}

// --- Spot stepping ---------------------------------------------------------------------------

struct StepCase {
  // Also the test's name suffix, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  uint16_t key;
  // The order counts when scores are equal: for Down from (100, 100), {90, 110} and {110, 110}
  // both score 10 + 5 * 10 = 60, and the first one is taken.
  std::vector<StepTarget> targets;
  int16_t want_x, want_y;  // from (100, 100)
};

class StepTest : public PointerKeysTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepTest, TheArrowKeyStepsToTheNearestTargetThatWay) {
  const StepCase& c = GetParam();
  for (bool mouse : {true, false}) {
    SCOPED_TRACE(mouse ? "with the mouse driver" : "without a mouse driver");
    // The second pass would otherwise start where the first one ended. This has to come before
    // use_mouse, which hands the position to the driver.
    pointer.pointer_x = 100;
    pointer.pointer_y = 100;
    use_mouse(mouse);
    StepTargets targets;
    for (const StepTarget& t : c.targets) ASSERT_TRUE(targets.add(t.x, t.y));
    pointer.step_targets = targets;
    press(c.key);
    // The poll must take the key out of the buffer even when the pointer has nowhere to go.
    EXPECT_EQ(m_.keyboard.count(), 0);
    EXPECT_EQ(pointer.pointer_x, c.want_x);
    EXPECT_EQ(pointer.pointer_y, c.want_y);
    if (mouse) {
      // A step moves the driver's position as well as the pointer's, so that the two still agree;
      // a target at x = 150 reads as 300 here.
      EXPECT_EQ(m_.mouse.x(), 2 * c.want_x);
      EXPECT_EQ(m_.mouse.y(), c.want_y);
    }
    hide_pointer();
  }
}

// Distances from (100, 100): the way along the key's direction plus five times the way
// across it; only targets at least one pixel ahead count.
INSTANTIATE_TEST_SUITE_P(
    Cases, StepTest,
    ::testing::Values(
        StepCase{"RightStraight", kRight, {{150, 100}, {120, 60}}, 150, 100},  // 50 vs 20+200
        StepCase{
            "RightAcrossCountsFivefold", kRight, {{130, 100}, {105, 106}}, 130, 100},  // 30 vs 5+30
        StepCase{"RightNearerAcross", kRight, {{130, 100}, {110, 103}}, 110, 103},  // 30 vs 10+15
        StepCase{
            "RightIgnoresBehindAndLevel", kRight, {{90, 100}, {100, 60}, {140, 140}}, 140, 140},
        StepCase{"NothingThatWayStays", kRight, {{100, 10}, {20, 100}, {100, 190}}, 100, 100},
        StepCase{"Left", kLeft, {{60, 100}, {95, 120}, {130, 100}}, 60, 100},    // 40 vs 5+100
        StepCase{"Up", kUp, {{100, 70}, {80, 95}, {100, 130}}, 100, 70},         // 30 vs 5+100
        StepCase{"Down", kDown, {{100, 117}, {110, 102}, {100, 60}}, 100, 117},  // 17 vs 2+50
        StepCase{"TheEarlierOnATie", kDown, {{90, 110}, {110, 110}}, 90, 110},
        StepCase{"TheKeypadWithNumLockOnMovesByPixels", kKeypad6, {{150, 100}}, 110, 100},
        StepCase{"TheFineKeyMovesByPixels", kSmallO, {{150, 100}}, 101, 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PointerKeysTest, WithNoTargetsTheArrowsMoveByPixels) {
  use_mouse(true);
  press(kRight);
  EXPECT_EQ(pointer.pointer_x, 101);
  // The pixel steps differ by direction: one pixel across, but two down.
  press(kDown);
  EXPECT_EQ(pointer.pointer_y, 102);
}

TEST_F(PointerKeysTest, ShiftWithAnArrowMovesByPixels) {
  use_mouse(true);
  StepTargets targets;
  targets.add(150, 100);
  targets.add(100, 150);
  pointer.step_targets = targets;
  m_.keyboard.set_flags(Keyboard::kFlagLeftShift);
  // The key code is the same as for a plain arrow; the shift state comes from the keyboard flags,
  // and either shift key is enough.
  press(kRight);
  EXPECT_EQ(pointer.pointer_x, 101);
  m_.keyboard.set_flags(Keyboard::kFlagRightShift);
  press(kDown);
  EXPECT_EQ(pointer.pointer_y, 102);
  m_.keyboard.set_flags(0);
  // From (101, 102) the target (150, 100) scores 49 + 5 * 2 = 59, and (100, 150) is behind, so it
  // does not count.
  press(kRight);
  EXPECT_EQ(pointer.pointer_x, 150);
}

TEST_F(PointerKeysTest, ThePixelArrowsOptionMovesByPixels) {
  use_mouse(false);
  StepTargets targets;
  targets.add(150, 100);
  pointer.step_targets = targets;
  m_.port.pixel_arrows = true;
  press(kRight);
  EXPECT_EQ(pointer.pointer_x, 101);
  m_.port.pixel_arrows = false;
  // The targets stayed in place while the option was on, so turning it off is enough for the same
  // key to jump again.
  press(kRight);
  EXPECT_EQ(pointer.pointer_x, 150);
}

TEST_F(PointerKeysTest, AScopeSetsTheTargetsAndPutsTheOnesBeforeBack) {
  StepTargets table;
  table.add(10, 20);
  pointer.step_targets = table;
  {
    StepTargets box;
    box.add(130, 120);
    box.add(190, 120);
    // The scope must be a named variable: an unnamed one would be destroyed at the end of the
    // statement and put the old targets back before the checks.
    const StepTargetsScope scope(box);
    EXPECT_EQ(pointer.step_targets.size(), 2);
    EXPECT_EQ(pointer.step_targets[1], (StepTarget{190, 120}));
  }
  // The whole earlier table is back once the block ends, not just its size.
  EXPECT_EQ(pointer.step_targets, table);
}

}  // namespace
}  // namespace baize
