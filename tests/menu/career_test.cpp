// The career: the history's lines read and written (damaged lines skipped, never fatal), the
// figures of a fixed history, and the career page drawn from them.
#include "menu/career.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "machine/machine.h"
#include "menu/menu_screen.h"
#include "presentation/graphics.h"
#include "support/screen_colours.h"
#include "support/scripted_host.h"
#include "table/table_state.h"

namespace {

namespace fs = std::filesystem;
using baize::History;
using baize::Session;

constexpr int16_t R = baize::GAME_ROULETTE, C = baize::GAME_CRAPS;

TEST(HistoryLine, ReadsItsOwnLinesAndRefusesDamagedOnes) {
  const Session kRoulette{R, 1, 1000, 1250, 12, 300};
  struct Case {
    const char* line;
    std::optional<Session> read;
  };
  const Case cases[] = {
      {"session game=roulette level=1 start=1000 end=1250 turns=12 best_win=300", kRoulette},
      {"session game=craps level=3 start=-50 end=999999999 turns=0 best_win=0",
       Session{C, 3, -50, 999999999, 0, 0}},
      // Fields in another order, a field of a later version, a line end of another system.
      {"session best_win=300 turns=12 end=1250 start=1000 level=1 game=roulette", kRoulette},
      {"session game=roulette level=1 start=1000 end=1250 turns=12 best_win=300 note=x", kRoulette},
      {"session game=roulette level=1 start=1000 end=1250 turns=12 best_win=300\r", kRoulette},
      // Damaged: a field missing, twice, out of range, not a number, an unknown game.
      {"session game=roulette level=1 start=1000 end=1250 turns=12", std::nullopt},
      {"session game=roulette level=1 level=2 start=1000 end=1250 turns=12 best_win=300",
       std::nullopt},
      {"session game=roulette level=1 start=3000000000 end=1250 turns=12 best_win=300",
       std::nullopt},
      {"session game=roulette level=1 start=1000 end=1250 turns=-1 best_win=300", std::nullopt},
      {"session game=roulette level=1 start=1000 end=12x0 turns=12 best_win=300", std::nullopt},
      {"session game=roulette level=1 start=+1000 end=1250 turns=12 best_win=300", std::nullopt},
      {"session game=poker level=1 start=1000 end=1250 turns=12 best_win=300", std::nullopt},
      {"session game=roulette  level=1 start=1000 end=1250 turns=12 best_win=300", std::nullopt},
      {"sessions game=roulette level=1 start=1000 end=1250 turns=12 best_win=300", std::nullopt},
      {"\x01\xff garbage", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(baize::parse_history_line(c.line), c.read);
  }
  EXPECT_EQ(baize::history_line(kRoulette),
            "session game=roulette level=1 start=1000 end=1250 turns=12 best_win=300");
  EXPECT_EQ(baize::history_line(Session{C, 2, -5, 0, 1, 0}),
            "session game=craps level=2 start=-5 end=0 turns=1 best_win=0");
}

// Four sessions, a damaged line and an empty one.
constexpr const char* kFixedHistory =
    "session game=roulette level=1 start=1000 end=1250 turns=12 best_win=300\n"
    "session game=craps level=2 start=1250 end=900 turns=30 best_win=75\n"
    "half a line\n"
    "\n"
    "session game=roulette level=2 start=900 end=1400 turns=8 best_win=350\n"
    "session game=craps level=2 start=1400 end=1100 turns=5 best_win=0";

TEST(History, FiguresOfAFixedHistory) {
  const History h = baize::parse_history(kFixedHistory);
  EXPECT_EQ(h.damaged, 1);
  ASSERT_EQ(h.sessions.size(), 4u);
  EXPECT_EQ(h.sessions[3], (Session{C, 2, 1400, 1100, 5, 0}));
  const baize::CareerFigures f = baize::career_figures(h.sessions);
  EXPECT_EQ(f.sessions, 4);
  EXPECT_EQ(f.turns, 55);
  EXPECT_EQ(f.best_bankroll, 1400);
  EXPECT_EQ(f.biggest_win, 350);
  EXPECT_EQ(f.net_roulette, 750);  // +250 +500
  EXPECT_EQ(f.net_craps, -650);    // -350 -300
  // A new player's mark starts the career again: only what follows it counts.
  const History again =
      baize::parse_history(std::string(kFixedHistory) + "\nnew_player\n" +
                           "session game=craps level=1 start=1000 end=1005 turns=1 best_win=5\n");
  EXPECT_EQ(again.damaged, 0);
  EXPECT_EQ(again.sessions, (std::vector<Session>{{C, 1, 1000, 1005, 1, 5}}));
  // Sessions below zero: the best bankroll is the highest there was, not 0.
  EXPECT_EQ(baize::career_figures({{R, 1, -100, -40, 1, 60}}).best_bankroll, -40);
  EXPECT_EQ(baize::career_figures({}).sessions, 0);
}

class OnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("baize_career_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    baize::install_machine(&m_);
    m_.attach_host(&host_);
    m_.dos.map_drive(3, dir_);
  }
  void TearDown() override {
    baize::install_machine(nullptr);
    if (!HasFailure()) fs::remove_all(dir_);
  }
  std::string history() const {
    std::ifstream in(dir_ / "HISTORY", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path dir_;
  baize::Machine m_;
  baize::test::ScriptedHost host_{m_};
};

TEST_F(OnDisk, AppendingKeepsWhatWasThereAndEndsADamagedLastLineFirst) {
  EXPECT_TRUE(baize::read_history().sessions.empty());  // no file: no sessions, no fault
  ASSERT_TRUE(baize::append_history({R, 1, 1000, 1250, 12, 300}));
  EXPECT_EQ(history(), "session game=roulette level=1 start=1000 end=1250 turns=12 best_win=300\n");
  { std::ofstream(dir_ / "HISTORY", std::ios::app | std::ios::binary) << "sess\xff"; }
  ASSERT_TRUE(baize::append_history({C, 2, 1250, 900, 30, 75}));
  EXPECT_EQ(history(),
            "session game=roulette level=1 start=1000 end=1250 turns=12 best_win=300\n"
            "sess\xff\n"
            "session game=craps level=2 start=1250 end=900 turns=30 best_win=75\n");
  const History h = baize::read_history();
  EXPECT_EQ(h.damaged, 1);
  EXPECT_EQ(h.sessions.size(), 2u);
}

TEST_F(OnDisk, AHistoryThatIsNoFileIsNeitherReadNorWritten) {
  fs::create_directories(dir_ / "history");  // the name matches without regard to case
  EXPECT_TRUE(baize::read_history().sessions.empty());
  EXPECT_FALSE(baize::append_history({R, 1, 1000, 1250, 12, 300}));
  EXPECT_TRUE(fs::is_directory(dir_ / "history"));
}

// What text (row, column) shows: the cells compared with the same text drawn alone.
bool shows_text(const baize::test::Screen& page, int16_t row, int16_t col, int16_t colour,
                const std::string& text) {
  baize::clear_screen();
  baize::set_text_color(colour);
  baize::set_text_position(row, col);
  baize::out_text(text.c_str());
  const baize::test::Screen alone = baize::test::screen();
  for (int y = (row - 1) * 8; y < row * 8; ++y) {
    for (int x = (col - 1) * 8; x < (col - 1 + static_cast<int>(text.size())) * 8; ++x) {
      if (page[y * 320 + x] != alone[y * 320 + x]) return false;
    }
  }
  return true;
}

TEST_F(OnDisk, TheCareerPageShowsTheChartAndTheFiguresBesideIt) {
  baize::open_menu_screen();
  baize::draw_career_page(baize::parse_history(kFixedHistory));
  const baize::test::Screen page = baize::test::screen();
  struct Text {
    int16_t row, col, colour;
    const char* text;
  };
  const Text texts[] = {
      {2, 16, 14, "C A R E E R"},
      {4, 27, 7, "Sessions"},
      {5, 27, 15, "4"},
      {7, 27, 7, "Turns"},
      {8, 27, 15, "55"},
      {10, 27, 7, "Best bankroll"},
      {11, 27, 10, "$1,400"},
      {13, 27, 7, "Biggest win"},
      {14, 27, 14, "$350"},
      {16, 27, 7, "Roulette net"},
      {17, 27, 10, "$750"},
      {19, 27, 7, "Craps net"},
      {20, 27, 12, "-$650"},
      {4, 3, 7, "$1,400"},
      {21, 3, 7, "$900"},  // the chart's top and bottom
      {24, 10, 12, "1 damaged line skipped"},
  };
  for (const Text& t : texts) {
    EXPECT_TRUE(shows_text(page, t.row, t.col, t.colour, t.text))
        << "row " << t.row << " col " << t.col << ": " << t.text;
  }
  // The chart: five points from 1,000 to 1,100 across x 16..195, y 36 (1,400) to 155 (900).
  // Each session's end is a 3 x 3 mark: white when it won, red when it lost.
  struct Mark {
    int x, y, colour;
  };
  const Mark marks[] = {{60, 72, 15}, {105, 155, 12}, {150, 36, 15}, {195, 108, 12}};
  for (const Mark& mk : marks) {
    EXPECT_EQ(page[mk.y * 320 + mk.x], mk.colour) << mk.x << "," << mk.y;
  }
  // The line from the first point (16, 132: 1,000) to the first mark passes (38, 102) in green.
  int green = 0;
  for (int y = 100; y <= 104; ++y) green += page[y * 320 + 38] == baize::kMenuGreen;
  EXPECT_GE(green, 1);
}

}  // namespace
