// SPDX-License-Identifier: MIT
// Chips dropped where the roulette layout draws its spots are placed on those spots: the
// script tests/scripts/roulette_drops.txt drops a 1 chip on the label and one on the middle of
// each of the 50 spots drawn as a box, then spins. Every one of them must hold 2 at the spin
// (the settlement's bankroll changes show each spot's stake), its chip place must show a chip
// and no other spot's chip place may.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "e2e/play_fixture.h"
#include "roulette/layout.h"
#include "roulette/roulette_bets.h"

namespace baize::test {
namespace {

constexpr int32_t kBankroll = 1000;

// The spots drawn as boxes, by the name the script gives them, with their cells.
std::map<std::string, std::pair<int, int>> drawn_spots() {
  std::map<std::string, std::pair<int, int>> s;
  for (int n = 1; n <= 36; ++n)
    s[std::to_string(n)] = {2 + 2 * ((n - 1) / 3), 5 - 2 * ((n - 1) % 3)};
  s["00"] = {0, 0};
  s["0"] = {0, 2};
  for (int d = 0; d < 3; ++d) s["dozen " + std::to_string(d + 1)] = {d, 7};
  const char* even[6] = {"1-18", "odd", "red", "black", "even", "19-36"};
  for (int e = 0; e < 6; ++e) s[even[e]] = {e, 8};
  for (int c = 0; c < 3; ++c) s["column " + std::to_string(c + 1)] = {25, c};
  return s;
}

// The chip place of a cell, where the table program puts its chips.
std::pair<int, int> chip_place(int i, int j) {
  int16_t x = 0, y = 0;
  roulette_chip_position(static_cast<int16_t>(i), static_cast<int16_t>(j), x, y);
  return {x, y};
}

// The number a result code stands for: 0 zero, 37 double zero, else 1..36.
int number_of(long code) {
  if (code == 1) return kDoubleZero;
  if (code == 2) return kZero;
  return static_cast<int>(code - 2);
}

// The drops of the script: "mouse X Y  # label NAME" and "# middle NAME".
struct Drop {
  int x, y;
  std::string kind, name;
};

std::vector<Drop> script_drops() {
  std::vector<Drop> drops;
  for (const std::string& line : file_lines(kScripts / "roulette_drops.txt")) {
    Drop d;
    char kind[16] = {}, name[32] = {};
    if (std::sscanf(line.c_str(), "mouse %d %d # %15s %31[^\n]", &d.x, &d.y, kind, name) == 4 &&
        (std::string(kind) == "label" || std::string(kind) == "middle")) {
      d.kind = kind;
      d.name = name;
      while (!d.name.empty() && d.name.back() == ' ') d.name.pop_back();
      drops.push_back(d);
    }
  }
  return drops;
}

struct DropCase {
  const char* name;
  const char* video;
  const char* time_of_day;
};

void PrintTo(const DropCase& c, std::ostream* os) {
  *os << c.name;
}

class RouletteDrops : public ::testing::TestWithParam<DropCase> {};

TEST_P(RouletteDrops, AChipOnTheLabelOrTheMiddleOfADrawnSpotIsPlacedOnThatSpot) {
  const DropCase& c = GetParam();
  const auto spots = drawn_spots();
  // The script drops on the label and on the middle of every drawn spot, and nowhere else.
  const std::vector<Drop> drops = script_drops();
  ASSERT_EQ(drops.size(), 2 * spots.size());
  std::map<std::string, int> labels, middles;
  for (const Drop& d : drops) {
    ASSERT_TRUE(spots.count(d.name)) << d.name;
    ++(d.kind == "label" ? labels : middles)[d.name];
  }
  EXPECT_EQ(labels.size(), spots.size());
  EXPECT_EQ(middles.size(), spots.size());

  const PlayRun r =
      play_script(c.name, "r", c.video, "roulette_drops.txt", c.time_of_day, false, 3, kBankroll);
  expect_consistent_run(r, kBankroll);
  ASSERT_EQ(r.turns().size(), 1u) << r.output;
  // Each drawn spot held 2 at the spin: every loser is collected as -2 and every winner paid
  // twice its multiplier, in settlement order.
  const int number = number_of(r.turns()[0]);
  std::map<std::pair<int, int>, int> multiplier;
  for (const Bet& b : roulette_bets()) {
    if (b.numbers.count(number)) multiplier[{b.i, b.j}] = b.multiplier;
  }
  std::map<std::pair<int, int>, bool> staked;
  for (const auto& [name, cell] : spots) staked[cell] = true;
  std::vector<long> losses, wins;
  for (const auto& cell : settlement_order()) {
    if (!staked.count(cell)) continue;
    const auto m = multiplier.find(cell);
    if (m == multiplier.end()) {
      losses.push_back(-2);
    } else {
      wins.push_back(2L * m->second);
    }
  }
  losses.insert(losses.end(), wins.begin(), wins.end());
  EXPECT_EQ(r.amounts(), losses) << "result code " << r.turns()[0];

  std::error_code ec;
  if (c.video[0] == 'e') {
    // The picture before the spin: a chip on each drawn spot's chip place, and none on the
    // middle of any other spot's chip place (neighbouring places overlap at their edges).
    Picture shot;
    ASSERT_TRUE(read_picture(r.dir / "before-spin.png", shot));
    const auto empty = empty_ega_table("ROULETTE.EGC");
    for (const auto& [name, cell] : spots) {
      const auto [x, y] = chip_place(cell.first, cell.second);
      EXPECT_FALSE(chip_place_empty(shot, empty, x, y)) << name;
    }
    int others = 0;
    for (const Bet& b : roulette_bets()) {
      if (staked.count({b.i, b.j})) continue;
      const auto [x, y] = chip_place(b.i, b.j);
      for (int yy = y - 1; yy <= y + 1; ++yy) {
        for (int xx = x - 1; xx <= x + 1; ++xx) others += shot.at(xx, yy) != empty[yy * 320 + xx];
      }
    }
    EXPECT_EQ(others, 0) << "pixels changed at the chip places of spots that were not played";
    // The label drops are on the labels: white lettering, or the red and black diamonds on
    // the cloth.
    const uint32_t cloth = empty[100 * 320 + 30];
    for (const Drop& d : drops) {
      if (d.kind != "label") continue;
      const uint32_t p = empty[d.y * 320 + d.x];
      const bool diamond = d.name == "red" || d.name == "black";
      EXPECT_TRUE(diamond ? p != cloth : p == 0xFFFFFFu) << d.name << " at " << d.x << "," << d.y;
    }
  }
  if (!HasFailure()) fs::remove_all(r.dir, ec);
}

INSTANTIATE_TEST_SUITE_P(Scripts, RouletteDrops,
                         ::testing::Values(DropCase{"drops_ega_17", "e", "10:14:00"},
                                           DropCase{"drops_cga_00", "c", "10:35:00"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace baize::test
