// SPDX-License-Identifier: MIT
#include "menu/career.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <limits>

#include "machine/machine.h"
#include "machine/plain_file.h"
#include "startup/scores.h"
#include "table/table_state.h"

namespace baize {

namespace fs = std::filesystem;

namespace {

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

// Each line of `text` without its line end (and a carriage return before it).
template <typename F>
void for_each_line(std::string_view text, F&& fn) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    fn(line);
    start = end + 1;
  }
}

// The fields "key=value" after a line's first word: each named one parsed once by `field`
// (false: the value is not one), the others skipped. False when the line is damaged.
template <typename F>
bool parse_fields(const std::vector<std::string_view>& words, int all, F&& field) {
  int seen = 0;
  for (size_t i = 1; i < words.size(); ++i) {
    const size_t eq = words[i].find('=');
    if (eq == std::string_view::npos) return false;
    bool ok = true;
    const int bit = field(words[i].substr(0, eq), words[i].substr(eq + 1), ok);
    if (bit == 0) continue;  // a field of a later version: the line is still read
    if (!ok || (seen & bit)) return false;
    seen |= bit;
  }
  return seen == all;
}

std::optional<std::pair<CareerFigures, int32_t>> parse_career_line(std::string_view line) {
  const auto words = split(line);
  CareerFigures f;
  int32_t damaged = 0;
  const bool ok =
      parse_fields(words, 127, [&](std::string_view key, std::string_view value, bool& good) {
        if (key == "sessions") return good = parse_number(value, f.sessions) && f.sessions >= 0, 1;
        if (key == "turns") return good = parse_number(value, f.turns) && f.turns >= 0, 2;
        if (key == "best") return good = parse_number(value, f.best_bankroll), 4;
        if (key == "biggest_win") {
          return good = parse_number(value, f.biggest_win) && f.biggest_win >= 0, 8;
        }
        if (key == "net_roulette") return good = parse_number(value, f.net_roulette), 16;
        if (key == "net_craps") return good = parse_number(value, f.net_craps), 32;
        if (key == "damaged") return good = parse_number(value, damaged) && damaged >= 0, 64;
        return 0;
      });
  if (!ok) return std::nullopt;
  return std::make_pair(f, damaged);
}

enum class LineKind { kEmpty, kSession, kNewPlayer, kCareer, kDamagedCareer, kDamaged };

struct Line {
  LineKind kind = LineKind::kEmpty;
  Session session;
  CareerFigures carried;
  int32_t damaged = 0;
};

Line read_line(std::string_view line) {
  Line l;
  const std::string_view word = line.substr(0, line.find(' '));
  if (line.empty()) {
    l.kind = LineKind::kEmpty;
  } else if (word == kNewPlayerLine) {
    l.kind = LineKind::kNewPlayer;  // anything after the word is ignored
  } else if (word == "career") {
    if (const auto c = parse_career_line(line)) {
      l.kind = LineKind::kCareer;
      l.carried = c->first;
      l.damaged = c->second;
    } else {
      l.kind = LineKind::kDamagedCareer;
    }
  } else if (const auto s = parse_history_line(line)) {
    l.kind = LineKind::kSession;
    l.session = *s;
  } else {
    l.kind = LineKind::kDamaged;
  }
  return l;
}

// The history read line by line; `on_session` sees each session line's text with its session.
template <typename F>
History parse_lines(std::string_view text, F&& on_session) {
  History h;
  for_each_line(text, [&](std::string_view text_line) {
    const Line l = read_line(text_line);
    switch (l.kind) {
      case LineKind::kEmpty:
        break;
      case LineKind::kNewPlayer:
        h = History{};
        break;
      case LineKind::kCareer:
        h = History{};
        h.carried = l.carried;
        h.damaged = l.damaged;
        break;
      case LineKind::kDamagedCareer:  // the career starts again, from nothing known
        h = History{};
        h.damaged = 1;
        break;
      case LineKind::kSession:
        h.sessions.push_back(l.session);
        on_session(text_line, h.sessions.size() == 1);
        break;
      case LineKind::kDamaged:
        ++h.damaged;
        break;
    }
  });
  return h;
}

// The text from the first whole line on, when `start` is not the file's beginning.
std::string_view whole_lines(std::string_view text, uint64_t start) {
  if (start == 0) return text;
  const size_t eol = text.find('\n');
  return eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
}

HistoryWrite write_problem(int e) {
  HistoryWrite w;
  w.problem = e == ENXIO ? FileProblem::kNotAFile : file_problem_of_errno(e);
  if (w.problem == FileProblem::kNone) w.problem = FileProblem::kOther;
  w.host_error = std::strerror(e);
  return w;
}

bool write_all(int fd, std::string_view text, int& e) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      e = n < 0 ? errno : EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Rewrites the history held open in `fd` (`size` bytes), folded, with `line` after it: the
// sessions since the last mark but the latest kHistoryKeep bytes of them become one career
// line. Written beside the file and renamed over it (through a link, the file it leads to).
HistoryWrite fold_and_append(int fd, const fs::path& path, const struct stat& st,
                             const std::string& line) {
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  const uint64_t start = size > kHistoryReadLimit ? size - kHistoryReadLimit : 0;
  std::string text(static_cast<size_t>(size - start), '\0');
  size_t got = 0;
  while (got < text.size()) {
    const ssize_t n =
        ::pread(fd, text.data() + got, text.size() - got, static_cast<off_t>(start + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return write_problem(errno);
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  text.resize(got);
  text += '\n';
  text += line;
  std::vector<std::string_view> lines;  // the session lines since the last mark
  const History h = parse_lines(whole_lines(text, start), [&](std::string_view l, bool first) {
    if (first) lines.clear();
    lines.push_back(l);
  });
  if (h.sessions.empty()) lines.clear();
  size_t kept = 0, kept_bytes = 0;
  while (kept < lines.size() &&
         kept_bytes + lines[lines.size() - 1 - kept].size() + 1 <= kHistoryKeep) {
    kept_bytes += lines[lines.size() - 1 - kept].size() + 1;
    ++kept;
  }
  const std::vector<Session> folded(h.sessions.begin(),
                                    h.sessions.end() - static_cast<std::ptrdiff_t>(kept));
  std::string out =
      career_line(combine_figures(h.carried, career_figures(folded)), h.damaged) + "\n";
  for (size_t i = lines.size() - kept; i < lines.size(); ++i) {
    out += lines[i];
    out += '\n';
  }

  const fs::path target = Dos::follow_links(path);
  fs::path tmp = target;
  tmp += ".fold";
  const int out_fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out_fd < 0) return write_problem(errno);
  int e = 0;
  bool ok = ::fchmod(out_fd, st.st_mode & 07777) == 0 || (e = errno, false);
  ok = ok && write_all(out_fd, out, e);
  if (ok && ::fsync(out_fd) != 0) ok = (e = errno, false);
  if (::close(out_fd) != 0 && ok) ok = (e = errno, false);
  if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) ok = (e = errno, false);
  if (!ok) {
    ::unlink(tmp.c_str());
    return write_problem(e);
  }
  return {};
}

// Appends `line` to the current drive's HISTORY, one menu at a time (an flock on the file,
// where the system gives one), folding the file first when the line would take it past
// kHistoryBound. A pipe or device of the name is never waited on.
HistoryWrite append_line(const std::string& line) {
  const auto path = machine().dos.resolve(kHistoryName);
  if (!path) return {FileProblem::kNoDrive, {}};
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd =
        ::open(path->c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return write_problem(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return {S_ISDIR(st.st_mode) ? FileProblem::kDirectory : FileProblem::kNotAFile, {}};
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    ::flock(fd, LOCK_EX);  // refused on some network disks: appends are whole lines still
    // Another menu may have folded the file meanwhile: the name then leads to a new one.
    struct stat named {};
    if (::stat(path->c_str(), &named) != 0 || named.st_ino != st.st_ino ||
        named.st_dev != st.st_dev || ::fstat(fd, &st) != 0) {
      ::close(fd);
      continue;
    }
    HistoryWrite result;
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    // A fold that fails (a full disk, a folder the menu may not write) loses nothing: the line
    // is appended to the file as it is.
    if (size + line.size() + 2 > kHistoryBound && fold_and_append(fd, *path, st, line).ok()) {
      result = {};
    } else {
      char last = '\n';
      if (size > 0 && ::pread(fd, &last, 1, static_cast<off_t>(size - 1)) != 1) last = '\n';
      const std::string text = (last != '\n' ? "\n" : "") + line + "\n";
      int e = 0;
      if (!write_all(fd, text, e)) result = write_problem(e);
    }
    ::close(fd);  // lets the lock go
    return result;
  }
  return {FileProblem::kOther, "it kept changing while it was written"};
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
  enum { kGame = 1, kLevel = 2, kStart = 4, kEnd = 8, kTurns = 16, kBest = 32, kAll = 63 };
  const bool ok =
      parse_fields(words, kAll, [&](std::string_view key, std::string_view value, bool& good) {
        if (key == "game") {
          good = value == "roulette" || value == "craps";
          s.game = value == "craps" ? GAME_CRAPS : GAME_ROULETTE;
          return static_cast<int>(kGame);
        }
        if (key == "level")
          return good = parse_number(value, s.table_level), static_cast<int>(kLevel);
        if (key == "start") {
          return good = parse_number(value, s.start_bankroll), static_cast<int>(kStart);
        }
        if (key == "end") return good = parse_number(value, s.end_bankroll), static_cast<int>(kEnd);
        if (key == "turns") {
          return good = parse_number(value, s.turns) && s.turns >= 0, static_cast<int>(kTurns);
        }
        if (key == "best_win") {
          good = parse_number(value, s.best_turn_win) && s.best_turn_win >= 0;
          return static_cast<int>(kBest);
        }
        return 0;
      });
  if (!ok) return std::nullopt;
  return s;
}

std::string career_line(const CareerFigures& f, int32_t damaged) {
  return "career sessions=" + std::to_string(f.sessions) + " turns=" + std::to_string(f.turns) +
         " best=" + std::to_string(f.best_bankroll) +
         " biggest_win=" + std::to_string(f.biggest_win) +
         " net_roulette=" + std::to_string(f.net_roulette) +
         " net_craps=" + std::to_string(f.net_craps) + " damaged=" + std::to_string(damaged);
}

History parse_history(std::string_view text) {
  return parse_lines(text, [](std::string_view, bool) {});
}

CareerFigures history_figures(const History& h) {
  return combine_figures(h.carried, career_figures(h.sessions));
}

History read_history() {
  History h;
  const auto path = machine().dos.resolve(kHistoryName);
  if (!path) {
    h.problem = FileProblem::kNoDrive;
    return h;
  }
  uint64_t start = 0;
  const FileRead file = read_plain_file_end(*path, kHistoryReadLimit, start);
  if (!file.ok()) {
    h.problem = file.problem;
    h.host_error = file.host_error;
    return h;
  }
  const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
  return parse_history(whole_lines(text, start));
}

HistoryWrite append_history(const Session& s) {
  return append_line(history_line(s));
}

HistoryWrite append_new_player_mark() {
  return append_line(kNewPlayerLine);
}

std::string history_read_problem(const History& h) {
  switch (h.problem) {
    case FileProblem::kNone:
    case FileProblem::kMissing:
      return {};
    case FileProblem::kNoPermission:
      return "HISTORY cannot be read: no permission";
    case FileProblem::kDirectory:
      return "HISTORY is a directory, not a file";
    case FileProblem::kNotAFile:
      return "HISTORY is not a plain file";
    default: {
      const std::string with_reason = "HISTORY cannot be read: " + h.host_error;
      return h.host_error.empty() || with_reason.size() > 40 ? "HISTORY cannot be read"
                                                             : with_reason;
    }
  }
}

std::string history_write_problem(const HistoryWrite& w) {
  switch (w.problem) {
    case FileProblem::kNone:
      return {};
    case FileProblem::kNoPermission:
      return "HISTORY not written: no permission";
    case FileProblem::kDirectory:
      return "HISTORY not written: a directory";
    case FileProblem::kNotAFile:
      return "HISTORY not written: not a file";
    default:
      return "HISTORY could not be written";
  }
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

CareerFigures combine_figures(const CareerFigures& earlier, const CareerFigures& later) {
  CareerFigures f;
  f.sessions = static_cast<int32_t>(
      std::min<int64_t>(int64_t{earlier.sessions} + later.sessions, INT32_MAX));
  f.turns = earlier.turns + later.turns;
  f.best_bankroll = earlier.sessions == 0 ? later.best_bankroll
                    : later.sessions == 0 ? earlier.best_bankroll
                                          : std::max(earlier.best_bankroll, later.best_bankroll);
  f.biggest_win = std::max(earlier.biggest_win, later.biggest_win);
  f.net_roulette = earlier.net_roulette + later.net_roulette;
  f.net_craps = earlier.net_craps + later.net_craps;
  return f;
}

// --- The session open at the table -----------------------------------------------------------

namespace {

// The note's file, held open and locked by the menu whose session it is.
int g_open_note = -1;

struct FileIdentity {
  uint64_t dev = 0, ino = 0, size = 0;
  int64_t mtime_s = 0, mtime_ns = 0, ctime_s = 0, ctime_ns = 0;
  bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identity_of(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(st.st_dev),
                      static_cast<uint64_t>(st.st_ino),
                      static_cast<uint64_t>(st.st_size),
                      st.st_mtim.tv_sec,
                      st.st_mtim.tv_nsec,
                      st.st_ctim.tv_sec,
                      st.st_ctim.tv_nsec};
}

std::string identity_text(const FileIdentity& i) {
  return std::to_string(i.dev) + ":" + std::to_string(i.ino) + ":" + std::to_string(i.size) + ":" +
         std::to_string(i.mtime_s) + ":" + std::to_string(i.mtime_ns) + ":" +
         std::to_string(i.ctime_s) + ":" + std::to_string(i.ctime_ns);
}

// HISTORY's size: 0 when there is none, nothing when it is no plain file.
std::optional<uint64_t> history_size() {
  const auto path = machine().dos.resolve(kHistoryName);
  if (!path) return std::nullopt;
  struct stat st {};
  if (::stat(path->c_str(), &st) != 0) {
    return errno == ENOENT ? std::optional<uint64_t>(0) : std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

std::string hex(const std::vector<uint8_t>& bytes) {
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::optional<std::vector<uint8_t>> unhex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<uint8_t> out;
  for (size_t i = 0; i < text.size(); i += 2) {
    uint8_t b = 0;
    const auto [end, ec] = std::from_chars(text.data() + i, text.data() + i + 2, b, 16);
    if (ec != std::errc{} || end != text.data() + i + 2) return std::nullopt;
    out.push_back(b);
  }
  return out;
}

// "open game=craps history=N scores=IDENTITY bytes=HEX"
struct OpenNote {
  int16_t game = GAME_ROULETTE;
  uint64_t history = 0;
  std::string scores;
  std::vector<uint8_t> bytes;
};

std::optional<OpenNote> parse_note(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  const auto words = split(text);
  if (words.empty() || words[0] != "open") return std::nullopt;
  OpenNote n;
  const bool ok =
      parse_fields(words, 15, [&](std::string_view key, std::string_view value, bool& good) {
        if (key == "game") {
          good = value == "roulette" || value == "craps";
          n.game = value == "craps" ? GAME_CRAPS : GAME_ROULETTE;
          return 1;
        }
        if (key == "history") {
          const auto [end, ec] =
              std::from_chars(value.data(), value.data() + value.size(), n.history);
          good = ec == std::errc{} && end == value.data() + value.size();
          return 2;
        }
        if (key == "scores") return n.scores = std::string(value), good = !value.empty(), 4;
        if (key == "bytes") {
          auto b = unhex(value);
          good = b && b->size() >= static_cast<size_t>(kScoresReadSize) &&
                 b->size() <= static_cast<size_t>(kScoresSize);
          if (good) n.bytes = std::move(*b);
          return 8;
        }
        return 0;
      });
  if (!ok) return std::nullopt;
  return n;
}

// Whether SCORES now is what a table's leave makes of `before`: the level and every byte of the
// menu's as they were, only the bankroll changed (or not even that).
bool only_the_bankroll_changed(const std::vector<uint8_t>& before,
                               const std::vector<uint8_t>& now) {
  const size_t common = std::min(before.size(), now.size());
  for (size_t i = 0; i < common; ++i) {
    if (i >= static_cast<size_t>(kScoresBankrollAt) && i < static_cast<size_t>(kScoresTailAt)) {
      continue;
    }
    if (before[i] != now[i]) return false;
  }
  return true;
}

}  // namespace

bool open_table_session(int16_t game) {
  close_table_session();
  Dos& dos = machine().dos;
  const auto scores_path = dos.resolve(kScoresName);
  const auto note_path = dos.resolve(kOpenSessionName);
  const auto history = history_size();
  if (!scores_path || !note_path || !history) return false;
  const auto identity = identity_of(*scores_path);
  const FileRead scores = dos.read_prefix(kScoresName, kScoresSize);
  if (!identity || !scores.ok() || scores.bytes.size() < static_cast<size_t>(kScoresReadSize)) {
    return false;  // the table will refuse to play: no session to note
  }
  const int fd = ::open(note_path->c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  struct stat st {};
  // A note another menu holds is its session's; where no lock is given, the note is still kept.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)) {
    ::close(fd);
    return false;
  }
  const std::string text = std::string("open game=") + (game == GAME_CRAPS ? "craps" : "roulette") +
                           " history=" + std::to_string(*history) +
                           " scores=" + identity_text(*identity) + " bytes=" + hex(scores.bytes) +
                           "\n";
  int e = 0;
  if (::ftruncate(fd, 0) != 0 || !write_all(fd, text, e)) {
    ::unlink(note_path->c_str());
    ::close(fd);
    return false;
  }
  g_open_note = fd;
  return true;
}

void close_table_session() {
  if (g_open_note < 0) return;
  if (const auto path = machine().dos.resolve(kOpenSessionName)) ::unlink(path->c_str());
  ::close(g_open_note);
  g_open_note = -1;
}

std::optional<Session> reconcile_history() {
  Dos& dos = machine().dos;
  // What a kill during a fold left beside HISTORY (a fold under way elsewhere then fails and
  // appends its line as the file is).
  if (const auto history_path = dos.resolve(kHistoryName)) {
    fs::path fold = Dos::follow_links(*history_path);
    fold += ".fold";
    ::unlink(fold.c_str());
  }
  const auto note_path = dos.resolve(kOpenSessionName);
  if (!note_path) return std::nullopt;
  const int fd = ::open(note_path->c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {
  }, named{};
  // A note still locked is the open session of a menu that runs; one that was replaced or
  // removed since it was opened here is not this one.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) ||
      ::stat(note_path->c_str(), &named) != 0 || named.st_ino != st.st_ino) {
    ::close(fd);
    return std::nullopt;
  }
  std::string text(4096, '\0');
  const ssize_t n = ::pread(fd, text.data(), text.size(), 0);
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  std::optional<Session> written;
  const auto note = parse_note(text);
  const auto scores_path = dos.resolve(kScoresName);
  const auto history = history_size();
  // HISTORY as it was at the note (a line since, the session's or another's, says the line
  // is not due) and SCORES the table's write since then.
  if (note && scores_path && history && *history == note->history) {
    const auto identity = identity_of(*scores_path);
    const FileRead now = dos.read_prefix(kScoresName, kScoresSize);
    const auto before_fields = parse_scores(note->bytes);
    const auto now_fields = parse_scores(now.bytes);
    if (identity && identity_text(*identity) != note->scores && now.ok() && before_fields &&
        now_fields && only_the_bankroll_changed(note->bytes, now.bytes)) {
      const Session s{note->game,
                      before_fields->table_level,
                      std::min(before_fields->bankroll, kBankrollCeiling),
                      now_fields->bankroll,
                      0,
                      0};
      if (append_line(history_line(s) + " recovered=1").ok()) written = s;
    }
  }
  ::unlink(note_path->c_str());
  ::close(fd);
  return written;
}

}  // namespace baize
