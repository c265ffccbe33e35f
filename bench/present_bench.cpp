// SPDX-License-Identifier: MIT
// The desktop host: converting the displayed page into a frame, presenting it in the window,
// starting up to the first frame, and the processor time of the whole process while the
// pointer moves, while the program only waits for input, and over a wheel spin.
//
// Without a display the benchmarks use SDL's dummy video driver (it shows nothing and has no
// desktop cursor). For figures from a real X server without a monitor, all in one process so
// that they compare on a busy machine:
//   xvfb-run -a -s "-screen 0 1600x1200x24" build-bench/bin/baize-bench
//     --benchmark_filter='Motion|Idle|Spin|Start|PresentFrame'
// BAIZE_IDLE_SECONDS and BAIZE_MOTION_SECONDS set the length of those measurements (10, 5).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_table.h"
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
    // An X server that has just seen the previous window's connection close sometimes refuses
    // the next one (Xvfb does, for plain SDL programs too): try again a moment later.
    for (int attempt = 0; attempt < 5 && !ok; ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      started = std::chrono::steady_clock::now();
      host = std::make_unique<SdlHost>(m, o, "Baize benchmark");
      ok = host->start(error);
    }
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
  std::chrono::steady_clock::time_point started;  // the last attempt's start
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

// Converting, scaling and presenting a whole frame in a window of the given scale (4:3).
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
    h.host->invalidate();
    h.host->present();
  }
  // A renderer may draw on threads of its own (a software OpenGL does): count the whole process.
  state.counters["process_cpu_us"] = benchmark::Counter((process_cpu_seconds() - cpu0) * 1e6 /
                                                        static_cast<double>(state.iterations()));
  state.SetLabel(h.label());
}
BENCHMARK(BM_PresentFrame)->Arg(1)->Arg(3)->Arg(4)->Arg(5)->Unit(benchmark::kMicrosecond);

// A frame where only a band of 16 rows changed (the size of the arrow, or of a chip): only
// those rows are scaled and sent to the display, where the renderer allows it.
void BM_PresentBand(benchmark::State& state) {
  OpenHost h(static_cast<int>(state.range(0)));
  if (!h.ok) {
    state.SkipWithError(h.error.c_str());
    return;
  }
  draw_screen(h.m);
  h.host->present();
  uint8_t v = 0;
  const double cpu0 = process_cpu_seconds();
  for (auto _ : state) {
    v = static_cast<uint8_t>(v ^ 0xFF);
    for (int p = 0; p < 4; ++p) std::fill_n(h.m.video.plane(p) + 90 * 40, 16 * 40, v);
    h.m.video.touch();
    h.host->present();
  }
  state.counters["process_cpu_us"] = benchmark::Counter((process_cpu_seconds() - cpu0) * 1e6 /
                                                        static_cast<double>(state.iterations()));
  state.SetLabel(h.label());
}
BENCHMARK(BM_PresentBand)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// From nothing to the first frame in the window at scale 4: the machine, SDL, the window, the
// renderer and the first present (the sound device opens after it).
void BM_StartToFirstFrame(benchmark::State& state) {
  std::string label;
  for (auto _ : state) {
    auto h = std::make_unique<OpenHost>(4, /*mute=*/state.range(0) == 0);
    if (!h->ok) {
      state.SkipWithError(h->error.c_str());
      return;
    }
    const auto t0 = h->started;
    const auto t1 = h->host->first_frame_at();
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

// The program's loop at the table: the mouse's state, then a look at the keyboard.
void poll_like_the_table(Machine& m) {
  uint16_t ax = 3, bx = 0, cx = 0, dx = 0;
  m.sync(PumpReason::kInputPoll);
  m.mouse.call(ax, bx, cx, dx, true);
  m.sync(PumpReason::kInputPoll);
  uint16_t code = 0;
  benchmark::DoNotOptimize(m.keyboard.peek(code));
}

int thread_count() {
  std::error_code ec;
  int n = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/self/task", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    ++n;
  }
  return n;
}

double seconds_from_env(const char* name, double fallback) {
  const char* env = std::getenv(name);
  return env && std::atof(env) > 0 ? std::atof(env) : fallback;
}

void tell_pointer_entered(SdlHost& host) {
  SDL_Event ev{};
  ev.type = SDL_WINDOWEVENT;
  ev.window.windowID = SDL_GetWindowID(host.window());
  ev.window.event = SDL_WINDOWEVENT_ENTER;
  SDL_PushEvent(&ev);
}

// Whether xdotool can move the X server's pointer (it then sends real motion events).
bool xdotool_usable() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "x11") == 0 &&
         std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

// The mouse moving without pause over the table: the pointer moves every 8 ms (a 125 Hz
// mouse), sweeping across the picture, while the program polls as the table does. Under X the
// X server's pointer is moved by xdotool in a process of its own, so the window gets real
// motion events; elsewhere the events are pushed from a thread. Reports the processor time of
// the whole process per second of motion, and the frames presented. Argument 1: the scale;
// argument 2: 1 for the arrow as the desktop's cursor, 0 for the arrow drawn into the picture
// (the fallback).
void BM_PointerMotion(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  const bool desktop_arrow = state.range(1) != 0;
  const double seconds = seconds_from_env("BAIZE_MOTION_SECONDS", 5.0);
  OpenHost h(scale);
  if (!h.ok) {
    state.SkipWithError(h.error.c_str());
    return;
  }
  h.host->force_drawn_cursor(!desktop_arrow);
  draw_screen(h.m);
  const bool real = xdotool_usable();
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(h.host->window(), &wx, &wy);
  const int w = baize::kScreenUnitsW * scale, ht = baize::screen_units_h(true) * scale;
  const auto point = [&](int i, int& x, int& y) {
    x = (i * 7) % w;
    y = ht / 4 + (i * 3) % (ht / 2);
  };
  if (!real) tell_pointer_entered(*h.host);
  const int moves = static_cast<int>(seconds * 125);
  std::string script = "xdotool";
  for (int i = 0; i < moves; ++i) {
    int x = 0, y = 0;
    point(i, x, y);
    script +=
        " mousemove " + std::to_string(wx + x) + " " + std::to_string(wy + y) + " sleep 0.008";
  }
  if (real) {
    // Into the window first, and let the arrow settle.
    std::system(
        ("xdotool mousemove " + std::to_string(wx + w / 2) + " " + std::to_string(wy + ht / 2))
            .c_str());
  }
  for (int i = 0; i < 20; ++i) {
    poll_like_the_table(h.m);
    SDL_Delay(5);
  }
  const Uint32 window_id = SDL_GetWindowID(h.host->window());
  for (auto _ : state) {
    std::atomic<bool> stop{false};
    std::thread mouse([&] {
      if (real) {
        std::system(script.c_str());
      } else {
        for (int i = 0; i < moves && !stop; ++i) {
          SDL_Event ev{};
          ev.type = SDL_MOUSEMOTION;
          ev.motion.windowID = window_id;
          point(i, ev.motion.x, ev.motion.y);
          SDL_PushEvent(&ev);
          std::this_thread::sleep_for(std::chrono::milliseconds(8));
        }
      }
      stop = true;
    });
    const uint64_t frames0 = h.host->frames_presented();
    const uint64_t sleeps0 = h.host->idle_sleeps();
    uint64_t polls = 0;
    const int x0 = h.m.mouse.x();
    int moved = 0;
    const double cpu0 = process_cpu_seconds();
    const auto t0 = std::chrono::steady_clock::now();
    while (!stop) {
      poll_like_the_table(h.m);
      ++polls;
      moved += h.m.mouse.x() != x0;
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = process_cpu_seconds() - cpu0;
    mouse.join();
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
    state.counters["frames_per_s"] = (h.host->frames_presented() - frames0) / wall;
    state.counters["sleeps_per_s"] = (h.host->idle_sleeps() - sleeps0) / wall;
    state.counters["polls_per_s"] = polls / wall;
    if (moved == 0) state.SkipWithError("the pointer never moved");
  }
  state.SetLabel(h.label() +
                 (desktop_arrow && h.host->system_arrow() ? ", desktop arrow" : ", drawn arrow") +
                 (real ? ", X pointer moved by xdotool" : ", motion events pushed"));
}
BENCHMARK(BM_PointerMotion)
    ->ArgNames({"scale", "desktop_arrow"})
    ->Args({1, 1})
    ->Args({4, 1})
    ->Args({1, 0})
    ->Args({4, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The program waiting at the table: it polls the mouse and the keyboard in a loop and nothing
// happens. Reports the processor time of every thread of the process (the sound device's
// included) as a share of one core, the host's wake-ups, the threads and the peak memory.
void BM_IdleAtTable(benchmark::State& state) {
  const double seconds = seconds_from_env("BAIZE_IDLE_SECONDS", 10.0);
  OpenHost h(4, /*mute=*/false);
  if (!h.ok) {
    state.SkipWithError(h.error.c_str());
    return;
  }
  draw_screen(h.m);
  tell_pointer_entered(*h.host);
  for (int i = 0; i < 10; ++i) poll_like_the_table(h.m);
  for (auto _ : state) {
    const double cpu0 = process_cpu_seconds();
    const uint64_t sleeps0 = h.host->idle_sleeps();
    const auto t0 = std::chrono::steady_clock::now();
    const auto end = t0 + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) poll_like_the_table(h.m);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = process_cpu_seconds() - cpu0;
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
    state.counters["wakes_per_s"] = (h.host->idle_sleeps() - sleeps0) / wall;
    state.counters["threads"] = thread_count();
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    state.counters["peak_rss_mb"] = ru.ru_maxrss / 1024.0;
  }
  state.SetLabel(h.label() + (h.host->audio_open() ? " with sound" : " without sound") +
                 (h.host->audio().parked() ? " (parked)" : ""));
}
BENCHMARK(BM_IdleAtTable)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A whole wheel spin in a window at scale 4, in real time, with sound: the processor time of
// the whole process over the spin as a share of one core, its length in ticks and seconds,
// and the frames presented (and how many of them only in part).
void BM_SpinAtScale4(benchmark::State& state) {
  OpenHost h(4, /*mute=*/false);
  if (!h.ok) {
    state.SkipWithError(h.error.c_str());
    return;
  }
  baize::install_machine(&h.m);
  baize::bench::prepare_roulette_table();
  tell_pointer_entered(*h.host);
  for (int i = 0; i < 10; ++i) poll_like_the_table(h.m);
  for (auto _ : state) {
    const uint64_t ticks0 = h.m.timer.ticks();
    const uint64_t frames0 = h.host->frames_presented();
    const uint64_t partial0 = h.host->partial_frames();
    const double cpu0 = process_cpu_seconds();
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(baize::spin_result());
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = process_cpu_seconds() - cpu0;
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
    state.counters["ticks"] = static_cast<double>(h.m.timer.ticks() - ticks0);
    state.counters["frames_per_s"] = (h.host->frames_presented() - frames0) / wall;
    state.counters["partial_frames"] = static_cast<double>(h.host->partial_frames() - partial0);
  }
  baize::install_machine(nullptr);
  state.SetLabel(h.label());
}
BENCHMARK(BM_SpinAtScale4)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
