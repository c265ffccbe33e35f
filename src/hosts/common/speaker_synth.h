// SPDX-License-Identifier: MIT
// Turns the speaker's record of changes into sound: a band-limited square wave (no aliasing
// whistle at any pitch), where even an on-off pulse shorter than one audio buffer is heard as a
// click. Used by the SDL audio callback and by the WAV writer.
//
// Every step of the ideal signal (the square wave's own edges and the gate switching on and
// off) is rendered through a two-sample triangular kernel (the polynomial band-limited step),
// at its exact time within the sample. A sounding interval is never shorter than
// kMinPulseUs, so a tone switched on and off between two audio buffers is still a click.
// A gentle high-pass keeps the output free of a standing offset; silence renders as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "machine/speaker.h"

namespace baize {

class SpeakerSynth {
 public:
  static constexpr double kAmplitude = 8000.0;    // peak of the square wave, in 16-bit units
  static constexpr uint64_t kMinPulseUs = 2000;   // shortest sounding interval rendered
  static constexpr double kHighPassHz = 5.0;      // corner of the offset-removing filter
  static constexpr double kMaxAudibleHz = 20000;  // above this (or above half the rate) a tone
                                                  // renders as silence

  explicit SpeakerSynth(int sample_rate = 44100, uint64_t start_us = 0);

  int sample_rate() const { return rate_; }
  // Queues a change; changes must come in time order.
  void push(const SpeakerChange& change);
  // Renders the next n mono samples, advancing the synth's own clock by n / rate seconds and
  // applying every queued change at its own time.
  void render(int16_t* out, size_t n);
  // Machine time of the next sample to render.
  uint64_t time_us() const;
  // Moves the synth's clock (used by a real-time host that has fallen behind or run ahead).
  void set_time_us(uint64_t t);
  // The factor every sample is scaled by (the player's volume: 0..1; 1 at the start).
  void set_gain(double gain) { gain_ = gain; }
  double gain() const { return gain_; }

 private:
  // Sample position (in samples from start_us_) of a machine time.
  double sample_pos(uint64_t t_us) const;
  // Moves the ideal signal to `level` at sample position t, while rendering output sample k.
  void step_to(double level, double t, double k, double& value);
  void apply(const SpeakerChange& c, double t, double k, double& value);
  double half_period_samples(uint16_t divisor) const;

  int rate_;
  uint64_t sample_index_ = 0;  // samples rendered since start_us_
  uint64_t start_us_;
  std::deque<SpeakerChange> queue_;

  // What push() has seen, to stretch short pulses.
  bool pushed_sounding_ = false;
  uint64_t pushed_on_us_ = 0;
  uint64_t pushed_last_us_ = 0;

  // The ideal signal.
  bool sounding_ = false;
  uint16_t divisor_ = 0;
  bool audible_ = false;      // sounding at a frequency the output can carry
  double level_ = 0.0;        // current ideal level (+A, -A or 0)
  double next_edge_ = 0.0;    // sample position of the next square-wave edge
  double half_period_ = 0.0;  // in samples

  // Rendering.
  double carry_ = 0.0;  // part of past steps that falls on the next output sample
  double hp_r_;         // high-pass pole
  double hp_x1_ = 0.0;
  double hp_y1_ = 0.0;
  double gain_ = 1.0;
};

}  // namespace baize
