// SPDX-License-Identifier: MIT
// The settlement held to the rules written out as data: every bet, on every one of the 36
// rolls, on the come-out and on each of the six points, on tables laid from a fixed seed and
// on a table with every bet staked at once. For each roll the test works out from the rules
// the bankroll changes in order, the stakes and number boxes after, the point after and what
// the table picture shows, and names the first difference.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "craps/craps_settle.h"
#include "craps/craps_state.h"
#include "craps_rules_data.h"
#include "presentation/graphics.h"
#include "real_table_fixture.h"
#include "table/table_state.h"

namespace baize::test {
namespace {

using namespace rules;

// A table as the player may have laid it before a roll.
struct Layout {
  // Selects the come-out or one of the points; the rules tables are indexed by it, not by the
  // point's number.
  int state = 0;                     // index into kStatePoint
  int16_t grid[kGridBetCount] = {};  // stake of each bet of kGridBets, 0 for none
  // Indexed by number box slot, the left end in 0 to 5 and the right in 6 to 11. Odds are laid
  // only together with a come bet in the same slot.
  int16_t come[12] = {}, odds[12] = {}, dont[12] = {};
};

// One entry expected in the event log. `what` plays no part in the comparison and serves only to
// name the bet in a failure message.
struct Change {
  int amount;
  std::string what;
};

// The outcome worked out from the rules. It starts as a copy of the layout and is changed bet by
// bet, so the order of `changes` is the order in which bets are decided.
struct Expected {
  std::vector<Change> changes;
  int16_t grid[kGridBetCount] = {};
  int16_t come[12] = {}, odds[12] = {}, dont[12] = {};
  bool moved_in[12][2] = {};  // a come (0) or don't-come (1) chip drawn into the box
  int16_t point = 0;
};

// The product is formed in `int` and then divided, so the fraction is dropped last: 7 at 3:2 gives
// 21 / 2 = 10. The divisor must not be 0, which is why `line_bet` handles such entries before they
// get here.
int16_t pay(int16_t stake, Odds o) {
  return static_cast<int16_t>(stake * o.n / o.d);
}

const OnNumber& on_number(int16_t number) {
  for (const OnNumber& o : kOnNumber) {
    if (o.number == number) return o;
  }
  // The failure is recorded, but the test goes on, so some valid entry has to be returned.
  ADD_FAILURE() << "no rules for the number " << number;
  return kOnNumber[0];
}

// A bet's letters come from the first table it has: by total alone, by the exact dice, or by state
// and total. Totals start at 2, so 3+4 reads index 5; the dice table holds six entries per first
// die, so 2+5 reads 6 * 1 + 4 = 10.
char letter_of(const GridBet& bet, int state, int first, int second) {
  const int total = first + second;
  if (bet.every) return bet.every[total - 2];
  if (bet.dice) return bet.dice[6 * (first - 1) + (second - 1)];
  return bet.by_state[state][total - 2];
}

// Decides one bet with a cell of its own by its letter.
void decide(Expected& e, int b, char letter, int total) {
  const GridBet& bet = kGridBets[b];
  int16_t& stake = e.grid[b];
  // A bet that is not there must not log anything, not even a change of 0.
  if (stake == 0) return;
  const Odds win = bet.pays;
  switch (letter) {
    case 'W':
      // Capital W pays and leaves the stake on the table; small w pays the same amount and takes
      // it off. T and t differ in the same way for a push.
      e.changes.push_back({pay(stake, win), bet.name});
      break;
    case 'w':
      e.changes.push_back({pay(stake, win), bet.name});
      stake = 0;
      break;
    case 'D':
      // This pays twice the stake whatever the bet's own odds say, and the stake stays up.
      e.changes.push_back({2 * stake, bet.name});
      break;
    case 'L':
      e.changes.push_back({-stake, bet.name});
      stake = 0;
      break;
    case 'T':
      // A push is expected to appear in the log as a change of 0, so it takes a place in the order
      // of changes.
      e.changes.push_back({0, bet.name});
      break;
    case 't':
      e.changes.push_back({0, bet.name});
      stake = 0;
      break;
    case '.':
      break;
    case 'M': {
      // The left end uses the slot for the total, and the right end lies six further on. The test
      // of the index relies on the two come bets standing first after the line bets, with the
      // don't-come pair behind them. The stake is assigned, not added, so whatever stood in the
      // slot must have been decided before.
      const int16_t slot = static_cast<int16_t>(kMoveSlot[total] + 6 * bet.end);
      const bool dont = b >= kLineBets + 2;
      (dont ? e.dont : e.come)[slot] = stake;
      // Remembered apart from the stake, because a chip drawn into a box may replace one that was
      // there before, and the picture check needs to know that.
      e.moved_in[slot][dont ? 1 : 0] = true;
      stake = 0;
      break;
    }
    default:
      ADD_FAILURE() << "unknown letter " << letter << " for " << bet.name;
  }
}

// Works through the bets in settlement order: line bets, the twelve number boxes, the remaining
// cells, and last the point. Letters are looked up with the state before the roll throughout, so a
// point made or set by this roll does not affect how its bets are decided.
Expected expect(const Layout& t, int first, int second) {
  Expected e;
  const int total = first + second;
  const int16_t point = kStatePoint[t.state];
  std::copy(std::begin(t.grid), std::end(t.grid), e.grid);
  std::copy(std::begin(t.come), std::end(t.come), e.come);
  std::copy(std::begin(t.odds), std::end(t.odds), e.odds);
  std::copy(std::begin(t.dont), std::end(t.dont), e.dont);

  auto line_bet = [&](int b) {
    const GridBet& bet = kGridBets[b];
    const char l = letter_of(bet, t.state, first, second);
    // A divisor of 0 in the data marks a bet whose odds depend on the point. Winning ones are paid
    // here, for example 10 at 6:5 gives 12; losing or undecided ones need no odds and go through
    // `decide`.
    if (bet.pays.d == 0 && e.grid[b] != 0 && (l == 'w' || l == 'W')) {
      // The odds behind the line pay the true odds of the point.
      e.changes.push_back({pay(e.grid[b], true_odds_of(point)), bet.name});
      if (l == 'w') e.grid[b] = 0;
      return;
    }
    decide(e, b, l, total);
  };
  for (int b = 0; b < kLineBets; ++b) line_bet(b);

  // Slots are taken in order, left end first, and in each slot the come bet is decided before the
  // don't-come bet.
  for (int s = 0; s < 12; ++s) {
    const NumberBox& box = kNumberBox[s];
    const OnNumber& on = on_number(box.number);
    const std::string where =
        std::string(s < 6 ? "left" : "right") + " number box of " + std::to_string(box.number);
    if (e.come[s] != 0) {
      const char l = on.come[total - 2];
      if (l == 'w') {
        // The odds are logged before the come bet they stand behind, on a win and on a loss alike,
        // and only when there are any.
        if (e.odds[s] != 0) {
          e.changes.push_back({pay(e.odds[s], true_odds_of(box.number)), "odds, " + where});
        }
        e.changes.push_back({e.come[s], "come bet, " + where});
      } else if (l == 'L') {
        if (e.odds[s] != 0) e.changes.push_back({-e.odds[s], "odds, " + where});
        e.changes.push_back({-e.come[s], "come bet, " + where});
      }
      // Any decision empties both the come bet and its odds. Only the dot leaves them standing.
      if (l != '.') e.come[s] = e.odds[s] = 0;
    }
    if (e.dont[s] != 0) {
      const char l = on.dont_come[total - 2];
      if (l == 'w') e.changes.push_back({e.dont[s], "don't-come bet, " + where});
      if (l == 'L') e.changes.push_back({-e.dont[s], "don't-come bet, " + where});
      // A letter other than w or L takes the stake off without logging a change.
      if (l != '.') e.dont[s] = 0;
    }
  }
  // These come after the number boxes so that a come bet moving into a box on this roll is not
  // decided by the same roll, and finds the slot's former bet already dealt with.
  for (int b = kLineBets; b < kGridBetCount; ++b) {
    decide(e, b, letter_of(kGridBets[b], t.state, first, second), total);
  }
  e.point = kPointAfter[t.state][total - 2];
  return e;
}

// Stakes that show truncation at every odds.
constexpr int16_t kStakes[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 15, 20, 25, 33, 50};

// With `everything` set, each bet the state allows is staked; otherwise bets are drawn by chance.
// The state is honoured either way, so bets that need a point are left out on the come-out.
Layout random_layout(std::mt19937& rng, int state, bool everything) {
  Layout t;
  t.state = state;
  const bool point_on = kStatePoint[state] != 0;
  auto stake = [&] { return kStakes[rng() % std::size(kStakes)]; };
  // True once in `in` draws on average. When `everything` is set the generator is not used for the
  // choice, only for the stakes.
  auto maybe = [&](unsigned in) { return everything || rng() % in == 0; };
  for (int b = 0; b < kGridBetCount; ++b) {
    if (kGridBets[b].point_only && !point_on) continue;
    if (maybe(2)) t.grid[b] = stake();
  }
  // Odds behind the line only while a line bet stands on either end.
  if (t.grid[0] == 0 && t.grid[1] == 0) t.grid[2] = t.grid[3] = 0;
  for (int s = 0; s < 12; ++s) {
    if (maybe(3)) {
      t.come[s] = stake();
      // Nested so that odds cannot occur without their come bet. A come and a don't-come bet may
      // share a box, which tests that they are decided apart.
      if (maybe(2)) t.odds[s] = stake();
    }
    if (maybe(3)) t.dont[s] = stake();
  }
  return t;
}

// Adds to the real table the means to lay a layout, to read chips and pucks back from the picture,
// and to compare both with an `Expected`. `count_cover` must run before the first comparison, and
// `lay` before each roll.
class RulesTest : public RealCrapsTable {
 protected:
  // Lays the table: the stakes, the number boxes, the point and its puck, and every chip
  // drawn as the table draws one (mask with AND, then the chip with XOR).
  void lay(const Layout& t) {
    // The empty table has to be restored first: the pucks and chips below are drawn with XOR onto
    // it, and the rack chip on the next line is captured from this very picture.
    put_image(0, 0, clean_, PUT_PSET);
    take_rack_chip(2);  // settlement uses the chip picture as scratch space
    table.StakeGrid = {};
    craps.come_number = craps.come_stake = {};
    craps.dontcome_number = craps.dontcome_stake = {};
    craps.point = kStatePoint[t.state];
    // Set to zero for each roll so that it can be compared with the sum of that roll's changes
    // alone. The bankroll is left to run on.
    table.turn_net = 0;
    table.hand.carried_stake = 0;
    for (const PuckAt& p : kPuck) {
      if (p.point != craps.point) continue;
      put_image(p.x, 15, table.pictures.puck_picture, PUT_XOR);
      // The right end repeats the left one 151 pixels further on.
      put_image(static_cast<int16_t>(p.x + 151), 15, table.pictures.puck_picture, PUT_XOR);
    }
    for (int b = 0; b < kGridBetCount; ++b) {
      if (t.grid[b] == 0) continue;
      table.StakeGrid[kGridBets[b].i][kGridBets[b].j] = t.grid[b];
      draw_chip(kGridBets[b].x, kGridBets[b].y);
    }
    for (int s = 0; s < 12; ++s) {
      const NumberBox& box = kNumberBox[s];
      if (t.come[s] != 0) {
        // Number and stake are set together, since both fields are compared after the roll.
        craps.come_number[s] = box.number;
        craps.come_stake[s] = t.come[s];
        draw_chip(box.chip_x, kComeChipY);
        if (t.odds[s] != 0) {
          table.StakeGrid[box.cell_i][0] = t.odds[s];
          draw_chip(box.chip_x, kOddsChipY);
        }
      }
      if (t.dont[s] != 0) {
        craps.dontcome_number[s] = box.number;
        craps.dontcome_stake[s] = t.dont[s];
        draw_chip(box.chip_x, kDontComeChipY);
      }
    }
  }

  void draw_chip(int16_t x, int16_t y) {
    // The position is the chip's centre, while images are put by their top left corner. The mask
    // clears the chip's shape to make room, and the XOR then fills it in; the other order would
    // spoil the chip.
    put_image(static_cast<int16_t>(x - 5), static_cast<int16_t>(y - 5), table.pictures.chip_mask,
              PUT_AND);
    put_image(static_cast<int16_t>(x - 5), static_cast<int16_t>(y - 5), table.pictures.chip_picture,
              PUT_XOR);
  }

  // Every chip position of the layout, and how many chip areas cover each pixel.
  struct ChipAt {
    int16_t x, y;
    std::string what;
  };
  // The order matters to `first_difference`: the bets of `kGridBets` first, then three entries per
  // slot, for the come bet, its odds and the don't-come bet.
  std::vector<ChipAt> chip_positions() const {
    std::vector<ChipAt> out;
    for (const GridBet& b : kGridBets) out.push_back({b.x, b.y, b.name});
    for (int s = 0; s < 12; ++s) {
      const std::string box = std::string(s < 6 ? "left" : "right") + " number box of " +
                              std::to_string(kNumberBox[s].number);
      out.push_back({kNumberBox[s].chip_x, kComeChipY, "come bet chip, " + box});
      out.push_back({kNumberBox[s].chip_x, kOddsChipY, "odds chip, " + box});
      out.push_back({kNumberBox[s].chip_x, kDontComeChipY, "don't-come chip, " + box});
    }
    return out;
  }

  // What the chip area at (x, y) shows: 'k' as before the roll, else 'c' the empty table,
  // else 'x'. Pixels shared with another chip area are not looked at.
  char area_state(const ChipAt& c, const Screen& before) const {
    // Both stay true until a pixel speaks against them, so an area with no pixel of its own counts
    // as unchanged.
    bool same = true, clean = true;
    // The area is 11 pixels wide and 10 high, the size of the captured chip: a chip at (80, 133)
    // covers x 75 to 85 and y 128 to 137.
    for (int16_t dy = -5; dy <= 4; ++dy) {
      for (int16_t dx = -5; dx <= 5; ++dx) {
        const int16_t x = static_cast<int16_t>(c.x + dx), y = static_cast<int16_t>(c.y + dy);
        if (cover_[y * 320 + x] > 1) continue;
        const int16_t now = get_pixel(x, y);
        same = same && now == before[y * 320 + x];
        clean = clean && now == clean_pixel(x, y);
      }
    }
    // Unchanged is tested first, so an empty place that stays empty gives 'k' and not 'c'. The
    // caller has to know whether a chip was there before to read the answer.
    return same ? 'k' : clean ? 'c' : 'x';
  }

  // Compares what the settlement did with what the rules say; returns the first difference.
  std::string first_difference(const Layout& t, const Expected& e, const std::vector<int>& got,
                               int32_t bankroll_before, const Screen& before) {
    std::ostringstream out;
    // Running to the longer of the two lists finds missing and surplus changes as well as wrong
    // amounts and a wrong order.
    for (size_t n = 0; n < std::max(got.size(), e.changes.size()); ++n) {
      if (n < got.size() && n < e.changes.size() && got[n] == e.changes[n].amount) continue;
      out << "bankroll change #" << n + 1 << ": expected ";
      if (n < e.changes.size()) {
        out << e.changes[n].amount << " (" << e.changes[n].what << ")";
      } else {
        out << "none";
      }
      out << ", got ";
      if (n < got.size()) {
        out << got[n];
      } else {
        out << "none";
      }
      return out.str();
    }
    int sum = 0;
    for (int v : got) sum += v;
    // Catches money that moved without being logged, which the comparison above cannot see.
    if (table.bankroll != bankroll_before + sum) return "bankroll not the sum of its changes";
    if (table.turn_net != sum) return "turn_net not the sum of the changes";

    // Collects the expected stakes of all the bets and odds, so that the cells no bet owns can be
    // checked for 0 afterwards.
    Grid grid{};
    for (int b = 0; b < kGridBetCount; ++b) {
      const GridBet& bet = kGridBets[b];
      grid[bet.i][bet.j] = e.grid[b];
      if (table.StakeGrid[bet.i][bet.j] != e.grid[b]) {
        out << "stake of " << bet.name << " [" << bet.i << "][" << bet.j << "]: expected "
            << e.grid[b] << ", got " << table.StakeGrid[bet.i][bet.j];
        return out.str();
      }
    }
    for (int s = 0; s < 12; ++s) {
      const NumberBox& box = kNumberBox[s];
      grid[box.cell_i][0] = e.odds[s];
      const std::string where = std::string(s < 6 ? "left" : "right") + " number box of " +
                                std::to_string(box.number) + " (slot " + std::to_string(s) + ")";
      struct Field {
        const char* name;
        int16_t got, want;
      };
      // An empty slot must have its number back at 0 too, not just its stake.
      const Field fields[] = {
          {"come_number", craps.come_number[s], e.come[s] != 0 ? box.number : int16_t{0}},
          {"come_stake", craps.come_stake[s], e.come[s]},
          {"odds cell", table.StakeGrid[box.cell_i][0], e.odds[s]},
          {"dontcome_number", craps.dontcome_number[s], e.dont[s] != 0 ? box.number : int16_t{0}},
          {"dontcome_stake", craps.dontcome_stake[s], e.dont[s]},
      };
      for (const Field& f : fields) {
        if (f.got != f.want) {
          out << f.name << " of the " << where << ": expected " << f.want << ", got " << f.got;
          return out.str();
        }
      }
    }
    // Finds a stake written to a cell that belongs to no bet.
    for (int i = 0; i < kGridI; ++i) {
      for (int j = 0; j < kGridJ; ++j) {
        if (table.StakeGrid[i][j] != grid[i][j]) {
          out << "cell [" << i << "][" << j << "], no bet's: expected " << grid[i][j] << ", got "
              << table.StakeGrid[i][j];
          return out.str();
        }
      }
    }
    if (craps.point != e.point) {
      out << "point after: expected " << e.point << ", got " << craps.point;
      return out.str();
    }

    // The picture: the puck over the point on both ends, and each chip kept, erased or drawn.
    for (const PuckAt& p : kPuck) {
      for (int16_t x : {p.x, static_cast<int16_t>(p.x + 151)}) {
        bool clean = true;
        for (int16_t dy = 0; dy < 10; ++dy) {
          for (int16_t dx = 0; dx < 10; ++dx) {
            const int16_t px = static_cast<int16_t>(x + dx), py = static_cast<int16_t>(15 + dy);
            clean = clean && get_pixel(px, py) == clean_pixel(px, py);
          }
        }
        // The two are equal exactly when something is wrong: the place is empty though the point
        // is on that number, or covered though it is not.
        if (clean == (p.point == e.point)) {
          out << "puck of " << p.point << " at x " << x << (clean ? " missing" : " shown");
          return out.str();
        }
      }
    }
    const std::vector<ChipAt> chips = chip_positions();
    for (size_t c = 0; c < chips.size(); ++c) {
      bool before_staked, after_staked, moved = false;
      if (c < static_cast<size_t>(kGridBetCount)) {
        before_staked = t.grid[c] != 0;
        after_staked = e.grid[c] != 0;
      } else {
        // Undoes the order of `chip_positions`: an offset of 22 past the grid bets gives slot 7
        // and kind 1, its odds.
        const size_t s = (c - kGridBetCount) / 3, k = (c - kGridBetCount) % 3;
        const int16_t* was = k == 0 ? t.come : k == 1 ? t.odds : t.dont;
        const int16_t* now = k == 0 ? e.come : k == 1 ? e.odds : e.dont;
        before_staked = was[s] != 0;
        after_staked = now[s] != 0;
        // Odds are never moved into a box by a roll, so kind 1 is left out.
        moved = k != 1 && e.moved_in[s][k == 0 ? 0 : 1];
      }
      const char shows = area_state(chips[c], before);
      // A picture like the one before shows a chip only if one was staked there before. This
      // accepts a chip moved into a box whose old chip had just left, where the pixels may end up
      // the same.
      const bool shows_chip = shows == 'x' || (shows == 'k' && before_staked);
      // A bet that stays must have its chip untouched. A place without a bet must show the empty
      // table, which for one empty from the start reads as unchanged.
      const bool ok = moved          ? shows_chip
                      : after_staked ? shows == 'k'
                                     : shows == 'c' || (shows == 'k' && !before_staked);
      if (ok) continue;
      out << chips[c].what << " at (" << chips[c].x << ", " << chips[c].y << "): expected "
          << (moved          ? "a chip moved in"
              : after_staked ? "the chip kept"
                             : "the empty table")
          << ", the picture shows "
          << (shows == 'k'   ? "it as before"
              : shows == 'c' ? "the empty table"
                             : "something else");
      return out.str();
    }
    return {};
  }

  // Counts for each pixel how many chip areas include it. `area_state` skips pixels counted more
  // than once, since a neighbouring chip could change them.
  void count_cover() {
    cover_.assign(64000, 0);
    for (const ChipAt& c : chip_positions()) {
      for (int16_t dy = -5; dy <= 4; ++dy) {
        for (int16_t dx = -5; dx <= 5; ++dx) ++cover_[(c.y + dy) * 320 + (c.x + dx)];
      }
    }
  }

  // Lists only what is staked, so that a failing table can be laid again by hand from the message.
  std::string describe(const Layout& t) const {
    std::ostringstream out;
    for (int b = 0; b < kGridBetCount; ++b) {
      if (t.grid[b] != 0) out << " " << kGridBets[b].name << "=" << t.grid[b] << ";";
    }
    for (int s = 0; s < 12; ++s) {
      if (t.come[s] != 0)
        out << " come slot " << s << "=" << t.come[s] << "+odds " << t.odds[s] << ";";
      if (t.dont[s] != 0) out << " don't-come slot " << s << "=" << t.dont[s] << ";";
    }
    return out.str();
  }

  std::vector<int> cover_;
};

// Every bet x every roll x every state of the game, through the real settlement.
TEST_F(RulesTest, SettlementFollowsTheRulesOnEveryRollInEveryState) {
  // The drawing and the chip images differ between the two modes, so the whole run is repeated on
  // a newly opened table.
  for (int16_t kind : {VIDEO_EGA, VIDEO_CGA}) {
    open(kind);
    log_events();
    count_cover();
    take_rack_chip(2);
    // Fixed seeds lay the same tables on each run, so a failure can be repeated.
    std::mt19937 rng(kind == VIDEO_EGA ? 20261223u : 4711u);
    // Six tables per roll make 7 * 36 * 6 = 1512 settlements in EGA, and two make 504 in CGA.
    const int tables = kind == VIDEO_EGA ? 6 : 2;
    int rolls = 0;
    for (int state = 0; state < kStates; ++state) {
      for (int first = 1; first <= 6; ++first) {
        for (int second = 1; second <= 6; ++second) {
          for (int n = 0; n < tables; ++n) {
            // The first table of each roll has every allowed bet staked at once; the others are
            // random.
            const Layout t = random_layout(rng, state, n == 0);
            const Expected e = expect(t, first, second);
            lay(t);
            // Taken after laying and before settling, as the picture that kept chips are compared
            // with.
            const Screen before = screen();
            const int32_t bankroll = table.bankroll;
            // The dice go in as one number, the first in the high byte: 3+4 is 3 * 256 + 4 = 772.
            settle_craps(static_cast<int16_t>(first * 256 + second));
            ++rolls;
            // The changes are read once per roll. Each call returns only what was logged since the
            // last one, so a skipped call would push this roll's changes into the next.
            const std::string diff =
                first_difference(t, e, new_bankroll_changes(), bankroll, before);
            if (!diff.empty()) {
              // Ends the test at the first difference, naming the mode, state, dice and stakes
              // needed to find it again.
              FAIL() << (kind == VIDEO_EGA ? "EGA" : "CGA") << ", "
                     << (kStatePoint[state] ? "point " + std::to_string(kStatePoint[state])
                                            : std::string("come-out"))
                     << ", roll " << first << "+" << second << ", table #" << n << ": " << diff
                     << "\n  table:" << describe(t);
            }
          }
        }
      }
    }
    EXPECT_EQ(rolls, 7 * 36 * tables);
    // Log and reader are both closed so that `log_events` can open them again for the next mode.
    machine_.events.close();
    events_in_.close();
  }
}

}  // namespace
}  // namespace baize::test
