// SPDX-License-Identifier: MIT
// Event lines: the object's shape and the escaping of strings.
#include "machine/events.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace baize {
namespace {

// Builds event lines as JSON objects, compares their exact text, then writes some to a log file
// and reads the bytes back. A line starts from its event name, and chained calls add members to it
// in order; the log puts one newline after each line. Since a line break inside a string is
// escaped, one event can never spread over two lines of the log.
TEST(EventLine, MembersFollowTheEventNameInTheOrderAdded) {
  EXPECT_EQ(EventLine("turn").str(), R"({"event":"turn"})");
  EXPECT_EQ(EventLine("bankroll_change").number("amount", -35).number("bankroll", 999965).str(),
            R"({"event":"bankroll_change","amount":-35,"bankroll":999965})");
  EXPECT_EQ(EventLine("exit").number("status", 0).text("error", "disk full").str(),
            R"({"event":"exit","status":0,"error":"disk full"})");
}

TEST(EventLine, StringsAreEscapedAsJsonWants) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"plain text, spaces ~ and all", R"("plain text, spaces ~ and all")"},
      {"Jo \"Ace\" Smith", R"("Jo \"Ace\" Smith")"},
      {"C:\\GAMES", R"("C:\\GAMES")"},
      {"\\\"", R"("\\\"")"},
      {"line\nbreak", R"("line\u000abreak")"},
      {"tab\there", R"("tab\u0009here")"},
      {std::string("nul\0in", 6), R"("nul\u0000in")"},
      {"\x01\x1f", R"("\u0001\u001f")"},
      {"\x7f", "\"\x7f\""},                // DEL is no control character to JSON
      {"caf\xc3\xa9", "\"caf\xc3\xa9\""},  // UTF-8 passes as it is
  };
  for (const auto& c : cases) {
    EXPECT_EQ(json_string(c.in), c.out) << c.in;
    EXPECT_EQ(EventLine("e").text("name", c.in).str(), R"({"event":"e","name":)" + c.out + "}")
        << c.in;
  }
  // The event name and the member names are escaped in the same way as values.
  EXPECT_EQ(EventLine("say \"hi\"").text("k\n", "v").str(),
            R"({"event":"say \"hi\"","k\u000a":"v"})");
}

TEST(EventLog, WritesOneLinePerEvent) {
  // The process number in the name keeps test runs at the same time out of each other's file.
  const auto path = std::filesystem::temp_directory_path() /
                    ("baize_events_test_" + std::to_string(::getpid()) + ".jsonl");
  {
    EventLog log;
    log.write(EventLine("before_open"));  // not open: nothing, and no failure
    ASSERT_TRUE(log.open(path.string()));
    log.write(EventLine("start").number("seed", 7));
    log.write(EventLine("exit").text("error", "a\nb"));
    // Closing comes before the file is read back, so that no line is still waiting in a buffer.
    log.close();
    EXPECT_FALSE(log.failed());
  }
  // Binary mode keeps the bytes as written, with no change of line ends.
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(bytes,
            "{\"event\":\"start\",\"seed\":7}\n{\"event\":\"exit\",\"error\":\"a\\u000ab\"}\n");
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace baize
