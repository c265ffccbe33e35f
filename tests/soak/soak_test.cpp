// SPDX-License-Identifier: MIT
// The random-play soak: the checks on logs written by hand (each breaks one rule), and the
// fixed runs that ./test plays through the table program.

#include "soak/soak.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace baize::soak {
namespace {

namespace fs = std::filesystem;

// The runs ./test plays: seeds 1 to kRuns.
constexpr int kRuns = 80;

// The failures, one a line; only those that hold `containing`, when given.
std::string joined(const Verdict& v, const char* containing = "") {
  std::string all;
  for (const std::string& f : v.failures) {
    // An empty `containing` is found at position 0 of any string, so the default argument lets
    // each failure through. The newline after each one keeps neighbouring messages from running
    // together when a test prints them.
    if (f.find(containing) != std::string::npos) all += f + "\n";
  }
  return all;
}

// No failure when `piece` is empty, else one that holds it.
void expect_failure(const std::string& all, const char* piece) {
  if (std::string(piece).empty()) {
    EXPECT_TRUE(all.empty()) << all;
  } else {
    // Only the presence of the piece is asked for. A log that breaks one rule may break others on
    // the way, and those further failures don't fail the test. The whole text is printed on a
    // mismatch, so the real wording can be compared.
    EXPECT_NE(all.find(piece), std::string::npos) << all;
  }
}

// One hand-written run. `level` and `bankroll` feed both the plan and the player's file before the
// run, so the two agree from the start; `saved` goes only into the file after it. A case about
// SCORES alone therefore changes `saved` and leaves the events consistent.
struct LogCase {
  const char* name;
  int16_t level;
  int32_t bankroll;
  std::vector<std::string> events;
  int32_t saved;        // the bankroll in SCORES after the run
  const char* failure;  // a piece of the failure expected, "" for none
};

// Builds the record of a run that never took place. Both player files get the same level, so they
// differ in the bankroll at most. Fields not set here, such as the exit status and the time-out
// flag, keep their defaults, and the clean case needs those to count as a normal ending.
Record record_of(const LogCase& c) {
  Record r;
  r.events = c.events;
  r.scores_before = player_file(c.level, c.bankroll);
  r.scores_after = player_file(c.level, c.saved);
  return r;
}

// The event says table_level 1 even where a case plays at level 2 or 7. Those cases expect the
// limits of their own `level`, so the limits must not be taken from this line.
const std::string kStart1000 =
    R"({"event":"start","game":"roulette","video":"ega","bankroll":1000,"table_level":1,"seed":1})";

TEST(SoakChecks, EachBrokenRuleIsNamed) {
  const std::vector<LogCase> cases = {
      {"a clean run",
       1,
       1000,
       {kStart1000, R"({"event":"turn","result":17,"table_total":30})",
        R"({"event":"bankroll_change","amount":-5,"bankroll":995})",
        R"({"event":"bankroll_change","amount":875,"bankroll":1870})",
        R"({"event":"exit","bankroll":1870,"status":0})"},
       1870,
       ""},
      {"a running bankroll that skips",
       1,
       1000,
       {kStart1000, R"({"event":"turn","result":17,"table_total":30})",
        R"({"event":"bankroll_change","amount":-5,"bankroll":990})",
        R"({"event":"exit","bankroll":990,"status":0})"},
       990,
       "bankroll 990 after 1000 and a change of -5"},
      {"a win that wraps",
       3,
       2147483000,
       {R"({"event":"start","bankroll":2147483000})",
        R"({"event":"turn","result":5,"table_total":100})",
        R"({"event":"bankroll_change","amount":3500,"bankroll":-2147480796})",
        R"({"event":"exit","bankroll":-2147480796,"status":0})"},
       -2147480796,
       "(wrapped)"},
      {"a win past the ceiling",
       3,
       999999900,
       {R"({"event":"start","bankroll":999999900})",
        R"({"event":"turn","result":5,"table_total":100})",
        R"({"event":"bankroll_change","amount":200,"bankroll":1000000100})",
        R"({"event":"exit","bankroll":1000000100,"status":0})"},
       1000000100,
       "above 999999999"},
      {"more on the table than the bankroll",
       1,
       20,
       {R"({"event":"start","bankroll":20})", R"({"event":"turn","result":5,"table_total":30})",
        R"({"event":"bankroll_change","amount":30,"bankroll":50})",
        R"({"event":"exit","bankroll":50,"status":0})"},
       50,
       "30 on the table and a bankroll of 20"},
      {"a bankroll below zero",
       1,
       20,
       {R"({"event":"start","bankroll":20})", R"({"event":"turn","result":5,"table_total":20})",
        R"({"event":"bankroll_change","amount":-20,"bankroll":0})",
        R"({"event":"turn","result":5,"table_total":5})",
        R"({"event":"bankroll_change","amount":-5,"bankroll":-5})",
        R"({"event":"exit","bankroll":-5,"status":0})"},
       -5,
       "event line 5: the bankroll goes below zero: -5"},
      {"a turn below the minimum",
       2,
       1000,
       {kStart1000, R"({"event":"turn","result":5,"table_total":14})",
        R"({"event":"exit","bankroll":1000,"status":0})"},
       1000,
       "outside the limits 15 to 250"},
      {"a turn above the maximum of a level beyond 3",
       7,
       1000,
       {kStart1000, R"({"event":"turn","result":5,"table_total":501})",
        R"({"event":"exit","bankroll":1000,"status":0})"},
       1000,
       "outside the limits 25 to 500"},
      {"more collected than the table held",
       1,
       1000,
       {kStart1000, R"({"event":"turn","result":0,"table_total":25})",
        R"({"event":"bankroll_change","amount":-25,"bankroll":975})",
        R"({"event":"bankroll_change","amount":-5,"bankroll":970})",
        R"({"event":"exit","bankroll":970,"status":0})"},
       970,
       "30 collected from a table holding 25"},
      {"a turn without its total",
       1,
       1000,
       {kStart1000, R"({"event":"turn","result":3})",
        R"({"event":"exit","bankroll":1000,"status":0})"},
       1000,
       "without table_total"},
      {"no exit event",
       1,
       1000,
       {kStart1000, R"({"event":"turn","result":3,"table_total":5})"},
       1000,
       "0 exit events"},
      {"two start events",
       1,
       1000,
       {kStart1000, kStart1000, R"({"event":"exit","bankroll":1000,"status":0})"},
       1000,
       "2 start events"},
      {"an exit bankroll that is not the last one",
       1,
       1000,
       {kStart1000, R"({"event":"turn","result":3,"table_total":5})",
        R"({"event":"bankroll_change","amount":5,"bankroll":1005})",
        R"({"event":"exit","bankroll":1000,"status":0})"},
       1000,
       "not the last bankroll 1005"},
      {"SCORES that is not the exit bankroll",
       1,
       1000,
       {kStart1000, R"({"event":"turn","result":3,"table_total":5})",
        R"({"event":"bankroll_change","amount":5,"bankroll":1005})",
        R"({"event":"exit","bankroll":1005,"status":0})"},
       1000,
       "SCORES holds a bankroll of 1000, the exit event 1005"},
      {"a start bankroll that is not the player's",
       1,
       1000,
       {R"({"event":"start","bankroll":100})", R"({"event":"exit","bankroll":100,"status":0})"},
       100,
       "the player's file holds 1000"},
      {"an exit with an error",
       1,
       1000,
       {kStart1000, R"({"event":"exit","bankroll":1000,"status":1,"error":"disk full"})"},
       1000,
       "carries an error"},
  };
  for (const LogCase& c : cases) {
    // Puts the case's name into the message of a failed expectation, since the cases share the
    // same lines of code.
    SCOPED_TRACE(c.name);
    Plan plan;
    plan.level = c.level;
    plan.bankroll = c.bankroll;
    expect_failure(joined(check_run(plan, record_of(c))), c.failure);
  }
}

// These checks compare the whole list of failures, unlike `expect_failure`. Each one therefore
// also proves that the damage is reported once and sets off no other rule.
TEST(SoakChecks, ThePlayersFileKeepsItsOtherBytesAndItsSize) {
  LogCase c{"", 1, 1000, {kStart1000, R"({"event":"exit","bankroll":1000,"status":0})"}, 1000, ""};
  Plan plan;
  Record r = record_of(c);
  // Flipping a bit changes the byte whatever it held. The byte lies outside the bankroll, so the
  // report has to name its position and not a wrong bankroll.
  r.scores_after[7] ^= 1;
  EXPECT_EQ(check_run(plan, r).failures, std::vector<std::string>{"SCORES byte 7 changed"});
  // A fresh record, so that the flipped byte doesn't show up in the next check as well.
  r = record_of(c);
  // Cuts 12 bytes off the end of the 198. The expected list holds the size alone, with no failure
  // for the missing bytes one by one.
  r.scores_after.resize(186);
  EXPECT_EQ(check_run(plan, r).failures,
            std::vector<std::string>{"SCORES holds 186 bytes after the run, not 198"});
  r = record_of(c);
  r.status = 2;
  r.timed_out = true;
  // Two lines of output, of which only the first may reach the message: the expected text ends
  // before "more". The order of the two failures counts too, the time limit ahead of the exit
  // status.
  r.output = "script.txt:9: idle: the program did not come to rest\nmore";
  EXPECT_EQ(check_run(plan, r).failures,
            (std::vector<std::string>{
                "no rest: the run was killed after the time limit",
                "exit status 2: script.txt:9: idle: the program did not come to rest"}));
}

// Tracked stakes: a request within the limits is played with its stakes; one outside them is
// not played; a respin is played with what the turn before left on the table.
TEST(SoakChecks, TrackedStakesAreTheTableTotalOfEachTurn) {
  // One exit line serves all the cases because the changes in each add up to zero. A new case must
  // bring the bankroll back to 1000 too, or the exit event and the unchanged SCORES would add
  // failures of their own.
  const std::string exit = R"({"event":"exit","bankroll":1000,"status":0})";
  struct Case {
    const char* name;
    // In each request the first value marks a respin, the second is the stakes put on the table
    // and the third is the script line that failures quote. A respin gives 0 stakes, as its total
    // comes from the turn before.
    std::vector<Request> requests;
    std::vector<std::string> turns;  // the turn and change lines between start and exit
    const char* failure;
  };
  // In the first case five requests make three turns. The 30 is played; the 3 is outside the
  // limits, and the respin after it would have only those 3 on the table, so neither is played.
  // The 40 is played and loses 10, which leaves 30 for the last respin; the 10 won doesn't add to
  // the table. In the last case 101 is over the level 1 maximum of 100, so no turn was due.
  const std::vector<Case> cases = {
      {"played as asked",
       {{false, 30, 5}, {false, 3, 9}, {true, 0, 12}, {false, 40, 20}, {true, 0, 30}},
       {R"({"event":"turn","result":1,"table_total":30})",
        R"({"event":"bankroll_change","amount":-10,"bankroll":990})",
        R"({"event":"bankroll_change","amount":10,"bankroll":1000})",
        R"({"event":"turn","result":1,"table_total":40})",
        R"({"event":"bankroll_change","amount":-10,"bankroll":990})",
        R"({"event":"bankroll_change","amount":10,"bankroll":1000})",
        R"({"event":"turn","result":1,"table_total":30})"},
       ""},
      {"a total that is not the stakes",
       {{false, 30, 5}},
       {R"({"event":"turn","result":1,"table_total":35})"},
       "played with a table total of 35; the stakes on the table make 30"},
      {"a respin after a loss played with the old total",
       {{false, 30, 5}, {true, 0, 8}},
       {R"({"event":"turn","result":1,"table_total":30})",
        R"({"event":"bankroll_change","amount":-5,"bankroll":995})",
        R"({"event":"bankroll_change","amount":5,"bankroll":1000})",
        R"({"event":"turn","result":1,"table_total":30})"},
       "the stakes on the table make 25"},
      {"a request within the limits not played",
       {{false, 30, 5}, {false, 50, 9}},
       {R"({"event":"turn","result":1,"table_total":30})"},
       "the request at script line 9 was not played, with 50 on the table"},
      {"a request outside the limits played",
       {{false, 101, 5}},
       {R"({"event":"turn","result":1,"table_total":101})"},
       "1 turns played, 0 asked for within the limits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Plan plan;
    // Turns on the comparison of requests with turns, which is what this test is about.
    plan.tracked = true;
    plan.requests = c.requests;
    Record r;
    r.events.push_back(kStart1000);
    r.events.insert(r.events.end(), c.turns.begin(), c.turns.end());
    r.events.push_back(exit);
    r.scores_before = player_file(1, 1000);
    r.scores_after = r.scores_before;
    expect_failure(joined(check_run(plan, r)), c.failure);
  }
}

// Free play: a respin, the request right after another with no move between, against the turn
// before it. Roulette keeps the winning stakes and takes the losing ones; craps may also take
// off won bets (each paid at least its stake) and, on a 12, tied ones unpaid.
TEST(SoakChecks, ARespinIsPlayedWithWhatTheTurnBeforeLeft) {
  struct Case {
    const char* name;
    bool roulette;
    std::vector<std::string> turns;  // between start and exit
    // A running count, not turns per request: {1, 2} means both requests were played, {1, 1} that
    // the respin was not, {0, 1} that the first was refused and the respin played. A -1 marks a
    // count that was not measured, and then the respin has nothing to be held against.
    std::vector<int> turns_after;    // turns played by the end of each request
    const char* failure;
  };
  const std::string turn30 = R"({"event":"turn","result":7,"table_total":30})";
  const std::string lose5 = R"({"event":"bankroll_change","amount":-5,"bankroll":995})";
  const std::string win10 = R"({"event":"bankroll_change","amount":10,"bankroll":1005})";
  auto turn = [](int total, int result) {
    return R"({"event":"turn","result":)" + std::to_string(result) + R"(,"table_total":)" +
           std::to_string(total) + "}";
  };
  // A craps result carries both dice in one number, the first times 256 plus the second: 6 and 6
  // make 1542, 3 and 4 make 772. The pair matters here because only a total of 12 allows stakes to
  // go unpaid.
  const int roll_6_6 = 6 * 256 + 6, roll_3_4 = 3 * 256 + 4;
  // All start from 30 on the table. Losing 5 leaves 25, the only total roulette accepts. In craps
  // a win of 10 can have taken off bets worth up to 10, so 15 to 25 is accepted and 14 is not.
  // Losing 27 leaves 3, too little to play, so no second turn is right. At the ceiling the change
  // is 0 although a bet was won, so the amount paid can't bound what was taken off, and 5 is
  // accepted.
  const std::vector<Case> cases = {
      {"roulette: the total less the losses", true, {turn30, lose5, turn(25, 3)}, {1, 2}, ""},
      {"roulette: a winning stake gone",
       true,
       {turn30, lose5, win10, turn(15, 3)},
       {1, 2},
       "table total of 15; the turn before left 25 on the table"},
      {"roulette: a losing stake kept",
       true,
       {turn30, lose5, turn(30, 3)},
       {1, 2},
       "table total of 30; the turn before left 25"},
      {"roulette: not played within the limits",
       true,
       {turn30, lose5},
       {1, 1},
       "was not played; the turn before left 25 on the table"},
      {"roulette: not played below the minimum",
       true,
       {turn30, R"({"event":"bankroll_change","amount":-27,"bankroll":973})"},
       {1, 1},
       ""},
      {"played though refused just before",
       true,
       {turn30},
       {0, 1},
       "was played; the same stakes were refused just before"},
      {"a respin after a request not measured", true, {turn30, turn(99, 1)}, {-1, 2}, ""},
      {"craps: a won bet taken off",
       false,
       {turn(30, roll_3_4), lose5, win10, turn(15, roll_3_4)},
       {1, 2},
       ""},
      {"craps: more taken off than paid",
       false,
       {turn(30, roll_3_4), lose5, win10, turn(14, roll_3_4)},
       {1, 2},
       "table total of 14; the turn before left 15 to 25 on the table"},
      {"craps: more than the turn left",
       false,
       {turn(30, roll_3_4), lose5, turn(26, roll_3_4)},
       {1, 2},
       "table total of 26; the turn before left 25 on the table"},
      {"craps: a tie on 12 takes stakes off unpaid",
       false,
       {turn(30, roll_6_6), lose5, turn(5, roll_3_4)},
       {1, 2},
       ""},
      {"craps: a win held at the ceiling",
       false,
       {turn(30, roll_3_4), R"({"event":"bankroll_change","amount":0,"bankroll":999999999})",
        turn(5, roll_3_4)},
       {1, 2},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Plan plan;
    plan.roulette = c.roulette;
    // A first request and a respin right behind it. The stakes are 0 because free play doesn't
    // track them; the totals come from the turn events.
    plan.requests = {{false, 0, 5, 0}, {true, 0, 9, 0}};
    Record r;
    // The case's name decides the starting bankroll: one that contains "ceiling" starts at
    // 999999999, so that its change of 0 leaves the running bankroll in order. Renaming that case
    // changes what it tests.
    const bool held = std::string(c.name).find("ceiling") != std::string::npos;
    plan.bankroll = held ? 999999999 : 1000;
    r.events.push_back(held ? std::string(R"({"event":"start","bankroll":999999999})")
                            : kStart1000);
    r.events.insert(r.events.end(), c.turns.begin(), c.turns.end());
    r.turns_after = c.turns_after;
    r.scores_before = player_file(1, plan.bankroll);
    // SCORES is left as it was even where the log wins or loses. The failures this causes are
    // dropped by the "respin" filter below, so a respin message must keep that word to be seen
    // here.
    r.scores_after = r.scores_before;
    // Only the respin rules are looked at: these logs have no exit event.
    expect_failure(joined(check_run(plan, r), "respin"), c.failure);
  }
}

// The runs of ./test between them play both games in both video kinds with the mouse and
// with the keyboard only, tracked and free, at every level.
TEST(SoakPlans, TheFixedRunsCoverEveryKindOfPlay) {
  std::set<std::tuple<bool, bool, bool>> kinds;
  // Levels are told apart by their maximum stake, because the levels from 3 up share the same
  // limits. The three values expected below stand for levels 1, 2 and 3 or more.
  std::set<int> levels;
  int tracked = 0, free_craps = 0, small = 0, huge = 0;
  for (int seed = 1; seed <= kRuns; ++seed) {
    const Plan p = make_plan(static_cast<uint64_t>(seed));
    kinds.insert({p.roulette, p.ega, p.keyboard});
    int64_t lo = 0, hi = 0;
    table_limits_for(p.level, lo, hi);
    levels.insert(static_cast<int>(hi));
    tracked += p.tracked;
    free_craps += !p.roulette;
    small += p.bankroll < 200;
    // Close enough to the ceiling that a gain of 1000 would go past it, so some runs can meet the
    // rule for the largest bankroll.
    huge += p.bankroll > kBankrollCeiling - 1000;
  }
  // Two games, two video kinds and two ways of input: 2 x 2 x 2 = 8. Lowering `kRuns` or changing
  // how a plan is drawn from its seed can leave a combination out and fail here.
  EXPECT_EQ(kinds.size(), 8u);
  EXPECT_EQ(levels, (std::set<int>{100, 250, 500}));
  EXPECT_GT(tracked, 0);
  EXPECT_GT(free_craps, 0);
  EXPECT_GT(small, 0);
  EXPECT_GT(huge, 0);
  // The same seed always gives the same script.
  EXPECT_EQ(make_plan(7).script, make_plan(7).script);
}

// Carries nothing but the seed; each seed becomes a test of its own, so one failing run doesn't
// hide the others.
class SoakRun : public testing::TestWithParam<int> {};

// Plays one plan through the built table program and asks for an empty verdict. The program and
// its data set must already be in the build directory.
TEST_P(SoakRun, KeepsEveryRule) {
  const Plan plan = make_plan(static_cast<uint64_t>(GetParam()));
  soak::Setup setup;
  setup.program = fs::path(BAIZE_BINARY_DIR) / "bin" / "baize-table";
  setup.dataset = fs::path(BAIZE_BINARY_DIR) / "dataset";
  // The process number keeps test processes running side by side out of each other's files. Seeds
  // run within one process share this directory.
  setup.work = fs::temp_directory_path() / ("baize-soak-test-" + std::to_string(::getpid()));
  const Outcome o = run_plan(plan, setup);
  std::string all;
  for (const std::string& f : o.verdict.failures) all += "  " + f + "\n";
  // The message gives the seed, the plan, the kept directory and the replay command, enough to
  // repeat the run without the test.
  EXPECT_TRUE(o.verdict.failures.empty())
      << "run " << plan.seed << ": " << plan.describe() << "\n"
      << all << "kept in " << o.dir.string() << "\nreplay: " << o.replay;
  // A run that plays nothing proves nothing: most runs play several turns.
  RecordProperty("turns", o.verdict.turns);
  // With an error code given, `remove` reports a failure there and doesn't throw. It deletes a
  // directory only when that is empty, so one that still holds another seed's kept run stays.
  std::error_code ignored;
  if (o.dir.empty()) fs::remove(setup.work, ignored);  // only when no other run kept a directory
}

// The end of `Range` is not included, hence the + 1 to reach seed 80. The test names count from 0,
// so the test ending in /6 plays seed 7.
INSTANTIATE_TEST_SUITE_P(Seeds, SoakRun, testing::Range(1, kRuns + 1));

}  // namespace
}  // namespace baize::soak
