// SPDX-License-Identifier: MIT
// The PC speaker: timer channel 2 (pit::kControlPort, pit::kChannel2Port) gated by the speaker
// bits of port B (port_b::kPort). Every change of what the speaker does is recorded with its
// machine time, so a host can turn the record into sound with sub-frame precision.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/ports.h"

namespace baize {

struct SpeakerChange {
  uint64_t t_us;     // machine time of the change
  bool sounding;     // gate and data bits both set: a square wave
  uint16_t divisor;  // channel 2 divisor (0 stands for pit::kFullCount)
};

class Speaker {
 public:
  void out(uint16_t port, uint8_t value, uint64_t now_us);
  uint8_t in(uint16_t port) const;

  bool sounding() const { return (port61_ & port_b::kSpeakerBits) == port_b::kSpeakerBits; }
  uint16_t divisor() const { return divisor_; }
  double frequency_hz() const;

  // Every change since the last call, oldest first. Hosts call this often.
  std::vector<SpeakerChange> take_changes();
  // Changes are also kept in full while recording is on (the WAV writer of a run).
  void set_recording(bool on) { recording_ = on; }
  const std::vector<SpeakerChange>& recorded() const { return recorded_; }

 private:
  void note(uint64_t now_us);

  uint8_t port61_ = 0;
  uint16_t divisor_ = 0;
  uint16_t latch_ = 0;
  bool low_next_ = true;  // channel 2 access low byte then high byte
  bool last_sounding_ = false;
  uint16_t last_divisor_ = 0;
  std::vector<SpeakerChange> pending_;
  std::vector<SpeakerChange> recorded_;
  bool recording_ = false;
};

}  // namespace baize
