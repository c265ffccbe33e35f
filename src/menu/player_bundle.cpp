// SPDX-License-Identifier: MIT
#include "menu/player_bundle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "menu/career.h"
#include "startup/scores.h"

namespace baize {

namespace {

namespace fs = std::filesystem;

// These first 15 bytes decide how read_player_file takes a file: with them it must parse as a
// bundle to its last byte, without them it can only pass as a plain SCORES. A damaged bundle is
// refused, never retried as a plain file.
constexpr std::string_view kMagic = "BAIZE PLAYER 1\n";

// Reads "WORD N\n" at `at`; the count, with `at` moved past the line.
std::optional<size_t> section(std::span<const uint8_t> bytes, size_t& at, std::string_view word) {
  const std::string head = std::string(word) + " ";
  // Callers keep `at` no greater than bytes.size(), since the unsigned subtraction would otherwise
  // wrap to a huge count. The length test comes first so that the comparison never reaches past
  // the end.
  if (bytes.size() - at < head.size() ||
      std::string_view(reinterpret_cast<const char*>(bytes.data() + at), head.size()) != head) {
    return std::nullopt;
  }
  size_t p = at + head.size();
  size_t n = 0;
  int digits = 0;
  // At most ten digits are taken; an eleventh stops the loop and then fails the newline test. For
  // "SCORES 198\n", n goes 1, 19, 198 and p stops on the newline.
  while (p < bytes.size() && bytes[p] >= '0' && bytes[p] <= '9' && digits < 10) {
    n = n * 10 + (bytes[p] - '0');
    ++p;
    ++digits;
  }
  if (digits == 0 || p >= bytes.size() || bytes[p] != '\n') return std::nullopt;
  at = p + 1;
  return n;
}

bool scores_shaped(std::span<const uint8_t> bytes) {
  if (bytes.size() != static_cast<size_t>(kScoresSize)) return false;
  const auto record = parse_player_record(bytes);
  if (!record) return false;
  // The mark settles it: a marked record passes whatever its level and bankroll hold. The ranges
  // below are asked only of an unmarked one.
  if (record->marked) return true;
  return record->fields.table_level >= 1 && record->fields.table_level <= 3 &&
         record->fields.bankroll >= 0;
}

std::optional<std::string> read_whole(const fs::path& path) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"),
                                                           std::fclose);
  if (!in) return std::nullopt;
  std::string text;
  char chunk[4096];
  // A count of 0 can mean the end or an error, so ferror is asked after the loop; a failed read
  // gives nothing rather than the part read so far.
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in.get())) > 0;) text.append(chunk, n);
  if (std::ferror(in.get())) return std::nullopt;
  return text;
}

// Writes `bytes` to a temporary of this writer's own beside `path`, flushes it to the disk and
// renames it into place, so that a crash leaves the old file or the new one; the file keeps its
// permission bits.
bool replace_file(const fs::path& path, std::string_view bytes, std::string& error) {
  // The temporary sits in the target's own folder because rename works only within one file
  // system, and the process id keeps two importing processes off each other's temporary.
  const fs::path tmp = path.string() + ".import-" + std::to_string(::getpid());
  struct stat st {};
  const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  ::unlink(tmp.c_str());  // one this process left behind
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  bool ok = fd >= 0;
  // write may take fewer bytes than asked, so `done` counts what has gone and the next turn
  // continues from there; a call interrupted by a signal is repeated.
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      done += static_cast<size_t>(n);
  }
  // The bytes must reach the disk before the rename gives them the real name, or a crash could
  // leave that name on incomplete data.
  if (ok && ::fsync(fd) != 0) ok = false;
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  if (!ok) {
    error = "cannot write " + tmp.string() + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    error = "cannot put " + path.filename().string() + " in place: " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename is a change to the folder, so the folder is flushed as well. The new file is
  // already in place by then, and a failure here is not reported.
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace

std::vector<uint8_t> write_player_bundle(const PlayerBundle& bundle) {
  // The counts let a reader step over the data, so neither part needs escaping even when it holds
  // newlines or the word END. An absent history is written as "HISTORY 0" and reads back as an
  // empty string, not as absent.
  const std::string history = bundle.history.value_or("");
  std::string out(kMagic);
  out += "SCORES " + std::to_string(bundle.scores.size()) + "\n";
  out.append(reinterpret_cast<const char*>(bundle.scores.data()), bundle.scores.size());
  out += "\nHISTORY " + std::to_string(history.size()) + "\n";
  out += history;
  out += "\nEND\n";
  return {out.begin(), out.end()};
}

std::optional<PlayerBundle> read_player_file(std::span<const uint8_t> bytes, std::string& why) {
  const bool bundle =
      bytes.size() >= kMagic.size() &&
      std::string_view(reinterpret_cast<const char*>(bytes.data()), kMagic.size()) == kMagic;
  if (!bundle) {
    // A plain SCORES leaves `history` unset, which import_player takes as the sign to keep the
    // disk's HISTORY and add to it.
    if (scores_shaped(bytes)) return PlayerBundle{{bytes.begin(), bytes.end()}, std::nullopt};
    why = bytes.size() == static_cast<size_t>(kScoresSize)
              ? "its 198 bytes are not a player's SCORES"
              : "it is neither a player file nor a SCORES of 198 bytes (" +
                    std::to_string(bytes.size()) + " bytes)";
    return std::nullopt;
  }
  size_t at = kMagic.size();
  const auto scores_size = section(bytes, at, "SCORES");
  // The `+ 1` is the newline that closes the part: 198 bytes of data need at least 199 left. The
  // size is tested before the newline is looked up, which could otherwise index past the end.
  if (!scores_size || *scores_size != static_cast<size_t>(kScoresSize) ||
      bytes.size() - at < *scores_size + 1 || bytes[at + *scores_size] != '\n') {
    why = "its SCORES part is damaged";
    return std::nullopt;
  }
  PlayerBundle b;
  b.scores.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                  bytes.begin() + static_cast<std::ptrdiff_t>(at + *scores_size));
  at += *scores_size + 1;
  if (!scores_shaped(b.scores)) {
    why = "its SCORES part is not a player's SCORES";
    return std::nullopt;
  }
  const auto history_size = section(bytes, at, "HISTORY");
  if (!history_size || bytes.size() - at < *history_size + 1 || bytes[at + *history_size] != '\n') {
    why = "its HISTORY part is damaged";
    return std::nullopt;
  }
  b.history = std::string(reinterpret_cast<const char*>(bytes.data() + at), *history_size);
  at += *history_size + 1;
  constexpr std::string_view kEnd = "END\n";
  // The sizes must be equal, so extra bytes after END refuse the file just as a missing END does.
  if (bytes.size() - at != kEnd.size() ||
      std::string_view(reinterpret_cast<const char*>(bytes.data() + at), kEnd.size()) != kEnd) {
    why = "it does not end as a player file ends";
    return std::nullopt;
  }
  return b;
}

PlayerSummary summarize_player(const PlayerBundle& bundle) {
  PlayerSummary s;
  if (const auto r = parse_player_record(bundle.scores)) {
    s.name = r->marked ? r->name : "";
    s.bankroll = r->fields.bankroll;
    s.table_level = r->fields.table_level;
  }
  if (bundle.history) {
    s.has_history = true;
    s.history_sessions = static_cast<int>(parse_history(*bundle.history).sessions.size());
  }
  return s;
}

std::optional<std::vector<uint8_t>> export_player(const fs::path& disk, std::string& error) {
  const auto scores = read_whole(disk / "SCORES");
  if (!scores) {
    error = "there is no SCORES on " + disk.string();
    return std::nullopt;
  }
  PlayerBundle b;
  b.scores.assign(scores->begin(), scores->end());
  b.history = read_whole(disk / kHistoryName).value_or("");
  std::string why;
  if (!scores_shaped(b.scores)) {
    error = "SCORES on " + disk.string() + " is not a player's file";
    return std::nullopt;
  }
  return write_player_bundle(b);
}

bool import_player(const fs::path& disk, const PlayerBundle& bundle, std::string& error) {
  std::string history;
  if (bundle.history) {
    history = *bundle.history;
  } else {
    // A plain SCORES: the career shown starts again with this player.
    history = read_whole(disk / kHistoryName).value_or("");
    // The mark needs a line of its own, so a HISTORY whose last line lacks its newline gets one
    // first. With no HISTORY the result is the mark's line alone.
    if (!history.empty() && history.back() != '\n') history += '\n';
    history += std::string(kNewPlayerLine) + "\n";
  }
  const std::string_view scores(reinterpret_cast<const char*>(bundle.scores.data()),
                                bundle.scores.size());
  // SCORES goes first, and HISTORY is left alone when that fails; `error` then comes from the step
  // that failed.
  return replace_file(disk / "SCORES", scores, error) &&
         replace_file(disk / kHistoryName, history, error);
}

}  // namespace baize
