// SPDX-License-Identifier: MIT
#include "hosts/common/script.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "machine/keyboard.h"

namespace baize {

namespace {

// Turns the text of an input script into a Script, or into one message naming the file and line at
// fault. load_script reads the file whole and hands it to parse_script, which cuts it into lines,
// drops comments, splits the words and has parse_line fill one ScriptCommand per line. A second
// pass over the finished list checks the rules that span several lines. key_name searches the same
// key tables the other way round, from make code to name. The words are views into the text, so it
// must outlive the parsing.
std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// Only `s` is folded, so `prefix` must be given in lower case or it never matches.
bool starts_with_nocase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && lower(s.substr(0, prefix.size())) == prefix;
}

// The US layout: which key (and whether Shift) types a printable character.
bool char_key(char c, KeyStroke& k) {
  // The index plus 0x10 is the make code, and zeros fill the codes between the letter rows: 'a' is
  // at index 14, so its code is 0x1E.
  static const char kLetters[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
  for (uint16_t s = 0x10; s <= 0x32; ++s) {
    const char l = kLetters[s - 0x10];
    // Without this skip a NUL character would match a gap and pass for a key.
    if (l == 0) continue;
    if (c == l) {
      k.scan = s;
      return true;
    }
    // Gives the capital of the letter: 'B' matches 'b' at 0x30 and becomes Left Shift plus 0x30.
    if (c == l - 'a' + 'A') {
      k.modifiers.push_back(pc_scan::kLeftShift);
      k.scan = s;
      return true;
    }
  }
  struct Pair {
    uint16_t scan;
    char plain, shifted;
  };
  static const Pair kPairs[] = {
      {0x02, '1', '!'},  {0x03, '2', '@'}, {0x04, '3', '#'},  {0x05, '4', '$'}, {0x06, '5', '%'},
      {0x07, '6', '^'},  {0x08, '7', '&'}, {0x09, '8', '*'},  {0x0A, '9', '('}, {0x0B, '0', ')'},
      {0x0C, '-', '_'},  {0x0D, '=', '+'}, {0x1A, '[', '{'},  {0x1B, ']', '}'}, {0x27, ';', ':'},
      {0x28, '\'', '"'}, {0x29, '`', '~'}, {0x2B, '\\', '|'}, {0x33, ',', '<'}, {0x34, '.', '>'},
      {0x35, '/', '?'},
  };
  for (const Pair& p : kPairs) {
    if (c == p.plain) {
      k.scan = p.scan;
      return true;
    }
    if (c == p.shifted) {
      k.modifiers.push_back(pc_scan::kLeftShift);
      k.scan = p.scan;
      return true;
    }
  }
  return false;
}

using namespace pc_scan;

// Names are stored in lower case because named_key compares them exactly, with a word its caller
// has already folded.
struct Name {
  const char* name;
  uint16_t scan;
};
// The long key names; where two name one key, the first is the one a recording writes.
constexpr Name kNames[] = {
    {"enter", kEnter},
    {"return", kEnter},
    {"esc", kEsc},
    {"escape", kEsc},
    {"tab", kTab},
    {"space", kSpace},
    {"backspace", kBackspace},
    {"del", kDelete},
    {"delete", kDelete},
    {"ins", kInsert},
    {"insert", kInsert},
    {"home", kHome},
    {"end", kEnd},
    {"pgup", kPageUp},
    {"pageup", kPageUp},
    {"pgdn", kPageDown},
    {"pagedown", kPageDown},
    {"up", kUp},
    {"down", kDown},
    {"left", kLeft},
    {"right", kRight},
    {"f11", kF11},
    {"f12", kF12},
    {"kp7", kKp7},
    {"kp8", kKp8},
    {"kp9", kKp9},
    {"kp4", kKp4},
    {"kp5", kKp5},
    {"kp6", kKp6},
    {"kp1", kKp1},
    {"kp2", kKp2},
    {"kp3", kKp3},
    {"kp0", kKp0},
    {"kp.", kKpDot},
    {"kpdot", kKpDot},
    {"kp+", kKpPlus},
    {"kpplus", kKpPlus},
    {"kp-", kKpMinus},
    {"kpminus", kKpMinus},
    {"kp*", 0x37},
    {"kpstar", 0x37},
    {"kp/", kKpSlash},
    {"kpslash", kKpSlash},
    {"kpenter", kKpEnter},
    {"numlock", kNumLock},
    {"capslock", kCapsLock},
    {"scrolllock", kScrollLock},
};

// Tries the table first, then works out f1 to f10 by counting up from kF1; f11 and f12 have table
// entries. `scan` is left alone when nothing matches.
bool named_key(const std::string& n, uint16_t& scan) {
  for (const Name& e : kNames) {
    if (n == e.name) {
      scan = e.scan;
      return true;
    }
  }
  if (n.size() >= 2 && n.size() <= 3 && n[0] == 'f') {
    int f = 0;
    const auto [p, ec] = std::from_chars(n.data() + 1, n.data() + n.size(), f);
    // The number must fill the rest of the word, so "f1x" fails, and a leading zero is refused, so
    // "f05" is no second spelling of "f5". "f10" gives kF1 + 9.
    if (ec == std::errc() && p == n.data() + n.size() && f >= 1 && f <= 10 && n[1] != '0') {
      scan = static_cast<uint16_t>(kF1 + f - 1);
      return true;
    }
  }
  return false;
}

// Takes digits only, which keeps out the minus sign that from_chars would accept. `max` is
// inclusive, a value too big for long long fails through `ec`, and `out` is written only on
// success.
bool parse_number(std::string_view s, long long max, long long& out) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  long long v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || v > max) return false;
  out = v;
  return true;
}

// A word of the script as a message quotes it: a long one is cut, so that one bad line of a
// megabyte does not fill the terminal.
std::string shown(std::string_view word) {
  // A word of 40 characters is quoted whole; one of 41 keeps its first 40 and gains "... (41
  // characters)".
  constexpr size_t kMost = 40;
  if (word.size() <= kMost) return std::string(word);
  return std::string(word.substr(0, kMost)) + "... (" + std::to_string(word.size()) +
         " characters)";
}

std::vector<std::string_view> split(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    const size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    // White space at the end of a line leaves `i` equal to `start`; the test keeps that from
    // adding an empty word.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// A comment begins at a '#' that starts the line or follows white space.
std::string_view strip_comment(std::string_view line) {
  // "key enter # go" is cut after the space, while "shot a#1.png" stays whole. A lone '#' can
  // therefore not be a key's name here; that key is written shift+3.
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
      return line.substr(0, i);
    }
  }
  return line;
}

// The values are single bits, the same ones SessionRecorder tests when it names the buttons.
bool parse_button(std::string_view w, uint16_t& button) {
  const std::string b = lower(w);
  if (b == "left") {
    button = 1;
  } else if (b == "right") {
    button = 2;
  } else if (b == "middle") {
    button = 4;
  } else {
    return false;
  }
  return true;
}

// Parses one line that has words; false with `why` set on a bad line.
bool parse_line(const std::vector<std::string_view>& w, ScriptCommand& c, std::string& why) {
  // There must be at least one word; parse_script skips lines without any before it calls this.
  const std::string op = lower(w[0]);
  const size_t args = w.size() - 1;
  // Counts the words after the command and sets `why` itself, so a caller only has to return
  // false.
  auto arity = [&](size_t n, const char* usage) {
    if (args == n) return true;
    why = std::string("'") + op + "' " + usage;
    return false;
  };
  if (op == "wait") {
    if (!arity(1, "takes a number of milliseconds")) return false;
    long long ms = 0;
    if (!parse_number(w[1], kMaxScriptWaitMs, ms)) {
      why = "'wait' takes a number of milliseconds from 0 to " + std::to_string(kMaxScriptWaitMs) +
            ", not '" + shown(w[1]) + "'";
      return false;
    }
    c.op = ScriptOp::kWait;
    // The cast loses nothing: parse_number has already refused anything above kMaxScriptWaitMs,
    // which is 1,800,000.
    c.ms = static_cast<uint32_t>(ms);
  } else if (op == "idle") {
    if (!arity(0, "takes nothing after it")) return false;
    c.op = ScriptOp::kIdle;
  } else if (op == "key") {
    if (!arity(1, "takes one key name, such as enter, ctrl+s or shift+8")) return false;
    if (!parse_key_name(w[1], c.key)) {
      why = "unknown key name '" + shown(w[1]) + "'";
      return false;
    }
    c.op = ScriptOp::kKey;
  } else if (op == "mouse") {
    if (!arity(2, "takes a column 0..319 and a row 0..199")) return false;
    long long x = 0, y = 0;
    if (!parse_number(w[1], 319, x) || !parse_number(w[2], 199, y)) {
      why = "'mouse' takes a column 0..319 and a row 0..199, not '" + shown(w[1]) + " " +
            shown(w[2]) + "'";
      return false;
    }
    c.op = ScriptOp::kMouse;
    c.x = static_cast<int>(x);
    c.y = static_cast<int>(y);
  } else if (op == "down" || op == "up" || op == "click" || op == "press" || op == "release") {
    if (!arity(1, "takes a button, left, right or middle")) return false;
    if (!parse_button(w[1], c.button)) {
      why = "'" + op + "' takes a button, left, right or middle, not '" + shown(w[1]) + "'";
      return false;
    }
    // The outer condition admits just these five words, so what is left at the end is "release".
    c.op = op == "down"    ? ScriptOp::kDown
           : op == "up"    ? ScriptOp::kUp
           : op == "click" ? ScriptOp::kClick
           : op == "press" ? ScriptOp::kPress
                           : ScriptOp::kRelease;
  } else if (op == "calls" || op == "clock") {
    const bool calls = op == "calls";
    const long long most = static_cast<long long>(calls ? kMaxScriptCalls : kMaxScriptClockUs);
    const char* what = calls ? "a number of calls" : "a machine time in microseconds";
    // The joined string is a temporary that lives until arity returns, and arity copies the text
    // into `why`.
    if (!arity(1, (std::string("takes ") + what).c_str())) return false;
    long long v = 0;
    if (!parse_number(w[1], most, v)) {
      why = "'" + op + "' takes " + what + " from 0 to " + std::to_string(most) + ", not '" +
            shown(w[1]) + "'";
      return false;
    }
    c.op = calls ? ScriptOp::kCalls : ScriptOp::kClock;
    c.count = static_cast<uint64_t>(v);
  } else if (op == "close") {
    if (!arity(0, "takes nothing after it")) return false;
    c.op = ScriptOp::kClose;
  } else if (op == "shot") {
    if (!arity(1, "takes one file name")) return false;
    c.op = ScriptOp::kShot;
    // Copied, because the word is a view into text that may be gone when the command runs. A file
    // name holding white space would be split and refused by the count above.
    c.file = std::string(w[1]);
  } else {
    why = "unknown command '" + shown(w[0]) + "'";
    return false;
  }
  return true;
}

}  // namespace

// Builds the result in `k` and assigns `out` only at the end, so a bad name leaves `out`
// untouched. "Ctrl+Shift+8" strips two prefixes in the order written, then finds 0x09 for the '8'.
bool parse_key_name(std::string_view name, KeyStroke& out) {
  KeyStroke k;
  std::string_view rest = name;
  // The size tests are strict so that something always remains after a prefix: "ctrl++" is Ctrl
  // with the '+' key, while "ctrl+" alone is not stripped and fails as an unknown name.
  for (;;) {
    // A chain of modifiers; a name that is only a modifier word with '+' is not one ("+").
    if (rest.size() > 5 && starts_with_nocase(rest, "ctrl+")) {
      k.modifiers.push_back(pc_scan::kCtrl);
      rest.remove_prefix(5);
    } else if (rest.size() > 6 && starts_with_nocase(rest, "shift+")) {
      k.modifiers.push_back(pc_scan::kLeftShift);
      rest.remove_prefix(6);
    } else if (rest.size() > 4 && starts_with_nocase(rest, "alt+")) {
      k.modifiers.push_back(pc_scan::kAlt);
      rest.remove_prefix(4);
    } else {
      break;
    }
  }
  if (rest.empty()) return false;
  // A single character keeps its case, since 'b' and 'B' differ by Shift; only longer names are
  // folded.
  if (rest.size() == 1) {
    KeyStroke c;
    if (!char_key(rest[0], c)) return false;
    // Adds the Shift a character needs unless the chain already holds it: "shift+B" ends with one
    // Left Shift, and "ctrl+B" with Ctrl, then Left Shift.
    for (uint16_t m : c.modifiers) {
      bool held = false;
      for (uint16_t have : k.modifiers) held = held || have == m;
      if (!held) k.modifiers.push_back(m);
    }
    k.scan = c.scan;
  } else if (!named_key(lower(rest), k.scan)) {
    return false;
  }
  out = std::move(k);
  return true;
}

std::optional<std::string> key_name(uint16_t scan, uint8_t flags) {
  if (scan == kCtrl || scan == kLeftShift || scan == kRightShift || scan == kAlt) {
    return std::nullopt;
  }
  std::string base;
  // Finds the character by trying each one through char_key and keeping only those typed without
  // Shift. 0x09 therefore gives "8", never "*", and the Shift is added from `flags` below. The
  // loop starts after the space, which gets its name from the table.
  for (char c = '!'; c <= '~' && base.empty(); ++c) {
    KeyStroke k;
    if (char_key(c, k) && k.modifiers.empty() && k.scan == scan) base = std::string(1, c);
  }
  for (const Name& e : kNames) {
    if (!base.empty()) break;
    if (e.scan == scan) base = e.name;
  }
  static constexpr const char* kFunctionKeys[] = {"f1", "f2", "f3", "f4", "f5",
                                                  "f6", "f7", "f8", "f9", "f10"};
  // Indexing by `scan - kF1` relies on the ten codes being consecutive: kF1 + 4 picks "f5".
  if (base.empty() && scan >= kF1 && scan <= kF10) base = kFunctionKeys[scan - kF1];
  if (base.empty()) return std::nullopt;
  std::string name;
  if (flags & Keyboard::kFlagCtrl) name += "ctrl+";
  if (flags & Keyboard::kFlagAlt) name += "alt+";
  // Either Shift becomes the same word, which parse_key_name reads back as Left Shift.
  if (flags & (Keyboard::kFlagLeftShift | Keyboard::kFlagRightShift)) name += "shift+";
  return name + base;
}

std::optional<Script> parse_script(std::string_view text, const std::string& name,
                                   std::string& error) {
  Script script;
  script.name = name;
  int line_number = 0;
  size_t pos = 0;
  // With `<=`, text that does not end in a newline still has its last line read, and empty text
  // gives one empty line and so a script without commands. The loop ends once `pos` is one past
  // the size.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_number;
    // The file is read in binary mode, so a line ending in CR LF still has its CR here.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::string_view> words = split(strip_comment(line));
    if (words.empty()) continue;
    // Handled here and not in parse_line because it sets a field of the script and its place
    // depends on the commands read so far.
    if (lower(words[0]) == "time-of-day") {
      std::string why;
      DosTime t;
      if (words.size() != 2 || !parse_dos_time(std::string(words[1]), t)) {
        why = "'time-of-day' takes a time HH:MM:SS or HH:MM:SS.hh";
        if (words.size() == 2) why += ", not '" + shown(words[1]) + "'";
      } else if (!script.commands.empty() || script.time_of_day) {
        why = "'time-of-day' comes once, before every other command";
      }
      if (!why.empty()) {
        error = name + ":" + std::to_string(line_number) + ": " + why;
        return std::nullopt;
      }
      script.time_of_day = t;
      continue;
    }
    ScriptCommand c;
    // Kept with the command so that the second pass can still name the line.
    c.line = line_number;
    std::string why;
    if (!parse_line(words, c, why)) {
      error = name + ":" + std::to_string(line_number) + ": " + why;
      return std::nullopt;
    }
    script.commands.push_back(std::move(c));
  }
  // A clocked script: time moves only at its clock lines, in the order it gives them, and the
  // commands that wait on the program's pace have no place in it.
  uint64_t clock = 0;
  // The whole list is searched before any check, because a forbidden command may come first: "wait
  // 5" followed by "calls 3" is refused at the wait.
  for (const ScriptCommand& c : script.commands) {
    if (c.op == ScriptOp::kCalls || c.op == ScriptOp::kClock) script.clocked = true;
  }
  for (const ScriptCommand& c : script.commands) {
    if (!script.clocked) break;
    std::string why;
    switch (c.op) {
      case ScriptOp::kWait:
      case ScriptOp::kIdle:
      case ScriptOp::kDown:
      case ScriptOp::kUp:
      case ScriptOp::kClick:
        why =
            "a script counted in calls (calls, clock) cannot also wait on the program's pace "
            "(wait, idle, down, up, click)";
        break;
      case ScriptOp::kClock:
        // Equal times pass: 50 then 50 is accepted, 50 then 40 is not.
        if (c.count < clock) {
          why = "'clock' cannot go back, from " + std::to_string(clock) + " to " +
                std::to_string(c.count);
        }
        clock = c.count;
        break;
      default:
        break;
    }
    if (!why.empty()) {
      error = name + ":" + std::to_string(c.line) + ": " + why;
      return std::nullopt;
    }
  }
  // Times never go back, so the last one is also the largest; it stays 0 without a clock line.
  script.last_clock_us = clock;
  return script;
}

std::optional<Script> load_script(const std::string& path, std::string& error) {
  std::error_code ec;
  // Tested before opening, because on some systems a directory opens for reading and fails only at
  // the first read. The `ec` overload does not throw; a missing path is simply no directory and
  // fails at fopen.
  if (std::filesystem::is_directory(path, ec)) {
    error = path + ": is a directory, not a script";
    return std::nullopt;
  }
  // stdio rather than a stream: the streams would bring their locales into the web page.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"),
                                                           std::fclose);
  if (!in) {
    error = path + ": cannot open the script";
    return std::nullopt;
  }
  std::string text;
  char chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in.get())) > 0;) text.append(chunk, n);
  // fread returns 0 both at the end of the file and on an error; only this tells a complete text
  // from a cut one.
  if (std::ferror(in.get())) {
    error = path + ": cannot read the script";
    return std::nullopt;
  }
  return parse_script(text, path, error);
}

}  // namespace baize
