// SPDX-License-Identifier: MIT
// The table loop, run in this process by the table program on the project's own data set and
// played through the machine's mouse and keyboard: the table limits and the bankroll when
// chips are taken and turns asked for, stacks moved, dragged off and taken back, the
// winning-number marker and the result line, the value, repeat and results keys, and the
// craps bet line with a come bet and its odds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "craps/craps_payoff.h"
#include "craps/craps_state.h"
#include "presentation/graphics.h"
#include "presentation/pointer.h"
#include "presentation/text.h"
#include "roulette/layout.h"
#include "roulette/payoff_info.h"
#include "roulette/wheel_spin.h"
#include "startup/startup.h"
#include "startup/startup_fixture.h"
#include "support/data_set.h"
#include "table/bitmap_text.h"
#include "table/chips.h"

namespace baize::test {
namespace {

constexpr uint16_t kEnter = 0x1C0D;
constexpr uint16_t kSpace = 0x3920;
constexpr uint16_t kKeyX = 0x2D78;  // bound to nothing
constexpr uint16_t kKeyB = 0x3042;
constexpr uint16_t kKeyb = 0x3062;

struct Point {
  int x, y;
};

// Chip centres of a few roulette spots (cell in the comment) and of craps spots.
constexpr Point kFirstDozen{76, 161};    // (0, 7)
constexpr Point kSecondDozen{156, 161};  // (1, 7)
constexpr Point kThirdDozen{236, 161};   // (2, 7)
constexpr Point kLow{56, 178};           // (0, 8) 1-18
constexpr Point kRed{136, 178};          // (2, 8)
constexpr Point kTopColumn{286, 67};     // (25, 0)
constexpr Point kNumber17{146, 100};     // (12, 3)
constexpr Point kCrapsField{83, 106};    // [2][3]
constexpr Point kCrapsPassLine{80, 145};
constexpr Point kCrapsCome{83, 76};
constexpr Point kOutside{310, 195};  // outside every region of the roulette table

Point rack_chip(const char* game, int value) {
  const int k = value == 1 ? 0 : value == 5 ? 1 : value == 25 ? 2 : value == 100 ? 3 : 4;
  return game[0] == 'r' ? Point{154 + 17 * k + 5, 17 + 4} : Point{212 + 17 * k + 5, 173 + 4};
}

void nothing(Machine&) {}

// One run of the table program on the data set, with an event log, and the steps of its
// player. Each step waits a few polls of the program, so that it has taken the input before
// the next one comes; after a chip is put down, a click or a key, the player waits until the
// program has done nothing but look for input for a while (the click of the speaker reads
// the clock for a timer tick), so that the next input finds it waiting.
class Game {
 public:
  Game(const char* game, int16_t level, int32_t bankroll, bool mouse = true) : game_(game) {
    copy_built_data_set(dir_.path());
    write_bytes(dir_ / "SCORES", scores_bytes(level, bankroll));
    write_bytes(dir_ / "TITLE.EXE", {1});
    run_.machine.dos.map_drive(3, dir_.path());
    if (!mouse) run_.machine.mouse.set_installed(false);
    EXPECT_TRUE(run_.machine.events.open((dir_ / "events.jsonl").string()));
    host().when(at_table, nothing);
  }
  StartupHost& host() { return run_.host; }
  Machine& machine() { return run_.machine; }
  int play() { return run_.run({game_, "x", "e"}); }

  Game& move(Point p, int delay = 4) {
    host().then([p](Machine& m) { m.mouse.host_move(2 * p.x, p.y); }, delay);
    return *this;
  }
  Game& buttons(uint16_t bits, int delay = 6) {
    host().then([bits](Machine& m) { m.mouse.host_buttons(bits); }, delay);
    return *this;
  }
  Game& drag(Point from, Point to) {
    move(from).buttons(1).move({(from.x + to.x) / 2, (from.y + to.y) / 2}).move(to);
    return buttons(0).settle();
  }
  Game& chip(int value, Point to) { return drag(rack_chip(game_, value), to); }
  Game& cancel(Point at) { return move(at).buttons(2).buttons(0).settle(); }
  Game& click(Point at) { return move(at).buttons(1).buttons(0).settle(); }
  Game& key(uint16_t code, int delay = 6) {
    host().key(code, 4);
    return wait(delay).settle();
  }
  Game& settle() {
    auto polls = std::make_shared<int>(0);
    host().when(
        [polls](PumpReason r) {
          *polls = r == PumpReason::kInputPoll ? *polls + 1 : 0;
          return *polls >= 40;
        },
        nothing, 1);
    return *this;
  }
  Game& wait(int polls) {
    host().then(nothing, polls);
    return *this;
  }
  Game& then(StartupHost::Action a) {
    host().then(std::move(a), 4);
    return *this;
  }
  // Asks for a turn and waits until it has been settled and the table waits again.
  Game& turn() {
    host().key(KEY_CTRL_S, 4);
    const int16_t before = turns_++;
    host().when([before](PumpReason) { return table_loop_state.turns_played > before; }, nothing,
                20);
    return *this;
  }
  Game& leave() {
    host().key(KEY_CTRL_Q, 4);
    return move({130, 120}, 30).buttons(1).buttons(0, 30);
  }

  std::vector<std::string> events() const { return read_lines(dir_ / "events.jsonl"); }
  // The result codes of the turn events, oldest first.
  std::vector<int> results() const {
    std::vector<int> r;
    for (const auto& line : events()) {
      int code = 0;
      if (std::sscanf(line.c_str(), "{\"event\":\"turn\",\"result\":%d", &code) == 1) {
        r.push_back(code);
      }
    }
    return r;
  }

 private:
  const char* game_;
  TempDir dir_;
  TableRun run_;
  int16_t turns_ = 0;
};

// Where an alert box with these text lines puts them: the same arithmetic as the box.
struct AlertPlace {
  int row0, col0, n;
};
AlertPlace alert_place(const std::vector<std::string>& lines) {
  size_t w = 0;
  for (const auto& l : lines) w = std::max(w, l.size());
  const int n = static_cast<int>(lines.size()) + 1;
  return {12 - n / 2, 20 - static_cast<int>(w) / 2, n};
}

// True when an alert box shows these lines (1-based rows and columns of the box, 0-based cells
// of the screen).
bool alert_shows(const Machine& m, const std::vector<std::string>& lines) {
  const AlertPlace p = alert_place(lines);
  for (size_t k = 0; k < lines.size(); ++k) {
    if (!graphics_text_at(m, p.row0 + static_cast<int>(k) - 1, p.col0 - 1, lines[k])) return false;
  }
  return true;
}

// The text lines and button labels of an alert string "[icon][|line|line|][button|button]".
struct Alert {
  std::vector<std::string> lines;
  std::vector<std::string> buttons;
};
Alert parse_alert(const std::string& alert) {
  Alert a;
  const size_t text = alert.find('[', alert.find('[') + 1);
  const size_t text_end = alert.find(']', text);
  const size_t buttons = alert.find('[', text_end);
  const size_t buttons_end = alert.find(']', buttons);
  std::string group = alert.substr(text + 1, text_end - text - 1);
  size_t at = group.find('|');
  while (at != std::string::npos) {
    const size_t next = group.find('|', at + 1);
    if (next == std::string::npos) break;
    const std::string line = group.substr(at + 1, next - at - 1);
    if (line.empty()) break;
    a.lines.push_back(line);
    at = next;
  }
  group = alert.substr(buttons + 1, buttons_end - buttons - 1);
  for (size_t from = 0;;) {
    const size_t bar = group.find('|', from);
    a.buttons.push_back(group.substr(from, bar == std::string::npos ? bar : bar - from));
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  return a;
}

// The middle of the single button of that box.
Point alert_button(const std::vector<std::string>& lines, const std::string& label) {
  const AlertPlace p = alert_place(lines);
  const int len = static_cast<int>(label.size());
  const int rb = p.row0 + p.n + 1;
  const int bx = (20 - len / 2) * 8 - 10;
  const int by = rb * 8 - 10;
  return {bx + (len * 8 + 2) / 2, by + 5};
}

// The roulette bet line: "Bet:%d" and so on, with the blanks after it.
bool roulette_line_shows(const std::string& text) {
  std::string padded = text;
  if (padded.size() < 8) padded.resize(8, ' ');
  return bitmap_text_shown(244, 28, padded);
}

// The whole nine-character field of the roulette bet line: the text, then blanks.
bool roulette_field_shows(const std::string& text) {
  std::string padded = text;
  padded.resize(9, ' ');
  return bitmap_text_shown(244, 28, padded);
}

bool craps_line_shows(const std::string& text) {
  std::string padded = text;
  if (padded.size() < 8) padded.resize(8, ' ');
  return bitmap_text_shown(36, 193, padded);
}

// Pixels that differ between two screens, outside an area.
int differences_outside(const std::vector<int>& a, const std::vector<int>& b, int x1, int y1,
                        int x2, int y2) {
  int n = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (x >= x1 && x <= x2 && y >= y1 && y <= y2) continue;
      n += a[y * 320 + x] != b[y * 320 + x];
    }
  }
  return n;
}

bool same_area(const std::vector<int>& a, const std::vector<int>& b, int x1, int y1, int x2,
               int y2) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (a[y * 320 + x] != b[y * 320 + x]) return false;
    }
  }
  return true;
}

// --- Limits -----------------------------------------------------------------------------------

struct LimitCase {
  const char* game;
  int16_t level;
  std::vector<int> chips;        // put on spots one after the other
  std::vector<std::string> box;  // the warning's lines; empty when the turn is played
  const char* button;
};

TEST(TableLoopLimits, ATurnIsPlayedOnlyWithinTheTableLimits) {
  const LimitCase cases[] = {
      {"r", 1, {}, {"Minimum bet is 5", "Your total bet is 0"}, "Bet More"},
      {"r", 1, {1, 1, 1, 1}, {"Minimum bet is 5", "Your total bet is 4"}, "Bet More"},
      {"r", 1, {5}, {}, ""},
      {"r", 1, {100}, {}, ""},
      {"r", 1, {100, 1}, {" Maximum bet is 100", "Your total bet is 101"}, "Bet Less"},
      {"r", 2, {5, 5, 1, 1, 1, 1}, {"Minimum bet is 15", "Your total bet is 14"}, "Bet More"},
      {"r", 2, {5, 5, 5}, {}, ""},
      {"r", 2, {100, 100, 25, 25}, {}, ""},
      {"r", 2, {100, 100, 25, 25, 1}, {" Maximum bet is 250", "Your total bet is 251"}, "Bet Less"},
      {"r", 3, {25}, {}, ""},
      {"r", 3, {500}, {}, ""},
      {"r", 3, {500, 1}, {" Maximum bet is 500", "Your total bet is 501"}, "Bet Less"},
      {"q", 1, {}, {"Minimum bet is 5", "Your total bet is 0"}, "Bet More"},
      {"q", 1, {100}, {}, ""},
      {"q", 1, {100, 1}, {" Maximum bet is 100", "Your total bet is 101"}, "Bet Less"},
  };
  // Spots that take a bet on every turn, one chip each.
  const Point roulette_spots[] = {kFirstDozen, kSecondDozen, kThirdDozen, kLow, kRed, kTopColumn};
  const Point craps_spots[] = {kCrapsField, {233, 106}};
  for (const auto& c : cases) {
    std::string trace = std::string(c.game) + " level " + std::to_string(c.level) + ":";
    for (int v : c.chips) trace += " " + std::to_string(v);
    SCOPED_TRACE(trace);
    Game g(c.game, c.level, 5000);
    for (size_t n = 0; n < c.chips.size(); ++n) {
      g.chip(c.chips[n], c.game[0] == 'r' ? roulette_spots[n] : craps_spots[n]);
    }
    bool box_shown = false;
    std::vector<int> before, after;
    int total = -1;
    g.then([&](Machine& m) {
      total = table.table_total;
      before = screen_colours(m);
    });
    if (c.box.empty()) {
      g.turn();
    } else {
      g.key(KEY_CTRL_S, 40).then([&](Machine& m) { box_shown = alert_shows(m, c.box); });
      g.click(alert_button(c.box, c.button)).wait(20).then([&](Machine& m) {
        after = screen_colours(m);
      });
    }
    g.leave();
    g.play();
    int sum = 0;
    for (int v : c.chips) sum += v;
    EXPECT_EQ(total, sum);
    EXPECT_EQ(g.results().size(), c.box.empty() ? 1u : 0u);
    EXPECT_EQ(table_loop_state.turns_played, c.box.empty() ? 1 : 0);
    EXPECT_EQ(table_loop_state.turn_requested, 0);
    if (!c.box.empty()) {
      EXPECT_TRUE(box_shown);
      EXPECT_EQ(before, after) << "the box leaves the table as it was";
    }
    EXPECT_EQ(g.host().pending(), 0u);
  }
}

struct BankrollCase {
  int32_t bankroll;
  std::vector<int> chips;
  int16_t total;      // what the table holds afterwards
  bool last_refused;  // the last chip cannot be had
};

TEST(TableLoopLimits, AChipIsTakenOnlyWhenTheBankrollCoversItWithTheTable) {
  const BankrollCase cases[] = {
      {130, {100, 25, 5}, 130, false},     // exactly the bankroll
      {130, {100, 25, 5, 1}, 130, true},   // one dollar more is refused
      {129, {100, 25, 5, 1}, 126, false},  // the 5 is refused, the 1 is not
      {0, {1}, 0, true},
      {24, {25, 5, 5, 5, 5, 1, 1, 1, 1, 1}, 24, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bankroll);
    Game g("r", 3, c.bankroll);
    std::vector<int> before_last, after_last;
    for (size_t n = 0; n < c.chips.size(); ++n) {
      if (n + 1 == c.chips.size()) g.then([&](Machine& m) { before_last = screen_colours(m); });
      g.chip(c.chips[n], n % 2 ? kLow : kSecondDozen);
    }
    int16_t total = -1;
    g.then([&](Machine& m) {
      total = table.table_total;
      after_last = screen_colours(m);
    });
    g.leave();
    g.play();
    EXPECT_EQ(total, c.total);
    if (c.last_refused) {
      EXPECT_EQ(before_last, after_last) << "a refused chip is not carried, nothing is drawn";
    } else {
      EXPECT_NE(before_last, after_last);
    }
    EXPECT_EQ(table.bankroll, c.bankroll) << "placing chips never touches the bankroll";
  }
}

TEST(TableLoopLimits, NoStakeAndNoTableTotalPasses32767) {
  Game g("r", 3, 100000);
  for (int n = 0; n < 65; ++n) g.chip(500, kFirstDozen);  // 32,500
  int16_t at_32500 = 0, after_refused = 0, at_32700 = 0, at_end = 0, cell = 0;
  g.then([&](Machine&) { at_32500 = table.table_total; });
  g.chip(500, kSecondDozen);  // 33,000: refused
  g.then([&](Machine&) { after_refused = table.table_total; });
  g.chip(100, kSecondDozen).chip(100, kSecondDozen);
  g.then([&](Machine&) { at_32700 = table.table_total; });
  g.chip(100, kSecondDozen);  // 32,800: refused
  g.key(kKeyB);               // the repeat key is refused the same way
  g.then([&](Machine&) {
    at_end = table.table_total;
    cell = table.StakeGrid[1][7];
  });
  g.leave();
  g.play();
  EXPECT_EQ(at_32500, 32500);
  EXPECT_EQ(after_refused, 32500);
  EXPECT_EQ(at_32700, 32700);
  EXPECT_EQ(at_end, 32700);
  EXPECT_EQ(cell, 200);
}

// --- Stacks ---------------------------------------------------------------------------------

struct DragCase {
  const char* what;
  Point drop;
  int16_t total;         // after the drag
  int16_t first_dozen;   // (0, 7), where the stack of 50 lay
  int16_t second_dozen;  // (1, 7), which held 5
  int16_t third_dozen;   // (2, 7)
};

TEST(TableLoopStacks, DraggingAStackMovesItOrTakesItOffTheTable) {
  const DragCase cases[] = {
      {"off the layout", {100, 195}, 5, 0, 5, 0},
      {"on the dead strip", {275, 100}, 5, 0, 5, 0},
      {"on the table but no spot", {20, 45}, 5, 0, 5, 0},
      {"onto an empty spot", kThirdDozen, 55, 0, 5, 50},
      {"onto a staked spot", kSecondDozen, 55, 0, 55, 0},
      {"back onto itself", kFirstDozen, 55, 50, 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Game g("r", 1, 1000);
    std::vector<int> empty, after;
    bool line_before = false, line_after = false;
    g.then([&](Machine& m) { empty = screen_colours(m); });
    g.chip(25, kFirstDozen).chip(25, kFirstDozen).chip(5, kSecondDozen);
    g.then([&](Machine&) { line_before = roulette_line_shows("Bet:55"); });
    g.drag(kFirstDozen, c.drop);
    Grid stakes{};
    int16_t total = -1;
    g.then([&](Machine& m) {
      after = screen_colours(m);
      stakes = table.StakeGrid;
      total = table.table_total;
      line_after = roulette_line_shows("Bet:" + std::to_string(c.total));
    });
    g.leave();
    g.play();
    EXPECT_TRUE(line_before);
    EXPECT_TRUE(line_after);
    EXPECT_EQ(total, c.total);
    EXPECT_EQ(stakes[0][7], c.first_dozen);
    EXPECT_EQ(stakes[1][7], c.second_dozen);
    EXPECT_EQ(stakes[2][7], c.third_dozen);
    // Where no chip lies any more, the empty table shows again.
    const int x = kFirstDozen.x, y = kFirstDozen.y;
    EXPECT_EQ(same_area(empty, after, x - 5, y - 5, x + 5, y + 4), c.first_dozen == 0);
    EXPECT_EQ(table.bankroll, 1000);
  }
}

// A press goes to the region under the pointer where it starts, whatever lies under the
// pointer when it ends: with 5 on the table, the spin or roll button plays a turn, the rack
// hands a chip to put down where the button comes up, the layout lifts the stack under the
// pointer (dropped off the layout it leaves the table) and a cancel press there takes it back;
// anywhere else, and a cancel press off the layout, change nothing.
TEST(TableLoopRegions, EachPressActsByTheRegionWhereItStarts) {
  struct Case {
    const char* what;
    const char* game;
    Point press;
    uint16_t buttons;
    Point release;
    size_t turns;
    int16_t total;  // after the press; -1 where a turn has settled the table
  };
  const Point roulette_off{310, 195}, craps_off{5, 190};
  const Case cases[] = {
      {"spin button", "r", {40, 20}, 1, roulette_off, 1, -1},
      {"rack", "r", rack_chip("r", 25), 1, kSecondDozen, 0, 30},
      {"layout", "r", kFirstDozen, 1, roulette_off, 0, 0},
      {"cancel on the layout", "r", kFirstDozen, 2, kFirstDozen, 0, 0},
      {"cancel on the spin button", "r", {40, 20}, 2, {40, 20}, 0, 5},
      {"cancel on the rack", "r", rack_chip("r", 25), 2, kSecondDozen, 0, 5},
      {"outside every region", "r", roulette_off, 1, kSecondDozen, 0, 5},
      {"roll button on the layout", "q", {150, 140}, 1, craps_off, 1, -1},
      {"rack", "q", rack_chip("q", 25), 1, kCrapsField, 0, 30},
      {"layout", "q", kCrapsField, 1, craps_off, 0, 0},
      {"cancel on the layout", "q", kCrapsField, 2, kCrapsField, 0, 0},
      {"cancel on the rack", "q", rack_chip("q", 25), 2, kCrapsField, 0, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.game) + " " + c.what);
    Game g(c.game, 1, 1000);
    g.chip(5, c.game[0] == 'r' ? kFirstDozen : kCrapsField);
    g.move(c.press).buttons(c.buttons).move(c.release).buttons(0).wait(400).settle();
    int16_t total = -2;
    g.then([&](Machine&) { total = table.table_total; });
    g.leave();
    g.play();
    EXPECT_EQ(g.results().size(), c.turns);
    if (c.total >= 0) {
      EXPECT_EQ(total, c.total);
    }
    EXPECT_EQ(g.host().pending(), 0u);
  }
}

TEST(TableLoopStacks, ACancelClickTakesAStackBackAndAnEmptySpotChangesNothing) {
  Game g("r", 1, 1000);
  std::vector<int> empty, staked, after_empty, after_stack, after_outside;
  int16_t total_after_empty = -1, total_after_stack = -1, cell = -1;
  bool line = false;
  g.then([&](Machine& m) { empty = screen_colours(m); });
  g.chip(25, kFirstDozen).chip(5, kSecondDozen);
  g.then([&](Machine& m) { staked = screen_colours(m); });
  g.cancel(kThirdDozen);
  g.then([&](Machine& m) {
    after_empty = screen_colours(m);
    total_after_empty = table.table_total;
  });
  g.cancel(kFirstDozen);
  g.then([&](Machine& m) {
    after_stack = screen_colours(m);
    total_after_stack = table.table_total;
    cell = table.StakeGrid[0][7];
    line = roulette_line_shows("Bet:5");
  });
  g.cancel({40, 20});  // the spin button: not the layout
  g.then([&](Machine& m) { after_outside = screen_colours(m); });
  g.leave();
  g.play();
  EXPECT_EQ(after_empty, staked);
  EXPECT_EQ(total_after_empty, 30);
  EXPECT_EQ(total_after_stack, 5);
  EXPECT_EQ(cell, 0);
  EXPECT_TRUE(line);
  const int x = kFirstDozen.x, y = kFirstDozen.y;
  EXPECT_TRUE(same_area(empty, after_stack, x - 5, y - 5, x + 5, y + 4));
  EXPECT_EQ(after_outside, after_stack);
  EXPECT_EQ(table.bankroll, 1000);
}

// A stake taken off the table is redrawn in the bet line over the line's whole field, so no
// digit of a longer total stays: "Bet:10000" and then "Bet:0" reads "Bet:0", not "Bet:0   0".
TEST(TableLoopStacks, TheBetLineIsRedrawnOverItsWholeField) {
  struct Case {
    const char* what;
    bool cancel;  // take the stack back with the cancel button, else drag it off the layout
  };
  for (const Case& c : {Case{"taken back", true}, Case{"dragged off the layout", false}}) {
    SCOPED_TRACE(c.what);
    Game g("r", 3, 100000);
    for (int n = 0; n < 20; ++n) g.chip(500, kFirstDozen);
    g.chip(5, kLow);
    bool long_line = false, short_line = false;
    g.then([&](Machine&) { long_line = roulette_field_shows("Bet:10005"); });
    if (c.cancel) {
      g.cancel(kFirstDozen);
    } else {
      g.drag(kFirstDozen, {100, 195});
    }
    g.then([&](Machine&) { short_line = roulette_field_shows("Bet:5"); });
    g.leave();
    g.play();
    EXPECT_TRUE(long_line);
    EXPECT_TRUE(short_line);
  }
}

// Taking a chip back leaves the table under it as it was, also beside a staked cell whose chip
// does not touch it (the zeros beside the first street, the columns beside the last one).
TEST(TableLoopStacks, TakingAChipBackBesideAChipItDoesNotTouchLeavesTheEmptyTable) {
  struct Case {
    Point taken;      // the chip taken back
    Point neighbour;  // the staked cell beside it, in the next i
  };
  const Case cases[] = {
      {{26, 74}, {36, 49}},    // (0, 0) beside (1, 0)
      {{266, 49}, {286, 67}},  // (24, 0) beside (25, 0)
      {{286, 67}, {266, 49}},  // (25, 0) beside (24, 0)
      {{26, 99}, {36, 66}},    // (0, 1) beside (1, 1)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.taken.x << "," << c.taken.y);
    Game g("r", 1, 1000);
    std::vector<int> empty, with_neighbour, after;
    g.then([&](Machine& m) { empty = screen_colours(m); });
    g.chip(5, c.neighbour).then([&](Machine& m) { with_neighbour = screen_colours(m); });
    g.chip(25, c.taken).cancel(c.taken).then([&](Machine& m) { after = screen_colours(m); });
    g.leave();
    g.play();
    const int x = c.taken.x, y = c.taken.y;
    EXPECT_TRUE(same_area(empty, after, x - 5, y - 5, x + 5, y + 4));
    EXPECT_EQ(differences_outside(with_neighbour, after, 240, 22, 319, 29), 0)
        << "but for the bet line, the table is as before the chip was put down";
  }
}

// --- After a turn -----------------------------------------------------------------------------

TEST(TableLoopTurns, TheMarkerAndTheResultLineStayUntilTheNextClickOrCommandKey) {
  struct Case {
    const char* what;
    bool click;
    uint16_t key;
  };
  const Case cases[] = {{"a click outside every region", true, 0},
                        {"a key bound to nothing", false, kKeyX},
                        {"a pointer key does not count", false, 0x4D00}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Game g("r", 1, 1000);
    std::vector<int> before, shown, later, tidied;
    int16_t result = 0, state_later = -1, state_tidied = -1;
    bool result_line = false, bet_line = false;
    g.chip(5, kLow).then([&](Machine& m) { before = screen_colours(m); });
    g.turn().then([&](Machine& m) {
      shown = screen_colours(m);
      result = table_loop_state.last_result;
      const int16_t net = table.turn_net;
      result_line = roulette_line_shows(net > 0   ? "Won:" + std::to_string(net)
                                        : net < 0 ? "Lost:" + std::to_string(-net)
                                                  : std::string("Even!"));
    });
    g.wait(500).move({300, 190}).wait(20).then([&](Machine& m) {
      later = screen_colours(m);
      state_later = table_loop_state.display_state;
    });
    if (c.click) {
      g.click(kOutside);
    } else {
      g.key(c.key, 20);
    }
    g.then([&](Machine& m) {
      tidied = screen_colours(m);
      state_tidied = table_loop_state.display_state;
      bet_line = roulette_line_shows("Bet:" + std::to_string(table.table_total));
    });
    g.leave();
    g.play();
    ASSERT_GE(result, 1);
    EXPECT_TRUE(result_line);
    EXPECT_EQ(later, shown) << "nothing but a click or a command key takes the marker away";
    EXPECT_EQ(state_later, 1);
    // The marker's place and the bet line are all that change.
    // The marker's corner: (21, 64) for 00, (21, 119) for 0, five pixels up and left of the
    // straight-up chip of a number.
    const int n = result - 2;
    const int mx = result == 1 ? 21 : result == 2 ? 21 : 20 * ((n - 1) / 3) + 41;
    const int my = result == 1 ? 64 : result == 2 ? 119 : 129 - 34 * ((n - 1) % 3);
    const int mw = 16, mh = 10;
    EXPECT_FALSE(same_area(before, shown, mx, my, mx + mw - 1, my + mh - 1));
    const bool pointer_key = c.key == 0x4D00;
    if (pointer_key) {
      EXPECT_EQ(tidied, shown);
      EXPECT_EQ(state_tidied, 1);
    } else {
      EXPECT_TRUE(same_area(before, tidied, mx, my, mx + mw - 1, my + mh - 1));
      EXPECT_EQ(state_tidied, 0);
      EXPECT_TRUE(bet_line);
      // Outside the marker, only the bet line (8 cells at (244, 22)) changed.
      std::vector<int> masked_shown = shown, masked_tidied = tidied;
      for (int y = 22; y <= 29; ++y) {
        for (int x = 244; x < 244 + 64; ++x) masked_shown[y * 320 + x] = masked_tidied[y * 320 + x];
      }
      EXPECT_EQ(differences_outside(masked_shown, masked_tidied, mx, my, mx + mw - 1, my + mh - 1),
                0);
    }
  }
}

// The result line and the bet line after it are written over the line's whole field: after
// "Won:17500" the next click shows "Bet:500", not "Bet:500 0". At 10:14:00 the spin gives 17.
TEST(TableLoopTurns, TheResultLineAndTheBetLineAfterItFillTheirWholeField) {
  Game g("r", 3, 100000);
  g.machine().dos.set_start_time(DosTime{10, 14, 0, 0});
  bool won = false, bet = false;
  g.chip(500, kNumber17).turn().then([&](Machine&) { won = roulette_field_shows("Won:17500"); });
  g.click(kOutside).then([&](Machine&) { bet = roulette_field_shows("Bet:500"); });
  g.leave();
  g.play();
  ASSERT_EQ(g.results(), std::vector<int>{19})
      << "the wheel at this time of day is not as expected";
  EXPECT_TRUE(won);
  EXPECT_TRUE(bet);
}

// The line of the results screen for entry i, stated independently.
std::string expected_result_text(const char* game, int i, int code) {
  char head[16];
  std::snprintf(head, sizeof head, "%02d  ", i + 1);
  if (game[0] == 'q') return head + std::to_string(code / 256) + "  " + std::to_string(code % 256);
  if (code == 1) return std::string(head) + "00";
  if (code == 2) return std::string(head) + "0";
  return head + std::to_string(code - 2);
}

std::string expected_colour(const char* game, int code) {
  static const std::set<int> black = {2,  4,  6,  8,  10, 11, 13, 15, 17,
                                      20, 22, 24, 26, 28, 29, 31, 33, 35};
  if (game[0] == 'q' || code <= 2) return "";
  return black.count(code - 2) ? " Black" : " Red";
}

struct ResultsCase {
  const char* game;
  int turns;
  bool mouse;
};

TEST(TableLoopResults, TheResultsScreenListsTheLastTurnsNewestFirst) {
  const ResultsCase cases[] = {{"r", 3, true}, {"r", 25, true}, {"q", 3, true}, {"r", 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.game) + " " + std::to_string(c.turns) + " turns" +
                 (c.mouse ? "" : ", keyboard only"));
    Game g(c.game, 1, 100000, c.mouse);
    const Point spot = c.game[0] == 'r' ? kLow : kCrapsField;
    for (int t = 0; t < c.turns; ++t) {
      if (c.mouse) {
        // A fresh 5 each turn: what won is taken back first, so the total is always 5.
        g.cancel(spot).chip(5, spot);
      } else if (t == 0) {
        // Without a mouse the pointer starts on the split 17/20; the 5 chip goes there and
        // the repeat key adds another before each later turn.
        for (uint16_t k :
             {0x184F, 0x186F, 0x186F, 0x186F, 0x186F, 0x186F, 0x186F, 0x092A, 0x092A, 0x092A,
              0x0938, 0x0938, 0x0938, 0x0938, 0x0938, 0x0938, 0x0938, 0x0938, 0x0938})
          g.key(k, 2);
        g.key(kEnter, 10);
        for (uint16_t k :
             {0x254B, 0x254B, 0x254B, 0x256B, 0x256B, 0x256B, 0x256B, 0x256B, 0x256B, 0x256B,
              0x256B, 0x256B, 0x1655, 0x1675, 0x1675, 0x1675, 0x1675, 0x1675, 0x1675})
          g.key(k, 2);
        g.key(kEnter, 10);
      } else {
        g.key(kKeyb, 10);
      }
      g.turn();
    }
    std::vector<int> table_before, shown, expected, table_after;
    std::vector<int> results;
    // What the last turn left on the screen is tidied first.
    if (c.mouse) {
      g.click(c.game[0] == 'r' ? kOutside : Point{150, 190});
    } else {
      g.key(kKeyX);
    }
    g.then([&](Machine& m) { table_before = screen_colours(m); });
    g.key(KEY_CTRL_R, 30).then([&](Machine& m) {
      shown = screen_colours(m);
      results = g.results();
      clear_screen();
      draw_text(PUT_PSET, 0, 8, "Last 20 Results...");
      const int lines = std::min<int>(20, static_cast<int>(results.size()));
      for (int i = 0; i < lines; ++i) {
        const int code = results[results.size() - 1 - static_cast<size_t>(i)];
        const int16_t y = static_cast<int16_t>(i * 8 + 18);
        draw_text(PUT_PSET, 0, y, expected_result_text(c.game, i, code).c_str());
        const std::string colour = expected_colour(c.game, code);
        if (!colour.empty()) draw_text(PUT_PSET, 96, y, colour.c_str());
      }
      draw_text(PUT_PSET, 0, 190, "Press a Key or Mouse Button...");
      expected = screen_colours(m);
    });
    g.key(c.mouse ? kSpace : kEnter, 30).then([&](Machine& m) { table_after = screen_colours(m); });
    int16_t total_after = -1;
    g.then([&](Machine&) { total_after = table.table_total; });
    if (c.mouse) {
      g.leave();
    } else {
      g.key(KEY_CTRL_Q, 30).key(kEnter, 30);
    }
    g.play();
    EXPECT_EQ(static_cast<int>(results.size()), c.turns);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(table_after, table_before) << "the table comes back as it was";
    int on_table = 0;
    for (const auto& column : table.StakeGrid) {
      for (int16_t v : column) on_table += v;
    }
    for (int k = 0; k < 12; ++k) on_table += craps.come_stake[k] + craps.dontcome_stake[k];
    EXPECT_EQ(total_after, on_table) << "the closing key does nothing at the table";
    EXPECT_EQ(table_loop_state.leave, 1);
  }
}

TEST(TableLoopResults, ResultLinesAndColourWords) {
  struct Case {
    GameKind game;
    int16_t index;
    int16_t code;
    const char* line;
    const char* colour;
  };
  const Case cases[] = {
      {GAME_ROULETTE, 0, 1, "01  00", ""},          {GAME_ROULETTE, 1, 2, "02  0", ""},
      {GAME_ROULETTE, 2, 19, "03  17", " Black"},   {GAME_ROULETTE, 3, 20, "04  18", " Red"},
      {GAME_ROULETTE, 9, 3, "10  1", " Red"},       {GAME_ROULETTE, 19, 38, "20  36", " Red"},
      {GAME_ROULETTE, 4, 37, "05  35", " Black"},   {GAME_ROULETTE, 5, 12, "06  10", " Black"},
      {GAME_CRAPS, 0, 3 * 256 + 5, "01  3  5", ""}, {GAME_CRAPS, 19, 6 * 256 + 6, "20  6  6", ""},
  };
  const GameKind kept = table.game_kind;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    choose_table_game(c.game);
    EXPECT_EQ(result_line(c.index, c.code), c.line);
    EXPECT_STREQ(result_colour_word(c.code), c.colour);
  }
  choose_table_game(kept);
}

TEST(TableLoopTurns, EachTurnStoresItsResultNewestFirstAndDropsTheTwentyFirst) {
  reset_game_state();
  for (int16_t n = 1; n <= 21; ++n) store_result(n);
  EXPECT_EQ(table.results[0], 21);
  EXPECT_EQ(table.results[19], 2);  // the first result has left the history
  for (int i = 0; i < 20; ++i) EXPECT_EQ(table.results[i], 21 - i);
}

// --- Keys -------------------------------------------------------------------------------------

TEST(TableLoopKeys, CtrlVTellsTheChipOrTheStakeUnderThePointer) {
  struct Case {
    const char* what;
    Point at;
    std::vector<std::string> box;  // empty: no box
  };
  const Case cases[] = {
      {"the 25 chip of the rack", rack_chip("r", 25), {"Chip value is 25"}},
      {"the 500 chip of the rack", rack_chip("r", 500), {"Chip value is 500"}},
      {"a gap in the rack", {168, 21}, {}},
      {"a stack of 30", kFirstDozen, {"Bet value is 30"}},
      {"an empty spot", kThirdDozen, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Game g("r", 1, 1000);
    g.chip(25, kFirstDozen).chip(5, kFirstDozen);
    std::vector<int> before, during;
    bool shown = false;
    int16_t carried = -1, cell = -1;
    g.move(c.at).then([&](Machine& m) { before = screen_colours(m); });
    g.key(KEY_CTRL_V, 30).then([&](Machine& m) {
      during = screen_colours(m);
      shown = !c.box.empty() && alert_shows(m, c.box);
    });
    if (!c.box.empty()) g.click(alert_button(c.box, "Thanks")).wait(20);
    g.then([&](Machine&) {
      carried = table.hand.carried_stake;
      cell = table.StakeGrid[0][7];
    });
    g.leave();
    g.play();
    if (c.box.empty()) {
      EXPECT_EQ(during, before);
    } else {
      EXPECT_TRUE(shown);
    }
    EXPECT_EQ(carried, 0);
    EXPECT_EQ(cell, 30) << "asking changes no stake";
  }
}

TEST(TableLoopKeys, BRepeatsTheLastChipPutDownWhileTheBankrollCoversTheTable) {
  Game g("r", 1, 10);
  int16_t before_any = -1, after_b = -1, after_refused = -1, after_empty_place = -1;
  int16_t third = -1, low = -1;
  size_t refused_sound = 1;
  std::vector<int> before_refused, after_refused_screen;
  bool line = false;
  g.move(kThirdDozen).key(kKeyB).then([&](Machine&) { before_any = table.table_total; });
  g.chip(5, kFirstDozen);
  g.move(kThirdDozen).key(kKeyB).then([&](Machine&) { after_b = table.table_total; });
  g.move(kLow).then([&](Machine& m) {
    before_refused = screen_colours(m);
    m.speaker.take_changes();
  });
  g.key(kKeyb).then([&](Machine& m) {
    after_refused = table.table_total;  // 15 would pass the bankroll of 10
    refused_sound = m.speaker.take_changes().size();
    after_refused_screen = screen_colours(m);
    line = roulette_line_shows("Bet:10");
  });
  g.cancel(kFirstDozen);  // 5 left: another 5 is covered again, but not where no spot is
  g.move({20, 45}).key(kKeyB).then([&](Machine&) {
    after_empty_place = table.table_total;
    third = table.StakeGrid[2][7];
    low = table.StakeGrid[0][8];
  });
  g.leave();
  g.play();
  EXPECT_EQ(before_any, 0) << "no chip put down yet: nothing to repeat";
  EXPECT_EQ(after_b, 10) << "the bankroll covers the table exactly";
  EXPECT_EQ(after_refused, 10);
  EXPECT_EQ(refused_sound, 0u) << "a refused repeat makes no click";
  EXPECT_EQ(after_refused_screen, before_refused) << "and draws nothing";
  EXPECT_TRUE(line);
  EXPECT_EQ(after_empty_place, 5) << "where no spot is, nothing is put down";
  EXPECT_EQ(third, 5);
  EXPECT_EQ(low, 0);
}

// B weighs the chip it puts down — the last one put down — against the bankroll, as the rack
// does, whatever chip was picked from the rack since: a chip dropped where no spot is, or one the
// rack refused, is picked but not put down.
TEST(TableLoopKeys, BWeighsTheChipItRepeatsNotTheLastOnePicked) {
  struct Case {
    int32_t bankroll;
    int16_t put_down, picked;  // put down on the first dozen, then picked and not put down
    int16_t after_b;           // the table total after B on the third dozen
  };
  const Case cases[] = {
      {40, 25, 5, 25},  // 25 + 25 would pass $40: refused, though 25 + 5 would not
      {50, 25, 5, 50},  // covered exactly
      {10, 5, 25, 10},  // the 25 was refused by the rack; another 5 is covered
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "$" << c.bankroll << ", " << c.put_down << " down, " << c.picked << " picked");
    Game g("r", 1, c.bankroll);
    int16_t total = -1, third = -1;
    g.chip(c.put_down, kFirstDozen);
    g.chip(c.picked, kOutside);
    g.move(kThirdDozen).key(kKeyB).then([&](Machine&) {
      total = table.table_total;
      third = table.StakeGrid[2][7];
    });
    g.leave();
    g.play();
    EXPECT_EQ(total, c.after_b);
    EXPECT_EQ(third, c.after_b - c.put_down);
  }
}

// A box answered with the mouse: the button is still held when the box closes, and the
// pointer is then dragged off the table. The table waits for the release, so the stack that
// lies under the box's button stays where it is.
TEST(TableLoopKeys, HoldingTheButtonThatClosedABoxMovesNoBet) {
  struct Case {
    const char* what;
    uint16_t key;
    Point pointer;  // where the pointer is when the key is pressed
    int chip;       // the stake put under the box's button
    std::string alert;
  };
  const Case cases[] = {
      {"payoff information", KEY_CTRL_O, kRed, 25, roulette_payoff_message(2, 8, 0)},
      {"the limits", KEY_CTRL_L, kRed, 25,
       "[1][| Minimum: $5 | Maximum: $100 | Current: $25 |][Thanks!]"},
      {"a chip's value", KEY_CTRL_V, rack_chip("r", 25), 25, "[1][|Chip value is 25|][Thanks]"},
      {"the minimum bet", KEY_CTRL_S, kRed, 1,
       "[1][|Minimum bet is 5|Your total bet is 1|][Bet More]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Game g("r", 1, 1000);
    const Alert box = parse_alert(c.alert);
    const Point button = alert_button(box.lines, box.buttons.at(0));
    int16_t i = -1, j = -1;
    ASSERT_TRUE(
        find_roulette_cell(static_cast<int16_t>(button.x), static_cast<int16_t>(button.y), i, j));
    g.chip(c.chip, button);
    int16_t cell_before = -1, cell_after = -1, total_after = -1;
    bool shown = false;
    g.then([&](Machine&) { cell_before = table.StakeGrid[i][j]; });
    g.move(c.pointer).key(c.key, 40).then([&](Machine& m) { shown = alert_shows(m, box.lines); });
    // The press is held on the button while the box flashes it and closes, then dragged away.
    g.move(button).buttons(1, 20).wait(300).move({button.x + 40, button.y + 30}).move(kOutside, 20);
    g.buttons(0, 20).settle().then([&](Machine&) {
      cell_after = table.StakeGrid[i][j];
      total_after = table.table_total;
    });
    g.leave();
    g.play();
    EXPECT_TRUE(shown);
    EXPECT_EQ(cell_before, c.chip);
    EXPECT_EQ(cell_after, c.chip) << "the stack under the button stays";
    EXPECT_EQ(total_after, c.chip);
    EXPECT_EQ(table_loop_state.leave, 1);
  }
}

// The same for the box in which a craps number box shows its bets (Ctrl+V over the box of a
// come bet). At 10:12:07 the dice come 4 and 6 (the point is 10), then 4 and 2 (the come bet
// goes to the 6).
TEST(TableLoopKeys, HoldingTheButtonThatClosedACrapsNumberBoxSummaryMovesNoBet) {
  Game g("q", 1, 1000);
  g.machine().dos.set_start_time(DosTime{10, 12, 7, 0});
  const Alert box = parse_alert("[2][|Come bet:005|Dont Come bet:000|Odds bet:000|][Thanks]");
  const Point button = alert_button(box.lines, box.buttons.at(0));
  const Point six_box{76, 44};
  g.chip(5, kCrapsPassLine).turn();
  g.chip(5, kCrapsCome).turn();
  int16_t before_chip = -1, before = -1, after = -1;
  bool shown = false;
  g.then([&](Machine&) { before_chip = table.table_total; });
  g.chip(5, button).then([&](Machine&) { before = table.table_total; });
  g.move(six_box).key(KEY_CTRL_V, 40).then([&](Machine& m) { shown = alert_shows(m, box.lines); });
  g.move(button).buttons(1, 20).wait(300).move({button.x + 40, button.y + 30}).move({150, 190}, 20);
  g.buttons(0, 20).settle().then([&](Machine&) { after = table.table_total; });
  g.leave();
  g.play();
  const std::vector<int> expected_rolls = {4 * 256 + 6, 4 * 256 + 2};
  ASSERT_EQ(g.results(), expected_rolls) << "the dice at this time of day are not as expected";
  EXPECT_EQ(before, before_chip + 5) << "a spot under the box's button holds a bet";
  EXPECT_TRUE(shown);
  EXPECT_EQ(after, before) << "the bet under the button stays on the table";
}

TEST(TableLoopKeys, CtrlOShowsThePayoffOfTheSpotUnderThePointer) {
  struct Case {
    const char* game;
    Point at;
    int16_t i, j;  // the spot's cell; i < 0: no spot, no box
  };
  const Case cases[] = {
      {"r", kNumber17, 12, 3}, {"r", kRed, 2, 8}, {"r", {20, 45}, -1, 0}, {"q", kCrapsField, 2, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.game) + " " + std::to_string(c.at.x) + "," + std::to_string(c.at.y));
    Game g(c.game, 1, 1000);
    std::vector<int> before, during, after;
    Alert box;
    if (c.i >= 0) {
      box = parse_alert(c.game[0] == 'r' ? roulette_payoff_message(c.i, c.j, 0)
                                         : craps_payoff_text(c.i, c.j));
    }
    bool shown = false;
    g.move(c.at).then([&](Machine& m) { before = screen_colours(m); });
    g.key(KEY_CTRL_O, 30).then([&](Machine& m) {
      during = screen_colours(m);
      shown = c.i >= 0 && alert_shows(m, box.lines);
    });
    if (c.i >= 0) g.click(alert_button(box.lines, box.buttons.at(0))).wait(20);
    g.then([&](Machine& m) { after = screen_colours(m); });
    g.leave();
    g.play();
    if (c.i >= 0) {
      EXPECT_TRUE(shown);
    } else {
      EXPECT_EQ(during, before);
    }
    EXPECT_EQ(after, before);
    EXPECT_EQ(table_loop_state.turns_played, 0);
  }
}

// --- Craps ------------------------------------------------------------------------------------

// At 10:12:07 the dice come 4 and 6 (the point is 10), 4 and 2 (the come bet goes to the 6),
// 2 and 3 (nothing on the 6 is decided), then 3 and 3 (the come bet and its odds win).
TEST(TableLoopCraps, OddsOnAComePointThatSurvivesARollCountInTheBetLine) {
  Game g("q", 1, 1000);
  g.machine().dos.set_start_time(DosTime{10, 12, 7, 0});
  int16_t point = -1, come_stake = -1, odds = -1, total_after_third = -1, total_after_fourth = -1;
  bool bet_line_after_third = false;
  int32_t bankroll_before_fourth = 0;
  g.chip(5, kCrapsPassLine).turn();
  g.chip(5, kCrapsCome).turn();
  const Point six_box{76, 44};  // the left number box of the 6
  g.chip(5, six_box).chip(5, six_box);
  g.then([&](Machine&) { odds = come_odds(2); });
  g.turn().then([&](Machine&) {
    point = craps.point;
    come_stake = craps.come_stake[2];
    total_after_third = table.table_total;
  });
  g.click({150, 190}).then([&](Machine&) {  // below the layout: the bet line comes back
    bet_line_after_third = craps_line_shows("Bet:20");
    bankroll_before_fourth = table.bankroll;
  });
  g.turn().then([&](Machine&) { total_after_fourth = table.table_total; });
  g.leave();
  g.play();
  const std::vector<int> expected_rolls = {4 * 256 + 6, 4 * 256 + 2, 2 * 256 + 3, 3 * 256 + 3};
  ASSERT_EQ(g.results(), expected_rolls) << "the dice at this time of day are not as expected";
  EXPECT_EQ(odds, 10);
  EXPECT_EQ(point, 10);
  EXPECT_EQ(come_stake, 5);
  EXPECT_EQ(total_after_third, 20) << "pass line 5, come bet 5 and its odds 10";
  EXPECT_TRUE(bet_line_after_third);
  // The six: odds 10 at 6:5 and the come bet at 1:1, both taken off; the pass line stays.
  EXPECT_EQ(table.bankroll - bankroll_before_fourth, 12 + 5);
  EXPECT_EQ(total_after_fourth, 5);
}

}  // namespace
}  // namespace baize::test
