// SPDX-License-Identifier: MIT
#include "hosts/common/touch_gestures.h"

namespace baize {

void TouchGestures::put(double x, double y) {
  x_ = x;
  y_ = y;
  ++pointer_sets_;
}

void TouchGestures::press(uint16_t bit, const TouchProgramView& view) {
  buttons_ = static_cast<uint16_t>(buttons_ | bit);
  press_reads_ = view.mouse_reads;
}

void TouchGestures::release_all() {
  buttons_ = 0;
  phase_ = Phase::kIdle;
}

bool TouchGestures::far_from_down(double x, double y) const {
  const double dx = x - down_x_, dy = y - down_y_;
  return dx * dx + dy * dy > tuning_.slop * tuning_.slop;
}

void TouchGestures::settle(const TouchProgramView& view) {
  if (phase_ == Phase::kTapLift) {
    if (view.chip_carried) {
      phase_ = Phase::kHolding;  // the click picked a chip up: it stays in hand
    } else if (view.mouse_reads >= press_reads_ + 2) {
      release_all();
    }
  } else if (phase_ == Phase::kDragLift && press_seen(view)) {
    put(finger_x_, finger_y_ - tuning_.lift);
    release_all();
  } else if (phase_ == Phase::kHolding && !view.chip_carried) {
    release_all();  // the program let the chip go by itself
  } else if (phase_ == Phase::kDragging && press_seen(view)) {
    if (x_ != finger_x_ || y_ != finger_y_ - tuning_.lift) put(finger_x_, finger_y_ - tuning_.lift);
  }
}

void TouchGestures::down(int64_t finger, double x, double y, uint64_t now_us,
                         const TouchProgramView& view) {
  if (tracking_) return;  // a second finger
  if (phase_ == Phase::kTapLift) {
    // A new touch before the program looked: the tap is settled as it stands.
    if (view.chip_carried) {
      phase_ = Phase::kHolding;
    } else {
      release_all();
    }
  } else if (phase_ == Phase::kDragLift) {
    put(finger_x_, finger_y_ - tuning_.lift);
    release_all();
  }
  settle(view);
  tracking_ = true;
  finger_ = finger;
  down_x_ = finger_x_ = x;
  down_y_ = finger_y_ = y;
  down_us_ = now_us;
  moved_ = false;
  put(x, y);
  phase_ = phase_ == Phase::kHolding ? Phase::kHoldTouch : Phase::kTouching;
}

void TouchGestures::move(int64_t finger, double x, double y, uint64_t now_us,
                         const TouchProgramView& view) {
  if (!tracking_ || finger != finger_) return;
  finger_x_ = x;
  finger_y_ = y;
  if (!moved_ && far_from_down(x, y)) moved_ = true;
  switch (phase_) {
    case Phase::kTouching:
      if (moved_) {
        // A drag: the press goes where the finger went down, and the pointer follows once the
        // program has read it there.
        press(1, view);
        phase_ = Phase::kDragging;
      } else {
        tick(now_us, view);
      }
      break;
    case Phase::kDragging:
      settle(view);
      break;
    case Phase::kLongPress:
      put(x, y);
      break;
    case Phase::kHoldTouch:
      if (moved_) {
        put(x, y - tuning_.lift);
      } else {
        put(x, y);
      }
      break;
    default:
      break;
  }
}

void TouchGestures::up(int64_t finger, double x, double y, uint64_t now_us,
                       const TouchProgramView& view) {
  if (!tracking_ || finger != finger_) return;
  move(finger, x, y, now_us, view);
  tracking_ = false;
  switch (phase_) {
    case Phase::kTouching:
      // A tap: a click where it went down, let go once the program has looked.
      press(1, view);
      phase_ = Phase::kTapLift;
      break;
    case Phase::kDragging:
      if (press_seen(view)) {
        put(x, y - tuning_.lift);
        release_all();
      } else {
        phase_ = Phase::kDragLift;
      }
      break;
    case Phase::kLongPress:
      release_all();
      break;
    case Phase::kHoldTouch:
      // The chip in hand goes down where the finger was lifted (above it after a drag).
      put(x, moved_ ? y - tuning_.lift : y);
      release_all();
      break;
    default:
      break;
  }
}

void TouchGestures::cancel() {
  tracking_ = false;
  release_all();
}

void TouchGestures::tick(uint64_t now_us, const TouchProgramView& view) {
  if (phase_ == Phase::kTouching && now_us >= down_us_ + tuning_.long_press_us) {
    press(2, view);
    phase_ = Phase::kLongPress;
    return;
  }
  settle(view);
}

uint64_t TouchGestures::deadline_us() const {
  return phase_ == Phase::kTouching ? down_us_ + tuning_.long_press_us : 0;
}

}  // namespace baize
