// SPDX-License-Identifier: MIT
// The alert string of an alert box, "[icon][|line|line|][button|button]", read into the lines
// and the button labels the box shows. Pure: nothing is drawn.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace baize {

// The widest line or label that still keeps the box and a button frame on the screen.
inline constexpr int kAlertMaxChars = 37;
inline constexpr int kAlertMaxLines = 20;
inline constexpr int kAlertMaxButtons = 3;

struct AlertText {
  // Line k is the text after the (k + 1)-th bar of the text group; the piece before the first
  // bar is never shown. The last line is always empty (the group ends with a bar), and the box
  // shows the lines up to the first empty one. At most kAlertMaxLines.
  std::vector<std::string> lines;
  // One to kAlertMaxButtons labels, split at the bars of the button group.
  std::vector<std::string> buttons;
};

// Nothing for a string without all three groups or with a fourth. Lines and labels are cut to
// kAlertMaxChars, and each control character in them becomes a blank.
std::optional<AlertText> parse_alert(std::string_view alert);

}  // namespace baize
