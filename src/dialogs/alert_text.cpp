// SPDX-License-Identifier: MIT
#include "dialogs/alert_text.h"

#include <algorithm>

namespace baize {

namespace {

constexpr char kBar = '|';

struct Groups {
  std::string text;
  std::string buttons;
};

// Splits an alert string into its text and button groups. Returns -1 for a fourth group or for
// a string without all three groups, else 0.
int parse_groups(std::string_view s, Groups& out) {
  int groups = 0;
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
    if (text[i] == kBar && ++bars == kAlertMaxLines) {
      text.resize(i + 1);
      break;
    }
  }
}

// A line or label as it is drawn: cut to the widest that fits, and every control character a
// blank, so that none moves the text cursor out of the box (a line end, a tab, a backspace).
std::string clipped(std::string_view piece) {
  std::string out(piece.substr(0, std::min<size_t>(piece.size(), kAlertMaxChars)));
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) c = ' ';
  }
  return out;
}

}  // namespace

std::optional<AlertText> parse_alert(std::string_view alert) {
  Groups groups;
  if (parse_groups(alert, groups) != 0) return std::nullopt;
  normalise_text_group(groups.text);

  AlertText out;
  std::string_view t(groups.text);
  size_t bar = t.find(kBar);
  while (bar != std::string_view::npos && static_cast<int>(out.lines.size()) < kAlertMaxLines) {
    const size_t next = t.find(kBar, bar + 1);
    const size_t end = next == std::string_view::npos ? t.size() : next;
    out.lines.push_back(clipped(t.substr(bar + 1, end - bar - 1)));
    bar = next;
  }

  std::string_view b(groups.buttons);
  size_t start = 0;
  while (static_cast<int>(out.buttons.size()) < kAlertMaxButtons) {
    const size_t end_bar = b.find(kBar, start);
    const size_t end = end_bar == std::string_view::npos ? b.size() : end_bar;
    out.buttons.push_back(clipped(b.substr(start, end - start)));
    if (end_bar == std::string_view::npos) break;
    start = end_bar + 1;
  }
  return out;
}

}  // namespace baize
