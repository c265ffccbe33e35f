// SPDX-License-Identifier: MIT
#include "hosts/common/pad_map.h"

#include <algorithm>
#include <cmath>

namespace baize {

namespace {

using namespace pc_scan;

// Turns pad events into a queue of keys and a running sum of pointer motion. button() and axis()
// first call advance(), which settles repeats and motion up to the event under the old state, and
// then change what is held; a new press is looked up by pad_key_for and queued in keys_. take_keys
// and take_motion empty what has gathered, next_due_us tells when advance() is wanted without an
// event, and press_pad_key types one key into the keyboard.
constexpr uint16_t kScanB = 0x30, kScanS = 0x1F, kScanO = 0x18, kScanQ = 0x10, kScanL = 0x26,
                   kScanV = 0x2F, kScanR = 0x13, kScanY = 0x15;

// The buttons whose key is the same on every screen but the menu's typed line, where a letter
// would be typed into the name.
struct TableButton {
  PadButton button;
  PadKey key;
};
constexpr TableButton kTableButtons[] = {
    {PadButton::kX, {kScanB, false}},             // repeat the last chip
    {PadButton::kY, {kScanS, true}},              // spin or roll
    {PadButton::kStart, {kScanO, true}},          // the payoff box
    {PadButton::kLeftShoulder, {kF1, false}},     // help
    {PadButton::kRightShoulder, {kScanB, true}},  // the same bets again
    {PadButton::kLeftTrigger, {kScanL, true}},    // the limits
    {PadButton::kRightTrigger, {kScanV, true}},   // the stake under the pointer
    {PadButton::kLeftStick, {kScanR, true}},      // the last results
};

// The D-pad's keys, in the order of PadInput's arrows (up, down, left, right).
constexpr uint16_t kArrowScan[4] = {kUp, kDown, kLeft, kRight};

// The numbers index kArrowScan and the arrow arrays. arrow() and advance() go back the other way
// by adding the number to PadButton::kUp, so the four D-pad values must stay adjacent and in this
// order.
int arrow_of(PadButton b) {
  switch (b) {
    case PadButton::kUp:
      return 0;
    case PadButton::kDown:
      return 1;
    case PadButton::kLeft:
      return 2;
    case PadButton::kRight:
      return 3;
    default:
      return -1;
  }
}

// A frame's time at 60 frames a second: how often a moving pointer is looked at.
constexpr uint64_t kPointerLookUs = 16000;

}  // namespace

PadKey pad_key_for(PadButton button, PlayScreen screen, bool menu_question) {
  const bool table = screen == PlayScreen::kTable;
  if (const int dir = arrow_of(button); dir >= 0) return {kArrowScan[dir], false};
  switch (button) {
    case PadButton::kA:
      // The menu's question takes Y for Yes and passes over Enter; the table's boxes take Enter.
      if (screen == PlayScreen::kQuestion && menu_question) return {kScanY, false};
      return {kEnter, false};
    case PadButton::kB:
      return table ? PadKey{kDelete, false} : PadKey{kEsc, false};
    case PadButton::kBack:
      return table ? PadKey{kScanQ, true} : PadKey{kEsc, false};
    default:
      break;
  }
  // The arrows, A, B and Back have returned by now, so the typed line can still be moved in,
  // entered and left.
  if (screen == PlayScreen::kMenuText) return {};
  for (const TableButton& t : kTableButtons) {
    if (t.button == button) return t.key;
  }
  // The right stick's click ends here: scan 0, which press() drops.
  return {};
}

bool pad_button_for_standard_index(int index, PadButton& out) {
  static constexpr PadButton kStandard[] = {
      PadButton::kA,
      PadButton::kB,
      PadButton::kX,
      PadButton::kY,
      PadButton::kLeftShoulder,
      PadButton::kRightShoulder,
      PadButton::kLeftTrigger,
      PadButton::kRightTrigger,
      PadButton::kBack,
      PadButton::kStart,
      PadButton::kLeftStick,
      PadButton::kRightStick,
      PadButton::kUp,
      PadButton::kDown,
      PadButton::kLeft,
      PadButton::kRight,
  };
  if (index < 0 || index >= static_cast<int>(std::size(kStandard))) return false;
  out = kStandard[index];
  return true;
}

bool pad_axis_for_standard_index(int index, PadAxis& out) {
  if (index < 0 || index > 3) return false;
  // The cast relies on PadAxis starting with the four stick axes in this order. The triggers
  // arrive as buttons 6 and 7 of the standard layout instead.
  out = static_cast<PadAxis>(index);  // left x, left y, right x, right y
  return true;
}

void PadInput::note_screen(PlayScreen screen) {
  // A question or box leaves under_ alone, so press() can still tell what it was opened over and
  // choose Y or Enter for A.
  if (screen != PlayScreen::kQuestion && screen != PlayScreen::kBox) under_ = screen;
}

void PadInput::press(PadButton b, const PlayContext& context) {
  const bool menu_question = under_ == PlayScreen::kMenu || under_ == PlayScreen::kMenuText;
  const PadKey key = pad_key_for(b, context.screen, menu_question);
  if (key.scan != 0) keys_.push_back(key);
}

void PadInput::arrow(int dir, uint8_t source, bool held, uint64_t now, const PlayContext& context) {
  const uint8_t before = arrow_sources_[dir];
  // One bit for each source: with the D-pad (1) and the stick (2) both on an arrow the value is 3,
  // and letting the D-pad go leaves 2, still held. Only the step from 0 presses the key and starts
  // the repeat delay.
  arrow_sources_[dir] = static_cast<uint8_t>(held ? before | source : before & ~source);
  if (before == 0 && arrow_sources_[dir] != 0) {
    press(static_cast<PadButton>(static_cast<int>(PadButton::kUp) + dir), context);
    arrow_due_[dir] = now + kPadRepeatDelayUs;
  }
}

void PadInput::button(PadButton b, bool down, uint64_t now, const PlayContext& context) {
  note_screen(context.screen);
  // Must run before the state changes: a repeat already due is queued ahead of the new key, and is
  // not lost when this event lets the arrow go.
  advance(now, context);
  const auto i = static_cast<size_t>(b);
  const bool was = held_[i];
  held_[i] = down;
  if (const int dir = arrow_of(b); dir >= 0) {
    arrow(dir, kFromDpad, down, now, context);
    return;
  }
  // A second down report for a held button queues nothing. Arrows have returned above, as their
  // source bits do the same work.
  if (down && !was) press(b, context);
}

void PadInput::stick_axis(int negative_dir, int32_t value, uint64_t now,
                          const PlayContext& context) {
  // Each half of the axis is an arrow of its own, pressed beyond kStickPress and let go below
  // kStickRelease.
  for (int side = 0; side < 2; ++side) {
    // With negative_dir 0, a value of -13000 presses up, -9000 keeps it held and -7000 lets it go,
    // so a stick trembling near one threshold does not press again and again.
    const int dir = negative_dir + side;
    const int32_t push = side == 0 ? -value : value;
    const bool held = (arrow_sources_[dir] & kFromStick) != 0;
    if (!held && push > kStickPress) arrow(dir, kFromStick, true, now, context);
    if (held && push < kStickRelease) arrow(dir, kFromStick, false, now, context);
  }
}

void PadInput::trigger(PadButton b, int32_t value, uint64_t now, const PlayContext& context) {
  // Read once before either test, as button() changes held_. Going through button() means a
  // trigger reported both as an axis and as a button still gives one key.
  const bool held = held_[static_cast<size_t>(b)];
  if (!held && value > kTriggerPress) button(b, true, now, context);
  if (held && value < kTriggerRelease) button(b, false, now, context);
}

void PadInput::axis(PadAxis a, int32_t value, uint64_t now, const PlayContext& context) {
  note_screen(context.screen);
  advance(now, context);  // the motion so far at the deflection before
  value = std::clamp<int32_t>(value, -32767, 32767);
  axes_[static_cast<size_t>(a)] = value;
  switch (a) {
    case PadAxis::kLeftX:
      stick_axis(2, value, now, context);
      break;
    case PadAxis::kLeftY:
      stick_axis(0, value, now, context);
      break;
    case PadAxis::kLeftTrigger:
      trigger(PadButton::kLeftTrigger, value, now, context);
      break;
    case PadAxis::kRightTrigger:
      trigger(PadButton::kRightTrigger, value, now, context);
      break;
    case PadAxis::kRightX:
    case PadAxis::kRightY: {
      const double x = axes_[static_cast<size_t>(PadAxis::kRightX)];
      const double y = axes_[static_cast<size_t>(PadAxis::kRightY)];
      // The length over both axes counts, not each alone: x = y = 6000 gives about 8485, enough to
      // start moving.
      const double m = std::sqrt(x * x + y * y);
      if (!moving_ && m > kPointerStart) {
        moving_ = true;
        // Motion is counted from here, so the time the stick was at rest adds nothing.
        motion_at_ = now;
      } else if (moving_ && m < kPointerStop) {
        moving_ = false;
      }
      break;
    }
  }
}

void PadInput::advance(uint64_t now, const PlayContext& context) {
  note_screen(context.screen);
  for (int dir = 0; dir < 4; ++dir) {
    if (arrow_sources_[dir] == 0 || now < arrow_due_[dir]) continue;
    press(static_cast<PadButton>(static_cast<int>(PadButton::kUp) + dir), context);
    arrow_due_[dir] += kPadRepeatIntervalUs;
    // A host that stalled gives one repeat, not a burst of them.
    if (arrow_due_[dir] <= now) arrow_due_[dir] = now + kPadRepeatIntervalUs;
  }
  if (!moving_) return;
  // A time earlier than the last look counts as 0, and motion_at_ never moves back, so no stretch
  // is counted twice.
  const uint64_t dt = now > motion_at_ ? std::min(now - motion_at_, kPointerMaxStepUs) : 0;
  motion_at_ = std::max(motion_at_, now);
  const double x = axes_[static_cast<size_t>(PadAxis::kRightX)];
  const double y = axes_[static_cast<size_t>(PadAxis::kRightY)];
  const double m = std::min(32767.0, std::sqrt(x * x + y * y));
  // Between kPointerStop and kPointerStart the stick still counts as moving but adds nothing.
  // motion_at_ has already been brought forward, so this time is not made up later.
  if (m <= kPointerStart) return;
  const double t = (m - kPointerStart) / (32767.0 - kPointerStart);
  const double seconds = static_cast<double>(dt) / 1e6;
  // Full push to the right for 16 ms gives 2 * 200 * 0.016 = 6.4 columns; halfway past the start,
  // t = 0.5, gives a quarter of that.
  motion_x_ += 2.0 * kPointerPixelsPerSecond * t * t * (x / m) * seconds;
  motion_y_ += kPointerRowsPerSecond * t * t * (y / m) * seconds;
}

// Keys already queued stay for take_keys. arrow_due_ needs no clearing, since arrow() sets it at
// the next press.
void PadInput::release_all() {
  held_.fill(false);
  arrow_sources_.fill(0);
  axes_.fill(0);
  moving_ = false;
  motion_x_ = motion_y_ = 0;
}

std::vector<PadKey> PadInput::take_keys() {
  std::vector<PadKey> out;
  out.swap(keys_);
  return out;
}

void PadInput::take_motion(int32_t& columns, int32_t& rows) {
  columns = static_cast<int32_t>(motion_x_);  // toward zero: the rest stays for the next take
  rows = static_cast<int32_t>(motion_y_);
  // Keeping the fraction lets slow motion add up: three takes with 0.4 columns added before each
  // give 0, 0 and 1, with 0.2 left.
  motion_x_ -= columns;
  motion_y_ -= rows;
}

uint64_t PadInput::next_due_us() const {
  uint64_t due = 0;
  for (int dir = 0; dir < 4; ++dir) {
    if (arrow_sources_[dir] != 0 && (due == 0 || arrow_due_[dir] < due)) due = arrow_due_[dir];
  }
  // While the stick moves the pointer there is always a next look, 16 ms after the last one
  // counted. The time returned may already have passed if advance() is late.
  if (moving_ && (due == 0 || motion_at_ + kPointerLookUs < due)) due = motion_at_ + kPointerLookUs;
  return due;
}

void press_pad_key(Keyboard& keyboard, PadKey key,
                   const std::function<void(uint16_t, uint8_t)>& pressed) {
  // Read before anything is pressed: a Ctrl the user holds is neither pressed again nor let go
  // below.
  const bool ctrl_held = (keyboard.flags() & Keyboard::kFlagCtrl) != 0;
  auto make = [&](uint16_t scan) {
    // Taken before the press, which may change the flags when the key is Ctrl itself.
    const uint8_t flags = keyboard.flags();
    keyboard.press(scan);
    if (pressed) pressed(scan, flags);
  };
  if (key.ctrl && !ctrl_held) make(kCtrl);
  make(key.scan);
  if (key.ctrl && !ctrl_held) keyboard.release(kCtrl);
}

}  // namespace baize
