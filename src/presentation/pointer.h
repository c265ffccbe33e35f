// SPDX-License-Identifier: MIT
// The pointer: its state, the one polling routine every interactive loop calls, the mouse
// driver's cursor or a software pointer drawn with a mask, and the keyboard routines for the
// keys that are not pointer keys.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <span>

#include "presentation/buffer_view.h"

namespace baize {

// A point the arrow keys step the pointer to: a bet spot's chip place, a rack chip, the turn
// button, a box's button.
struct StepTarget {
  int16_t x = 0;
  int16_t y = 0;

  bool operator==(const StepTarget&) const = default;
};

// The points the arrow keys step between on what the screen shows: a fixed table (the game's
// bet spots) and a few points of the screen's own (the rack's chips and the turn button, or a
// box's buttons). No point at all: the arrow keys move the pointer by pixels.
struct StepTargets {
  static constexpr int kOwnPoints = 8;
  std::span<const StepTarget> table;
  std::array<StepTarget, kOwnPoints> own{};
  int16_t own_count = 0;
  // Called after an arrow key has stepped the pointer to (x, y), with said_about: the screen
  // that set the targets tells the hosts' spoken table what lies there (a note of the event
  // log). nullptr: nothing is said.
  void (*said)(const void* said_about, int16_t x, int16_t y) = nullptr;
  const void* said_about = nullptr;  // what the screen needs to name it (a box's buttons)

  int size() const { return static_cast<int>(table.size()) + own_count; }
  StepTarget operator[](int k) const {
    const int n = static_cast<int>(table.size());
    return k < n ? table[static_cast<size_t>(k)] : own[static_cast<size_t>(k - n)];
  }
  // Adds a point of the screen's own; false when there is no room for it.
  bool add(int16_t x, int16_t y) {
    if (own_count >= kOwnPoints) return false;
    own[static_cast<size_t>(own_count++)] = {x, y};
    return true;
  }
  bool operator==(const StepTargets& o) const {
    return table.data() == o.table.data() && table.size() == o.table.size() && own == o.own &&
           own_count == o.own_count && said == o.said && said_about == o.said_about;
  }
};

// The four directions of the arrow keys.
enum class StepDirection : int16_t { kUp, kLeft, kRight, kDown };

// The target an arrow key steps to from (x, y): among the targets lying in the pressed
// direction (ahead of the point on that axis by at least one pixel) the nearest by the distance
// along the direction plus five times the distance across it, the earlier target on a tie: a
// target level with the pointer wins over a nearer one off its row or column.
// False when no target lies that way (the pointer stays).
bool step_target(const StepTargets& targets, int16_t x, int16_t y, StepDirection direction,
                 StepTarget& found);

// The pointer's state, in pixels. The mouse driver's columns are doubled (0..639): poll_input
// halves what it reads from the driver and doubles what it gives it.
struct PointerState {
  int16_t pointer_x = 0;
  int16_t pointer_y = 0;
  int16_t button_state = 0;  // bit 0 select, bit 1 cancel
  int16_t mouse_present = 0;

  // The software pointer (no mouse driver): 10 x 16 mask and picture, and the screen under it.
  BufferView pointer_mask;
  BufferView pointer_picture;
  BufferView pointer_save;

  // The top-left limits of keyboard moves: pixels across; down, half the limit of the moves.
  int16_t pointer_min_x = 0;
  int16_t pointer_min_y = 0;
  // Set while a carried chip stands in for the software pointer, which is then neither drawn
  // nor erased.
  bool chip_carried = false;
  // Set when Enter has toggled the select button; the boxes clear it and look at it.
  int16_t enter_toggled = 0;
  // With a mouse: set while Enter holds the select button down, whatever the mouse driver says
  // of it, until Enter again, a change of the mouse's own buttons, or a caller that takes the
  // press (clears bit 0 of button_state). mouse_buttons is what the driver said last.
  int16_t enter_held = 0;
  int16_t mouse_buttons = 0;
  // Where the arrow keys step the pointer (empty: they move it by pixels).
  StepTargets step_targets;

  bool operator==(const PointerState&) const = default;
};
extern PointerState& pointer;  // game_state.pointer (startup/game_state.h)

// One poll of the pointer at pixel (x, y) with buttons `button`: a waiting pointer key moves it
// or works a button, else the mouse driver (when there is one) gives all three.
void poll_input(int16_t& button, int16_t& x, int16_t& y);
// Whether the arrow keys move the pointer by pixels rather than step it from target to target:
// with no targets on the screen, or when the player asked for pixel arrows (--pixel-arrows).
bool arrows_move_by_pixels();
// poll_input on the shared pointer state.
void poll_pointer();
void show_pointer(int16_t x, int16_t y);
void hide_pointer(int16_t x, int16_t y);
// The same, where the pointer stands.
void show_pointer();
void hide_pointer();

// Hides the pointer where it stands for as long as the scope lasts, for drawing under it, and
// shows it again where it then stands. A scope left by an exception (a quit unwinding the
// program) leaves the pointer as it is: nothing more is drawn on the way out.
class PointerHidden {
 public:
  PointerHidden() { hide_pointer(); }
  ~PointerHidden() {
    if (std::uncaught_exceptions() == exceptions_) show_pointer();
  }
  PointerHidden(const PointerHidden&) = delete;
  PointerHidden& operator=(const PointerHidden&) = delete;

 private:
  int exceptions_ = std::uncaught_exceptions();
};

// The other way round, for a box opened while the pointer is hidden: shows it for the scope and
// hides it again at the end.
class PointerShown {
 public:
  PointerShown() { show_pointer(); }
  ~PointerShown() {
    if (std::uncaught_exceptions() == exceptions_) hide_pointer();
  }
  PointerShown(const PointerShown&) = delete;
  PointerShown& operator=(const PointerShown&) = delete;

 private:
  int exceptions_ = std::uncaught_exceptions();
};
// Sets the arrow keys' targets for as long as the scope lasts (a box over the table) and puts
// the ones before back at its end.
class StepTargetsScope {
 public:
  explicit StepTargetsScope(const StepTargets& targets) : before_(pointer.step_targets) {
    pointer.step_targets = targets;
  }
  ~StepTargetsScope() { pointer.step_targets = before_; }
  StepTargetsScope(const StepTargetsScope&) = delete;
  StepTargetsScope& operator=(const StepTargetsScope&) = delete;

 private:
  StepTargets before_;
};

int16_t detect_mouse();
void mouse_call(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx);
void mouse_show_cursor();
void mouse_hide_cursor();
void mouse_get_state(int16_t& button, int16_t& x, int16_t& y);
void mouse_set_position(int16_t& button, int16_t& x, int16_t& y);

bool is_pointer_key(uint16_t code);
uint16_t peek_other_key();
uint16_t read_key();
void flush_other_keys();

}  // namespace baize
