// SPDX-License-Identifier: MIT
// The alert box: a modal box in the middle of the screen described by an alert string of three
// bracket groups, "[icon][|line|line|][button|button]". The box saves the screen under itself
// and puts it back when it closes. docs/dialogs.md gives the rules for strings that are not in
// the usual form.

#include "dialogs/alert_box.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/alert_layout.h"
#include "dialogs/alert_text.h"
#include "machine/machine.h"
#include "presentation/graphics.h"
#include "presentation/keys.h"
#include "presentation/pointer.h"
#include "presentation/rect.h"
#include "presentation/sound.h"

namespace baize {

namespace {

constexpr int16_t kFillColour = 0;
constexpr int16_t kFrameColour = 15;
constexpr int16_t kTextColour = 15;
constexpr int16_t kHighlightColour = 9;
constexpr int16_t kFlashColour = 15;
constexpr int32_t kFlashDelay = 10;

// Narrows layout arithmetic, which is done in int, to the 16-bit type the drawing calls and the
// result use.
int16_t i16(int32_t v) {
  return static_cast<int16_t>(v);
}

void draw_frame(const Rect& r, RectangleControl control) {
  draw_rectangle(control, r.left, r.top, r.right, r.bottom);
}

// The pixels in saved are copied before any frame is highlighted, so putting them back shows the
// button in its plain frame colour.
struct Button {
  std::string label;
  int16_t column = 0;
  Rect frame{};
  std::vector<uint8_t> saved;
};

// For the hosts' spoken table (the notes of the event log): the box's text and buttons when it
// opens, and the button the arrow keys step onto (`buttons`: the box's).
void said_button(const void* buttons, int16_t x, int16_t y) {
  for (const Button& b : *static_cast<const std::vector<Button>*>(buttons)) {
    if (b.frame.contains_inclusive(x, y)) {
      machine().events.note(EventLine("pointer").text("spot", b.label + " button"));
      return;
    }
  }
}

std::string joined(const std::vector<std::string>& pieces) {
  std::string out;
  for (size_t k = 0; k < pieces.size(); ++k) out += (k ? "|" : "") + pieces[k];
  return out;
}

void note_box(const AlertText& text) {
  if (!machine().events.listening()) return;
  machine().events.note(
      EventLine("box").text("lines", joined(text.lines)).text("buttons", joined(text.buttons)));
}

void flash(Button& b) {
  const PointerHidden hidden;
  set_color(kFlashColour);
  draw_frame(b.frame, FILL);
  set_color(kFlashColour);
  busy_delay(kFlashDelay);
  put_image(b.frame.left, b.frame.top, b.saved, PUT_PSET);
}

void move_highlight(std::vector<Button>& buttons, int& highlighted, int step) {
  const int count = static_cast<int>(buttons.size());
  const PointerHidden hidden;
  set_color(kFrameColour);
  draw_frame(buttons[highlighted].frame, BORDER);
  highlighted = (highlighted + step + count) % count;
  set_color(kHighlightColour);
  draw_frame(buttons[highlighted].frame, BORDER);
}

// Draws the box over its saved area (what lay there goes into `under`), its lines and its
// buttons (each button's picture into its `saved`) and the highlighted button's frame, with the
// pointer out of the way.
void draw_box(const AlertLayout& place, const std::vector<std::string>& lines,
              std::vector<Button>& buttons, int highlighted, std::vector<uint8_t>& under) {
  const int n = static_cast<int>(lines.size());
  const int16_t row0 = place.first_row, col0 = place.column, rb = place.button_row;
  const Rect& box = place.box;
  const Rect& saved_area = place.saved_area;
  const PointerHidden hidden;
  get_image(saved_area.left, saved_area.top, saved_area.right, saved_area.bottom, under);

  set_color(kFillColour);
  draw_frame(box, FILL);
  set_color(kFrameColour);
  draw_frame(box, BORDER);
  set_text_color(kTextColour);
  for (int k = 0; k < n && !lines[k].empty(); ++k) {
    set_text_position(i16(row0 + k), col0);
    out_text(lines[k].c_str());
  }

  set_text_color(kTextColour);
  set_color(kFrameColour);
  for (Button& bt : buttons) {
    draw_frame(bt.frame, BORDER);
    set_text_color(kTextColour);
    set_text_position(rb, bt.column);
    out_text(bt.label.c_str());
  }
  set_text_color(kTextColour);
  for (Button& bt : buttons) {
    const Rect& f = bt.frame;
    bt.saved.assign(
        static_cast<size_t>(std::max<int32_t>(0, image_size(f.left, f.top, f.right, f.bottom))), 0);
    get_image(f.left, f.top, f.right, f.bottom, bt.saved);
  }

  set_color(kHighlightColour);
  draw_frame(buttons[highlighted].frame, BORDER);
}

// With a mouse, Enter and Space answer a box of one button wherever the pointer stands (the
// port's own keys; a click answers as before).
bool answers_one_button(uint16_t code) {
  const uint8_t character = key_char(code);
  return character == CHAR_ENTER || character == ' ';
}

}  // namespace

int16_t alert_box(int16_t default_button, const char* alert) {
  if (alert == nullptr) return -1;
  const std::optional<AlertText> text = parse_alert(alert);
  if (!text) return -1;
  const AlertLayout place = layout_alert(*text);
  const ScreenScope box(machine().context,
                        text->buttons.size() == 1 ? PlayScreen::kBox : PlayScreen::kQuestion);
  const std::vector<std::string>& lines = text->lines;
  const Rect& saved_area = place.saved_area;
  std::vector<Button> buttons(text->buttons.size());
  for (size_t i = 0; i < buttons.size(); ++i) {
    buttons[i].label = text->buttons[i];
    buttons[i].column = place.buttons[i].column;
    buttons[i].frame = place.buttons[i].frame;
  }
  const int count = static_cast<int>(buttons.size());
  // The arrow keys step the pointer from one button to the next (the centres of their frames).
  StepTargets button_targets;
  for (const Button& b : buttons) {
    button_targets.add(i16((int32_t{b.frame.left} + b.frame.right) / 2),
                       i16((int32_t{b.frame.top} + b.frame.bottom) / 2));
  }
  button_targets.said = said_button;
  button_targets.said_about = &buttons;
  const StepTargetsScope stepping(button_targets);
  note_box(*text);

  std::vector<uint8_t> under(static_cast<size_t>(std::max<int32_t>(
      0, image_size(saved_area.left, saved_area.top, saved_area.right, saved_area.bottom))));
  int highlighted = default_button - 1;
  if (highlighted < 0 || highlighted >= count) highlighted = 0;
  draw_box(place, lines, buttons, highlighted, under);

  int16_t chosen = 0;
  while (chosen == 0) {
    uint16_t waiting_code = 0;
    machine().sync(PumpReason::kInputPoll);
    const bool key_waiting = machine().keyboard.peek(waiting_code);
    if (pointer.mouse_present && count == 1 && key_waiting && answers_one_button(waiting_code)) {
      machine().keyboard.pop(waiting_code);
      flash(buttons[0]);
      chosen = 1;
      break;
    }
    if (pointer.mouse_present) {
      // The poll takes an Enter that came meanwhile as a click where the pointer is.
      pointer.enter_toggled = 0;
      poll_pointer();
      if (count == 1 && pointer.enter_toggled) {
        pointer.enter_toggled = 0;
        pointer.button_state = 0;
        flash(buttons[0]);
        chosen = 1;
        break;
      }
    }
    if (pointer.mouse_present && (pointer.button_state & 1)) {
      pointer.button_state = 0;
      for (int i = 0; i < count; ++i) {
        if (buttons[i].frame.contains_inclusive(pointer.pointer_x, pointer.pointer_y)) {
          flash(buttons[i]);
          chosen = i16(i + 1);
          break;
        }
      }
      continue;
    }
    if (!key_waiting) continue;
    const uint16_t key = read_key();
    const uint8_t character = key_char(key);
    const uint8_t scan = key_scan(key);
    if (character == CHAR_TAB || (scan == SCAN_RIGHT && character == 0)) {
      move_highlight(buttons, highlighted, 1);
    } else if (scan == SCAN_LEFT && character == 0) {
      move_highlight(buttons, highlighted, -1);
    } else if (character == CHAR_ENTER) {
      flash(buttons[highlighted]);
      chosen = i16(highlighted + 1);
    }
  }

  {
    const PointerHidden hidden;
    put_image(saved_area.left, saved_area.top, under, PUT_PSET);
  }
  return chosen;
}

}  // namespace baize
