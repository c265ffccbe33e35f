// SPDX-License-Identifier: MIT
// One roulette turn, headless: the wheel spin (123 frames over 174 ticks of virtual time),
// the result, the marking of winners and the payment, with a stake on every one of the 183
// spots. Virtual time moves one millisecond at each machine call, so the figure is the CPU
// time of the game code and the emulated machine alone.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_table.h"
#include "machine/machine.h"
#include "presentation/graphics.h"
#include "presentation/pointer.h"
#include "roulette/layout.h"
#include "roulette/settlement.h"
#include "roulette/wheel_spin.h"
#include "startup/startup.h"
#include "table/random.h"
#include "table/table_state.h"

namespace {

using namespace baize;

void BM_RouletteTurnEverySpotStaked(benchmark::State& state) {
  Machine m;
  SteppingHost host(1000);
  install_machine(&m);
  m.attach_host(&host);
  bench::prepare_roulette_table();

  for (auto _ : state) {
    for (int16_t i = 0; i < kGridI; ++i) {
      for (int16_t j = 0; j < kGridJ; ++j) {
        if (is_roulette_spot(i, j)) table.StakeGrid[i][j] = 2;
      }
    }
    const int16_t result = spin_result();
    draw_winning_marker(result);
    draw_winning_marker(result);
    mark_roulette_winners(result);
    pay_roulette();
    benchmark::DoNotOptimize(table.bankroll);
  }
  state.counters["virtual_s_per_turn"] =
      benchmark::Counter(static_cast<double>(host.now_us()) / 1e6 / state.iterations());
  install_machine(nullptr);
}
BENCHMARK(BM_RouletteTurnEverySpotStaked)->Unit(benchmark::kMillisecond);

}  // namespace
