// SPDX-License-Identifier: MIT
// The gamepad as the keyboard and the mouse: what each button presses for the screen the
// program shows (the one table both windowed hosts use), the D-pad and the left stick as the
// arrow keys with their own key repeat, the right stick as fine pointer motion by deflection,
// and the triggers, which some pads report as axes, as buttons. The hosts translate their
// devices' buttons and axes into PadButton and PadAxis and hand over what comes out.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "machine/keyboard.h"
#include "machine/play_context.h"

namespace baize {

enum class PadButton : uint8_t {
  kA,
  kB,
  kX,
  kY,
  kBack,
  kStart,
  kLeftShoulder,
  kRightShoulder,
  kLeftTrigger,
  kRightTrigger,
  kLeftStick,  // the left stick pressed in
  kRightStick,
  kUp,  // the D-pad
  kDown,
  kLeft,
  kRight,
};
inline constexpr int kPadButtonCount = 16;

enum class PadAxis : uint8_t { kLeftX, kLeftY, kRightX, kRightY, kLeftTrigger, kRightTrigger };
inline constexpr int kPadAxisCount = 6;

// A key a button presses: a set-1 make code (kExtended for a grey key), with Ctrl held around
// it or not. scan 0: the button presses nothing there.
struct PadKey {
  uint16_t scan = 0;
  bool ctrl = false;
  bool operator==(const PadKey&) const = default;
};

// The key `button` presses on `screen`. `menu_question`: the question open is the menu's
// (answered Yes by Y), not a box over the table (answered Yes by Enter).
PadKey pad_key_for(PadButton button, PlayScreen screen, bool menu_question);

// The buttons and axes of a browser's standard gamepad layout, by index; false for one the
// table has no use for (the right stick's click is kept, the centre button is not).
bool pad_button_for_standard_index(int index, PadButton& out);
bool pad_axis_for_standard_index(int index, PadAxis& out);

// The D-pad's and the left stick's arrows repeat while held: the first repeat after this long,
// then at this interval.
inline constexpr uint64_t kPadRepeatDelayUs = 300000;
inline constexpr uint64_t kPadRepeatIntervalUs = 120000;
// Axis values run -32767..32767 (triggers 0..32767). The left stick presses an arrow beyond
// kStickPress and lets it go below kStickRelease; the right stick moves the pointer beyond
// kPointerStart until it falls below kPointerStop; a trigger presses beyond kTriggerPress and
// lets go below kTriggerRelease.
inline constexpr int32_t kStickPress = 12000, kStickRelease = 8000;
inline constexpr int32_t kPointerStart = 8000, kPointerStop = 6000;
inline constexpr int32_t kTriggerPress = 16000, kTriggerRelease = 8000;
// The right stick pushed all the way moves the pointer this many screen pixels a second
// across (the driver's doubled columns: twice as many) and this many rows down; the speed grows
// with the square of the deflection past kPointerStart.
inline constexpr int32_t kPointerPixelsPerSecond = 200;
inline constexpr int32_t kPointerRowsPerSecond = 167;
// Motion is counted for at most this long between two looks (a host that stalled).
inline constexpr uint64_t kPointerMaxStepUs = 50000;

// One or more pads, as one: what they hold, the arrows' repeat and the pointer's motion.
class PadInput {
 public:
  // A button pressed or let go, an axis moved, at host time `now` (microseconds) while the
  // program shows `context.screen`.
  void button(PadButton b, bool down, uint64_t now, const PlayContext& context);
  void axis(PadAxis a, int32_t value, uint64_t now, const PlayContext& context);
  // Time passed: the arrows' repeats due by `now`, and the pointer's motion since the last look.
  void advance(uint64_t now, const PlayContext& context);
  // Everything held is let go (a pad removed, the window lost the focus).
  void release_all();

  // The keys pressed since the last take, in order.
  std::vector<PadKey> take_keys();
  // The pointer's motion since the last take, in whole driver columns (0..639 across) and rows.
  void take_motion(int32_t& columns, int32_t& rows);
  // When something happens next without a new event (a repeat, the pointer moving): a host
  // time, or 0 when nothing is due.
  uint64_t next_due_us() const;
  // Whether the stick moves the pointer now.
  bool pointer_moving() const { return moving_; }

 private:
  enum Source : uint8_t { kFromDpad = 1, kFromStick = 2 };
  void note_screen(PlayScreen screen);
  // An arrow (0 up, 1 down, 2 left, 3 right) held or let go by `source`.
  void arrow(int dir, uint8_t source, bool held, uint64_t now, const PlayContext& context);
  void stick_axis(int negative_dir, int32_t value, uint64_t now, const PlayContext& context);
  void trigger(PadButton b, int32_t value, uint64_t now, const PlayContext& context);
  void press(PadButton b, const PlayContext& context);

  std::array<bool, kPadButtonCount> held_{};
  std::array<uint8_t, 4> arrow_sources_{};  // who holds each arrow
  std::array<uint64_t, 4> arrow_due_{};     // each held arrow's next repeat
  std::array<int32_t, kPadAxisCount> axes_{};
  bool moving_ = false;
  uint64_t motion_at_ = 0;                 // the host time the motion was counted to
  double motion_x_ = 0, motion_y_ = 0;     // columns and rows not yet taken
  PlayScreen under_ = PlayScreen::kOther;  // the last screen seen that is not a box or question
  std::vector<PadKey> keys_;
};

// Presses `key` into the keyboard (Ctrl held around it when it asks, and let go after unless
// it was held already); `pressed` hears each make code with the shift state before it.
void press_pad_key(Keyboard& keyboard, PadKey key,
                   const std::function<void(uint16_t scan, uint8_t flags)>& pressed = nullptr);

}  // namespace baize
