// SPDX-License-Identifier: MIT
// The desktop host's input part: the desktop's keys and buttons turned into the machine's,
// the pointer mapped through the picture's layout (and moved where the program places it), and
// the desktop's pointer shown as the driver's arrow, hidden, or left to the arrow drawn into
// the picture.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <set>

#include "hosts/common/host_buttons.h"
#include "hosts/common/pad_map.h"
#include "hosts/common/session_recorder.h"
#include "hosts/common/touch_gestures.h"
#include "hosts/sdl/sdl_keymap.h"
#include "hosts/sdl/sdl_presenter.h"
#include "machine/machine.h"

namespace baize {

class SdlInput {
 public:
  SdlInput(Machine& m, SdlPresenter& presenter) : m_(m), presenter_(presenter) {}

  // The window is open. Where the desktop's pointer cannot be moved by the program (a native
  // Wayland session), the arrow stays drawn into the picture.
  void start(SDL_Window* window, bool pointer_movable);
  // Frees the arrow cursor.
  void close();

  // At each pump, before the events: moves the desktop's pointer where the program placed the
  // driver's, and lets the quick-click rule release what it holds.
  void begin_pump();
  // A key pressed or released. A host key's press (not its repeats) is returned for the host
  // to carry out; other keys go to the machine, each press noted in `recorder`.
  HostKey key(const SDL_KeyboardEvent& key, bool down, SessionRecorder& recorder);
  void button(const SDL_MouseButtonEvent& b, bool down);
  void move_pointer(int window_x, int window_y);
  // A finger of a touch screen on the window (SDL_FINGERDOWN, _MOTION, _UP) at host time `now`,
  // through the hosts' touch rule (hosts/common/touch_gestures.h). SDL's mouse events made up
  // from touches are turned off (start) and ignored (from_touch).
  void finger(const SDL_TouchFingerEvent& f, uint64_t now);
  // At each pump after the events: a tap's release once the program has looked, a long press.
  // Whether the pointer or the buttons changed (news for the program).
  bool touch_tick(uint64_t now);
  // When touch_tick must run without an event (a long press coming due), or 0.
  uint64_t touch_deadline_us() const { return touch_.deadline_us(); }
  static bool from_touch(uint32_t mouse_id) { return mouse_id == SDL_TOUCH_MOUSEID; }

  // The window lost the focus: Shift, Ctrl and Alt are let go.
  void release_modifiers();
  void set_pointer_inside(bool inside) { pointer_inside_ = inside; }

  // Gamepads (SDL's game controllers): every one plugged in is opened at the start and when it
  // is plugged in later, and their buttons and sticks act as hosts/common/pad_map.h says. A
  // removed pad, or a window that lost the focus, lets go of everything the pads held. Each
  // takes the host time `now`; `recorder` notes the keys the pads press.
  void open_pads();
  void pad_added(int device_index);
  void pad_removed(SDL_JoystickID instance);
  void pad_button(const SDL_ControllerButtonEvent& b, bool down, uint64_t now,
                  SessionRecorder& recorder);
  void pad_axis(const SDL_ControllerAxisEvent& a, uint64_t now, SessionRecorder& recorder);
  void pad_release();
  // The pads' repeats and pointer motion due by `now`; true when they gave the machine a key
  // or moved the pointer.
  bool pad_tick(uint64_t now, SessionRecorder& recorder);
  // When the pads have something to do without a new event (a host time), or 0.
  uint64_t pad_due_us() const { return pad_.next_due_us(); }
  int pads_open() const { return static_cast<int>(pads_.size()); }

  // Shows, hides or changes the desktop's pointer for what the program shows at host time `now`.
  void update_system_cursor(uint64_t now);

  // Whether the desktop's pointer shows the driver's arrow (false: the arrow is drawn into
  // the picture). `force_drawn_cursor` keeps the drawn arrow whatever the desktop can do.
  bool system_arrow() const { return !drawn_cursor_forced_ && !arrow_unavailable_; }
  void force_drawn_cursor(bool on) { drawn_cursor_forced_ = on; }
  // Whether the driver's arrow is drawn into the frame now.
  bool arrow_drawn() const;
  bool pointer_inside() const { return pointer_inside_; }
  bool system_cursor_hidden() const { return system_cursor_hidden_; }
  // When the driver's arrow was last shown, while the desktop's pointer is hidden.
  uint64_t cursor_last_shown_us() const { return cursor_last_shown_us_; }
  // The host's last placement of the mouse, in screen pixels.
  int last_x() const { return last_px_; }
  int last_y() const { return last_py_; }

 private:
  void follow_program_pointer();
  TouchProgramView touch_view() const;
  bool apply_touch();
  void close_pads();
  // The stick's motion: the driver's pointer moved by whole columns and rows, the desktop's
  // pointer after it where it shows the arrow.
  void pad_move_pointer(int32_t columns, int32_t rows);
  // Makes the arrow cursor for the current scale and colours; false when it cannot be made.
  bool ensure_arrow_cursor();

  Machine& m_;
  SdlPresenter& presenter_;
  SDL_Window* window_ = nullptr;

  HostButtons buttons_{m_.mouse};  // with the quick-click rule
  uint64_t seen_position_sets_ = 0;
  bool pointer_inside_ = false;      // the desktop's pointer is over the window
  std::set<int> swallowed_keys_;     // host keys whose release must not reach the machine
  std::map<int, uint16_t> sent_as_;  // the make code each held key was pressed as
  int last_px_ = 0, last_py_ = 0;

  TouchGestures touch_;
  uint64_t touch_sets_ = 0;
  uint16_t touch_buttons_ = 0;  // the buttons the touch rule holds now

  bool system_cursor_hidden_ = false;
  uint64_t cursor_last_shown_us_ = 0;
  bool cursor_ever_shown_ = false;
  // The driver's arrow as a desktop cursor, and what it was made for.
  SDL_Cursor* arrow_cursor_ = nullptr;
  bool arrow_unavailable_ = false;  // the desktop cannot show it (or cannot warp the pointer)
  bool drawn_cursor_forced_ = false;
  struct ArrowLook {
    int w = 0, h = 0;
    uint32_t outline = 0, fill = 0;
    bool operator==(const ArrowLook&) const = default;
  };
  ArrowLook arrow_look_;
  SDL_Cursor* cursor_set_ = nullptr;  // the cursor last given to SDL_SetCursor

  PadInput pad_;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;  // open, by instance
  bool pads_inited_ = false;
};

}  // namespace baize
