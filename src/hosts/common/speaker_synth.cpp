// SPDX-License-Identifier: MIT
#include "hosts/common/speaker_synth.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "machine/ports.h"

namespace baize {

SpeakerSynth::SpeakerSynth(int sample_rate, uint64_t start_us)
    : rate_(sample_rate > 0 ? sample_rate : 44100),
      start_us_(start_us),
      pushed_last_us_(start_us),
      hp_r_(std::exp(-2.0 * std::numbers::pi * kHighPassHz / rate_)) {}

void SpeakerSynth::push(const SpeakerChange& change) {
  uint64_t t = std::max(change.t_us, pushed_last_us_);
  // A tone that was switched off almost as soon as it started still sounds for a moment, so
  // that the listener hears the click the program meant.
  if (!change.sounding && pushed_sounding_ && t < pushed_on_us_ + kMinPulseUs) {
    t = pushed_on_us_ + kMinPulseUs;
  }
  if (change.sounding && !pushed_sounding_) pushed_on_us_ = t;
  pushed_sounding_ = change.sounding;
  pushed_last_us_ = t;
  queue_.push_back(SpeakerChange{t, change.sounding, change.divisor});
}

uint64_t SpeakerSynth::time_us() const {
  return start_us_ + sample_index_ * 1000000u / static_cast<uint64_t>(rate_);
}

double SpeakerSynth::sample_pos(uint64_t t_us) const {
  const auto delta = static_cast<int64_t>(t_us - start_us_);
  return static_cast<double>(delta) * rate_ / 1e6;
}

void SpeakerSynth::set_time_us(uint64_t t) {
  // Re-express the square wave's next edge in the new frame of sample positions.
  next_edge_ -= sample_pos(t);
  if (audible_ && half_period_ > 0.0 && next_edge_ < 0.0) {
    next_edge_ = std::fmod(next_edge_, half_period_) + half_period_;
  }
  start_us_ = t;
  sample_index_ = 0;
}

double SpeakerSynth::half_period_samples(uint16_t divisor) const {
  const double d = divisor == 0 ? double{pit::kFullCount} : static_cast<double>(divisor);
  const double hz = double{pit::kClockHz} / d;
  return rate_ / (2.0 * hz);
}

void SpeakerSynth::step_to(double level, double t, double k, double& value) {
  // Output sample k is the ideal signal seen through a triangle two samples wide centred on
  // position k - 1; a step at t in [k - 1, k) therefore touches samples k and k + 1.
  const double h = level - level_;
  if (h == 0.0) return;
  const double d = t - (k - 1.0);  // 0 <= d < 1
  value += h * (1.0 - d) * (1.0 - d) * 0.5;
  carry_ -= h * d * d * 0.5;
  level_ = level;
}

void SpeakerSynth::apply(const SpeakerChange& c, double t, double k, double& value) {
  divisor_ = c.divisor;
  const double hp = half_period_samples(c.divisor);
  const double hz = rate_ / (2.0 * hp);
  const bool can_sound = hz <= kMaxAudibleHz && hz < rate_ * 0.5;
  if (!c.sounding) {
    sounding_ = false;
    audible_ = false;
    step_to(0.0, t, k, value);
    return;
  }
  if (!sounding_ || !audible_) {
    // The tone starts (or becomes audible): the output rises, then the first half period runs.
    sounding_ = true;
    audible_ = can_sound;
    if (audible_) {
      step_to(kAmplitude, t, k, value);
      half_period_ = hp;
      next_edge_ = t + hp;
    }
    return;
  }
  // A new divisor while sounding: the wave keeps its phase and continues at the new pitch.
  if (!can_sound) {
    audible_ = false;
    step_to(0.0, t, k, value);
    return;
  }
  const double remaining = (next_edge_ - t) / half_period_;
  half_period_ = hp;
  next_edge_ = t + std::max(0.0, remaining) * hp;
}

void SpeakerSynth::render(int16_t* out, size_t n) {
  constexpr double kNever = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < n; ++i) {
    const double k = static_cast<double>(sample_index_);
    const double start = k - 1.0;
    double value = level_ + carry_;
    carry_ = 0.0;
    for (;;) {
      const double edge = audible_ ? next_edge_ : kNever;
      const double change = queue_.empty() ? kNever : sample_pos(queue_.front().t_us);
      if (std::min(edge, change) >= k) break;
      if (change <= edge) {
        const SpeakerChange c = queue_.front();
        queue_.pop_front();
        apply(c, std::max(change, start), k, value);
      } else {
        step_to(level_ > 0.0 ? -kAmplitude : kAmplitude, std::max(edge, start), k, value);
        next_edge_ += half_period_;
      }
    }
    // One-pole high-pass: removes any standing offset, lets silence settle to exactly 0.
    double y = value - hp_x1_ + hp_r_ * hp_y1_;
    if (std::fabs(y) < 1e-6) y = 0.0;
    hp_x1_ = value;
    hp_y1_ = y;
    const double r = std::clamp(std::nearbyint(y * gain_), -32768.0, 32767.0);
    out[i] = static_cast<int16_t>(r);
    ++sample_index_;
  }
}

}  // namespace baize
