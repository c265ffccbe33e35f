// The desktop host: converting the displayed page into a frame, presenting it in the window,
// starting up to the first frame, and the processor time the host takes while the program only
// waits for input.
//
// Without a display the benchmarks use SDL's dummy video driver (a software renderer that
// shows nothing). For figures from a real X server without a monitor:
//   xvfb-run -s "-screen 0 1280x1024x24" baize-bench --benchmark_filter='Present|Start|Idle'
// BAIZE_IDLE_SECONDS sets the length of the idle measurement (default 10).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hosts/common/cursor_overlay.h"
#include "hosts/sdl/sdl_host_impl.h"

namespace {

using baize::HostOptions;
using baize::Machine;
using baize::PumpReason;
using baize::SdlHost;

void use_dummy_without_display() {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
      !std::getenv("SDL_VIDEODRIVER")) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
  }
}

// A table-like screen: bands of every colour, and the mouse cursor shown.
void draw_screen(Machine& m) {
  m.video.set_mode(baize::kModeEga320);
  for (int y = 0; y < 200; ++y) {
    for (int xb = 0; xb < 40; ++xb) {
      const int c = (y / 13 + xb) & 15;
      for (int p = 0; p < 4; ++p) m.video.plane(p)[y * 40 + xb] = (c & (1 << p)) ? 0xF0 : 0x0F;
    }
  }
  m.video.touch();
  uint16_t ax = 1, bx = 0, cx = 0, dx = 0;
  m.mouse.call(ax, bx, cx, dx, true);
}

double process_cpu_seconds() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec +
         (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

struct OpenHost {
  explicit OpenHost(int scale, bool mute = true) {
    use_dummy_without_display();
    HostOptions o;
    o.scale = scale;
    o.mute = mute;
    host = std::make_unique<SdlHost>(m, o, "Baize benchmark");
    ok = host->start(error);
    if (ok) m.attach_host(host.get());
  }
  ~OpenHost() {
    if (ok) {
      m.attach_host(nullptr);
      host->finish(error);
    }
  }
  std::string label() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    return std::string(driver ? driver : "?") + "/" + host->renderer_name();
  }
  Machine m;
  std::unique_ptr<SdlHost> host;
  std::string error;
  bool ok = false;
};

// The conversion alone: the displayed EGA page to RGB, with the cursor drawn over it.
void BM_ConvertFrame(benchmark::State& state) {
  Machine m;
  draw_screen(m);
  std::vector<uint32_t> rgb(320 * 200);
  for (auto _ : state) {
    m.video.render(rgb.data(), 320);
    baize::draw_driver_cursor(rgb.data(), 320, m.video, m.mouse);
    benchmark::DoNotOptimize(rgb.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ConvertFrame);

// Converting, uploading and presenting one frame in a window of the given scale (4:3).
void BM_PresentFrame(benchmark::State& state) {
  OpenHost h(static_cast<int>(state.range(0)));
  if (!h.ok) {
    state.SkipWithError(h.error.c_str());
    return;
  }
  draw_screen(h.m);
  const double cpu0 = process_cpu_seconds();
  for (auto _ : state) {
    h.m.video.touch();
    h.host->present();
  }
  // A renderer may draw on threads of its own (a software OpenGL does): count the whole process.
  state.counters["process_cpu_us"] = benchmark::Counter((process_cpu_seconds() - cpu0) * 1e6 /
                                                        static_cast<double>(state.iterations()));
  state.SetLabel(h.label());
}
BENCHMARK(BM_PresentFrame)->Arg(1)->Arg(3)->Arg(4)->Arg(5)->Unit(benchmark::kMicrosecond);

// A frame where only the mouse cursor moved: the page's last conversion is reused.
void BM_PresentCursorMove(benchmark::State& state) {
  OpenHost h(static_cast<int>(state.range(0)));
  if (!h.ok) {
    state.SkipWithError(h.error.c_str());
    return;
  }
  draw_screen(h.m);
  int x = 0;
  for (auto _ : state) {
    x = (x + 2) % 600;
    h.m.mouse.host_move(x, 100);
    h.host->present();
  }
  state.SetLabel(h.label());
}
BENCHMARK(BM_PresentCursorMove)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

// From nothing to the first frame in the window: the machine, SDL, the window, the renderer,
// the sound device and the first present.
void BM_StartToFirstFrame(benchmark::State& state) {
  std::string label;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    auto h = std::make_unique<OpenHost>(3, /*mute=*/state.range(0) == 0);
    const auto t1 = std::chrono::steady_clock::now();
    if (!h->ok) {
      state.SkipWithError(h->error.c_str());
      return;
    }
    benchmark::DoNotOptimize(h->host->frames_presented());
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    label = h->label() + (h->host->audio_open() ? " with sound" : " without sound");
    h.reset();  // closing is not timed
  }
  state.SetLabel(label);
}
BENCHMARK(BM_StartToFirstFrame)
    ->ArgName("sound")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The program waiting at the table: it polls the mouse and the keyboard in a loop and nothing
// happens. Reports the processor time of the whole process (sound thread included) as a share
// of one core.
void BM_IdleCpu(benchmark::State& state) {
  const char* env = std::getenv("BAIZE_IDLE_SECONDS");
  const double seconds = env ? std::atof(env) : 10.0;
  OpenHost h(3, /*mute=*/false);
  if (!h.ok) {
    state.SkipWithError(h.error.c_str());
    return;
  }
  draw_screen(h.m);
  h.m.sync(PumpReason::kInputPoll);
  for (auto _ : state) {
    const double cpu0 = process_cpu_seconds();
    const uint64_t sleeps0 = h.host->idle_sleeps();
    uint64_t polls = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const auto end = t0 + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      h.m.sync(PumpReason::kInputPoll);  // mouse position and buttons
      h.m.sync(PumpReason::kInputPoll);  // keyboard peek
      ++polls;
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = process_cpu_seconds() - cpu0;
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
    state.counters["polls_per_s"] = polls / wall;
    state.counters["sleeps_per_s"] = (h.host->idle_sleeps() - sleeps0) / wall;
  }
  state.SetLabel(h.label() + (h.host->audio_open() ? " with sound" : " without sound"));
}
BENCHMARK(BM_IdleCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
