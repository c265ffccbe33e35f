// SPDX-License-Identifier: MIT
// The spoken table's sentences (hosts/common/speech_text.h) from the event log's lines and
// notes: literal lines in, literal sentences out.
#include "hosts/common/speech_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace baize {
namespace {

// Feeds event log lines to a SpeechText and compares the sentences that come back, text and
// urgency, with a literal list. Each case gets its own SpeechText, so what one line leaves behind
// for a later one, such as the spot of a bet, stays within that case. Two plain tests follow: one
// checks grouped by itself, the other attaches a SpokenTable to an EventLog and checks that
// sentences reach the sink only between add_sink and the table's destruction.
struct SpeechCase {
  const char* what;
  // The order matters: a bet line says nothing itself but gives its spot to the next
  // bankroll_change. A change with no new bet before it names no spot, as in "Won 1,000,000."
  std::vector<std::string> lines;  // heard in this order
  // One flat list for the whole case, not one entry per line. The six menu lines give four
  // sentences, because focus on Play is spoken once and stays known even after the status text
  // between.
  std::vector<Sentence> said;      // everything said, in order
};

constexpr Urgency kPolite = Urgency::kPolite;
// Among these cases only the box sentences expect this urgency.
constexpr Urgency kAssertive = Urgency::kAssertive;

class SpeechTextCases : public ::testing::TestWithParam<SpeechCase> {};

TEST_P(SpeechTextCases, SaysWhatTheLinesTell) {
  const SpeechCase& c = GetParam();
  // One object hears the whole case. A new one for each line would forget the bet before its
  // settlement and would say "Play." again at each repeat.
  SpeechText text;
  std::vector<Sentence> said;
  for (const std::string& line : c.lines) {
    // A line may yield no sentence at all: turn, bet and exit events, text that is not JSON and
    // the empty line add nothing here.
    for (const Sentence& s : text.hear(line)) said.push_back(s);
  }
  // A fatal check, because the loop below indexes both lists with the same k and would read past
  // the end of the shorter one.
  ASSERT_EQ(said.size(), c.said.size()) << c.what;
  for (size_t k = 0; k < said.size(); ++k) {
    EXPECT_EQ(said[k].text, c.said[k].text) << c.what;
    EXPECT_EQ(said[k].urgency, c.said[k].urgency) << c.what << ": " << said[k].text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SpeechTextCases,
    ::testing::Values(
        SpeechCase{"the table opens",
                   {R"({"event":"start","game":"roulette","video":"ega","bankroll":12500,)"
                    R"("table_level":2,"seed":7})"},
                   {{"Roulette, level 2. Bankroll 12,500.", kPolite}}},
        SpeechCase{"a spin and its colour; the zeros have none",
                   {R"({"event":"spin","number":"17","colour":"black"})",
                    R"({"event":"spin","number":"00","colour":""})"},
                   {{"17 black.", kPolite}, {"00.", kPolite}}},
        SpeechCase{"a roll and the point",
                   {R"({"event":"roll","first":3,"second":4})", R"({"event":"point","point":0})",
                    R"({"event":"roll","first":6,"second":6})", R"({"event":"point","point":6})"},
                   {{"Seven, 3 and 4.", kPolite},
                    {"The point is off.", kPolite},
                    {"Twelve, 6 and 6.", kPolite},
                    {"The point is 6.", kPolite}}},
        SpeechCase{
            "each settlement names its bet once; the turn event says nothing",
            {R"({"event":"turn","result":19,"table_total":30})", R"({"event":"bet","spot":"red"})",
             R"({"event":"bankroll_change","amount":-5,"bankroll":995})",
             R"({"event":"bet","spot":"17"})",
             R"({"event":"bankroll_change","amount":875,"bankroll":1870})",
             R"({"event":"bankroll_change","amount":1000000,"bankroll":-1234567})",
             R"({"event":"bet","spot":"don't pass"})",
             R"({"event":"bankroll_change","amount":0,"bankroll":1870})"},
            {{"Lost 5 on red. Bankroll 995.", kPolite},
             {"Won 875 on 17. Bankroll 1,870.", kPolite},
             {"Won 1,000,000. Bankroll -1,234,567.", kPolite},
             {"A tie on don't pass. Bankroll 1,870.", kPolite}}},
        SpeechCase{"a box: its lines up to the first empty one, then its buttons, at once",
                   {R"({"event":"box","lines":"Minimum bet is 5|Your total bet is 0||gone|",)"
                    R"("buttons":"Bet More"})",
                    R"({"event":"box","lines":"Leave craps?|Are You Sure?","buttons":"Yes|No"})"},
                   {{"Minimum bet is 5. Your total bet is 0. Button Bet More.", kAssertive},
                    {"Leave craps? Are You Sure? Buttons Yes, No.", kAssertive}}},
        SpeechCase{"the pointer's spot with its stake, or a thing without one",
                   {R"({"event":"pointer","spot":"split 17 and 20","stake":5})",
                    R"({"event":"pointer","spot":"dozen 1 to 12","stake":0})",
                    R"({"event":"pointer","spot":"25 chip"})"},
                   {{"split 17 and 20, your stake 5", kPolite},
                    {"dozen 1 to 12, no stake", kPolite},
                    {"25 chip", kPolite}}},
        SpeechCase{"a chip put down, a stack taken back, one dropped off the layout",
                   {R"({"event":"placed","spot":"17","stake":30,"total":1035})",
                    R"({"event":"placed","spot":"red","stake":0,"total":5})",
                    R"({"event":"placed","total":0})"},
                   {{"17, your stake 30. Bet 1,035.", kPolite},
                    {"red, no stake. Bet 5.", kPolite},
                    {"Bet 0.", kPolite}}},
        SpeechCase{"the menu's focus when it moves, its status and the career figures",
                   {R"({"event":"menu_focus","button":"Play"})",
                    R"({"event":"menu_focus","button":"Play"})",
                    R"({"event":"say","text":"SCORES is damaged: start a new player"})",
                    R"({"event":"menu_focus","button":"Play"})",
                    R"({"event":"menu_focus","button":"New player"})",
                    R"({"event":"figure","label":"Best bankroll","value":"$1,250"})"},
                   {{"Play.", kPolite},
                    {"SCORES is damaged: start a new player.", kPolite},
                    {"New player.", kPolite},
                    {"Best bankroll $1,250.", kPolite}}},
        SpeechCase{"escapes in a text, and lines that are no event",
                   {R"({"event":"say","text":"A \"quoted\" \\ name\u0021"})", "not json", "",
                    R"({"event":"exit","bankroll":5,"status":0})"},
                   {{"A \"quoted\" \\ name!", kPolite}}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Grouped, PutsACommaBetweenEachThreeDigits) {
  // The values sit on both sides of a new group: 999 has no comma, 1000 has one, 1234567 has two.
  // Six-digit values catch a comma put before a full leading group, and -999999 catches one put
  // straight after the sign.
  const std::pair<int64_t, const char*> cases[] = {{0, "0"},
                                                   {999, "999"},
                                                   {1000, "1,000"},
                                                   {1035, "1,035"},
                                                   {-20, "-20"},
                                                   {-1000, "-1,000"},
                                                   {123456, "123,456"},
                                                   {1234567, "1,234,567"},
                                                   {100000, "100,000"},
                                                   {-999999, "-999,999"},
                                                   {2147483647, "2,147,483,647"}};
  for (const auto& [n, want] : cases) EXPECT_EQ(grouped(n), want) << n;
}

// The log is given no file here, so active() turns true through the spoken table alone and must
// turn false again when the table goes.
TEST(SpokenTable, HearsTheLogWhileItHasASinkAndLetsGoAtItsEnd) {
  EventLog log;
  EXPECT_FALSE(log.active());
  // Declared outside the block because the sink keeps its address, and because it is read after
  // the table has been destroyed.
  std::vector<std::string> said;
  {
    SpokenTable table(log);
    // This line must be dropped, not saved up for a later sink: "5 red." is missing from the
    // expected list.
    log.note(EventLine("spin").text("number", "5").text("colour", "red"));  // no sink yet
    // The lambda captures nothing. It reaches the vector through the user pointer given as the
    // second argument.
    table.add_sink(
        [](void* user, const Sentence& s) {
          // The cast must name the exact type of said, since the void pointer no longer carries
          // it.
          static_cast<std::vector<std::string>*>(user)->push_back(s.text);
        },
        &said);
    EXPECT_TRUE(log.active());
    // Lines sent with write and with note must both be heard. No bet came before this change, so
    // the sentence names no spot.
    log.write(EventLine("bankroll_change").number("amount", 35).number("bankroll", 1035));
    log.note(EventLine("spin").text("number", "0").text("colour", ""));
  }
  EXPECT_FALSE(log.active());
  // With the table destroyed, this call must reach neither it nor the sink.
  log.note(EventLine("spin").text("number", "9").text("colour", "red"));
  // Four lines were sent and two are spoken: the first came before the sink, the last after the
  // table's end.
  EXPECT_EQ(said, (std::vector<std::string>{"Won 35. Bankroll 1,035.", "0."}));
}

}  // namespace
}  // namespace baize
