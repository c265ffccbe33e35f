// One roulette turn, headless: the wheel spin (123 frames over 174 ticks of virtual time),
// the result, the marking of winners and the payment, with a stake on every one of the 183
// spots. Virtual time moves one millisecond at each machine call, so the figure is the CPU
// time of the game code and the emulated machine alone.
#include <benchmark/benchmark.h>

#include <vector>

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

void header(std::vector<uint8_t>& b, size_t at, int width, int height) {
  b[at] = static_cast<uint8_t>(width & 0xFF);
  b[at + 1] = static_cast<uint8_t>(width >> 8);
  b[at + 2] = static_cast<uint8_t>(height & 0xFF);
  b[at + 3] = static_cast<uint8_t>(height >> 8);
}

void BM_RouletteTurnEverySpotStaked(benchmark::State& state) {
  Machine m;
  SteppingHost host(1000);
  install_machine(&m);
  m.attach_host(&host);
  graphics.video_kind = VIDEO_EGA;
  set_video_mode(0x0D);
  m.mouse.set_installed(true);
  detect_mouse();
  table = TableState{};
  choose_table_game(GAME_ROULETTE);

  std::vector<uint8_t> clean(32004, 0), mask(84, 0), wheel(18000, 0), frames(15000, 0),
      ball(200, 0), spin(32020, 0);
  header(mask, 0, 11, 10);
  header(wheel, 0, 320, 112);
  for (size_t b = 4; b < 4 + 112 * 160; ++b) wheel[b] = static_cast<uint8_t>(b * 37);
  for (int k = 1; k <= 2; ++k) {
    header(frames, static_cast<size_t>(kEgaWheelFrameBytes) * k, 144, 54);
    for (int b = 4; b < kEgaWheelFrameBytes; ++b) {
      frames[static_cast<size_t>(kEgaWheelFrameBytes) * k + b] = static_cast<uint8_t>(b * k);
    }
  }
  header(ball, 0, 11, 10);
  for (int r = 0; r < 10; ++r) ball[4 + (r * 4 + 3) * 2] = 0xFF;
  // A table with a frame for the result panel's fills.
  set_color(3);
  draw_rectangle(FILL, 0, 0, 319, 199);
  set_color(15);
  draw_rectangle(BORDER, 0, 17, 90, 47);
  get_image(0, 0, 319, 199, clean);
  table.clean_table = clean;
  table.chip_mask = mask;
  table.wheel_picture = wheel;
  table.wheel_frames = frames;
  table.ball_picture = ball;
  table.spin_buffer = spin;
  table.bankroll = 1'000'000;
  seed_random(1234);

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
