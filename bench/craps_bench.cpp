// SPDX-License-Identifier: MIT
// One craps turn as the headless host plays it: the dice roll with its 104 die positions and
// the settlement of a layout with every spot staked, come and don't-come bets with odds on
// every number of both ends, and a point on.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "craps/craps_settle.h"
#include "craps/craps_spots.h"
#include "craps/craps_state.h"
#include "craps/dice_roll.h"
#include "machine/machine.h"
#include "presentation/graphics.h"
#include "startup/startup.h"
#include "table/chips.h"
#include "table/random.h"
#include "table/table_state.h"

namespace {

using namespace baize;

// Every craps cell with its chip centre.
struct Spot {
  int16_t i, j, x, y;
};
// The lambda runs on the first call only; later calls return the same 38 entries: 18 listed, 8
// from the first loop and 12 from the second.
const std::vector<Spot>& every_spot() {
  static const std::vector<Spot> spots = [] {
    std::vector<Spot> s = {
        {0, 0, 28, 39},   {14, 0, 288, 39},  {7, 0, 160, 41},  {0, 2, 80, 145},  {7, 2, 239, 145},
        {0, 10, 91, 149}, {7, 10, 228, 149}, {1, 2, 80, 133},  {6, 2, 240, 133}, {2, 2, 83, 76},
        {5, 2, 233, 76},  {2, 3, 83, 106},   {5, 3, 233, 106}, {0, 3, 36, 122},  {1, 3, 47, 128},
        {7, 3, 271, 129}, {6, 3, 280, 121},  {0, 5, 160, 117},
    };
    // Two columns of four cells, 14 rows apart: g = 1 to 4 gives y = 57, 71, 85 and 99.
    for (int16_t g = 1; g <= 4; ++g) {
      s.push_back({3, g, 133, static_cast<int16_t>(14 * g + 43)});
      s.push_back({4, g, 182, static_cast<int16_t>(14 * g + 43)});
    }
    // Row 12 has a gap in the middle: k = 0 to 5 gives x = 50 to 115, k = 6 to 11 gives x = 201 to
    // 266.
    for (int16_t k = 0; k < 12; ++k) {
      s.push_back({k, 12, static_cast<int16_t>(13 * k + (k < 6 ? 50 : 123)), 6});
    }
    return s;
  }();
  return spots;
}

// Owns the machine, its host and the picture buffers, since the table keeps only views of the
// buffers. The machine must be installed before the mode is set and anything is drawn, and the
// dice offsets chosen before the dice loop reads them.
struct CrapsBench {
  explicit CrapsBench(VideoKind kind) {
    machine.attach_host(&host);
    install_machine(&machine);
    reset_game_state();
    graphics.video_kind = kind;
    set_video_mode(kind == VIDEO_EGA ? 0x0D : 0x04);
    table.pictures.dice_offsets = kind == VIDEO_EGA ? kDiceOffsetsEga : kDiceOffsetsCga;
    // Bands of five rows in colours 1 to 7, so that the pictures captured below are not blank.
    for (int16_t y = 0; y < 200; y += 5) {
      set_color(static_cast<int16_t>(y % 7 + 1));
      draw_rectangle(FILL, 0, y, 319, static_cast<int16_t>(y + 4));
    }
    choose_table_game(GAME_CRAPS);
    table.bankroll = 100000;
    // Four header bytes plus 200 rows: 4 planes of 40 bytes in EGA (32,000), 80 bytes in CGA
    // (16,000).
    const size_t screen = kind == VIDEO_EGA ? 32004 : 16004;
    clean.assign(screen, 0);
    spare.assign(screen, 0);
    get_image(0, 0, 319, 199, clean);
    table.pictures.clean_table = clean;
    table.pictures.spare_screen = spare;
    // Only the low bytes of width and height are set, the rest stays zero. The size matches the 11
    // by 10 chip picture cut below; both corners of get_image are inclusive.
    mask.assign(84, 0);
    mask[0] = kind == VIDEO_EGA ? 11 : 22;
    mask[2] = 10;
    table.pictures.chip_mask = mask;
    get_image(212, 173, 222, 182, table.pictures.chip_picture);
    get_image(136, 143, 140, 147, table.pictures.pip_picture);
    get_image(20, 1, 29, 10, table.pictures.puck_picture);
    // Dice pictures: blocks of the picture sizes, masks of zeros.
    dice.assign(9000, 0);
    const int16_t set = kind == VIDEO_EGA ? kDiceSetBytesEga : kDiceSetBytesCga;
    // Each picture goes one set before its mask, whose offset is entry 10 + i. std::copy checks no
    // bounds, so 600 bytes must hold the largest die and 9,000 the whole layout.
    for (int i = 0; i < 10; ++i) {
      std::vector<uint8_t> p(600, 0xFF);
      get_image(100, 100, static_cast<int16_t>(100 + kDieWidth[i] - 1),
                static_cast<int16_t>(100 + kDieHeight[i] - 1), p);
      const size_t bytes = static_cast<size_t>(image_size(
          0, 0, static_cast<int16_t>(kDieWidth[i] - 1), static_cast<int16_t>(kDieHeight[i] - 1)));
      std::copy(p.begin(), p.begin() + static_cast<long>(bytes),
                dice.begin() + table.pictures.dice_offsets[10 + i] - set);
      // Only the header is copied: the mask gets the picture's size and keeps its zero body.
      std::copy(p.begin(), p.begin() + 4, dice.begin() + table.pictures.dice_offsets[10 + i]);
    }
    table.pictures.dice_pictures = dice;
    work.assign(5000, 0);
    table.pictures.dice_work = work;
    seed_random(1234);
  }
  ~CrapsBench() { install_machine(nullptr); }

  // Stakes every spot and every number slot, with the point on 6.
  void stake_everything() {
    // Starts from an empty grid, so nothing left from the turn before is settled again.
    table.StakeGrid = Grid{};
    for (const Spot& s : every_spot()) {
      table.StakeGrid[s.i][s.j] = 5;
      draw_spot_chip(s.x, s.y, s.i, s.j, CHIP_DRAW);
    }
    for (int16_t slot = 0; slot < kNumberSlots; ++slot) {
      const int16_t x = static_cast<int16_t>(number_box_x(slot) + 5);
      craps.come_number[slot] = slot_number(slot);
      craps.come_stake[slot] = 5;
      // The box's cell holds both bets: 5 on come and 5 on don't come.
      table.StakeGrid[number_box_cell_i(slot)][0] = 10;
      craps.dontcome_number[slot] = slot_number(slot);
      craps.dontcome_stake[slot] = 5;
      for (int16_t y : {kComeChipY, kOddsChipY, kDontComeChipY}) {
        draw_spot_chip(x, y, number_box_cell_i(slot), 0, CHIP_DRAW);
      }
    }
    // The old puck is toggled while craps.point still tells where it is.
    if (craps.point != 0) toggle_point_puck(craps.point);
    craps.point = 6;
    toggle_point_puck(6);
  }

  // Declared before the machine, so it is destroyed after it.
  SteppingHost host{1000};  // the headless host's step
  Machine machine;
  std::vector<uint8_t> clean, spare, mask, dice, work;
};

// Staking and drawing the chips are outside the timing; the roll and its settlement are inside.
void BM_CrapsTurnEveryBetStaked(benchmark::State& state) {
  CrapsBench bench(static_cast<VideoKind>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    bench.stake_everything();
    state.ResumeTiming();
    const int16_t roll = roll_dice();
    settle_craps(roll);
    benchmark::DoNotOptimize(table.bankroll);
  }
}
BENCHMARK(BM_CrapsTurnEveryBetStaked)
    ->Arg(VIDEO_EGA)
    ->Arg(VIDEO_CGA)
    ->Unit(benchmark::kMillisecond);

// Settlement alone, with no roll: the first 36 iterations go through every pair of dice, n = 0
// giving 1 and 1, n = 8 giving 3 and 2.
void BM_CrapsSettleEveryBetStaked(benchmark::State& state) {
  CrapsBench bench(static_cast<VideoKind>(state.range(0)));
  int16_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench.stake_everything();
    const int16_t first = static_cast<int16_t>(n % 6 + 1);
    const int16_t second = static_cast<int16_t>(n / 6 % 6 + 1);
    ++n;
    state.ResumeTiming();
    // The first die is in the high byte, the second in the low: 3 and 2 make 770.
    settle_craps(static_cast<int16_t>(first * 256 + second));
    benchmark::DoNotOptimize(table.bankroll);
  }
}
BENCHMARK(BM_CrapsSettleEveryBetStaked)
    ->Arg(VIDEO_EGA)
    ->Arg(VIDEO_CGA)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
