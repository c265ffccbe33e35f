#include "menu/port_options.h"

#include <string_view>
#include <vector>

#include "machine/machine.h"
#include "menu/career.h"

namespace baize {

namespace {

constexpr std::string_view kQuickPlayLine = "quick_play=";

}  // namespace

bool read_quick_play_choice() {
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
    if (line.rfind(kQuickPlayLine, 0) == 0) on = line.substr(kQuickPlayLine.size()) == "on";
    at = end + 1;
  }
  return on;
}

bool write_quick_play_choice(bool on) {
  const std::string text = std::string(kQuickPlayLine) + (on ? "on" : "off") + "\n";
  return machine().dos.replace_file(kPortOptionsName,
                                    std::vector<uint8_t>(text.begin(), text.end()));
}

bool first_visit() {
  const History h = read_history();
  const bool readable = h.problem == FileProblem::kNone || h.problem == FileProblem::kMissing;
  return readable && history_figures(h).sessions == 0;
}

}  // namespace baize
