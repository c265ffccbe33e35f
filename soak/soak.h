// SPDX-License-Identifier: MIT
// Random play of the table program, headless, with the money rules checked after every run.
//
// A plan is one run: the game, the video kind, mouse or keyboard only, the table level and
// bankroll written to the player's file, the time of day (and so the seed), and a script of
// legal player input drawn from a seeded generator. Running a plan plays the script through
// the real table program in a directory of its own; checking it reads the event log and the
// rewritten SCORES and names every rule the run broke.
//
// Two kinds of plan (both ask, now and then, for a spin or roll again with no move in between,
// a respin):
// - tracked: roulette with a bankroll no run can exhaust, chips put only on known chip places
//   and stacks moved only between them, the table cleared by taking every stack back after a
//   turn. The generator then knows the exact stakes on the table at every spin it asks for,
//   and so whether the spin must be played and with what table total.
// - free: both games, any bankroll (none, a few dollars, near the largest the table holds),
//   drops anywhere on the layout, in the rack and off it, repeats of the last chip in bursts,
//   stacks dragged from where chips went. Besides the rules that hold whatever lies on the
//   table, a respin is checked against the turn before it: in roulette it is played with that
//   turn's total less what it collected, in craps with no more than that and no less than that
//   less what the turn paid (a won bet taken off pays at least its stake; a tie on 12 takes
//   a stake off unpaid, so after a 12, or a win held back at the bankroll ceiling, only the
//   upper bound holds).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace baize::soak {

// The largest bankroll the table holds.
inline constexpr int64_t kBankrollCeiling = 999'999'999;

// A spin or roll the script asks for, in order. A tracked plan knows the stakes each one is
// asked with (`total`); a respin follows the previous request with no move in between, so
// its stakes are those the previous turn left (or the previous request's, if it was refused).
struct Request {
  bool respin = false;
  int64_t total = 0;
  int line = 0;    // the script line that asks for it (1-based)
  size_t end = 0;  // the script lines up to the end of its answer (the box closed, if any)
};

struct Plan {
  uint64_t seed = 0;
  bool roulette = true;
  bool ega = true;
  bool keyboard = false;
  bool tracked = false;
  int16_t level = 1;
  int32_t bankroll = 1000;
  std::string time_of_day = "12:00:00.00";
  std::vector<std::string> script;
  std::vector<Request> requests;

  std::string describe() const;  // one line: game, video, input, level, bankroll, kind
};

// The plan of run `seed`, with about `requests` spins or rolls asked for.
Plan make_plan(uint64_t seed, int requests = 10);

// The 198-byte player's file a run starts with: a byte pattern the table must carry through,
// then the level and the bankroll.
std::vector<uint8_t> player_file(int16_t level, int32_t bankroll);

// What a run left behind.
struct Record {
  int status = 0;                   // the exit status, -1 when killed or ended by a signal
  bool timed_out = false;           // killed after the time limit
  std::string output;               // standard output and error of the program
  std::vector<std::string> events;  // the lines of the event log
  std::vector<uint8_t> scores_before, scores_after;
  // For a free plan: the turns played once the script up to each request's end has run (the
  // same run cut short there), -1 where not measured. They tell which requests were played.
  std::vector<int> turns_after;
};

struct Verdict {
  int turns = 0;  // turn events in the log
  std::vector<std::string> failures;
};

// Every rule the run broke, each named with the event or script line where it shows.
Verdict check_run(const Plan& plan, const Record& record);

struct Setup {
  std::filesystem::path program;  // baize-table
  std::filesystem::path dataset;  // the directory of the nine data files
  std::filesystem::path work;     // runs go to work/run-SEED
  double timeout_s = 60;
  bool keep_all = false;  // keep the directories of passing runs too
};

struct Outcome {
  Verdict verdict;
  std::filesystem::path dir;  // kept when the run failed (or keep_all)
  std::string replay;         // the command that plays the run again
};

// Writes the plan's files, runs the table program on them and checks the run.
Outcome run_plan(const Plan& plan, const Setup& setup);

// The table's limits for a level: the nearest of levels 1..3.
void table_limits_for(int16_t level, int64_t& minimum, int64_t& maximum);

}  // namespace baize::soak
