// SPDX-License-Identifier: MIT
// A touch screen's fingers turned into the driver's pointer and buttons, one rule for every
// host. The hosts feed it the fingers (down, move, up, with their times) and, at every pump,
// what the program is doing (a chip in hand, how often it has read the mouse); it gives the
// pointer's position and the buttons held.
//
//   - A drag (the finger moves further than `slop`) presses the left button where the finger
//     went down and carries the pointer `lift` above the finger from then on, so a carried chip
//     shows above it; lifting lets go where the chip is drawn.
//   - A tap (lifted before `long_press_us` with little motion) is a click where it went down,
//     unless the click picked a chip up (the program reports a chip in hand while the button is
//     still down): then the button stays down and the chip stays in hand; the next tap moves it
//     there and lets go (the chip is put down), and a drag then carries it as above.
//   - A long press (`long_press_us` without moving) is the right button (a stack taken back).
//   - Only the first finger counts: a second finger down while one is down is ignored, for as
//     long as it stays down.
//
// A press is held where it went down until the program has read it, and a tap's release waits
// until the program has read the mouse twice since the press (once to see the press and act on
// it, once more from wherever that took it), so a chip picked up by the click is known before
// the button is let go.
#pragma once

#include <cstdint>

namespace baize {

struct TouchTuning {
  double slop = 12;                 // the motion (host units) that makes a touch a drag
  double lift = 24;                 // how far above the finger a dragged pointer goes
  uint64_t long_press_us = 500000;  // a touch held this long without moving: the right button
};

// What the program is doing, as the host sees it before each input and at each pump.
struct TouchProgramView {
  bool chip_carried = false;  // a chip or stack follows the pointer (PlayContext::chip_carried)
  uint64_t mouse_reads = 0;   // how often the program has read the mouse (MouseDriver::state_reads)
};

class TouchGestures {
 public:
  enum class Phase : uint8_t {
    kIdle,       // no finger, no button
    kTouching,   // a finger down, not yet a drag, a tap or a long press
    kDragging,   // the left button held, the pointer above the finger
    kDragLift,   // the drag's finger lifted before the program read the press
    kLongPress,  // the right button held
    kTapLift,    // a tap's left button held until the program has looked
    kHolding,    // a chip in hand after a tap: the left button held, no finger
    kHoldTouch,  // a finger down while a chip is held by taps
  };

  explicit TouchGestures(const TouchTuning& tuning = {}) : tuning_(tuning) {}
  void set_tuning(const TouchTuning& tuning) { tuning_ = tuning; }
  const TouchTuning& tuning() const { return tuning_; }

  void down(int64_t finger, double x, double y, uint64_t now_us, const TouchProgramView& view);
  void move(int64_t finger, double x, double y, uint64_t now_us, const TouchProgramView& view);
  void up(int64_t finger, double x, double y, uint64_t now_us, const TouchProgramView& view);
  // The touches are gone (cancelled by the system, the focus lost): every button is let go.
  void cancel();
  // At every pump, and at deadline_us().
  void tick(uint64_t now_us, const TouchProgramView& view);

  // When tick() must run even if nothing else happens (a long press coming due), or 0.
  uint64_t deadline_us() const;

  // The pointer the touches put (valid once a finger has gone down), and how many times it was
  // put: a host moves the driver's pointer when the count changes.
  double x() const { return x_; }
  double y() const { return y_; }
  uint64_t pointer_sets() const { return pointer_sets_; }
  uint16_t buttons() const { return buttons_; }  // 1 left, 2 right
  Phase phase() const { return phase_; }
  // Whether the touches hold anything (a finger down or a button held).
  bool active() const { return phase_ != Phase::kIdle; }

 private:
  void put(double x, double y);
  void press(uint16_t bit, const TouchProgramView& view);
  void release_all();
  bool far_from_down(double x, double y) const;
  bool press_seen(const TouchProgramView& view) const { return view.mouse_reads > press_reads_; }
  // Settles a tap's lift or a drag's lift once the program has looked.
  void settle(const TouchProgramView& view);

  TouchTuning tuning_;
  Phase phase_ = Phase::kIdle;
  bool tracking_ = false;
  int64_t finger_ = 0;  // the finger that counts
  double down_x_ = 0, down_y_ = 0;
  uint64_t down_us_ = 0;
  double finger_x_ = 0, finger_y_ = 0;
  bool moved_ = false;  // past the slop since it went down
  double x_ = 0, y_ = 0;
  uint64_t pointer_sets_ = 0;
  uint16_t buttons_ = 0;
  uint64_t press_reads_ = 0;  // the program's mouse reads when the button went down
};

}  // namespace baize
