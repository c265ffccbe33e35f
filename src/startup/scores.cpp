// SPDX-License-Identifier: MIT
#include "startup/scores.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "machine/machine.h"
#include "startup/disk_lock.h"

namespace baize {

namespace fs = std::filesystem;

namespace {

// Converts between the bytes of the player's file and its records, and replaces that file under
// the disk's lock. Parsing and storing work on spans in memory, with multi-byte numbers going
// through the get and put helpers. The writers take the lock through lock_for_write, prepare their
// bytes and end in replace_locked. Where the new bytes depend on the old ones, the read comes
// after the lock and the same lock object spans the replacement.
constexpr char kRecordMark[4] = {'B', 'Z', 'P', 'L'};
constexpr char kEndMark[12] = {'B', 'A', 'I', 'Z', 'E', ' ', 'S', 'C', 'O', 'R', 'E', 'S'};
constexpr uint8_t kRecordVersion = 1;
constexpr int kVersionAt = 4, kLastGameAt = 5, kLastVideoAt = 6, kStartingAt = 24, kBestAt = 28,
              kSessionsAt = 32;

// Low byte first: E8 03 gives 0x03E8, 1000. The length is not checked here, so the caller must
// know that at + 1 lies inside the span.
uint16_t get16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

uint32_t get32(std::span<const uint8_t> b, size_t at) {
  // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more shifted by
  // 24 would run into the sign bit.
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

void put16(std::span<uint8_t> b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put32(std::span<uint8_t> b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>((v >> (8 * k)) & 0xFF);
}

// The clamp keeps the result a letter: 2 gives "B:", 0 gives "A:" and 30 gives "Z:".
std::string drive_name(int drive) {
  return std::string(1, static_cast<char>('A' + std::clamp(drive, 1, 26) - 1)) + ":";
}

}  // namespace

std::optional<ScoresFields> parse_scores(std::span<const uint8_t> bytes) {
  // This one check covers both reads below, as the bankroll's last byte is at 185.
  if (bytes.size() < static_cast<size_t>(kScoresReadSize)) return std::nullopt;
  ScoresFields f;
  // The signed cast brings back negative values: FF FF is read as 65535 and becomes -1.
  f.table_level = static_cast<int16_t>(get16(bytes, kScoresLevelAt));
  f.bankroll = static_cast<int32_t>(get32(bytes, kScoresBankrollAt));
  return f;
}

void store_scores_fields(std::span<uint8_t> bytes, const ScoresFields& fields) {
  put16(bytes, kScoresLevelAt, static_cast<uint16_t>(fields.table_level));
  put32(bytes, kScoresBankrollAt, static_cast<uint32_t>(fields.bankroll));
}

// The source is chosen byte by byte, not file by file: with 100 bytes on disk and 198 from the
// start, bytes 0..99 come from the disk and 100..197 from the start.
std::array<uint8_t, kScoresSize> compose_scores(std::span<const uint8_t> on_disk,
                                                const ScoresFields& fields,
                                                std::span<const uint8_t> at_start) {
  std::array<uint8_t, kScoresSize> out{};
  // The bytes the file holds now; behind them those it held at start; the rest stay 0.
  for (size_t i = 0; i < out.size(); ++i) {
    if (i < on_disk.size()) {
      out[i] = on_disk[i];
    } else if (i < at_start.size()) {
      out[i] = at_start[i];
    }
  }
  // Must follow the loop, which has also copied the old level and bankroll into these six bytes.
  store_scores_fields(out, fields);
  return out;
}

ScoresRead read_scores() {
  ScoresRead r;
  FileRead file = machine().dos.read_prefix(kScoresName, kScoresSize);
  r.problem = file.problem;
  r.host_error = file.host_error;
  if (!file.ok()) {
    // A drive that is not there counts as a missing file, so the player is told to start a new
    // player; other problems are reported in the host's terms.
    r.status = file.problem == FileProblem::kMissing || file.problem == FileProblem::kNoDrive
                   ? ScoresStatus::kMissing
                   : ScoresStatus::kUnreadable;
    return r;
  }
  r.bytes = std::move(file.bytes);
  // Set before parsing, so that a short file can still be reported with its length.
  r.length = r.bytes.size();
  auto fields = parse_scores(r.bytes);
  if (!fields) {
    r.status = ScoresStatus::kShort;
    return r;
  }
  r.status = ScoresStatus::kOk;
  r.fields = *fields;
  return r;
}

namespace {

// The host path of the file SCORES finally names.
std::optional<std::filesystem::path> scores_target() {
  auto path = machine().dos.resolve(kScoresName);
  if (!path) return std::nullopt;
  return Dos::follow_links(*path);
}

// Takes the lock for a write; kWritten when it is held.
ScoresWrite lock_for_write(DiskLock& lock) {
  switch (acquire_scores_lock(lock)) {
    case DiskLockResult::kHeld:
      // Done before the caller creates a temporary of its own, and only on this path, where the
      // lock is held.
      clear_stale_scores_temporaries();
      return ScoresWrite::kWritten;
    case DiskLockResult::kInUse:
      return ScoresWrite::kInUse;
    case DiskLockResult::kNoLock:
      break;
  }
  return ScoresWrite::kNoLock;
}

ScoresWrite replace_locked(const std::vector<uint8_t>& bytes) {
  return machine().dos.replace_file(kScoresName, bytes) ? ScoresWrite::kWritten
                                                        : ScoresWrite::kFailed;
}

}  // namespace

// Scans the target's folder for names that Dos::replacement_writer ties to the target. It reports
// nothing: an error ends the scan and the write goes on.
void clear_stale_scores_temporaries() {
  const auto target = scores_target();
  if (!target) return;
  fs::path dir = target->parent_path();
  // A bare file name has an empty parent path, which cannot be opened as a folder.
  if (dir.empty()) dir = ".";
  const std::string name = target->filename().string();
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    const auto writer = Dos::replacement_writer(entry, name);
    if (!writer) continue;
    // A writer of this computer that still runs (not this one, which writes nothing now) is
    // left alone: it may be a program that does not take the lock.
    if (*writer > 0 && *writer != ::getpid() &&
        (::kill(static_cast<pid_t>(*writer), 0) == 0 || errno == EPERM)) {
      // Signal 0 delivers nothing and only tests whether the process exists; EPERM means it does,
      // under another user. Numbers of 0 or less must not reach kill, which would take them for
      // process groups.
      continue;
    }
    std::error_code rm;
    // symlink_status does not follow links, so a link or folder with a matching name stays. A
    // failed removal lands in rm and does not stop the scan.
    if (fs::is_regular_file(fs::symlink_status(it->path(), rm))) fs::remove(it->path(), rm);
  }
}

std::optional<std::string> scores_folder_unwritable() {
  const auto target = scores_target();
  if (!target) return std::nullopt;
  fs::path dir = target->parent_path();
  if (dir.empty()) dir = ".";
  // The folder is tested, not the file, because replacing creates and renames entries in it, which
  // needs write and search permission there.
  if (::access(dir.c_str(), W_OK | X_OK) == 0) return std::nullopt;
  return std::string(std::strerror(errno));
}

ScoresWrite replace_scores(const std::vector<uint8_t>& bytes) {
  DiskLock lock;
  const ScoresWrite locked = lock_for_write(lock);
  if (locked != ScoresWrite::kWritten) return locked;
  return replace_locked(bytes);
}

bool write_scores_file(const std::vector<uint8_t>& bytes) {
  return replace_scores(bytes) == ScoresWrite::kWritten;
}

ScoresWrite update_scores(const std::function<bool(std::span<uint8_t>)>& change) {
  DiskLock lock;
  const ScoresWrite locked = lock_for_write(lock);
  if (locked != ScoresWrite::kWritten) return locked;
  FileRead now = machine().dos.read_prefix(kScoresName, kScoresSize);
  // Checked under the lock, before the padding below could make a short file look complete.
  if (!now.ok() || now.bytes.size() < static_cast<size_t>(kScoresReadSize)) {
    return ScoresWrite::kMissing;
  }
  // Gives the callback the full length store_player_record needs; a file of 190 bytes gains eight
  // zeros.
  now.bytes.resize(kScoresSize, 0);
  // The callback edits the buffer in place; when it returns false, those edits are dropped with
  // the buffer.
  if (!change(now.bytes)) return ScoresWrite::kUnchanged;
  return replace_locked(now.bytes);
}

// Unlike update_scores, a missing or short file does not stop this write.
bool rewrite_scores(const ScoresFields& fields, std::span<const uint8_t> at_start) {
  DiskLock lock;
  if (lock_for_write(lock) != ScoresWrite::kWritten) return false;
  // The menu's bytes as they are on disk now, not as they were at start: a change another
  // program made meanwhile survives.
  const FileRead now = machine().dos.read_prefix(kScoresName, kScoresSize);
  // A failed read passes an empty span, so every byte outside the two fields falls back to
  // at_start, or to 0.
  const auto bytes =
      compose_scores(now.ok() ? std::span<const uint8_t>(now.bytes) : std::span<const uint8_t>(),
                     fields, at_start);
  return replace_locked(std::vector<uint8_t>(bytes.begin(), bytes.end())) == ScoresWrite::kWritten;
}

std::string scores_problem(const ScoresRead& read, int drive) {
  switch (read.status) {
    case ScoresStatus::kOk:
      return {};
    case ScoresStatus::kMissing:
      return "The player's file SCORES is not on drive " + drive_name(drive) +
             ". Start a new player from the menu first.";
    case ScoresStatus::kUnreadable:
      return "The player's file SCORES on drive " + drive_name(drive) + " " +
             describe(read.problem, read.host_error) +
             ". It is left as it is: put it right (or move it away and start a new player from "
             "the menu), then come back to the table.";
    case ScoresStatus::kShort:
      return "The player's file SCORES on drive " + drive_name(drive) + " is damaged: it holds " +
             std::to_string(read.length) + " bytes, at least " + std::to_string(kScoresReadSize) +
             " are needed.";
  }
  // Reached only with a status outside the enum.
  return {};
}

std::array<uint8_t, kScoresSize> new_player_scores(const std::string& name) {
  // The zeros matter: store_player_record does not touch bytes 34..179.
  std::array<uint8_t, kScoresSize> bytes{};
  PlayerRecord r;
  r.marked = true;
  r.last_game = 0;
  r.last_video = 1;
  r.name = name;
  r.starting_bankroll = kNewPlayerBankroll;
  r.best_bankroll = kNewPlayerBankroll;
  r.sessions = 0;
  r.fields = {1, kNewPlayerBankroll};
  store_player_record(bytes, r);
  return bytes;
}

std::optional<PlayerRecord> parse_player_record(std::span<const uint8_t> bytes) {
  auto fields = parse_scores(bytes);
  if (!fields) return std::nullopt;
  PlayerRecord r;
  r.fields = *fields;
  // The length comes first because the end mark is read up to byte 197. A file of 186 to 197 bytes
  // therefore yields its two fields but stays unmarked.
  r.marked = bytes.size() >= static_cast<size_t>(kScoresSize) &&
             std::memcmp(bytes.data(), kRecordMark, sizeof kRecordMark) == 0 &&
             std::memcmp(bytes.data() + kScoresTailAt, kEndMark, sizeof kEndMark) == 0;
  if (!r.marked) return r;
  r.last_game = bytes[kLastGameAt];
  r.last_video = bytes[kLastVideoAt];
  for (int k = 0; k < kPlayerNameSize; ++k) {
    const uint8_t c = bytes[kPlayerNameAt + k];
    // A shorter name ends at its first zero; one of 16 characters has none and ends with the loop.
    if (c == 0) break;
    // Bytes outside printable ASCII become '?', one for each byte.
    r.name.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
  }
  r.starting_bankroll = static_cast<int32_t>(get32(bytes, kStartingAt));
  r.best_bankroll = static_cast<int32_t>(get32(bytes, kBestAt));
  r.sessions = get16(bytes, kSessionsAt);
  return r;
}

// Needs all 198 bytes, unchecked. Bytes 34..179 keep what the buffer held, so an update carries
// them through.
void store_player_record(std::span<uint8_t> bytes, const PlayerRecord& r) {
  std::copy(std::begin(kRecordMark), std::end(kRecordMark), bytes.begin());
  bytes[kVersionAt] = kRecordVersion;
  bytes[kLastGameAt] = static_cast<uint8_t>(r.last_game);
  bytes[kLastVideoAt] = static_cast<uint8_t>(r.last_video);
  bytes[7] = 0;
  for (int k = 0; k < kPlayerNameSize; ++k) {
    // "ANN" is followed by 13 zeros, which wipe a longer old name; characters past the sixteenth
    // are dropped.
    const char c = k < static_cast<int>(r.name.size()) ? r.name[k] : 0;
    bytes[kPlayerNameAt + k] = static_cast<uint8_t>(c);
  }
  put32(bytes, kStartingAt, static_cast<uint32_t>(r.starting_bankroll));
  put32(bytes, kBestAt, static_cast<uint32_t>(r.best_bankroll));
  put16(bytes, kSessionsAt, r.sessions);
  store_scores_fields(bytes, r.fields);
  std::copy(std::begin(kEndMark), std::end(kEndMark), bytes.begin() + kScoresTailAt);
}

}  // namespace baize
