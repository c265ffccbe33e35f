// SPDX-License-Identifier: MIT
// A game controller for the desktop host's tests: SDL's virtual joystick of the game
// controller kind, plugged in while the object lives. Its changes reach the host at SDL's next
// look at its joysticks (the host's next pump); `tap` queues a press and its release at once.
#pragma once

#include <SDL.h>

#include <cstdlib>

namespace baize::test {

// The dummy video driver's window never has the focus, and SDL passes a pad's buttons and
// axes only to a window that has it, unless told otherwise: call before the host starts.
inline void let_pads_reach_an_unfocused_window() {
  setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
}

class VirtualPad {
 public:
  VirtualPad() {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = "Baize test pad";
    index_ = SDL_JoystickAttachVirtualEx(&d);
    if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
    if (joystick_) {
      // Triggers rest at the bottom of their range.
      SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
      SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
                                 SDL_JOYSTICK_AXIS_MIN);
    }
  }
  ~VirtualPad() {
    if (joystick_) {
      const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
      SDL_JoystickClose(joystick_);
      for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
          SDL_JoystickDetachVirtual(i);
          break;
        }
      }
    }
  }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool attached() const { return joystick_ != nullptr; }

  void button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, b, down ? SDL_PRESSED : SDL_RELEASED);
  }
  // Pressed and let go before the host's next look: both reach it, in order.
  void tap(SDL_GameControllerButton b) {
    button(b, true);
    SDL_JoystickUpdate();
    button(b, false);
    SDL_JoystickUpdate();
  }
  void axis(SDL_GameControllerAxis a, int16_t value) {
    SDL_JoystickSetVirtualAxis(joystick_, a, value);
  }

 private:
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

}  // namespace baize::test
