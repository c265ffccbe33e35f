#include "menu/port_options.h"

#include <string_view>
#include <vector>

#include "machine/machine.h"
#include "menu/career.h"

namespace baize {

namespace {

constexpr std::string_view kQuickPlayLine = "quick_play=";
constexpr std::string_view kSpeakLine = "speak=";

// Whether the last line of OPTIONS that begins with `key` says "on".
bool read_choice(std::string_view key) {
  const auto bytes = machine().dos.read_file(kPortOptionsName, 4096);
  if (!bytes) return false;
  const std::string text(bytes->begin(), bytes->end());
  bool on = false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(key, 0) == 0) on = line.substr(key.size()) == "on";
    at = end + 1;
  }
  return on;
}

bool write_choices(bool quick_play, bool speak) {
  std::string text(kQuickPlayLine);
  text += quick_play ? "on\n" : "off\n";
  if (speak) {
    text += kSpeakLine;
    text += "on\n";
  }
  return machine().dos.replace_file(kPortOptionsName,
                                    std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace

bool read_quick_play_choice() {
  return read_choice(kQuickPlayLine);
}

bool write_quick_play_choice(bool on) {
  return write_choices(on, read_choice(kSpeakLine));
}

bool read_speak_choice() {
  return read_choice(kSpeakLine);
}

bool write_speak_choice(bool on) {
  return write_choices(read_choice(kQuickPlayLine), on);
}

bool first_visit() {
  const History h = read_history();
  const bool readable = h.problem == FileProblem::kNone || h.problem == FileProblem::kMissing;
  return readable && history_figures(h).sessions == 0;
}

}  // namespace baize
