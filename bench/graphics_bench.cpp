// SPDX-License-Identifier: MIT
// Full-screen capture and drawing of pictures in both graphics modes: the wheel spin and the
// chips move pictures all the time, so these must stay far below a frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "machine/machine.h"
#include "presentation/graphics.h"

namespace {

struct BenchMachine {
  explicit BenchMachine(int16_t mode) {
    machine.attach_host(&host);
    baize::install_machine(&machine);
    baize::set_video_mode(mode);
    // Something other than a blank screen to copy.
    for (int16_t i = 0; i < 200; i += 3) {
      baize::set_color(static_cast<int16_t>(i % 16));
      baize::draw_rectangle(baize::FILL, static_cast<int16_t>(i), i, 319, 199);
    }
  }
  ~BenchMachine() { baize::install_machine(nullptr); }
  baize::SteppingHost host;
  baize::Machine machine;
};

void BM_GetImageFullScreen(benchmark::State& state) {
  const auto mode = static_cast<int16_t>(state.range(0));
  BenchMachine bm(mode);
  std::vector<uint8_t> buffer(static_cast<size_t>(baize::image_size(0, 0, 319, 199)));
  for (auto _ : state) {
    baize::get_image(0, 0, 319, 199, buffer);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(buffer.size()));
}

void BM_PutImagePsetFullScreen(benchmark::State& state) {
  const auto mode = static_cast<int16_t>(state.range(0));
  BenchMachine bm(mode);
  std::vector<uint8_t> buffer(static_cast<size_t>(baize::image_size(0, 0, 319, 199)));
  baize::get_image(0, 0, 319, 199, buffer);
  for (auto _ : state) {
    baize::put_image(0, 0, buffer, baize::PUT_PSET);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(buffer.size()));
}

// A chip-sized picture at an unaligned position, the common case at the table.
void BM_PutImageXorChip(benchmark::State& state) {
  const auto mode = static_cast<int16_t>(state.range(0));
  BenchMachine bm(mode);
  std::vector<uint8_t> buffer(static_cast<size_t>(baize::image_size(0, 0, 15, 15)));
  baize::get_image(3, 3, 18, 18, buffer);
  for (auto _ : state) {
    baize::put_image(101, 77, buffer, baize::PUT_XOR);
    benchmark::ClobberMemory();
  }
}

// A flood fill of most of the screen inside a frame, as the result panels are filled.
void BM_FloodFillLargeRegion(benchmark::State& state) {
  const auto mode = static_cast<int16_t>(state.range(0));
  BenchMachine bm(mode);
  baize::clear_screen();
  baize::set_color(14);  // the highest colour in CGA
  baize::draw_rectangle(baize::BORDER, 5, 5, 314, 194);
  const int16_t colours = mode == 4 ? 3 : 14;  // fill colours other than the boundary
  int16_t c = 0;
  for (auto _ : state) {
    baize::set_color(c);
    c = static_cast<int16_t>((c + 1) % colours);
    baize::flood_fill(160, 100, 14);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_FloodFillLargeRegion)->Arg(0x0D)->Arg(4);
BENCHMARK(BM_GetImageFullScreen)->Arg(0x0D)->Arg(4);
BENCHMARK(BM_PutImagePsetFullScreen)->Arg(0x0D)->Arg(4);
BENCHMARK(BM_PutImageXorChip)->Arg(0x0D)->Arg(4);
