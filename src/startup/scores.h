// SPDX-License-Identifier: MIT
// The player's file SCORES: 198 bytes on the disk that holds the menu. The table program owns
// two fields, the table level (int16 at 180) and the bankroll (int32 at 182), both
// little-endian; every other byte belongs to the menu and is carried through as it is on disk
// when the player leaves the table.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "machine/dos.h"

namespace baize {

inline constexpr const char* kScoresName = "SCORES";
inline constexpr int kScoresSize = 198;
inline constexpr int kScoresLevelAt = 180;
inline constexpr int kScoresBankrollAt = 182;
inline constexpr int kScoresTailAt = 186;              // bytes 186..197 are the menu's again
inline constexpr int kScoresReadSize = kScoresTailAt;  // what a read at start needs

struct ScoresFields {
  int16_t table_level = 0;
  int32_t bankroll = 0;
};

// The two fields of a file's bytes; nothing when the bytes end before offset 186.
std::optional<ScoresFields> parse_scores(std::span<const uint8_t> bytes);

// The 198 bytes written when the player leaves: bytes 0..179 and 186..197 taken from `on_disk`
// as far as it holds them, else from `at_start` (the bytes read when the table started) as far
// as that holds them, else 0; then the two fields.
std::array<uint8_t, kScoresSize> compose_scores(std::span<const uint8_t> on_disk,
                                                const ScoresFields& fields,
                                                std::span<const uint8_t> at_start = {});

enum class ScoresStatus { kOk, kMissing, kShort, kUnreadable };

struct ScoresRead {
  ScoresStatus status = ScoresStatus::kMissing;
  ScoresFields fields;
  size_t length = 0;           // bytes read when the file was found (at most 198)
  std::vector<uint8_t> bytes;  // those bytes
  FileProblem problem = FileProblem::kMissing;
  std::string host_error;
};

// Reads the two fields from SCORES on the current drive. Only the 198 bytes of the format are
// read, however long the file is.
ScoresRead read_scores();

// What a write of SCORES came to.
enum class ScoresWrite {
  kWritten,    // the file was replaced
  kUnchanged,  // the change found nothing to change: nothing written
  kInUse,      // a program in another process holds the disk's lock: nothing written
  kNoLock,     // no lock can be taken on this disk: nothing written
  kMissing,    // (an update) SCORES is missing or shorter than 186 bytes: nothing written
  kFailed,     // the file could not be replaced; the old one is untouched
};

// Every write of SCORES takes the disk's lock first (see disk_lock.h) and writes nothing
// without it; two writers never run unlocked on one disk. Once the lock is held, temporaries a
// killed writer left beside SCORES are cleared. The file is replaced as a whole: a temporary of
// this writer's own in the same directory is written, flushed and renamed over the old one, so
// a crash leaves either the old or the new file; a symbolic link is written through to its file.

// Replaces SCORES on the current drive with `bytes`.
ScoresWrite replace_scores(const std::vector<uint8_t>& bytes);
// The same; true when written.
bool write_scores_file(const std::vector<uint8_t>& bytes);

// Changes SCORES on the current drive as it is now: under the lock the file's 198 bytes are
// read (what it does not hold is 0), `change` changes what its writer owns and says whether
// anything changed, and the file is replaced. A SCORES missing or shorter than 186 bytes is
// left alone (kMissing).
ScoresWrite update_scores(const std::function<bool(std::span<uint8_t>)>& change);

// Rewrites SCORES on the current drive with the two fields, taking the menu's bytes from the
// file as it is now, under the lock; what it cannot give (it cannot be read, or is short)
// comes from `at_start`. False when it could not be replaced; the old file is then untouched.
bool rewrite_scores(const ScoresFields& fields, std::span<const uint8_t> at_start = {});

// Removes the temporaries that writers killed before their rename left beside the file SCORES
// leads to (Dos::replacement_writer names them), except one whose writer still runs on this
// computer. Call it only while holding the disk's lock: every writer of SCORES holds it while
// it writes, so no temporary of a writer at work can be among them.
void clear_stale_scores_temporaries();

// Why SCORES on the current drive could not be written now, before anything is played: the
// folder that holds the file it leads to may not be written (a read-only disk, no permission),
// in the host's words; nothing when it may.
std::optional<std::string> scores_folder_unwritable();

// A sentence for the player that says what is wrong with SCORES on `drive` (1 = A:).
std::string scores_problem(const ScoresRead& read, int drive);

// --- The menu's record -----------------------------------------------------------------------
// The bytes the table carries through are defined by the menu (docs/player-disk.md):
//   0..3     "BZPL", the mark of a file the menu wrote
//   4        record version, 1
//   5        last game chosen: 2 roulette, 3 craps (0 none yet)
//   6        last video chosen: 1 EGA, 0 CGA
//   7        reserved, 0
//   8..23    the player's name, ASCII, padded with 0 (no terminator when 16 long)
//   24..27   int32 starting bankroll of this player (1,000)
//   28..31   int32 highest bankroll seen by the menu after a session
//   32..33   uint16 sessions started from the menu
//   34..179  reserved, 0
//   186..197 "BAIZE SCORES", the end mark
inline constexpr int kPlayerNameAt = 8;
inline constexpr int kPlayerNameSize = 16;
inline constexpr int32_t kNewPlayerBankroll = 1000;

struct PlayerRecord {
  bool marked = false;  // both marks present: a file the menu wrote
  int16_t last_game = 0;
  int16_t last_video = 1;
  std::string name;
  int32_t starting_bankroll = 0;
  int32_t best_bankroll = 0;
  uint16_t sessions = 0;
  ScoresFields fields;
};

// A new player's 198 bytes: level 1, bankroll 1,000.
std::array<uint8_t, kScoresSize> new_player_scores(const std::string& name);
// The record in a file's bytes; nothing when they are shorter than 186 bytes. A file without
// the marks gives an unmarked record with the two fields only.
std::optional<PlayerRecord> parse_player_record(std::span<const uint8_t> bytes);
// Writes every field of `record`, the marks and the table's two fields into `bytes` (198 long).
void store_player_record(std::span<uint8_t> bytes, const PlayerRecord& record);
// Writes only the table's two fields into `bytes` (at least 186 long).
void store_scores_fields(std::span<uint8_t> bytes, const ScoresFields& fields);

}  // namespace baize
