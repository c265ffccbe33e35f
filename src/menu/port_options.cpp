#include "menu/port_options.h"

#include <cstdlib>
#include <string_view>
#include <vector>

#include "machine/machine.h"
#include "menu/career.h"

namespace baize {

namespace {

std::string options_text() {
  const auto bytes = machine().dos.read_file(kPortOptionsName, 4096);
  if (!bytes) return {};
  return std::string(bytes->begin(), bytes->end());
}

// The lines of OPTIONS, without their line ends.
std::vector<std::string> options_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// The value of the last "name=" line, or nothing.
std::optional<std::string> read_choice(std::string_view name) {
  std::optional<std::string> value;
  const std::string key = std::string(name) + "=";
  for (const std::string& line : options_lines(options_text())) {
    if (line.rfind(key, 0) == 0) value = line.substr(key.size());
  }
  return value;
}

// Replaces every "name=" line by one with `value` (in the first one's place, or at the end).
bool write_choice(std::string_view name, const std::string& value) {
  const std::string key = std::string(name) + "=";
  std::string text;
  bool written = false;
  for (const std::string& line : options_lines(options_text())) {
    if (line.rfind(key, 0) == 0) {
      if (written) continue;
      text += key + value + "\n";
      written = true;
    } else {
      text += line + "\n";
    }
  }
  if (!written) text += key + value + "\n";
  return machine().dos.replace_file(kPortOptionsName,
                                    std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace

bool read_quick_play_choice() {
  return read_choice("quick_play") == "on";
}

bool write_quick_play_choice(bool on) {
  return write_choice("quick_play", on ? "on" : "off");
}

bool read_chip_marks_choice() {
  return read_choice("chip_marks") == "on";
}

bool write_chip_marks_choice(bool on) {
  return write_choice("chip_marks", on ? "on" : "off");
}

std::optional<int> read_volume_choice() {
  const auto value = read_choice("volume");
  if (!value || value->empty() || value->size() > 3) return std::nullopt;
  char* end = nullptr;
  const long n = std::strtol(value->c_str(), &end, 10);
  if (!end || *end || n < 0 || n > 100) return std::nullopt;
  return static_cast<int>(n);
}

bool write_volume_choice(int volume) {
  return write_choice("volume", std::to_string(volume));
}

bool first_visit() {
  const History h = read_history();
  const bool readable = h.problem == FileProblem::kNone || h.problem == FileProblem::kMissing;
  return readable && history_figures(h).sessions == 0;
}

}  // namespace baize
