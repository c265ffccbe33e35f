// SPDX-License-Identifier: MIT
// The player's file: read_scores, parse_player_record and store_player_record on any bytes,
// then rewrite_scores; every result is checked against the byte layout (level int16 at 180,
// bankroll int32 at 182, little-endian; the menu's marks "BZPL" at 0 and "BAIZE SCORES" at
// 186; the record fields of docs/player-disk.md).
//
// Input: mode, then the file's bytes.
//   mode bit 0     SCORES is missing
//   mode bits 1-7  how the fields written back differ from those read
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "startup/scores.h"

namespace {

using baize::fuzz::Bench;
using baize::fuzz::le16;
using baize::fuzz::le32;

// The bankroll's four bytes at 182 end here (182 + 4). A file needs at least this many bytes to
// give a record, even without the menu's closing mark.
constexpr size_t kFieldsEnd = 186;
// The closing mark is 12 letters starting at 186, so a complete file has 186 + 12 = 198 bytes.
constexpr size_t kRecordSize = 198;

// The size test comes first so that neither comparison can read past the end of a short vector.
bool has_marks(const std::vector<uint8_t>& b) {
  return b.size() >= kRecordSize && std::memcmp(b.data(), "BZPL", 4) == 0 &&
         std::memcmp(b.data() + 186, "BAIZE SCORES", 12) == 0;
}

// Parses the bytes in memory, without the disk. A file of 186 to 197 bytes must still give the
// level and the bankroll, but unmarked, so the menu's fields are compared only for a marked
// record.
void check_record(const std::vector<uint8_t>& file) {
  const auto record = baize::parse_player_record(file);
  FUZZ_EXPECT(record.has_value() == (file.size() >= kFieldsEnd), "a record from %zu bytes",
              file.size());
  if (!record) return;
  FUZZ_EXPECT(record->fields.table_level == static_cast<int16_t>(le16(file, 180)) &&
                  record->fields.bankroll == static_cast<int32_t>(le32(file, 182)),
              "the record's fields are not the bytes at 180 and 182");
  FUZZ_EXPECT(record->marked == has_marks(file), "marked %d", record->marked);
  // A marked record has just been matched with has_marks, so the file holds at least 198 bytes
  // from here on. The fixed offsets and the 198-byte copy below depend on that.
  if (!record->marked) return;

  std::string name;
  // The name takes up to 16 bytes, 8 to 23, and ends at the first zero or when the field is full.
  // A byte outside 0x20..0x7E becomes '?': 41 07 42 00 reads as "A?B".
  for (size_t k = 8; k < 24 && file[k] != 0; ++k) {
    name.push_back(file[k] >= 0x20 && file[k] < 0x7F ? static_cast<char>(file[k]) : '?');
  }
  FUZZ_EXPECT(record->name == name, "the name '%s' is not '%s'", record->name.c_str(),
              name.c_str());
  FUZZ_EXPECT(record->last_game == file[5] && record->last_video == file[6],
              "last game %d, last video %d", record->last_game, record->last_video);
  FUZZ_EXPECT(record->starting_bankroll == static_cast<int32_t>(le32(file, 24)) &&
                  record->best_bankroll == static_cast<int32_t>(le32(file, 28)) &&
                  record->sessions == le16(file, 32),
              "the bankrolls or the session count are not the bytes at 24, 28 and 32");

  // Storing the record over its own bytes keeps what it does not name and reads back the same.
  std::vector<uint8_t> stored(file.begin(), file.begin() + kRecordSize);
  // The buffer starts as a copy of the file's first 198 bytes, so a byte that storing leaves alone
  // can be compared directly with the file.
  baize::store_player_record(stored, *record);
  // These bytes lie between the session count, which ends at 33, and the level at 180.
  for (size_t k = 34; k < 180; ++k) {
    FUZZ_EXPECT(stored[k] == file[k], "storing the record changed reserved byte %zu", k);
  }
  // Storing sets these two bytes whatever the file held there, so they are checked against
  // constants and not against the old bytes.
  FUZZ_EXPECT(stored[4] == 1 && stored[7] == 0, "version %d, byte 7 %d", stored[4], stored[7]);
  const auto again = baize::parse_player_record(stored);
  // A name with replaced bytes survives the round trip too, because '?' is itself a printable
  // character and is read back unchanged.
  FUZZ_EXPECT(
      again && again->marked && again->name == record->name &&
          again->last_game == record->last_game && again->last_video == record->last_video &&
          again->starting_bankroll == record->starting_bankroll &&
          again->best_bankroll == record->best_bankroll && again->sessions == record->sessions &&
          again->fields.table_level == record->fields.table_level &&
          again->fields.bankroll == record->fields.bankroll,
      "a stored record does not read back the same");
}

}  // namespace

// The order matters: the file is put in place, read and checked, and only then rewritten, because
// the rewrite is expected to keep bytes it finds on disk.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bench& bench = Bench::get();
  baize::fuzz::Input in(data, size);
  const uint8_t mode = in.u8();
  const std::vector<uint8_t> file = in.rest();
  const bool missing = mode & 1;
  if (missing) {
    // The previous input's rewrite leaves a SCORES file behind, so the missing case has to remove
    // it explicitly.
    bench.remove(baize::kScoresName);
  } else {
    bench.write(baize::kScoresName, file);
  }

  const baize::ScoresRead read = baize::read_scores();
  const std::string problem = baize::scores_problem(read, 3);
  if (missing) {
    FUZZ_EXPECT(read.status == baize::ScoresStatus::kMissing, "a missing file read as %d",
                static_cast<int>(read.status));
  } else if (file.size() < kFieldsEnd) {
    // The limit is 186 and not 198: 185 bytes are short with length 185, while 186 bytes read as
    // kOk although the closing mark is absent.
    FUZZ_EXPECT(read.status == baize::ScoresStatus::kShort && read.length == file.size(),
                "%zu bytes read as status %d, length %zu", file.size(),
                static_cast<int>(read.status), read.length);
  } else {
    FUZZ_EXPECT(read.status == baize::ScoresStatus::kOk, "%zu bytes read as status %d", file.size(),
                static_cast<int>(read.status));
    FUZZ_EXPECT(read.fields.table_level == static_cast<int16_t>(le16(file, 180)) &&
                    read.fields.bankroll == static_cast<int32_t>(le32(file, 182)),
                "read level %d bankroll %d", read.fields.table_level, read.fields.bankroll);
  }
  FUZZ_EXPECT(problem.empty() == (read.status == baize::ScoresStatus::kOk),
              "the problem sentence '%s' for status %d", problem.c_str(),
              static_cast<int>(read.status));
  // An empty sentence belongs to a good read, so only a failure has to name the file and the
  // drive.
  FUZZ_EXPECT(problem.empty() || (problem.find("SCORES") != std::string::npos &&
                                  problem.find("C:") != std::string::npos),
              "'%s' does not name the file and the drive", problem.c_str());
  if (!missing) check_record(file);

  // Writing back: 198 bytes, the menu's bytes as they were on disk (0 where the file held
  // none), the two fields in between.
  baize::ScoresFields fields = read.fields;
  // The shift gives 0 to 127. The sum is made in int and then cut to 16 bits, so a level of 32767
  // plus 1 becomes -32768. The checks below compare with these changed fields, so they hold after
  // a missing or short read too.
  fields.table_level = static_cast<int16_t>(fields.table_level + (mode >> 1));
  // The multiplication repeats the mode in all four bytes, so mode 3 flips the bits of 0x03030303.
  // Working unsigned keeps signed overflow out of it, and mode 0 leaves the bankroll as it was.
  fields.bankroll =
      static_cast<int32_t>(static_cast<uint32_t>(fields.bankroll) ^ (uint32_t{mode} * 0x01010101u));
  FUZZ_EXPECT(baize::rewrite_scores(fields), "SCORES could not be rewritten");
  const std::vector<uint8_t> after = bench.read(baize::kScoresName);
  FUZZ_EXPECT(after.size() == kRecordSize, "the rewritten file holds %zu bytes", after.size());
  for (size_t k = 0; k < kRecordSize; ++k) {
    if (k >= 180 && k < kFieldsEnd) continue;
    // From a 100-byte file, bytes 0 to 99 must be kept and 100 to 197 must be 0. Whatever a longer
    // file held from byte 198 on is dropped.
    const uint8_t want = !missing && k < file.size() ? file[k] : 0;
    FUZZ_EXPECT(after[k] == want, "rewritten byte %zu is %02X, not %02X", k, after[k], want);
  }
  FUZZ_EXPECT(static_cast<int16_t>(le16(after, 180)) == fields.table_level &&
                  static_cast<int32_t>(le32(after, 182)) == fields.bankroll,
              "the rewritten fields are not %d and %d", fields.table_level, fields.bankroll);
  // The raw bytes were checked above; this second read checks that the reader accepts what the
  // writer made.
  const baize::ScoresRead back = baize::read_scores();
  FUZZ_EXPECT(back.status == baize::ScoresStatus::kOk &&
                  back.fields.table_level == fields.table_level &&
                  back.fields.bankroll == fields.bankroll,
              "the rewritten file does not read back");
  return 0;
}
