// SPDX-License-Identifier: MIT
// The Yes/No box, which the table uses to ask whether the player wants to leave. Its layout is
// fixed; it is answered with the pointer (Enter presses the select button, and answers Yes
// wherever the pointer stands but on No) or with Esc for No.

#include "dialogs/confirm_box.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "presentation/graphics.h"
#include "presentation/keys.h"
#include "presentation/pointer.h"
#include "presentation/rect.h"
#include "presentation/text.h"

namespace baize {

namespace {

constexpr int16_t kBoxX1 = 90, kBoxY1 = 50, kBoxX2 = 230, kBoxY2 = 150;

int16_t frame_colour() {
  return graphics.video_kind == VIDEO_EGA ? 15 : 3;
}

// Where a click answers: strictly inside the frame of a button.
constexpr Rect kYes{110, 110, 150, 130};
constexpr Rect kNo{170, 110, 210, 130};

bool in_yes(int16_t x, int16_t y) {
  return kYes.strictly_contains(x, y);
}

bool in_no(int16_t x, int16_t y) {
  return kNo.strictly_contains(x, y);
}

// One step of every wait in the box: poll, take the pointer column back to pixels, and drop
// the keys that are not pointer keys so that they cannot hold up the mouse. Esc, the port's key
// for No, is not dropped unseen: the step tells whether one came.
bool poll_step() {
  poll_pointer();
  bool escaped = false;
  for (uint16_t key = peek_other_key(); key != 0; key = peek_other_key()) {
    if (read_key() == KEY_ESC) escaped = true;
  }
  return escaped;
}

}  // namespace

void draw_framed_box(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  set_color(0);
  draw_rectangle(FILL, x1, y1, x2, y2);
  set_color(frame_colour());
  draw_rectangle(BORDER, x1, y1, x2, y2);
}

namespace {

// For the hosts' spoken table: the answer the arrow keys step onto.
void said_answer(const void*, int16_t x, int16_t) {
  machine().events.note(EventLine("pointer").text("spot", x < 160 ? "Yes button" : "No button"));
}

}  // namespace

int16_t confirm_box(const char* message) {
  const ScreenScope asking(machine().context, PlayScreen::kQuestion);
  // The arrow keys step the pointer between Yes and No.
  StepTargets answers;
  answers.add(130, 120);
  answers.add(190, 120);
  answers.said = said_answer;
  const StepTargetsScope stepping(answers);
  if (message == nullptr) message = "";
  if (machine().events.listening()) {
    machine().events.note(EventLine("box")
                              .text("lines", std::string(message) + "|Are You Sure?")
                              .text("buttons", "Yes|No"));
  }
  std::vector<uint8_t> under(
      static_cast<size_t>(std::max<int32_t>(0, image_size(kBoxX1, kBoxY1, kBoxX2, kBoxY2))));
  {
    const PointerHidden hidden;
    get_image(kBoxX1, kBoxY1, kBoxX2, kBoxY2, under);

    draw_framed_box(kBoxX1, kBoxY1, kBoxX2, kBoxY2);
    set_text_color(frame_colour());
    const int32_t length = static_cast<int32_t>(std::strlen(message));
    const int16_t column = static_cast<int16_t>(std::max<int32_t>(1, (40 - length) / 2 + 2));
    set_text_position(9, column);
    out_text(message);
    set_text_position(11, 15);
    out_text("Are You Sure?");

    draw_framed_box(109, 109, 151, 131);
    draw_framed_box(110, 110, 150, 130);
    draw_framed_box(170, 110, 210, 130);
    draw_text(PUT_PSET, 120, 120, "Yes");
    draw_text(PUT_PSET, 184, 120, "No");

    pointer.enter_toggled = 0;
  }
  pointer.button_state = 0;

  // The button that opened the box may still be held.
  bool escaped = false;
  do {
    escaped = poll_step() || escaped;
  } while (pointer.button_state != 0 && !escaped);

  int16_t answer = escaped ? 0 : -1;
  while (answer < 0) {
    if (poll_step()) {
      answer = 0;
      break;
    }
    if (!(pointer.button_state & 1)) continue;
    pointer.button_state = 0;
    if (in_yes(pointer.pointer_x, pointer.pointer_y)) {
      answer = 1;
    } else if (!pointer.mouse_present) {
      answer = in_no(pointer.pointer_x, pointer.pointer_y) ? 0 : 1;
    } else if (in_no(pointer.pointer_x, pointer.pointer_y)) {
      answer = 0;
    } else if (pointer.enter_toggled) {
      answer = 1;
    }
  }

  if (pointer.mouse_present) {
    do {
      poll_step();
    } while (pointer.button_state != 0);
  } else {
    pointer.button_state = 0;
    flush_other_keys();
  }

  {
    const PointerHidden hidden;
    put_image(kBoxX1, kBoxY1, under, PUT_PSET);
  }
  pointer.enter_toggled = 0;
  return answer;
}

}  // namespace baize
