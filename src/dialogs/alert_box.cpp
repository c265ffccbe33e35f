// The alert box: a modal box in the middle of the screen described by an alert string of three
// bracket groups, "[icon][|line|line|][button|button]". The box saves the screen under itself
// and puts it back when it closes. docs/dialogs.md gives the rules for strings that are not in
// the usual form.

#include "dialogs/alert_box.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine.h"
#include "presentation/graphics.h"
#include "presentation/keys.h"
#include "presentation/pointer.h"
#include "presentation/sound.h"

namespace baize {

namespace {

constexpr int kMaxSeparators = 20;  // entries of the line table
constexpr int kMaxButtons = 3;      // entries of the button table
// The widest line or label that still keeps the box and a button frame on the screen.
constexpr int kMaxChars = 37;

constexpr int16_t kFillColour = 0;
constexpr int16_t kFrameColour = 15;
constexpr int16_t kTextColour = 15;
constexpr int16_t kHighlightColour = 9;
constexpr int16_t kFlashColour = 15;
constexpr int32_t kFlashDelay = 10;

constexpr char kBar = '|';

struct Rect {
  int16_t x1, y1, x2, y2;
};

struct Groups {
  std::string text;
  std::string buttons;
};

// Splits an alert string into its text and button groups. Returns -1 for a fourth group or for
// a string without all three groups, else 0.
int parse_groups(const char* alert, Groups& out) {
  int groups = 0;
  std::string_view s(alert);
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '[') {
      ++i;
      continue;
    }
    ++groups;
    if (groups == 1) {
      // The icon group: the character after the bracket is passed over, the rest of the group
      // is scanned as ordinary characters.
      i += 2;
      continue;
    }
    if (groups > 3) return -1;
    const size_t start = i + 1;
    size_t end = s.find(']', start);
    if (end == std::string_view::npos) end = s.size();
    (groups == 2 ? out.text : out.buttons) = std::string(s.substr(start, end - start));
    i = end;  // scanning goes on at the closing bracket
  }
  return groups == 3 ? 0 : -1;
}

// Brings a text group into the usual form: it ends with a bar (one is added when it does not),
// and nothing after its twentieth bar is kept.
void normalise_text_group(std::string& text) {
  if (text.empty() || text.back() != kBar) text.push_back(kBar);
  int bars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kBar && ++bars == kMaxSeparators) {
      text.resize(i + 1);
      break;
    }
  }
}

// A line or label as it is drawn: cut to the widest that fits, and every control character a
// blank, so that none moves the text cursor out of the box (a line end, a tab, a backspace).
std::string clipped(std::string_view piece) {
  std::string out(piece.substr(0, std::min<size_t>(piece.size(), kMaxChars)));
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) c = ' ';
  }
  return out;
}

int16_t i16(int32_t v) {
  return static_cast<int16_t>(v);
}

void draw_frame(const Rect& r, int16_t control) {
  draw_rectangle(control, r.x1, r.y1, r.x2, r.y2);
}

struct Button {
  std::string label;
  int16_t column = 0;
  Rect frame{};
  std::vector<uint8_t> saved;
};

void flash(Button& b) {
  hide_pointer(pointer_x, pointer_y);
  set_color(kFlashColour);
  draw_frame(b.frame, FILL);
  set_color(kFlashColour);
  busy_delay(kFlashDelay);
  put_image(b.frame.x1, b.frame.y1, b.saved, PUT_PSET);
  show_pointer(pointer_x, pointer_y);
}

void move_highlight(std::vector<Button>& buttons, int& highlighted, int step) {
  const int count = static_cast<int>(buttons.size());
  hide_pointer(pointer_x, pointer_y);
  set_color(kFrameColour);
  draw_frame(buttons[highlighted].frame, BORDER);
  highlighted = (highlighted + step + count) % count;
  set_color(kHighlightColour);
  draw_frame(buttons[highlighted].frame, BORDER);
  show_pointer(pointer_x, pointer_y);
}

bool hit(const Rect& r, int16_t x, int16_t y) {
  return r.x1 <= x && x <= r.x2 && r.y1 <= y && y <= r.y2;
}

}  // namespace

int16_t alert_box(int16_t default_button, const char* alert) {
  if (alert == nullptr) return -1;
  Groups groups;
  if (parse_groups(alert, groups) != 0) return -1;
  normalise_text_group(groups.text);

  // Text lines: line k is the text after the (k + 1)-th bar; the piece before the first bar is
  // never shown. The last line is always empty (the group ends with a bar).
  std::array<std::string, kMaxSeparators> lines;
  int n = 0;
  {
    std::string_view t(groups.text);
    size_t bar = t.find(kBar);
    while (bar != std::string_view::npos && n < kMaxSeparators) {
      size_t next = t.find(kBar, bar + 1);
      const size_t end = next == std::string_view::npos ? t.size() : next;
      lines[n++] = clipped(t.substr(bar + 1, end - bar - 1));
      bar = next;
    }
  }
  int width = 0;  // the longest line ended by a bar
  for (int k = 0; k + 1 < n; ++k) width = std::max(width, static_cast<int>(lines[k].size()));

  std::vector<Button> buttons;
  {
    std::string_view b(groups.buttons);
    size_t start = 0;
    while (static_cast<int>(buttons.size()) < kMaxButtons) {
      const size_t bar = b.find(kBar, start);
      const size_t end = bar == std::string_view::npos ? b.size() : bar;
      buttons.emplace_back();
      buttons.back().label = clipped(b.substr(start, end - start));
      if (bar == std::string_view::npos) break;
      start = bar + 1;
    }
  }
  const int count = static_cast<int>(buttons.size());

  const int16_t col0 = i16(20 - width / 2);
  const int16_t row0 = i16(12 - n / 2);
  const int16_t rb = i16(row0 + n + 1);
  const Rect box{i16(col0 * 8 - 16), i16(row0 * 8 - 10), i16(col0 * 8 - 16 + width * 8 + 14),
                 i16(row0 * 8 - 10 + (n + 1) * 8 + 16)};
  Rect saved_area = box;
  for (int i = 0; i < count; ++i) {
    Button& bt = buttons[i];
    const int len = static_cast<int>(bt.label.size());
    int column = 0;
    if (count == 1 || (count == 3 && i == 1)) {
      column = 20 - len / 2;
    } else if (i == 0) {
      column = col0;
    } else {
      column = col0 + width - len;
    }
    // A label wider than the text could push a frame off the screen; keep it just inside.
    column = std::clamp(column, 2, 40 - len);
    bt.column = i16(column);
    const int16_t bx = i16(column * 8 - 10);
    const int16_t by = i16(rb * 8 - 10);
    bt.frame = Rect{bx, by, i16(bx + len * 8 + 2), i16(by + 10)};
    // The screen is saved under every frame too, so that a button reaching past the box is
    // taken away again when the box closes.
    saved_area.x1 = std::min(saved_area.x1, bt.frame.x1);
    saved_area.y1 = std::min(saved_area.y1, bt.frame.y1);
    saved_area.x2 = std::max(saved_area.x2, bt.frame.x2);
    saved_area.y2 = std::max(saved_area.y2, bt.frame.y2);
  }

  hide_pointer(pointer_x, pointer_y);
  std::vector<uint8_t> under(static_cast<size_t>(std::max<int32_t>(
      0, image_size(saved_area.x1, saved_area.y1, saved_area.x2, saved_area.y2))));
  get_image(saved_area.x1, saved_area.y1, saved_area.x2, saved_area.y2, under);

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
    bt.saved.assign(static_cast<size_t>(std::max<int32_t>(0, image_size(f.x1, f.y1, f.x2, f.y2))),
                    0);
    get_image(f.x1, f.y1, f.x2, f.y2, bt.saved);
  }

  int highlighted = default_button - 1;
  if (highlighted < 0 || highlighted >= count) highlighted = 0;
  set_color(kHighlightColour);
  draw_frame(buttons[highlighted].frame, BORDER);
  show_pointer(pointer_x, pointer_y);

  int16_t chosen = 0;
  while (chosen == 0) {
    uint16_t waiting_code = 0;
    machine().sync(PumpReason::kInputPoll);
    const bool key_waiting = machine().keyboard.peek(waiting_code);
    if (mouse_present) poll_pointer();
    if (mouse_present && (button_state & 1)) {
      button_state = 0;
      for (int i = 0; i < count; ++i) {
        if (hit(buttons[i].frame, pointer_x, pointer_y)) {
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

  hide_pointer(pointer_x, pointer_y);
  put_image(saved_area.x1, saved_area.y1, under, PUT_PSET);
  show_pointer(pointer_x, pointer_y);
  return chosen;
}

}  // namespace baize
