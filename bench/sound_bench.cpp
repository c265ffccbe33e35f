// SPDX-License-Identifier: MIT
// The speaker on the desktop's sound device: how long opening it takes, and how long a change of
// the speaker takes to be heard. Uses SDL's current audio driver (SDL_AUDIODRIVER); the
// latency benchmark also records the output's monitor (PulseAudio and PipeWire offer one for
// each output), and skips where there is none. For figures from a private server without a
// sound card, started as tools/check-sound-server.sh starts one (a null sink "baize" and a
// socket of its own), run with PULSE_SERVER=unix:SOCKET SDL_AUDIODRIVER=pulseaudio:
//   build-bench/bin/baize-bench --benchmark_filter='AudioOpen|SpeakerToSink|ShortBeep|SteadyTone'
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "hosts/sdl/sdl_audio.h"

namespace {

using baize::SpeakerChange;
using baize::SpeakerOutput;
using Clock = std::chrono::steady_clock;

uint64_t us_since(Clock::time_point t0) {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count());
}

std::string audio_driver() {
  const char* d = SDL_GetCurrentAudioDriver();
  return d ? d : "?";
}

// Starting the audio subsystem and opening the speaker's device, as the window does after its
// first frame. Counters: the two steps apart, in milliseconds.
void BM_AudioOpen(benchmark::State& state) {
  double init_ms = 0, open_ms = 0;
  std::string label;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (SpeakerOutput::start_audio() != 0) {
      state.SkipWithError(SDL_GetError());
      return;
    }
    const auto t1 = Clock::now();
    SpeakerOutput out;
    std::string error;
    const bool ok = out.open(0, error);
    const auto t2 = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    label = audio_driver();
    init_ms += std::chrono::duration<double, std::milli>(t1 - t0).count();
    open_ms += std::chrono::duration<double, std::milli>(t2 - t1).count();
    out.close();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (!ok) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["init_ms"] = init_ms / n;
  state.counters["open_ms"] = open_ms / n;
  state.SetLabel(label);
}
BENCHMARK(BM_AudioOpen)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// What the output's monitor brings back: the wall time the first loud sample was played. The
// server hands the recording over in fragments of several milliseconds, so the time a buffer
// arrives says only that its samples were played by then; as tools/sound-compare.py places a
// recording, the buffer around the sample that came soonest after its own last sample places it
// (within half a second, as the sink's clock runs a little apart from the steady clock).
struct Monitor {
  static constexpr int kSamples = 64;
  Clock::time_point t0;
  std::mutex mutex;
  bool armed = false;
  uint64_t heard_us = 0;
  uint64_t samples = 0;                    // recorded so far
  uint64_t first_loud = 0, last_loud = 0;  // since arm(), counted in samples recorded
  // Quiet stretches of 1 ms or more after the first sound (a 1,000 Hz square wave is never
  // quiet that long): the moments the output ran dry.
  int gaps = 0;
  int gap_samples = 0;
  int quiet = -1;  // samples quiet so far; -1 before the first sound
  // (samples recorded by the end of a buffer, the wall time of sample 0 it gives), for the
  // last few seconds.
  std::deque<std::pair<uint64_t, int64_t>> pieces;

  static void callback(void* self, Uint8* stream, int len) {
    auto& m = *static_cast<Monitor*>(self);
    const uint64_t now = us_since(m.t0);
    const auto* s = reinterpret_cast<const int16_t*>(stream);
    const int n = len / 2;
    std::lock_guard<std::mutex> lock(m.mutex);
    for (int i = 0; i < n; ++i) {
      const bool loud = std::abs(s[i]) > 100;
      if (m.quiet < 0) {
        if (loud) m.quiet = 0;
      } else if (!loud) {
        ++m.quiet;
      } else {
        if (m.quiet >= SpeakerOutput::kRate / 1000) {
          ++m.gaps;
          m.gap_samples += m.quiet;
        }
        m.quiet = 0;
      }
    }
    const uint64_t base = m.samples;
    m.samples += static_cast<uint64_t>(n);
    m.pieces.emplace_back(m.samples,
                          static_cast<int64_t>(now) -
                              static_cast<int64_t>(m.samples * 1000000 / SpeakerOutput::kRate));
    while (m.pieces.size() > 4 * SpeakerOutput::kRate / kSamples) m.pieces.pop_front();
    if (!m.armed) return;
    for (int i = 0; i < n; ++i) {
      if (std::abs(s[i]) > 1000) {
        if (m.heard_us == 0) {
          m.heard_us = now - static_cast<uint64_t>(n - i) * 1000000 / SpeakerOutput::kRate;
          m.first_loud = base + static_cast<uint64_t>(i);
        }
        m.last_loud = base + static_cast<uint64_t>(i);
      }
    }
  }
  void arm() {
    std::lock_guard<std::mutex> lock(mutex);
    armed = true;
    heard_us = 0;
    first_loud = last_loud = 0;
  }
  void count_gaps_from_now() {
    std::lock_guard<std::mutex> lock(mutex);
    gaps = gap_samples = 0;
    quiet = -1;
  }
  // Whether the sound since arm() has come back yet: the arrival of the first loud sample's
  // buffer, or 0.
  uint64_t heard() {
    std::lock_guard<std::mutex> lock(mutex);
    return heard_us;
  }
  // When the first loud sample since arm() was played, from the buffers within half a second
  // of it (recorded by now), or 0 when it has not come back.
  uint64_t played_at() {
    std::lock_guard<std::mutex> lock(mutex);
    if (heard_us == 0) return 0;
    int64_t zero = INT64_MAX;
    for (const auto& [end, start] : pieces) {
      const uint64_t d = end > first_loud ? end - first_loud : first_loud - end;
      if (d <= SpeakerOutput::kRate / 2) zero = std::min(zero, start);
    }
    if (zero == INT64_MAX) return heard_us;
    return static_cast<uint64_t>(zero +
                                 static_cast<int64_t>(first_loud * 1000000 / SpeakerOutput::kRate));
  }
  // From the first loud sample to the last since arm().
  uint64_t loud_span_us() {
    std::lock_guard<std::mutex> lock(mutex);
    return heard_us == 0 ? 0 : (last_loud - first_loud + 1) * 1000000 / SpeakerOutput::kRate;
  }
};

// The first monitor among the capture devices, or "".
std::string monitor_device() {
  for (int i = 0; i < SDL_GetNumAudioDevices(1); ++i) {
    const char* name = SDL_GetAudioDeviceName(i, 1);
    if (name && std::strstr(name, "Monitor")) return name;
  }
  return "";
}

// The speaker's device with the output's monitor recorded beside it; the changes are handed
// over every 5 ms, as the window's pumps do while the program runs.
struct MonitoredOutput {
  MonitoredOutput() {
    SDL_SetHint("SDL_AUDIO_INCLUDE_MONITORS", "1");
    if (SpeakerOutput::start_audio() != 0) {
      error = SDL_GetError();
      return;
    }
    audio_up = true;
    mon.t0 = Clock::now();
    const std::string name = monitor_device();
    SDL_AudioSpec want{};
    want.freq = SpeakerOutput::kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = Monitor::kSamples;
    want.callback = &Monitor::callback;
    want.userdata = &mon;
    SDL_AudioSpec have{};
    // The recording asks the server for 10 ms, as tools/check-sound-server.sh's parec does,
    // whatever the speaker's device asks for (PULSE_LATENCY_MSEC is read as a stream is made).
    const char* asked = std::getenv("PULSE_LATENCY_MSEC");
    const std::string speaker_ms = asked ? asked : "";
    setenv("PULSE_LATENCY_MSEC", "10", 1);
    cap = name.empty() ? 0 : SDL_OpenAudioDevice(name.c_str(), 1, &want, &have, 0);
    if (asked) {
      setenv("PULSE_LATENCY_MSEC", speaker_ms.c_str(), 1);
    } else {
      unsetenv("PULSE_LATENCY_MSEC");
    }
    if (cap == 0) {
      error = "no monitor of the output to record from";
      return;
    }
    if (!out.open(now(), error)) return;
    SDL_PauseAudioDevice(cap, 0);
    label = audio_driver();
    // A server may take a while to start a new stream: wait until a first tone comes back.
    mon.arm();
    tone(true);
    pump_for(5000000, [&] { return mon.heard() != 0; });
    tone(false);
    if (mon.heard() == 0) {
      error = "the tone never reached the monitor";
      return;
    }
    ok = true;
  }
  ~MonitoredOutput() {
    out.close();
    if (cap != 0) SDL_CloseAudioDevice(cap);
    if (audio_up) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  uint64_t now() const { return us_since(mon.t0); }
  template <class Until>
  void pump_for(uint64_t us, Until until) {
    const uint64_t end = now() + us;
    while (now() < end && !until()) {
      out.feed({}, now());
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  uint64_t tone(bool on) {
    const uint64_t t = now();
    out.feed({SpeakerChange{t, on, 1193}}, t);  // 1,000 Hz
    return t;
  }

  Monitor mon;
  SpeakerOutput out;
  SDL_AudioDeviceID cap = 0;
  bool audio_up = false;
  bool ok = false;
  std::string error;
  std::string label;
};

// What the sound thread saw over the benchmark: the least it rendered behind the program's time
// (headroom_ms: how late a change may be handed over and still be heard at its time), and the
// pumps whose changes came after their time had been rendered (late; none is wanted).
void figure_counters(benchmark::State& state, const SpeakerOutput& out) {
  const SpeakerOutput::Figures f = out.figures();
  state.counters["headroom_ms"] = static_cast<double>(f.headroom_min_us) / 1000.0;
  state.counters["late"] = static_cast<double>(f.late_pumps);
  state.counters["late_ms"] = static_cast<double>(f.late_max_us) / 1000.0;
  state.counters["resyncs"] = static_cast<double>(out.resyncs());
  state.counters["ahead_ms"] = static_cast<double>(out.device_ahead_us()) / 1000.0;
}

// From a change of the speaker to its sound arriving at the output (recorded from the output's
// monitor), with the device awake (argument 0: a tone played 200 ms before, as the spin's tones
// follow one another) or parked after a silence (argument 1: the first click after a wait at
// the table, or the spin's first tone). Each starts from a device woken by a sound.
void BM_SpeakerToSink(benchmark::State& state) {
  const bool parked = state.range(0) != 0;
  MonitoredOutput o;
  if (!o.ok) {
    state.SkipWithError(o.error.c_str());
    return;
  }
  o.pump_for(5000000, [&] { return o.out.parked(); });
  o.out.reset_figures();
  bool heard_all = true;
  for (auto _ : state) {
    if (parked) {
      // Parked, and the server's buffer played out: a silence as the table has them.
      o.pump_for(5000000, [&] { return o.out.parked(); });
      o.pump_for(300000, [] { return false; });
    } else {
      o.tone(true);
      o.pump_for(100000, [] { return false; });
      o.tone(false);
      o.pump_for(200000, [] { return false; });
    }
    o.mon.arm();
    const uint64_t t = o.tone(true);
    o.pump_for(2000000, [&] { return o.mon.heard() != 0; });
    o.tone(false);
    o.pump_for(500000, [] { return false; });  // the buffers after it, to place it
    const uint64_t heard = o.mon.played_at();
    heard_all = heard_all && heard != 0;
    state.SetIterationTime(heard != 0 ? static_cast<double>(heard - t) / 1e6 : 0.0);
  }
  if (!heard_all) state.SkipWithError("a tone never reached the monitor");
  figure_counters(state, o.out);
  state.SetLabel(o.label + (parked ? ", device parked" : ", device awake"));
}
BENCHMARK(BM_SpeakerToSink)
    ->ArgName("parked")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A beep of 10 ms between two pumps: the program switches the speaker on just after one pump
// and off 10 ms later, and the next pump hands both changes over together, after the beep's
// time. Reports how long the monitor heard it (heard_ms; 10 is the beep whole, 0 not heard)
// and from the pump that handed it over to its sound (the iteration time).
void BM_ShortBeep(benchmark::State& state) {
  MonitoredOutput o;
  if (!o.ok) {
    state.SkipWithError(o.error.c_str());
    return;
  }
  o.pump_for(300000, [] { return false; });
  o.out.reset_figures();
  double heard_ms = 1e9, longest_ms = 0;
  bool heard_all = true;
  for (auto _ : state) {
    o.mon.arm();
    const uint64_t on = o.now();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const uint64_t pump = o.now();
    o.out.feed({SpeakerChange{on, true, 1193}, SpeakerChange{on + 10000, false, 1193}}, pump);
    o.pump_for(500000, [] { return false; });
    const uint64_t heard = o.mon.played_at();
    heard_all = heard_all && heard != 0;
    // The span runs from the first loud sample to the last, as the square wave crosses zero at
    // its edges: the beep's length within a sample or two.
    const double span_ms = static_cast<double>(o.mon.loud_span_us()) / 1000.0;
    heard_ms = std::min(heard_ms, heard != 0 ? span_ms : 0.0);
    longest_ms = std::max(longest_ms, span_ms);
    state.SetIterationTime(heard != 0 ? static_cast<double>(heard - pump) / 1e6 : 0.0);
  }
  if (!heard_all) state.SkipWithError("a beep never reached the monitor");
  state.counters["heard_ms"] = heard_ms;
  state.counters["longest_ms"] = longest_ms;
  figure_counters(state, o.out);
  state.SetLabel(o.label);
}
BENCHMARK(BM_ShortBeep)->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);

// A tone held for BAIZE_TONE_SECONDS (20) through the device, recorded from the output's
// monitor: the gaps where the output ran dry, and their length in all.
void BM_SteadyTone(benchmark::State& state) {
  const char* env = std::getenv("BAIZE_TONE_SECONDS");
  const double seconds = env && std::atof(env) > 0 ? std::atof(env) : 20.0;
  MonitoredOutput o;
  if (!o.ok) {
    state.SkipWithError(o.error.c_str());
    return;
  }
  int gaps = 0, gap_samples = 0;
  for (auto _ : state) {
    o.mon.arm();
    o.tone(true);
    o.pump_for(5000000, [&] { return o.mon.heard() != 0; });
    o.mon.count_gaps_from_now();
    o.out.reset_figures();
    o.pump_for(static_cast<uint64_t>(seconds * 1e6), [] { return false; });
    {
      std::lock_guard<std::mutex> lock(o.mon.mutex);
      gaps = o.mon.gaps;
      gap_samples = o.mon.gap_samples;
    }
    o.tone(false);
  }
  state.counters["gaps"] = gaps;
  state.counters["gap_ms"] = gap_samples * 1000.0 / SpeakerOutput::kRate;
  state.counters["seconds"] = seconds;
  figure_counters(state, o.out);
  state.SetLabel(o.label + ", " + std::to_string(SpeakerOutput::kBufferSamples) +
                 "-sample buffers");
}
BENCHMARK(BM_SteadyTone)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
