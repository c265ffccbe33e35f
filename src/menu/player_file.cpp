/*
 * Loads SCORES into a Player, whose parsed record the menu changes and whose raw bytes take that
 * record back before they are written. count_visit belongs before a visit to the table and
 * keep_best_bankroll after it, on a Player read again, because the table writes SCORES meanwhile.
 * The rest makes text for the menu and checks or completes the disk's files.
 */
#include "menu/player_file.h"

#include <filesystem>

#include "machine/machine.h"
#include "menu/player_disk.h"
#include "startup/disk_lock.h"

namespace baize {

namespace fs = std::filesystem;

Player read_player() {
  Player p;
  auto bytes = machine().dos.read_file(kScoresName, kScoresSize);
  if (!bytes) return p;
  auto record = parse_player_record(*bytes);
  if (!record) return p;
  p.present = true;
  p.bytes = *bytes;
  // A shorter file is padded with zeros, so the stores in write_player work on a buffer of full
  // size.
  p.bytes.resize(kScoresSize, 0);
  p.record = *record;
  return p;
}

bool write_player(Player& p) {
  if (p.record.marked) {
    store_player_record(p.bytes, p.record);
  } else {
    store_scores_fields(p.bytes, p.record.fields);  // someone else's file: only our two fields
  }
  return write_scores_file(p.bytes);
}

bool write_new_player(const std::string& name) {
  const auto bytes = new_player_scores(name);
  return write_scores_file(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

std::string scores_write_problem() {
  DiskLock probe;
  if (acquire_scores_lock(probe) == DiskLockResult::kInUse) return "A table is open on this disk";
  return "SCORES could not be written";
}

void count_visit(Player& p, int16_t game, int16_t video) {
  if (!p.record.marked) return;
  p.record.last_game = game;
  p.record.last_video = video;
  // Wraps from 65535 to 0.
  p.record.sessions = static_cast<uint16_t>(p.record.sessions + 1);
  write_player(p);
}

void keep_best_bankroll(Player& p) {
  if (p.record.marked && p.record.fields.bankroll > p.record.best_bankroll) {
    p.record.best_bankroll = p.record.fields.bankroll;
    write_player(p);
    // Read again so `p` shows what the disk holds, even if the write failed.
    p = read_player();
  }
}

std::string visit_result(int32_t before, int32_t after) {
  // In 64 bits, since the difference of two int32_t values can overflow 32.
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
  // Widened before the sign is turned, as -2147483648 has no positive int32_t.
  const std::string digits = std::to_string(negative ? -static_cast<int64_t>(amount) : amount);
  std::string out = negative ? "-$" : "$";
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes where the count of digits left is a multiple of three: 1234567 gets one at i =
    // 1 (6 left) and i = 4 (3 left). `i > 0` keeps 100 from starting with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::optional<std::string> missing_data_file() {
  for (const char* f : kDataFiles) {
    if (!machine().dos.exists(f)) return f;
  }
  return std::nullopt;
}

void ensure_title_exe(const std::string& menu_program) {
  Dos& dos = machine().dos;
  if (dos.exists("TITLE.EXE")) return;
  const std::string script = title_exe_launcher(menu_program);
  if (!dos.replace_file("TITLE.EXE", std::vector<uint8_t>(script.begin(), script.end()))) return;
  // The execute bits are added to the mode the new file already has.
  if (auto path = dos.resolve("TITLE.EXE")) {
    std::error_code ec;
    fs::permissions(*path, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add, ec);
  }
}

}  // namespace baize
