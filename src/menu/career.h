// The player's career: one line per session at the table in the disk's HISTORY file, written by
// the menu after the table, and the figures its career page shows. The history is the menu's
// own: a history that is missing or damaged never stops play, and the table never reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace baize {

inline constexpr const char* kHistoryName = "HISTORY";

// One session at the table.
struct Session {
  int16_t game = 0;  // GAME_ROULETTE or GAME_CRAPS
  int16_t table_level = 0;
  int32_t start_bankroll = 0;
  int32_t end_bankroll = 0;
  int32_t turns = 0;
  int32_t best_turn_win = 0;  // the largest net win of one turn, 0 when none won

  bool operator==(const Session&) const = default;
};

// "session game=roulette level=1 start=1000 end=1250 turns=12 best_win=300"
std::string history_line(const Session& s);
// A line of the history; nothing when it is damaged (see docs/player-disk.md).
std::optional<Session> parse_history_line(std::string_view line);

// A new player's mark: the career shown starts again after the last one.
inline constexpr const char* kNewPlayerLine = "new_player";

struct History {
  std::vector<Session> sessions;
  int damaged = 0;  // lines that could not be read, skipped
};
History parse_history(std::string_view text);

// The current drive's HISTORY; empty when there is none or it cannot be read.
History read_history();
// Appends the session's line to the current drive's HISTORY (made when missing; a last line
// without its line end is ended first). False when it could not be written.
bool append_history(const Session& s);
// Appends the new player's mark.
bool append_new_player_mark();

struct CareerFigures {
  int32_t sessions = 0;
  int64_t turns = 0;
  int32_t best_bankroll = 0;  // the highest bankroll at the start or end of a session
  int32_t biggest_win = 0;    // the largest net win of one turn
  int64_t net_roulette = 0;   // what the sessions of each game won (lost, when negative)
  int64_t net_craps = 0;
};
CareerFigures career_figures(const std::vector<Session>& sessions);

}  // namespace baize
