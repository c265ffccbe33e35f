// SPDX-License-Identifier: MIT
// What the program is doing just now, as far as the hosts' own input handling and help need to
// know: a gamepad's B button takes a stack back at the table but answers No to a question, a
// tap on a rack chip keeps the chip in hand while one is carried, the help names the keys of
// the device played last. The program sets the screen and the carried chip; the hosts set the
// device. Nothing the program does depends on what it finds here.
#pragma once

#include <cstdint>

namespace baize {

enum class PlayScreen : uint8_t {
  kOther,     // text mode, start-up, the demonstration
  kMenu,      // the title menu's buttons
  kMenuText,  // the menu asks for a typed text (a new player's name)
  kTable,     // the table, nothing open over it
  kBox,       // a box of one button over the table ("Thanks", "Bet More", ...)
  kQuestion,  // a box or menu question answered Yes or No
  kHistory,   // the last results, closed by any key or button
};

enum class InputDevice : uint8_t { kMouse, kKeyboard, kGamepad, kTouch };

struct PlayContext {
  PlayScreen screen = PlayScreen::kOther;
  bool chip_carried = false;                     // a chip or stack follows the pointer
  InputDevice last_input = InputDevice::kMouse;  // the device of the latest input event
};

// Sets the screen for as long as the scope lasts and puts the one before back at its end (a
// box opened over the table, a question over the menu).
class ScreenScope {
 public:
  ScreenScope(PlayContext& context, PlayScreen screen)
      : context_(context), before_(context.screen) {
    context_.screen = screen;
  }
  ~ScreenScope() { context_.screen = before_; }
  ScreenScope(const ScreenScope&) = delete;
  ScreenScope& operator=(const ScreenScope&) = delete;

 private:
  PlayContext& context_;
  PlayScreen before_;
};

}  // namespace baize
