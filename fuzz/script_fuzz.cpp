// SPDX-License-Identifier: MIT
// The headless host's input script: parse_script on any text, compared with a reading of the
// script rules done here: one command a line, words split at white space, a word that starts
// with '#' begins a comment, the command word in any case, numbers in range, and on the first
// bad line an error "NAME:LINE: ..." that names that line; a time-of-day line once, first. A
// script with a calls or clock line counts in calls: its clock lines never go back, and a line
// that waits on the program's pace (wait, idle, down, up, click) is its first bad line.
//
// Input: the script's text.
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "hosts/common/script.h"
#include "machine/keyboard.h"

namespace {

using baize::ScriptCommand;
using baize::ScriptOp;

// Reads a script by a second, simpler route and demands that parse_script agrees. The entry point
// cuts the text into lines and words_of cuts each line into words; expected_command or time_of_day
// then turns the words into what the parser should give. The loop stops at the first bad line, and
// in that case only the refusal and the start of the error are checked. Otherwise the commands are
// compared in order, then the time of day.
std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// The words are views into the line, so the text must outlive them. A '#' counts only at the start
// of a word: "key a#b" has two words, and so has "key a #b", where the comment is dropped.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    const std::string_view w = line.substr(start, i - start);
    if (w[0] == '#') break;
    words.push_back(w);
  }
  return words;
}

// A decimal number of digits only, at most `max`.
bool number(std::string_view w, unsigned long long max, unsigned long long& out) {
  if (w.empty()) return false;
  for (char c : w) {
    if (c < '0' || c > '9') return false;
  }
  while (w.size() > 1 && w[0] == '0') w.remove_prefix(1);
  if (w.size() > 19) return false;
  out = std::stoull(std::string(w));
  return out <= max;
}

// The command a line of words means; false when the line is bad.
bool expected_command(const std::vector<std::string_view>& w, ScriptCommand& c) {
  const std::string op = lower(w[0]);
  const size_t args = w.size() - 1;
  unsigned long long a = 0, b = 0;
  if (op == "wait" && args == 1 && number(w[1], baize::kMaxScriptWaitMs, a)) {
    c.op = ScriptOp::kWait;
    c.ms = static_cast<uint32_t>(a);
    return true;
  }
  if (op == "idle" && args == 0) {
    c.op = ScriptOp::kIdle;
    return true;
  }
  if (op == "key" && args == 1) {
    c.op = ScriptOp::kKey;
    return baize::parse_key_name(w[1], c.key);
  }
  if (op == "mouse" && args == 2 && number(w[1], 319, a) && number(w[2], 199, b)) {
    c.op = ScriptOp::kMouse;
    c.x = static_cast<int>(a);
    c.y = static_cast<int>(b);
    return true;
  }
  const struct {
    const char* word;
    ScriptOp op;
  } kButtonCommands[] = {{"down", ScriptOp::kDown},
                         {"up", ScriptOp::kUp},
                         {"click", ScriptOp::kClick},
                         {"press", ScriptOp::kPress},
                         {"release", ScriptOp::kRelease}};
  for (const auto& b : kButtonCommands) {
    if (op != b.word || args != 1) continue;
    const std::string button = lower(w[1]);
    c.op = b.op;
    c.button = button == "left" ? 1 : button == "right" ? 2 : button == "middle" ? 4 : 0;
    return c.button != 0;
  }
  if ((op == "calls" || op == "clock") && args == 1 &&
      number(w[1], op == "calls" ? baize::kMaxScriptCalls : baize::kMaxScriptClockUs, a)) {
    c.op = op == "calls" ? ScriptOp::kCalls : ScriptOp::kClock;
    c.count = a;
    return true;
  }
  if (op == "close" && args == 0) {
    c.op = ScriptOp::kClose;
    return true;
  }
  if (op == "shot" && args == 1) {
    c.op = ScriptOp::kShot;
    c.file = std::string(w[1]);
    return true;
  }
  return false;
}

// A time of day: three or four fields of one or two digits, "H:M:S" or "H:M:S.h", in range.
bool time_of_day(std::string_view w, baize::DosTime& t) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  // Runs one step past the last character so that the end closes the last field. For "12:30:05.7"
  // the colons close 12 and 30, the point closes 05 and the end closes 7, which means 7
  // hundredths, not 70.
  for (size_t i = 0; i <= w.size(); ++i) {
    const bool end = i == w.size();
    if (!end && w[i] != ':' && w[i] != '.') continue;
    // The separators are ':', ':' and then '.'.
    if (!end && (w[i] == '.') != (fields.size() == 2)) return false;
    fields.push_back(w.substr(start, i - start));
    start = i + 1;
  }
  // The separator test alone lets "1:2:3.4:5" through, with five fields, and "12:30", with two.
  if (fields.size() < 3 || fields.size() > 4) return false;
  unsigned long long v[4] = {0, 0, 0, 0};
  const unsigned long long max[4] = {23, 59, 59, 99};
  for (size_t k = 0; k < fields.size(); ++k) {
    // The length is tested apart from the value because number drops leading zeros and would take
    // "007" as 7.
    if (fields[k].empty() || fields[k].size() > 2 || !number(fields[k], max[k], v[k])) return false;
  }
  t = baize::DosTime{int(v[0]), int(v[1]), int(v[2]), int(v[3])};
  return true;
}

bool same(const ScriptCommand& a, const ScriptCommand& b) {
  if (a.op != b.op || a.line != b.line) return false;
  switch (a.op) {
    case ScriptOp::kWait:
      return a.ms == b.ms;
    case ScriptOp::kKey:
      return a.key.scan == b.key.scan && a.key.modifiers == b.key.modifiers;
    case ScriptOp::kMouse:
      return a.x == b.x && a.y == b.y;
    case ScriptOp::kDown:
    case ScriptOp::kUp:
    case ScriptOp::kClick:
    case ScriptOp::kPress:
    case ScriptOp::kRelease:
      return a.button == b.button;
    case ScriptOp::kShot:
      return a.file == b.file;
    case ScriptOp::kCalls:
    case ScriptOp::kClock:
      return a.count == b.count;
    case ScriptOp::kIdle:
    case ScriptOp::kClose:
      return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptCommand> want;
  std::optional<baize::DosTime> want_time;
  int bad_line = 0;
  int line_number = 0;
  for (size_t pos = 0; pos <= text.size() && bad_line == 0;) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_number;
    const auto words = words_of(line);
    if (words.empty()) continue;
    if (lower(words[0]) == "time-of-day") {
      // Once, before every command.
      baize::DosTime t;
      if (words.size() != 2 || !want.empty() || want_time || !time_of_day(words[1], t)) {
        bad_line = line_number;
        break;
      }
      want_time = t;
      continue;
    }
    ScriptCommand c;
    c.line = line_number;
    if (!expected_command(words, c)) {
      bad_line = line_number;
      break;
    }
    if (c.op == ScriptOp::kKey) {
      // A make code of 1..127, perhaps marked as a grey key; the modifiers are Ctrl, Shift, Alt.
      const uint16_t code = c.key.scan & ~baize::pc_scan::kExtended;
      FUZZ_EXPECT(code >= 1 && code <= 0x7F, "key '%.*s' gave scan code %u",
                  static_cast<int>(words[1].size()), words[1].data(), c.key.scan);
      for (uint16_t m : c.key.modifiers) {
        FUZZ_EXPECT(m == baize::pc_scan::kCtrl || m == baize::pc_scan::kLeftShift ||
                        m == baize::pc_scan::kAlt,
                    "key '%.*s' holds the modifier %u", static_cast<int>(words[1].size()),
                    words[1].data(), m);
      }
    }
    want.push_back(std::move(c));
  }

  // Counted in calls: the first line that breaks its rules is the bad one.
  bool clocked = false;
  unsigned long long last_clock = 0;
  for (const ScriptCommand& c : want) {
    clocked = clocked || c.op == ScriptOp::kCalls || c.op == ScriptOp::kClock;
  }
  for (const ScriptCommand& c : want) {
    if (!clocked || bad_line != 0) break;
    const bool paced = c.op == ScriptOp::kWait || c.op == ScriptOp::kIdle ||
                       c.op == ScriptOp::kDown || c.op == ScriptOp::kUp || c.op == ScriptOp::kClick;
    if (paced || (c.op == ScriptOp::kClock && c.count < last_clock)) bad_line = c.line;
    if (c.op == ScriptOp::kClock) last_clock = c.count;
  }

  std::string error;
  const auto script = baize::parse_script(text, "fuzz.txt", error);
  if (bad_line != 0) {
    const std::string prefix = "fuzz.txt:" + std::to_string(bad_line) + ": ";
    FUZZ_EXPECT(!script, "a script with bad line %d was accepted", bad_line);
    FUZZ_EXPECT(error.rfind(prefix, 0) == 0 && error.size() > prefix.size(),
                "the error '%s' does not begin with '%s' and say what is wrong", error.c_str(),
                prefix.c_str());
    return 0;
  }
  FUZZ_EXPECT(script.has_value(), "a good script was refused: %s", error.c_str());
  FUZZ_EXPECT(script->name == "fuzz.txt", "the script is named '%s'", script->name.c_str());
  FUZZ_EXPECT(script->commands.size() == want.size(), "%zu commands, not %zu",
              script->commands.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k) {
    FUZZ_EXPECT(same(script->commands[k], want[k]), "command %zu (line %d) differs", k,
                want[k].line);
  }
  FUZZ_EXPECT(script->clocked == clocked, "the script is%s taken as counted in calls",
              script->clocked ? "" : " not");
  FUZZ_EXPECT(script->last_clock_us == last_clock, "the last clock is %llu, not %llu",
              static_cast<unsigned long long>(script->last_clock_us), last_clock);
  const auto& got = script->time_of_day;
  FUZZ_EXPECT(got.has_value() == want_time.has_value(), "the time of day is %s",
              got ? "there and should not be" : "missing");
  if (got) {
    FUZZ_EXPECT(got->hours == want_time->hours && got->minutes == want_time->minutes &&
                    got->seconds == want_time->seconds && got->hundredths == want_time->hundredths,
                "the time of day %02d:%02d:%02d.%02d is not the one written", got->hours,
                got->minutes, got->seconds, got->hundredths);
  }
  return 0;
}
