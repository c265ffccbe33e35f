// SPDX-License-Identifier: MIT
#include "menu/player_file.h"

#include <filesystem>

#include "machine/machine.h"
#include "menu/player_disk.h"
#include "startup/disk_lock.h"

namespace baize {

namespace fs = std::filesystem;

// `present` is set only after both the read and the parse succeed; otherwise the caller gets a
// Player as first made. write_level, count_visit and keep_best_bankroll call this after their
// update, whatever its result, so that `p` shows what the file now holds.
Player read_player() {
  Player p;
  auto bytes = machine().dos.read_file(kScoresName, kScoresSize);
  if (!bytes) return p;
  auto record = parse_player_record(*bytes);
  if (!record) return p;
  p.present = true;
  p.bytes = *bytes;
  p.bytes.resize(kScoresSize, 0);
  p.record = *record;
  return p;
}

namespace {

// Where keep_best_bankroll reads and writes the best bankroll: bytes 28 to 31, low byte first.
constexpr int kBestAt = 28;

// Each byte is made unsigned before its shift, since a last byte of 0x80 or more shifted by 24
// would not fit an int. The bytes 2C 01 00 00 give 300.
int32_t get32(std::span<const uint8_t> b, size_t at) {
  return static_cast<int32_t>(
      static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
      (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24));
}

}  // namespace

ScoresWrite write_level(Player& p, int16_t level) {
  // The change is made to the bytes update_scores hands over, not to `p.bytes`, which may be older
  // than the file.
  const ScoresWrite result = update_scores([level](std::span<uint8_t> bytes) {
    auto fields = parse_scores(bytes);
    fields->table_level = level;
    store_scores_fields(bytes, *fields);  // the bankroll as the file holds it
    return true;
  });
  p = read_player();
  return result;
}

// `result` may be null when the caller needs only yes or no.
bool write_new_player(const std::string& name, ScoresWrite* result) {
  const auto bytes = new_player_scores(name);
  const ScoresWrite r = replace_scores(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  if (result) *result = r;
  return r == ScoresWrite::kWritten;
}

// Meant for a write that failed: the default branch would describe kWritten as a failure too.
std::string scores_write_problem(ScoresWrite result) {
  switch (result) {
    case ScoresWrite::kInUse:
      return "A table is open on this disk";
    case ScoresWrite::kNoLock:
      return "The disk cannot be locked";
    case ScoresWrite::kMissing:
      return "SCORES is missing or damaged";
    default:
      return "SCORES could not be written";
  }
}

ScoresWrite count_visit(Player& p, int16_t game, int16_t video) {
  const ScoresWrite result = update_scores([game, video](std::span<uint8_t> bytes) {
    auto record = parse_player_record(bytes);
    if (!record->marked) return false;  // someone else's file: left as it is
    record->last_game = game;
    record->last_video = video;
    record->sessions = static_cast<uint16_t>(record->sessions + 1);
    store_player_record(bytes, *record);  // every other field as the file holds it
    return true;
  });
  p = read_player();
  return result;
}

ScoresWrite keep_best_bankroll(Player& p) {
  const ScoresWrite result = update_scores([](std::span<uint8_t> bytes) {
    const auto record = parse_player_record(bytes);
    // Only a strictly higher bankroll is stored: with 500 as the best, 500 changes nothing and 750
    // stores EE 02 00 00.
    if (!record->marked || record->fields.bankroll <= get32(bytes, kBestAt)) return false;
    const auto best = static_cast<uint32_t>(record->fields.bankroll);
    for (int k = 0; k < 4; ++k) bytes[kBestAt + k] = static_cast<uint8_t>((best >> (8 * k)) & 0xFF);
    return true;
  });
  p = read_player();
  return result;
}

std::string visit_result(int32_t before, int32_t after) {
  // Going from 500 to 1750 gives "Back with $1,750 (won $1,250)"; with no change the brackets are
  // left out.
  const int64_t change = int64_t{after} - before;
  std::string text = "Back with " + money(after);
  if (change != 0) {
    text += change > 0 ? " (won " : " (lost ";
    text += money(static_cast<int32_t>(change > 0 ? change : -change)) + ")";
  }
  return text;
}

std::string money(int32_t amount) {
  const bool negative = amount < 0;
  // The amount is widened before its sign is turned, because the lowest int32_t has no positive
  // counterpart in 32 bits.
  const std::string digits = std::to_string(negative ? -static_cast<int64_t>(amount) : amount);
  std::string out = negative ? "-$" : "$";
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: "1234567" has 6 left at i = 1
    // and 3 at i = 4, giving 1,234,567. `i > 0` keeps "100" from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::optional<std::string> missing_data_file() {
  // The chip marks' file is not in this list, so a disk without it is not reported.
  for (const char* f : kDataFiles) {
    if (!machine().dos.exists(f)) return f;
  }
  return std::nullopt;
}

void ensure_title_exe(const std::string& menu_program) {
  Dos& dos = machine().dos;
  // A TITLE.EXE already there is left alone, launcher or not, whereas prepare_player_disk rewrites
  // a launcher.
  if (dos.exists("TITLE.EXE")) return;
  const std::string script = title_exe_launcher(menu_program);
  if (!dos.replace_file("TITLE.EXE", std::vector<uint8_t>(script.begin(), script.end()))) return;
  if (auto path = dos.resolve("TITLE.EXE")) {
    std::error_code ec;
    fs::permissions(*path, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add, ec);
  }
}

}  // namespace baize
