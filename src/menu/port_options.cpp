// SPDX-License-Identifier: MIT
#include "menu/port_options.h"

#include <string_view>
#include <vector>

#include "machine/machine.h"
#include "menu/career.h"

namespace baize {

namespace {

// The text of OPTIONS ("" when there is none or it cannot be read).
std::string options_text() {
  const auto bytes = machine().dos.read_file(kPortOptionsName, 4096);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Calls visit(line start, line length without its line end) for each line of `text`.
template <class Visit>
void each_line(const std::string& text, Visit&& visit) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    size_t length = end - at;
    if (length > 0 && text[end - 1] == '\r') --length;
    visit(at, length);
    at = end + 1;
  }
}

// The value of the last line that starts with `key` ("name="), or "" when there is none.
std::string read_choice(std::string_view key) {
  const std::string text = options_text();
  std::string value;
  each_line(text, [&](size_t at, size_t length) {
    if (std::string_view(text).substr(at, length).substr(0, key.size()) == key) {
      value = text.substr(at + key.size(), length - key.size());
    }
  });
  return value;
}

// Replaces the lines that start with `key` by one line of `value` (in the first one's place,
// or at the end) and keeps every other line.
bool write_choice(std::string_view key, std::string_view value) {
  const std::string text = options_text();
  std::string out;
  bool written = false;
  each_line(text, [&](size_t at, size_t length) {
    const std::string_view line = std::string_view(text).substr(at, length);
    if (line.substr(0, key.size()) != key) {
      out.append(line).push_back('\n');
    } else if (!written) {
      out.append(key).append(value).push_back('\n');
      written = true;
    }
  });
  if (!written) out.append(key).append(value).push_back('\n');
  return machine().dos.replace_file(kPortOptionsName, std::vector<uint8_t>(out.begin(), out.end()));
}

}  // namespace

bool read_quick_play_choice() {
  return read_choice("quick_play=") == "on";
}

bool write_quick_play_choice(bool on) {
  return write_choice("quick_play=", on ? "on" : "off");
}

bool read_chip_marks_choice() {
  return read_choice("chip_marks=") == "on";
}

bool write_chip_marks_choice(bool on) {
  return write_choice("chip_marks=", on ? "on" : "off");
}

std::optional<int> read_volume_choice() {
  const std::string value = read_choice("volume=");
  if (value.empty() || value.size() > 3) return std::nullopt;
  int n = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n > 100) return std::nullopt;
  return n;
}

bool write_volume_choice(int volume) {
  return write_choice("volume=", std::to_string(volume));
}

bool read_speak_choice() {
  return read_choice("speak=") == "on";
}

bool write_speak_choice(bool on) {
  return write_choice("speak=", on ? "on" : "off");
}

bool first_visit() {
  const History h = read_history();
  const bool readable = h.problem == FileProblem::kNone || h.problem == FileProblem::kMissing;
  return readable && history_figures(h).sessions == 0;
}

}  // namespace baize
