// SPDX-License-Identifier: MIT
// The hosts' touch rule (TouchGestures): fingers down, moving and up, with the program's view
// (a chip in hand, its mouse reads), as the pointer and buttons a host gives the driver. Each case
// is a list of steps and what must hold after each.
#include "hosts/common/touch_gestures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace baize {
namespace {

// Plays scripted finger steps through TouchGestures and checks the buttons and pointer after each.
// A step also brings the program's side, because a button is held until the program has had the
// chance to see it. State builds up from step to step within a case, and each case starts with a
// new object. Two smaller tests check the time at which a long press comes due and the count of
// pointer placements.
enum class Op { kDown, kMove, kUp, kTick, kCancel };

// Filled by position. {kUp, 1, 102, 101, 100, false, 0, 1, 100, 100} lifts finger 1 at (102, 101)
// at 100 ms, with no chip in hand and no reads, and expects button 1 down with the pointer at
// (100, 100).
struct Step {
  Op op;
  // Ticks and cancels write 0 here and in x and y; the loop does not pass those values on.
  int finger;
  double x, y;
  // Counted from the start of the case, not from the step before.
  int ms;         // the step's time
  bool carried;   // the program has a chip in hand
  // A running total; what counts is its growth since the press. In the first case the tap is made
  // at 0 reads, is still held at 1 and is let go at 2.
  int reads;      // the program's mouse reads so far
  // A mask: 0 for none, 1 for the left button, 2 for the right one.
  int buttons;    // expected after the step
  // Often not where the finger is: a tap stays at its starting point, and a drag carries the
  // pointer 20 above the finger.
  double px, py;  // expected pointer after the step
};

struct Case {
  const char* name;
  // All run on one TouchGestures, so what a step expects depends on the steps before it.
  std::vector<Step> steps;
};

// slop 10, lift 20, long press 500 ms.
const TouchTuning kTuning{10, 20, 500000};

TEST(TouchGestures, GivesThePointerAndButtonsOfEachGesture) {
  using enum Op;
  // The plain drag, traced: a move of 5 is within the slop of 10 and does nothing. The move to
  // (100, 130) is 30 away, so the button goes down, but the pointer waits at (100, 100) for the
  // program to read the press at the starting point. After one read it jumps to (100, 110), 20
  // above the finger. The flick holds its release back in the same way: lifted at (100, 160)
  // before a read, it lets go at (100, 140) on the next tick.
  const Case cases[] = {
      {"a tap elsewhere: a click where it went down, let go once the program has looked twice",
       {{kDown, 1, 100, 100, 0, false, 0, 0, 100, 100},
        {kUp, 1, 102, 101, 100, false, 0, 1, 100, 100},
        {kTick, 0, 0, 0, 110, false, 1, 1, 100, 100},
        {kTick, 0, 0, 0, 120, false, 2, 0, 100, 100}}},
      {"a tap that picked a chip up keeps it in hand; the next tap moves it there and lets go",
       {{kDown, 1, 100, 100, 0, false, 0, 0, 100, 100},
        {kUp, 1, 100, 100, 100, false, 0, 1, 100, 100},
        {kTick, 0, 0, 0, 110, true, 1, 1, 100, 100},
        {kTick, 0, 0, 0, 400, true, 9, 1, 100, 100},
        {kDown, 2, 200, 150, 1000, true, 12, 1, 200, 150},
        {kUp, 2, 201, 150, 1100, true, 14, 0, 201, 150}}},
      {"a chip in hand after a tap, then a drag: carried above the finger, put down there",
       {{kDown, 1, 100, 100, 0, false, 0, 0, 100, 100},
        {kUp, 1, 100, 100, 100, false, 0, 1, 100, 100},
        {kTick, 0, 0, 0, 110, true, 2, 1, 100, 100},
        {kDown, 1, 50, 50, 900, true, 5, 1, 50, 50},
        {kMove, 1, 50, 80, 950, true, 6, 1, 50, 60},
        {kUp, 1, 50, 90, 990, true, 7, 0, 50, 70}}},
      {"a drag: pressed where it went down, above the finger once read, let go there",
       {{kDown, 1, 100, 100, 0, false, 0, 0, 100, 100},
        {kMove, 1, 105, 100, 20, false, 0, 0, 100, 100},  // within the slop
        {kMove, 1, 100, 130, 40, false, 0, 1, 100, 100},
        {kTick, 0, 0, 0, 50, true, 1, 1, 100, 110},
        {kMove, 1, 120, 160, 60, true, 3, 1, 120, 140},
        {kUp, 1, 120, 160, 70, true, 4, 0, 120, 140}}},
      {"a flick lifted before the press was read: let go above the finger after the read",
       {{kDown, 1, 100, 100, 0, false, 0, 0, 100, 100},
        {kMove, 1, 100, 150, 10, false, 0, 1, 100, 100},
        {kUp, 1, 100, 160, 20, false, 0, 1, 100, 100},
        {kTick, 0, 0, 0, 30, true, 1, 0, 100, 140}}},
      {"a long press: the right button at 500 ms, let go with the finger",
       {{kDown, 1, 100, 100, 0, false, 0, 0, 100, 100},
        {kTick, 0, 0, 0, 499, false, 3, 0, 100, 100},
        {kMove, 1, 104, 103, 499, false, 3, 0, 100, 100},
        {kTick, 0, 0, 0, 500, false, 3, 2, 100, 100},
        {kUp, 1, 104, 103, 700, false, 9, 0, 104, 103}}},
      {"a touch that moved past the slop is never a long press",
       {{kDown, 1, 100, 100, 0, false, 0, 0, 100, 100},
        {kMove, 1, 100, 120, 100, false, 0, 1, 100, 100},
        {kMove, 1, 100, 121, 900, false, 2, 1, 100, 101},
        {kUp, 1, 100, 121, 1000, false, 3, 0, 100, 101}}},
      {"no right button while a chip is held by taps (left and right would leave the table)",
       {{kDown, 1, 100, 100, 0, false, 0, 0, 100, 100},
        {kUp, 1, 100, 100, 100, false, 0, 1, 100, 100},
        {kTick, 0, 0, 0, 110, true, 1, 1, 100, 100},
        {kDown, 1, 60, 60, 200, true, 4, 1, 60, 60},
        {kTick, 0, 0, 0, 900, true, 9, 1, 60, 60},
        {kUp, 1, 60, 60, 950, true, 9, 0, 60, 60}}},
      {"a second finger is ignored while the first is down, and after it lifted",
       {{kDown, 1, 100, 100, 0, false, 0, 0, 100, 100},
        {kDown, 2, 200, 200, 20, false, 0, 0, 100, 100},
        {kMove, 2, 250, 250, 40, false, 0, 0, 100, 100},
        {kUp, 1, 100, 100, 100, false, 0, 1, 100, 100},
        {kTick, 0, 0, 0, 110, false, 2, 0, 100, 100},
        {kMove, 2, 10, 10, 200, false, 2, 0, 100, 100},
        {kTick, 0, 0, 0, 900, false, 2, 0, 100, 100},
        {kUp, 2, 10, 10, 950, false, 2, 0, 100, 100}}},
      {"the program lets a chip held by taps go: the button goes too",
       {{kDown, 1, 100, 100, 0, false, 0, 0, 100, 100},
        {kUp, 1, 100, 100, 100, false, 0, 1, 100, 100},
        {kTick, 0, 0, 0, 110, true, 1, 1, 100, 100},
        {kTick, 0, 0, 0, 120, false, 2, 0, 100, 100}}},
      {"a cancelled drag lets go",
       {{kDown, 1, 100, 100, 0, false, 0, 0, 100, 100},
        {kMove, 1, 100, 150, 10, false, 0, 1, 100, 100},
        {kCancel, 0, 0, 0, 20, false, 1, 0, 100, 100},
        {kUp, 1, 100, 150, 30, false, 1, 0, 100, 100}}},
      {"a new tap before the program looked at the last one settles that one first",
       {{kDown, 1, 100, 100, 0, false, 0, 0, 100, 100},
        {kUp, 1, 100, 100, 50, false, 0, 1, 100, 100},
        {kDown, 1, 30, 40, 60, false, 1, 0, 30, 40},
        {kUp, 1, 30, 40, 90, false, 1, 1, 30, 40},
        {kTick, 0, 0, 0, 95, false, 3, 0, 30, 40}}},
  };
  for (const Case& c : cases) {
    TouchGestures g(kTuning);
    int n = 0;
    for (const Step& s : c.steps) {
      ++n;
      const TouchProgramView view{s.carried, static_cast<uint64_t>(s.reads)};
      // Steps are in milliseconds and the gestures take microseconds, so a tick at 500 gives
      // 500000, exactly the long press time, while 499 falls just short.
      const uint64_t t = static_cast<uint64_t>(s.ms) * 1000;
      switch (s.op) {
        case kDown:
          g.down(s.finger, s.x, s.y, t, view);
          break;
        case kMove:
          g.move(s.finger, s.x, s.y, t, view);
          break;
        case kUp:
          g.up(s.finger, s.x, s.y, t, view);
          break;
        case kTick:
          g.tick(t, view);
          break;
        case kCancel:
          // Takes neither time nor view, so the button goes at once without waiting for a read.
          // The finger's later up must then change nothing.
          g.cancel();
          break;
      }
      // Steps are numbered from 1 in the message, as one case may repeat the same operation.
      const std::string where = std::string(c.name) + ", step " + std::to_string(n);
      // These checks do not stop the case, so one wrong step can make the steps after it fail too;
      // the first failure is the one to look at.
      EXPECT_EQ(g.buttons(), s.buttons) << where;
      EXPECT_DOUBLE_EQ(g.x(), s.px) << where;
      EXPECT_DOUBLE_EQ(g.y(), s.py) << where;
    }
  }
}

// The deadline is a time on the same clock as the steps, not a remaining wait, and 0 means that
// none is pending.
TEST(TouchGestures, AskForATickWhenALongPressComesDue) {
  TouchGestures g(kTuning);
  EXPECT_EQ(g.deadline_us(), 0u);
  g.down(1, 10, 10, 2000000, {});
  // Down at 2000000 plus the long press time of 500000.
  EXPECT_EQ(g.deadline_us(), 2500000u);
  // From y 10 to y 40 is 30, past the slop of 10.
  g.move(1, 10, 40, 2100000, {});  // a drag now: no long press to come
  EXPECT_EQ(g.deadline_us(), 0u);
}

TEST(TouchGestures, CountEveryPointerPlacement) {
  TouchGestures g(kTuning);
  // Read before the touch, so the test relies on the difference and not on where the count starts.
  const uint64_t before = g.pointer_sets();
  g.down(1, 10, 10, 0, {});
  // One touch down must count as exactly one placement.
  EXPECT_EQ(g.pointer_sets(), before + 1);
}

}  // namespace
}  // namespace baize
