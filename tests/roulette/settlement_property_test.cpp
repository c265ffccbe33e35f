// SPDX-License-Identifier: MIT
// Settlement over many table states drawn with a fixed seed, every result in turn, held against the
// bet statement: the bankroll changes in order (every loser collected, then every winner paid, each
// pass in the visiting order), the stakes left on the table, the bankroll, the turn's net, and an
// empty PayoutGrid afterwards. The first difference is named with the state that shows it.
#include <map>
#include <random>
#include <sstream>

#include "roulette/roulette_bets.h"
#include "roulette/settlement.h"
#include "table/table_fixture.h"

namespace baize::test {
namespace {

class SettlementPropertyTest : public TableTest {
 protected:
  // The bankroll changes logged since line `from` of the event log.
  std::vector<int> amounts_since(size_t from) {
    std::vector<int> out;
    const std::vector<std::string> lines = events();
    const std::string key = "\"amount\":";
    for (size_t n = from; n < lines.size(); ++n) {
      const size_t at = lines[n].find(key);
      if (at != std::string::npos) out.push_back(std::stoi(lines[n].substr(at + key.size())));
    }
    return out;
  }
};

struct Change {
  std::pair<int, int> cell;
  int amount;
};

std::string cell_name(std::pair<int, int> c) {
  return "(" + std::to_string(c.first) + ", " + std::to_string(c.second) + ")";
}

TEST_F(SettlementPropertyTest, RandomTablesSettleAsTheBetStatementSays) {
  const std::vector<Bet> bets = roulette_bets();
  std::map<std::pair<int, int>, const Bet*> by_cell;
  for (const Bet& b : bets) by_cell[{b.i, b.j}] = &b;
  std::mt19937 draw(20240611u);
  log_events();
  constexpr int kTables = 6 * 38;
  int failures = 0;
  for (int t = 0; t < kTables && failures < 3; ++t) {
    start(GAME_ROULETTE, t % 4 == 3 ? VIDEO_CGA : VIDEO_EGA);
    // A table within the largest limit: about half the spots hold 1 or 2, one spot up to 100
    // more; every result comes up in turn, so that each spot meets each result many times.
    std::map<std::pair<int, int>, int> stakes;
    for (const Bet& b : bets) {
      if (draw() % 2) stakes[{b.i, b.j}] = 1 + static_cast<int>(draw() % 2);
    }
    const Bet& big = bets[draw() % bets.size()];
    stakes[{big.i, big.j}] += 1 + static_cast<int>(draw() % 100);
    const int number = t % 38;  // 0 zero, 37 double zero
    const int32_t bankroll = static_cast<int32_t>(draw() % 200000);
    table.StakeGrid = {};
    for (const auto& [cell, amount] : stakes) {
      table.StakeGrid[cell.first][cell.second] = static_cast<int16_t>(amount);
    }
    table.bankroll = bankroll;
    table.turn_net = 0;

    // What the statement says.
    std::vector<Change> expected;
    for (const auto& cell : settlement_order()) {
      const auto s = stakes.find(cell);
      if (s != stakes.end() && !by_cell.at(cell)->numbers.count(number)) {
        expected.push_back({cell, -s->second});
      }
    }
    for (const auto& cell : settlement_order()) {
      const auto s = stakes.find(cell);
      if (s != stakes.end() && by_cell.at(cell)->numbers.count(number)) {
        expected.push_back({cell, by_cell.at(cell)->multiplier * s->second});
      }
    }
    int net = 0;
    for (const Change& c : expected) net += c.amount;

    ASSERT_TRUE(m_.events.open(events_path_));  // a fresh log for this table
    mark_roulette_winners(static_cast<int16_t>(result_code(number)));
    pay_roulette();
    const std::vector<int> got = amounts_since(0);

    std::ostringstream state;
    state << "table " << t << ", result " << (number == kDoubleZero ? "00" : std::to_string(number))
          << ", stakes";
    for (const auto& [cell, amount] : stakes) state << " " << cell_name(cell) << "=" << amount;
    std::string difference;
    for (size_t k = 0; k < std::max(got.size(), expected.size()) && difference.empty(); ++k) {
      if (k >= got.size()) {
        difference = "change " + std::to_string(k) +
                     " missing: " + std::to_string(expected[k].amount) + " for " +
                     cell_name(expected[k].cell);
      } else if (k >= expected.size()) {
        difference =
            "change " + std::to_string(k) + " " + std::to_string(got[k]) + " is one too many";
      } else if (got[k] != expected[k].amount) {
        difference = "change " + std::to_string(k) + " is " + std::to_string(got[k]) +
                     ", expected " + std::to_string(expected[k].amount) + " for " +
                     cell_name(expected[k].cell);
      }
    }
    for (int i = 0; i < kGridI && difference.empty(); ++i) {
      for (int j = 0; j < kGridJ && difference.empty(); ++j) {
        const auto s = stakes.find({i, j});
        const bool wins = s != stakes.end() && by_cell.at({i, j})->numbers.count(number);
        const int left = wins ? s->second : 0;
        if (table.StakeGrid[i][j] != left) {
          difference = "stake " + cell_name({i, j}) + " is " +
                       std::to_string(table.StakeGrid[i][j]) + " afterwards, expected " +
                       std::to_string(left);
        } else if (table.PayoutGrid[i][j] != 0) {
          difference = "PayoutGrid " + cell_name({i, j}) + " is " +
                       std::to_string(table.PayoutGrid[i][j]) + " afterwards";
        }
      }
    }
    if (difference.empty() && table.bankroll != bankroll + net) {
      difference = "bankroll " + std::to_string(table.bankroll) + ", expected " +
                   std::to_string(bankroll + net);
    }
    if (difference.empty() && table.turn_net != net) {
      difference =
          "turn net " + std::to_string(table.turn_net) + ", expected " + std::to_string(net);
    }
    if (!difference.empty()) {
      ++failures;
      ADD_FAILURE() << state.str() << ": " << difference;
    }
  }
}

}  // namespace
}  // namespace baize::test
