// SPDX-License-Identifier: MIT
// The table program's entry and exit: the command line, the video mode, the pointer, every
// picture buffer and every read of the data files, the player's file, the seed, the table drawn
// and captured, the table loop; then text mode, the menu's disk and the player's file rewritten.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "machine/dos.h"
#include "presentation/graphics.h"
#include "table/table_state.h"

namespace baize {

// Exit statuses of the table program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitScoresNotWritten = 1;  // SCORES could not be replaced at exit
inline constexpr int kExitScoresUnusable = 3;    // SCORES missing or short at start
inline constexpr int kExitDataFileUnusable = 4;  // a data file missing, short or damaged
inline constexpr int kExitDiskInUse = 5;         // another table is open on the same disk

// The entry of the table program: `args` are the positional arguments (the DOS command line).
// The first character of the first selects roulette ("r"/"R") or craps, of the third CGA
// ("c"/"C") or EGA. Returns the exit status (the kExit values above).
//
// baize-table calls it under run_program; the title menu calls it on its own machine to run
// the table in the same process, and may call it again: every run starts from the game's
// program-start state (reset_game_state) whatever the run before left, so two runs in one
// process play as two separate programs would. What a run changes of the machine it leaves for
// its caller to set again: the video mode (text mode at the end), the mouse driver (reset),
// the keyboard's Num Lock (off) and quit unwinding (off); a quit request stays pending.
int table_main(const std::vector<std::string>& args);

// What the last table_main played, for the program that ran it (the title menu keeps a
// history of sessions): nothing is written anywhere for it.
struct TableSession {
  bool played = false;  // the table was on the screen and SCORES written at the leave
  GameKind game = GAME_ROULETTE;
  int16_t table_level = 0;
  int32_t start_bankroll = 0;  // as the table read it from SCORES
  int32_t end_bankroll = 0;    // as it wrote it back
  int32_t turns = 0;           // turns settled
  int32_t best_turn_win = 0;   // the largest net win of one turn; 0 when no turn won

  bool operator==(const TableSession&) const = default;
};
const TableSession& last_table_session();

// Puts every value the game layers keep between calls (the table record, the pointer, the
// picture buffers, the start-up's own: the game state, startup/game_state.h) back to its
// program-start state, by one assignment of a fresh record.
void reset_game_state();

// --- Save now -------------------------------------------------------------------------------
// A running table can save the player's file without leaving: the web host asks for it when
// its page is hidden or closed, so that a closed tab loses nothing.
enum class SaveNowResult {
  kSaved,          // SCORES written; the table plays on
  kAfterTheTurn,   // a turn's result is drawn: the save follows as soon as it is settled
  kNothingToSave,  // no table is running, or SCORES was not read yet, or the table is leaving
  kNotWritten,     // SCORES could not be written (or the menu's disk is not in its drive)
};

// Writes SCORES with the table level and the bankroll as they stand, as leaving the table does
// (the menu's bytes as they are on disk, the two fields), and play goes on. The bankroll as it
// stands is the player's money: stakes on the layout are never taken from it. While a turn's
// result is drawn and not yet settled the save waits for the settlement (what is left of the
// turn's waits is cut short) and is then made at the next machine call. A save never prompts:
// SCORES is written on the drive the leave writes it on (B: again for a start from B:), and
// only when the menu's disk is there (TITLE.EXE on it). Writes an event
// {"event":"save","bankroll":B,"status":S} when it writes (S 0) or fails (S 1, as kExit...).
//
// Call it from the program, or from a host within a pump (it makes no machine call that
// pumps); a host may instead call Machine::request_save(), which the running table answers
// with save_now at the next machine call.
SaveNowResult save_now();

struct CommandLine {
  GameKind game_kind;
  VideoKind video_kind;
};
CommandLine parse_command_line(const std::vector<std::string>& args);

// Puts the game of `game_kind` at the table: table.game_kind and its description, table.game.
void choose_table_game(GameKind game_kind);

// The seed: the low 16 bits of the time of day in milliseconds.
uint16_t seed_from_time_of_day(const DosTime& t);

// The disk prompts. Each shows its line at row 12, column 1, waits for one key and tests
// again, until the file can be found on the current drive; a quit request ends the wait.
// Disk two (roulette, before the table picture is read): from B: drive A: is made current
// first. Disk one (at exit, in text mode): from B: drive B: is made current again first.
void prompt_for_disk_two();
void prompt_for_disk_one();

// --- Picture buffers beside those of TableState --------------------------------------------
// EGA: the 16 RGBColor entries in front of the table picture: table.pictures.palette_header.
extern BufferView& palette_header;

// Where DICEPART's pictures lie once loaded into dice_pictures: entries 0..9 the die pictures,
// 10..19 their masks. The start-up puts the table of the video kind into
// table.pictures.dice_offsets.
inline constexpr int kDicePictures = 10;
inline constexpr std::array<int16_t, 20> kDiceOffsetsEga = {
    0,    136,  392,  576,  948,  1180, 1584, 1716, 2056, 2188,
    2544, 2680, 2936, 3120, 3492, 3724, 4128, 4260, 4600, 4732};
inline constexpr std::array<int16_t, 20> kDiceOffsetsCga = {
    0,    59,   189,  283,  471,  589,  793,  861,  1012, 1080,
    1238, 1297, 1427, 1521, 1709, 1827, 2031, 2099, 2250, 2318};

// Data file layout facts the start-up reads by.
inline constexpr int32_t kWheelEgaAt = 4890;
inline constexpr uint16_t kWheelEgaBudget = 17924;
inline constexpr uint16_t kWheelCgaBudget = 8964;
inline constexpr int32_t kWheelFrameBytes = 3892;  // one 144 x 54 EGA frame
inline constexpr uint16_t kCgaWheelFramesBudget = 24120;
inline constexpr int32_t kDiceEgaAt = 2088;
inline constexpr int32_t kDiceEgaBytes = 5088;
inline constexpr int32_t kDiceCgaBytes = 2088;
// The CGA masks that do not fit the first 2,088 bytes follow the EGA part in the file.
inline constexpr int32_t kDiceCgaTailAt = kDiceEgaAt + kDiceEgaBytes;
inline constexpr int32_t kDiceCgaTailBytes = 2476 - kDiceCgaBytes;

}  // namespace baize
