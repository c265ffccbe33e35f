// SPDX-License-Identifier: MIT
// The pointer and the keyboard. Everything is polled: poll_input looks at the BIOS keyboard
// buffer first and takes only pointer keys out of it; with no key waiting it reads the mouse
// driver. The arrow keys step the pointer between the targets of what the screen shows (the
// table's spots, rack and turn button; a box's buttons), the other pointer keys move it by
// pixels; Enter works the select button, with a mouse too. The pointer is in pixels; only the
// driver's columns are doubled (0..639), and they are turned into pixels where the driver is
// called.

#include "presentation/pointer.h"

#include <cstdlib>

#include "machine/machine.h"
#include "presentation/graphics.h"
#include "presentation/keys.h"

namespace baize {

namespace {

// The move a pointer key makes.
enum class Move {
  kNone,
  kUpCoarse,
  kUpFine,
  kLeftCoarse,
  kLeftFine,
  kRightCoarse,
  kRightFine,
  kDownCoarse,
  kDownFine
};

// The right and bottom limits of keyboard moves keep a 10 x 16 pointer wholly on the screen:
// column 309 leaves 10 columns to its right, row 184 16 rows below it. A coarse move is 10
// pixels across or 20 rows down or up, a fine one 1 pixel across or 2 rows.
constexpr int16_t kRightLimit = 309;
constexpr int16_t kRightCoarseFrom = 299;
constexpr int16_t kBottomLimit = 184;
constexpr int16_t kBottomCoarseFrom = 164;

// The whole code is compared, not just the scan code: keypad 8 (0x4838) and the up arrow (0x4800)
// share scan code 0x48, yet the first is a coarse step and the second a fine one.
Move move_of(uint16_t code) {
  switch (code) {
    case KEY_KEYPAD_8:
    case KEY_SHIFT_8:
      return Move::kUpCoarse;
    case KEY_8:
    case KEY_UP:
    case KEY_UP_SPARE:
      return Move::kUpFine;
    case KEY_U:
    case KEY_KEYPAD_4:
      return Move::kLeftCoarse;
    case KEY_u:
    case KEY_LEFT:
    case KEY_LEFT_SPARE:
      return Move::kLeftFine;
    case KEY_O:
    case KEY_KEYPAD_6:
      return Move::kRightCoarse;
    case KEY_o:
    case KEY_RIGHT:
    case KEY_RIGHT_SPARE:
      return Move::kRightFine;
    case KEY_K:
    case KEY_KEYPAD_2:
      return Move::kDownCoarse;
    case KEY_k:
    case KEY_DOWN:
    case KEY_DOWN_SPARE:
      return Move::kDownFine;
    default:
      return Move::kNone;
  }
}

int16_t i16(int32_t v) {
  return static_cast<int16_t>(v);
}

// Applies a move to x or to y, within the pointer limits (a move up stops at twice the top
// limit).
void apply_move(Move move, int16_t& x, int16_t& y) {
  const int16_t left = pointer.pointer_min_x;
  const int16_t top = i16(int32_t{pointer.pointer_min_y} * 2);
  switch (move) {
    case Move::kUpCoarse:
      y = i16(y - 20);
      if (y < top) y = top;
      break;
    case Move::kUpFine:
      y = y <= top ? top : i16(y - 2);
      break;
    case Move::kLeftCoarse:
      x = i16(x - 10);
      if (x < left) x = left;
      break;
    case Move::kLeftFine:
      x = x <= left ? left : i16(x - 1);
      break;
    case Move::kRightCoarse:
      x = x >= kRightCoarseFrom ? kRightLimit : i16(x + 10);
      break;
    case Move::kRightFine:
      x = x >= kRightLimit ? kRightLimit : i16(x + 1);
      break;
    case Move::kDownCoarse:
      y = y >= kBottomCoarseFrom ? kBottomLimit : i16(y + 20);
      break;
    case Move::kDownFine:
      y = y >= kBottomLimit ? kBottomLimit : i16(y + 2);
      break;
    case Move::kNone:
      break;
  }
}

// The arrow keys that step: the grey arrows and the keypad's with Num Lock off (one code each).
bool step_direction(uint16_t code, StepDirection& direction) {
  switch (code) {
    case KEY_UP:
      direction = StepDirection::kUp;
      return true;
    case KEY_LEFT:
      direction = StepDirection::kLeft;
      return true;
    case KEY_RIGHT:
      direction = StepDirection::kRight;
      return true;
    case KEY_DOWN:
      direction = StepDirection::kDown;
      return true;
    default:
      return false;
  }
}

// Shift held as the key is taken: the arrow keys then move by pixels.
bool shift_held() {
  return (machine().keyboard.flags() & (Keyboard::kFlagLeftShift | Keyboard::kFlagRightShift)) != 0;
}

// The buttons of a mouse poll: what the driver says, with the select button held down while
// Enter holds it. The hold ends at a change of the mouse's own buttons and when a caller has
// taken the press (cleared bit 0 of `button`).
int16_t with_enter_hold(int16_t button, int16_t mouse, int16_t mouse_before) {
  if (pointer.enter_held && ((button & 1) == 0 || mouse != mouse_before)) pointer.enter_held = 0;
  return pointer.enter_held ? i16(mouse | 1) : mouse;
}

// Looks at the next key without removing it, so a key that poll_input does not want stays in the
// buffer for read_key.
bool peek_key(uint16_t& code) {
  machine().sync(PumpReason::kInputPoll);
  return machine().keyboard.peek(code);
}

}  // namespace

// Enter is recognised by its character alone, whatever its scan code. Delete and Enter move
// nothing but count here because poll_input turns them into button states.
bool is_pointer_key(uint16_t code) {
  return code == KEY_DELETE || key_char(code) == CHAR_ENTER || move_of(code) != Move::kNone;
}

bool step_target(const StepTargets& targets, int16_t x, int16_t y, StepDirection direction,
                 StepTarget& found) {
  int32_t best = -1;
  for (int k = 0; k < targets.size(); ++k) {
    const StepTarget t = targets[k];
    const int32_t dx = int32_t{t.x} - x;
    const int32_t dy = int32_t{t.y} - y;
    int32_t along = 0, across = 0;
    switch (direction) {
      case StepDirection::kUp:
        along = -dy;
        across = dx;
        break;
      case StepDirection::kDown:
        along = dy;
        across = dx;
        break;
      case StepDirection::kLeft:
        along = -dx;
        across = dy;
        break;
      case StepDirection::kRight:
        along = dx;
        across = dy;
        break;
    }
    if (along < 1) continue;
    const int32_t distance = along + 5 * std::abs(across);
    if (best < 0 || distance < best) {
      best = distance;
      found = t;
    }
  }
  return best >= 0;
}

bool arrows_move_by_pixels() {
  return pointer.step_targets.size() == 0 || machine().port.pixel_arrows;
}

void poll_input(int16_t& button, int16_t& x, int16_t& y) {
  uint16_t code = 0;
  if (!peek_key(code)) {
    if (pointer.mouse_present) {
      int16_t column = 0;
      int16_t mouse = 0;
      const int16_t before = pointer.mouse_buttons;
      mouse_get_state(mouse, column, y);
      x = i16(column / 2);
      button = with_enter_hold(button, mouse, before);
    }
    return;
  }
  if (!is_pointer_key(code)) return;  // left for the callers; the mouse is not read
  machine().keyboard.pop(code);
  if (code == KEY_DELETE) {
    button = 2;
    return;
  }
  if (key_char(code) == CHAR_ENTER) {
    button = i16(button ^ 1);
    pointer.enter_toggled = 1;
    // With a mouse the press lasts until Enter again: the following polls keep it down.
    pointer.enter_held = pointer.mouse_present && (button & 1) && !(pointer.mouse_buttons & 1);
    return;
  }
  StepDirection direction{};
  StepTarget target;
  const bool steps = step_direction(code, direction) && !arrows_move_by_pixels() && !shift_held();
  if (steps && !step_target(pointer.step_targets, x, y, direction, target)) return;
  if (!pointer.mouse_present && !pointer.chip_carried) {
    put_image(x, y, pointer.pointer_save, PUT_PSET);
  }
  if (steps) {
    x = target.x;
    y = target.y;
  } else {
    apply_move(move_of(code), x, y);
  }
  if (pointer.mouse_present) {
    int16_t column = i16(int32_t{x} * 2);
    mouse_set_position(button, column, y);
    x = i16(column / 2);
  } else {
    show_pointer(x, y);
  }
  if (steps && pointer.step_targets.said && machine().events.listening()) {
    pointer.step_targets.said(pointer.step_targets.said_about, x, y);
  }
}

void poll_pointer() {
  poll_input(pointer.button_state, pointer.pointer_x, pointer.pointer_y);
}

void show_pointer(int16_t x, int16_t y) {
  if (pointer.mouse_present) {
    mouse_show_cursor();
    return;
  }
  if (pointer.chip_carried) return;  // the caller draws a carried chip instead
  get_image(x, y, i16(x + 9), i16(y + 15), pointer.pointer_save);
  put_image(x, y, pointer.pointer_mask, PUT_AND);
  put_image(x, y, pointer.pointer_picture, PUT_OR);
}

// Without a mouse, x and y must be the pixel position last given to show_pointer, since the saved
// background is put back there.
void hide_pointer(int16_t x, int16_t y) {
  if (pointer.mouse_present) {
    mouse_hide_cursor();
    return;
  }
  put_image(x, y, pointer.pointer_save, PUT_PSET);
}

void show_pointer() {
  show_pointer(pointer.pointer_x, pointer.pointer_y);
}

void hide_pointer() {
  hide_pointer(pointer.pointer_x, pointer.pointer_y);
}

int16_t detect_mouse() {
  if (machine().mouse.interrupt_vector() == 0) {
    pointer.mouse_present = 0;
    return 0;
  }
  uint16_t ax = function_number(MouseFunction::kReset), bx = 0, cx = 0, dx = 0;
  mouse_call(ax, bx, cx, dx);
  // A driver answers the reset with 0xFFFF, which is -1 when signed, so mouse_present becomes 1;
  // an answer of 0 leaves it 0. The caller gets the signed answer itself.
  const int32_t magnitude = std::abs(int32_t{static_cast<int16_t>(ax)});
  pointer.mouse_present = static_cast<int16_t>(magnitude & 0xFF);
  return static_cast<int16_t>(ax);
}

void mouse_call(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx) {
  if (ax == function_number(MouseFunction::kGetState)) machine().sync(PumpReason::kInputPoll);
  machine().mouse.call(ax, bx, cx, dx, machine().video.is_ega());
}

void mouse_show_cursor() {
  if (!pointer.mouse_present) return;
  uint16_t ax = function_number(MouseFunction::kShowCursor), bx = 0, cx = 0, dx = 0;
  mouse_call(ax, bx, cx, dx);
}

void mouse_hide_cursor() {
  if (!pointer.mouse_present) return;
  uint16_t ax = function_number(MouseFunction::kHideCursor), bx = 0, cx = 0, dx = 0;
  mouse_call(ax, bx, cx, dx);
}

void mouse_get_state(int16_t& button, int16_t& x, int16_t& y) {
  if (!pointer.mouse_present) return;
  uint16_t ax = function_number(MouseFunction::kGetState), bx = 0, cx = 0, dx = 0;
  mouse_call(ax, bx, cx, dx);
  button = static_cast<int16_t>(bx);
  x = static_cast<int16_t>(cx);
  y = static_cast<int16_t>(dx);
  pointer.mouse_buttons = button;
}

void mouse_set_position(int16_t& button, int16_t& x, int16_t& y) {
  if (!pointer.mouse_present) return;
  uint16_t ax = function_number(MouseFunction::kSetPosition);
  uint16_t bx = static_cast<uint16_t>(button);
  uint16_t cx = static_cast<uint16_t>(x);
  uint16_t dx = static_cast<uint16_t>(y);
  mouse_call(ax, bx, cx, dx);
  button = static_cast<int16_t>(bx);
  x = static_cast<int16_t>(cx);
  y = static_cast<int16_t>(dx);
}

// A result of 0 means either no key or a pointer key at the head of the buffer; in both cases the
// buffer is left as it was.
uint16_t peek_other_key() {
  uint16_t code = 0;
  if (!peek_key(code)) return 0;
  return is_pointer_key(code) ? 0 : code;
}

// Blocks until a key arrives and takes whichever is next, pointer keys included.
uint16_t read_key() {
  machine().sync(PumpReason::kInputPoll);
  uint16_t code = 0;
  while (!machine().keyboard.pop(code)) machine().sync(PumpReason::kKeyWait);
  return code;
}

// Stops at the first pointer key, so keys queued behind it survive. read_key does not wait here
// because the peek has just seen a key.
void flush_other_keys() {
  while (peek_other_key() != 0) read_key();
}

}  // namespace baize
