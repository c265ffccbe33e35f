// SPDX-License-Identifier: MIT
// The player's career: one line per session at the table in the disk's HISTORY file, written by
// the menu after the table, and the figures its career page shows. The history is the menu's
// own: a history that is missing or damaged never stops play, and the table never reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/dos.h"

namespace baize {

inline constexpr const char* kHistoryName = "HISTORY";
// The session at the table the menu has begun and not yet written to HISTORY (see
// open_table_session).
inline constexpr const char* kOpenSessionName = "HISTORY.OPEN";

// The file is kept below kHistoryBound: the append that would pass it first folds the older
// sessions into one `career` line carrying their figures and keeps the latest kHistoryKeep
// bytes of lines as they are. The page reads the last kHistoryReadLimit bytes.
inline constexpr size_t kHistoryBound = size_t{4} << 20;
inline constexpr size_t kHistoryKeep = size_t{1} << 20;
inline constexpr size_t kHistoryReadLimit = size_t{8} << 20;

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

struct CareerFigures {
  int32_t sessions = 0;
  int64_t turns = 0;
  int32_t best_bankroll = 0;  // the highest bankroll at the start or end of a session
  int32_t biggest_win = 0;    // the largest net win of one turn
  int64_t net_roulette = 0;   // what the sessions of each game won (lost, when negative)
  int64_t net_craps = 0;

  bool operator==(const CareerFigures&) const = default;
};
CareerFigures career_figures(const std::vector<Session>& sessions);
// The figures of `earlier` sessions and of `later` ones together.
CareerFigures combine_figures(const CareerFigures& earlier, const CareerFigures& later);

// "career sessions=N turns=T best=B biggest_win=W net_roulette=R net_craps=C damaged=D": the
// line that stands for sessions (and damaged lines) folded out of the file. It starts the
// career again, as a new player's mark does, from the figures it carries.
std::string career_line(const CareerFigures& f, int32_t damaged);

struct History {
  std::vector<Session> sessions;  // after the last mark, oldest first
  CareerFigures carried;          // the sessions a `career` line stands for, before these
  int damaged = 0;                // lines that could not be read, skipped
  // Why HISTORY could not be read: kNone when it was, kMissing when there is none yet.
  FileProblem problem = FileProblem::kNone;
  std::string host_error;
};
History parse_history(std::string_view text);
// The figures the career page shows: the carried ones and the sessions'.
CareerFigures history_figures(const History& h);

// The current drive's HISTORY, its last kHistoryReadLimit bytes (a pipe or device of the name
// is never waited on); no sessions, and the problem said, when it cannot be read.
History read_history();

struct HistoryWrite {
  FileProblem problem = FileProblem::kNone;  // why it could not be written
  std::string host_error;
  bool ok() const { return problem == FileProblem::kNone; }
};
// Appends the session's line to the current drive's HISTORY (made when missing; a last line
// without its line end is ended first; folded first when it would pass kHistoryBound).
HistoryWrite append_history(const Session& s);
// Appends the new player's mark.
HistoryWrite append_new_player_mark();

// What the menu says of a HISTORY it could not read (the career page) or write (the menu's
// status line), in a line of the screen; empty when there is nothing to say.
std::string history_read_problem(const History& h);
std::string history_write_problem(const HistoryWrite& w);

// --- A session at the table that a kill may cut off ------------------------------------------
// The table writes SCORES when the player leaves and the menu then appends the session's line;
// a kill in between would lose the line. So before the table the menu notes the session it
// begins in HISTORY.OPEN (the game, SCORES and HISTORY as they are), and removes the note once
// the line is written or no line is due. At its next start, reconcile_history() gives the
// session its line when SCORES is the table's write since the note and HISTORY is as it was:
// never twice, and never for a SCORES the table did not write.

// Notes the session about to begin at the table, playing `game`. False when it cannot be noted.
bool open_table_session(int16_t game);
// Removes the note.
void close_table_session();
// Appends the line of a session a kill cut off (turns and best_win not known: 0, with
// `recovered=1`) and removes the note; the session, when a line was written. A fold's file left
// by a kill is removed too.
std::optional<Session> reconcile_history();

}  // namespace baize
