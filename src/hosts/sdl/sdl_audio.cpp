// SPDX-License-Identifier: MIT
#include "hosts/sdl/sdl_audio.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace baize {

namespace {

uint64_t steady_us() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

uint64_t target_us() {
  static const uint64_t t = [] {
    const char* e = std::getenv("BAIZE_SOUND_LAG_MS");
    return e && std::atoi(e) > 0 ? uint64_t(std::atoi(e)) * 1000 : AudioLatency::kTargetUs;
  }();
  return t;
}

uint64_t behind(uint64_t now_us) {
  return now_us > target_us() ? now_us - target_us() : 0;
}

template <class T>
void store_max(std::atomic<T>& a, T v) {
  T old = a.load(std::memory_order_relaxed);
  while (v > old && !a.compare_exchange_weak(old, v, std::memory_order_relaxed)) {
  }
}

template <class T>
void store_min(std::atomic<T>& a, T v) {
  T old = a.load(std::memory_order_relaxed);
  while (v < old && !a.compare_exchange_weak(old, v, std::memory_order_relaxed)) {
  }
}

}  // namespace

std::optional<uint64_t> audio_resync_time(uint64_t synth_us, uint64_t now_us, uint64_t ahead_us) {
  const uint64_t target = behind(now_us);
  const bool too_close = synth_us > now_us + AudioLatency::kMinUs && target > 0;
  const bool too_far = synth_us + AudioLatency::kMaxUs < now_us;
  if (too_close) return std::min(now_us, target + ahead_us);
  if (too_far) return target;
  return std::nullopt;
}

bool SoundCueQueue::push_all(const SoundCue* cues, size_t n) {
  const size_t tail = tail_.load(std::memory_order_relaxed);
  const size_t head = head_.load(std::memory_order_acquire);
  if (n > kCapacity - (tail - head)) return false;
  for (size_t i = 0; i < n; ++i) cues_[(tail + i) % kCapacity] = cues[i];
  tail_.store(tail + n, std::memory_order_release);
  return true;
}

bool SoundCueQueue::pop(SoundCue& out) {
  const size_t head = head_.load(std::memory_order_relaxed);
  if (head == tail_.load(std::memory_order_acquire)) return false;
  out = cues_[head % kCapacity];
  head_.store(head + 1, std::memory_order_release);
  return true;
}

size_t SoundCueQueue::size() const {
  return tail_.load(std::memory_order_acquire) - head_.load(std::memory_order_acquire);
}

SpeakerOutput::SpeakerOutput(ClockFn clock) : clock_(clock ? clock : &steady_us) {}

uint64_t SpeakerOutput::clock_now() const {
  return clock_();
}

int SpeakerOutput::start_audio() {
  // Read by the PulseAudio client library when the device's stream is made; set before any
  // audio thread runs.
  setenv("PULSE_LATENCY_MSEC", std::to_string(kServerBufferMs).c_str(), 0);
  return SDL_InitSubSystem(SDL_INIT_AUDIO);
}

bool SpeakerOutput::open(uint64_t now_us, std::string& error) {
  close();
  // The device's thread is not running: the synth is this thread's until the device starts.
  synth_ = SpeakerSynth(kRate, behind(now_us));
  rendered_us_.store(synth_.time_us());
  clock_offset_us_.store(static_cast<int64_t>(clock_now() - now_us));
  batch_start_ = false;
  shift_us_ = 0;
  SoundCue c;
  while (queue_.pop(c)) {
  }
  waiting_.clear();
  clocks_applied_.store(0);
  clocks_sent_ = 0;
  feed_offset_min_us_ = INT64_MAX;
  const char* server_ms = std::getenv("PULSE_LATENCY_MSEC");
  ahead_us_ = server_ms && std::atoi(server_ms) > 0 ? uint64_t(std::atoi(server_ms)) * 1000
                                                    : uint64_t{kServerBufferMs} * 1000;
  reset_figures();
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = &SpeakerOutput::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the device wants, so the callback always
  // renders 16-bit mono at 44.1 kHz.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    error = SDL_GetError();
    return false;
  }
  parked_ = false;
  sounding_ = false;
  last_change_us_ = now_us;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SpeakerOutput::close() {
  if (device_ != 0) {
    unpark();
    SDL_CloseAudioDevice(device_);  // waits for a running callback to return
    device_ = 0;
    if (const char* path = std::getenv("BAIZE_SOUND_FIGURES"); path && *path) {
      if (std::FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s\n", figures_line().c_str());
        std::fclose(f);
      }
    }
  }
}

std::string SpeakerOutput::figures_line() const {
  const Figures f = figures();
  char line[360];
  std::snprintf(
      line, sizeof line,
      "machine_zero_us=%lld target_us=%llu buffer_samples=%d server_ms=%s "
      "headroom_min_us=%lld handover_max_us=%llu late_pumps=%llu late_max_us=%llu "
      "resyncs=%llu buffers=%llu device_ahead_us=%llu",
      static_cast<long long>(feed_offset_min_us_ == INT64_MAX ? 0 : feed_offset_min_us_),
      static_cast<unsigned long long>(target_us()), kBufferSamples,
      std::getenv("PULSE_LATENCY_MSEC") ? std::getenv("PULSE_LATENCY_MSEC") : "-",
      static_cast<long long>(f.headroom_min_us), static_cast<unsigned long long>(f.handover_max_us),
      static_cast<unsigned long long>(f.late_pumps), static_cast<unsigned long long>(f.late_max_us),
      static_cast<unsigned long long>(resyncs_), static_cast<unsigned long long>(f.buffers),
      static_cast<unsigned long long>(device_ahead_us()));
  return line;
}

void SpeakerOutput::park() {
  if (parked_ || device_ == 0) return;
  SDL_PauseAudioDevice(device_, 1);
  // A paused device's thread still wakes at every buffer to hand silence over; holding the
  // device's lock keeps it asleep until the lock is let go.
  SDL_LockAudioDevice(device_);
  parked_ = true;
}

void SpeakerOutput::unpark() {
  if (!parked_) return;
  SDL_PauseAudioDevice(device_, 0);
  SDL_UnlockAudioDevice(device_);
  parked_ = false;
}

void SpeakerOutput::hand_over(std::vector<SoundCue>&& cues) {
  if (!waiting_.empty()) {
    waiting_.insert(waiting_.end(), cues.begin(), cues.end());
    cues = std::move(waiting_);
    waiting_.clear();
  }
  if (cues.empty()) return;
  if (queue_.push_all(cues.data(), cues.size())) return;
  // No room (the sound thread has stalled, or a flood of changes): hand over what fits, a
  // pump's worth at a time, and keep the rest for the next pump. Nothing is dropped.
  size_t from = 0;
  while (from < cues.size()) {
    size_t to = from + 1;
    while (to < cues.size() && cues[to].kind == SoundCue::kChange) ++to;
    if (to - from > SoundCueQueue::kCapacity) to = from + SoundCueQueue::kCapacity;
    if (!queue_.push_all(cues.data() + from, to - from)) break;
    from = to;
  }
  waiting_.assign(cues.begin() + static_cast<std::ptrdiff_t>(from), cues.end());
}

void SpeakerOutput::feed(const std::vector<SpeakerChange>& changes, uint64_t now_us) {
  if (device_ == 0) return;
  const auto offset = static_cast<int64_t>(clock_now() - now_us);
  clock_offset_us_.store(offset, std::memory_order_relaxed);
  feed_offset_min_us_ = std::min(feed_offset_min_us_, offset);
  if (!changes.empty() && now_us > changes.front().t_us) {
    handover_max_us_ = std::max(handover_max_us_, now_us - changes.front().t_us);
  }
  std::vector<SoundCue> cues;
  if (parked_ && changes.empty()) return;
  if (parked_) {
    // The clock stood still while parked: put it the usual latency behind, and never after
    // the first change, so that a click after a long silence is heard on time and whole. A
    // device parked only just now still holds the silence it rendered before (what its
    // server holds, less what has played since): what it renders next is heard after that,
    // so the clock is put that much nearer the program.
    const uint64_t since = now_us - std::min(now_us, parked_at_us_);
    const uint64_t held = ahead_us_ > since ? ahead_us_ - since : 0;
    cues.push_back(SoundCue{std::min(std::min(behind(now_us) + held, now_us), changes.front().t_us),
                            SoundCue::kClock});
    ++clocks_sent_;
  } else if (clocks_applied_.load(std::memory_order_acquire) == clocks_sent_) {
    // (Until the sound thread has taken the last clock handed over, what it has rendered says
    // nothing about where the sound now is.)
    if (auto t = audio_resync_time(rendered_us_.load(std::memory_order_acquire), now_us,
                                   device_ahead_us())) {
      cues.push_back(SoundCue{*t, SoundCue::kClock});
      ++clocks_sent_;
      ++resyncs_;
    }
  }
  if (!changes.empty()) {
    cues.push_back(SoundCue{changes.front().t_us, SoundCue::kBatch});
    for (const SpeakerChange& c : changes) {
      cues.push_back(SoundCue{c.t_us, SoundCue::kChange, c.sounding, c.divisor});
    }
    sounding_ = changes.back().sounding;
    last_change_us_ = changes.back().t_us;
  }
  hand_over(std::move(cues));
  if (parked_) {
    unpark();
    return;
  }
  const bool quiet = !sounding_ && waiting_.empty() && queue_.size() == 0 &&
                     rendered_us_.load(std::memory_order_acquire) >= last_change_us_ + kParkAfterUs;
  if (quiet) {
    park();
    parked_at_us_ = now_us;
  }
}

void SpeakerOutput::fill(int16_t* out, size_t n) {
  const int64_t now_machine =
      static_cast<int64_t>(clock_now()) - clock_offset_us_.load(std::memory_order_relaxed);
  synth_.set_gain(gain_.load(std::memory_order_relaxed));
  uint64_t clocks = 0;
  SoundCue c;
  while (queue_.pop(c)) {
    switch (c.kind) {
      case SoundCue::kClock:
        synth_.set_time_us(c.t_us);
        shift_us_ = 0;
        ++clocks;
        break;
      case SoundCue::kBatch:
        batch_start_ = true;
        shift_us_ = 0;
        break;
      case SoundCue::kChange:
        if (batch_start_) {
          batch_start_ = false;
          // A pump whose changes come after their time has already been rendered: all of them
          // are played that much later, so that each is heard whole and in its place among
          // the others (a short beep is still that beep, not nothing).
          const uint64_t next = synth_.time_us();
          if (c.t_us < next) {
            shift_us_ = next - c.t_us;
            late_pumps_.fetch_add(1, std::memory_order_relaxed);
            store_max(late_max_us_, shift_us_);
          }
        }
        synth_.push(SpeakerChange{c.t_us + shift_us_, c.sounding, c.divisor});
        break;
    }
  }
  synth_.render(out, n);
  const uint64_t rendered = synth_.time_us();
  rendered_us_.store(rendered, std::memory_order_release);
  if (clocks != 0) clocks_applied_.fetch_add(clocks, std::memory_order_release);
  const int64_t headroom = now_machine - static_cast<int64_t>(rendered);
  store_min(headroom_min_us_, headroom);
  buffers_.fetch_add(1, std::memory_order_relaxed);
}

SpeakerOutput::Figures SpeakerOutput::figures() const {
  Figures f;
  f.late_pumps = late_pumps_.load();
  f.late_max_us = late_max_us_.load();
  const int64_t h = headroom_min_us_.load();
  f.headroom_min_us = h == INT64_MAX ? 0 : h;
  f.buffers = buffers_.load();
  f.handover_max_us = handover_max_us_;
  return f;
}

void SpeakerOutput::reset_figures() {
  late_pumps_.store(0);
  late_max_us_.store(0);
  headroom_min_us_.store(INT64_MAX);
  buffers_.store(0);
  handover_max_us_ = 0;
}

void SpeakerOutput::callback(void* self, Uint8* stream, int len) {
  // SDL runs the device's thread ahead of the others (nice -20 where allowed). Where the system
  // lets it, it becomes a real-time thread as well, so that a machine busy on every core does
  // not hold it up past what the sound server holds; where not, it stays as it was.
  thread_local bool realtime_tried = false;
  if (!realtime_tried) {
    realtime_tried = true;
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_RR);
    (void)pthread_setschedparam(pthread_self(), SCHED_RR, &param);
  }
  static_cast<SpeakerOutput*>(self)->fill(reinterpret_cast<int16_t*>(stream),
                                          static_cast<size_t>(len) / 2);
}

}  // namespace baize
