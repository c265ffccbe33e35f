/*
 * Stores sessions as lines of text that are only ever appended, and adds them up into career
 * figures. Both append functions go through append_line(), which leaves earlier lines as they are.
 * Reading runs from read_history() through parse_history() to parse_history_line(), where a bad
 * line is counted and passed over and a new player's mark drops what was gathered before it.
 */
#include "menu/career.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <limits>

#include "machine/machine.h"
#include "table/table_state.h"

namespace baize {

namespace fs = std::filesystem;

namespace {

// More than any player's history (about 60 bytes a session); a larger file is read this far.
constexpr size_t kHistoryReadLimit = 4 << 20;

// Empty words are kept: a double or trailing space yields one, which parse_history_line() then
// rejects because it has no equals sign.
std::vector<std::string_view> split(std::string_view line) {
  std::vector<std::string_view> words;
  size_t start = 0;
  while (start <= line.size()) {
    const size_t end = std::min(line.find(' ', start), line.size());
    words.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// The whole text must be a number that fits T: "12x" fails because parsing stops before the end,
// and 40000 fails for an int16_t, whose limit is 32767. `out` is left alone on failure.
template <typename T>
bool parse_number(std::string_view text, T& out) {
  if (text.empty() || text[0] == '+') return false;
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size()) return false;
  if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) {
    return false;
  }
  out = static_cast<T>(value);
  return true;
}

}  // namespace

std::string history_line(const Session& s) {
  return std::string("session game=") + (s.game == GAME_CRAPS ? "craps" : "roulette") +
         " level=" + std::to_string(s.table_level) + " start=" + std::to_string(s.start_bankroll) +
         " end=" + std::to_string(s.end_bankroll) + " turns=" + std::to_string(s.turns) +
         " best_win=" + std::to_string(s.best_turn_win);
}

std::optional<Session> parse_history_line(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const auto words = split(line);
  if (words.empty() || words[0] != "session") return std::nullopt;
  Session s;
  // One bit for each required field; together they make 63, so a single comparison at the end
  // proves that none is missing.
  enum { kGame = 1, kLevel = 2, kStart = 4, kEnd = 8, kTurns = 16, kBest = 32, kAll = 63 };
  int seen = 0;
  for (size_t i = 1; i < words.size(); ++i) {
    const size_t eq = words[i].find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = words[i].substr(0, eq), value = words[i].substr(eq + 1);
    int bit = 0;
    bool ok = true;
    if (key == "game") {
      bit = kGame;
      ok = value == "roulette" || value == "craps";
      s.game = value == "craps" ? GAME_CRAPS : GAME_ROULETTE;
    } else if (key == "level") {
      bit = kLevel;
      ok = parse_number(value, s.table_level);
    } else if (key == "start") {
      bit = kStart;
      ok = parse_number(value, s.start_bankroll);
    } else if (key == "end") {
      bit = kEnd;
      ok = parse_number(value, s.end_bankroll);
    } else if (key == "turns") {
      bit = kTurns;
      ok = parse_number(value, s.turns) && s.turns >= 0;
    } else if (key == "best_win") {
      bit = kBest;
      ok = parse_number(value, s.best_turn_win) && s.best_turn_win >= 0;
    } else {
      continue;  // a field of a later version: the line is still read
    }
    // A repeated field makes the line damaged, so neither value silently wins.
    if (!ok || (seen & bit)) return std::nullopt;
    seen |= bit;
  }
  if (seen != kAll) return std::nullopt;
  return s;
}

History parse_history(std::string_view text) {
  History h;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    // With no space in the line, find() gives npos and substr() takes it whole, so the mark is
    // recognised with or without further words after it.
    if (line.substr(0, line.find(" ")) == kNewPlayerLine) {
      // The damaged count starts again too, so it covers only lines after the last mark.
      h = History{};
    } else if (!line.empty() && line != "\r") {
      if (auto s = parse_history_line(line)) {
        h.sessions.push_back(*s);
      } else {
        ++h.damaged;
      }
    }
    start = end + 1;
  }
  return h;
}

History read_history() {
  const auto bytes = machine().dos.read_file(kHistoryName, kHistoryReadLimit);
  if (!bytes) return {};
  return parse_history(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

namespace {

bool append_line(const std::string& line) {
  const auto path = machine().dos.resolve(kHistoryName);
  if (!path) return false;
  std::error_code ec;
  const auto status = fs::status(*path, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) return false;  // never wait on a pipe
  bool needs_line_end = false;
  // If the last line was cut short, appending straight after it would fuse two records into one
  // damaged line.
  if (fs::exists(status) && fs::file_size(*path, ec) > 0 && !ec) {
    std::ifstream in(*path, std::ios::binary);
    in.seekg(-1, std::ios::end);
    // Starting from a line end means that a failed read adds no extra one.
    char last = '\n';
    in.get(last);
    needs_line_end = last != '\n';
  }
  std::ofstream out(*path, std::ios::binary | std::ios::app);
  if (!out) return false;
  out << (needs_line_end ? "\n" : "") << line << '\n';
  // Closing flushes the buffer, so a write that fails only then still shows in the stream's state;
  // testing before it could report success too early.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

bool append_history(const Session& s) {
  return append_line(history_line(s));
}

bool append_new_player_mark() {
  return append_line(kNewPlayerLine);
}

CareerFigures career_figures(const std::vector<Session>& sessions) {
  CareerFigures f;
  for (const Session& s : sessions) {
    // The first session sets the starting point instead of 0, so a career of only negative
    // bankrolls keeps its true best.
    if (f.sessions == 0) f.best_bankroll = s.start_bankroll;
    ++f.sessions;
    f.turns += s.turns;
    f.best_bankroll = std::max({f.best_bankroll, s.start_bankroll, s.end_bankroll});
    f.biggest_win = std::max(f.biggest_win, s.best_turn_win);
    // Widened before subtracting: going from -2,000,000,000 to 2,000,000,000 is a gain of
    // 4,000,000,000, too large for 32 bits.
    const int64_t net = int64_t{s.end_bankroll} - s.start_bankroll;
    (s.game == GAME_CRAPS ? f.net_craps : f.net_roulette) += net;
  }
  return f;
}

}  // namespace baize
