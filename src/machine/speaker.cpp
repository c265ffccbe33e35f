// SPDX-License-Identifier: MIT
#include "machine/speaker.h"

namespace baize {

// A low byte alone goes to the latch and leaves the divisor as it was, so note finds nothing new
// until the high byte lands. Ports not handled here return before note.
void Speaker::out(uint16_t port, uint8_t value, uint64_t now_us) {
  switch (port) {
    case pit::kControlPort:
      // Only channel 2 matters here; a control word for it restarts the low/high sequence.
      if ((value & pit::kSelectMask) == pit::kSelectChannel2) low_next_ = true;
      break;
    case pit::kChannel2Port:
      if (low_next_) {
        latch_ = value;
        low_next_ = false;
      } else {
        // Low byte 0xA9 then high byte 0x04 gives 0x04A9 = 1193, a tone of about 1000 Hz.
        divisor_ = static_cast<uint16_t>(latch_ | (value << 8));
        low_next_ = true;
      }
      break;
    case port_b::kPort:
      port61_ = value;
      break;
    default:
      return;
  }
  note(now_us);
}

uint8_t Speaker::in(uint16_t port) const {
  return port == port_b::kPort ? port61_ : 0xFF;
}

double Speaker::frequency_hz() const {
  const double d = divisor_ == 0 ? double{pit::kFullCount} : divisor_;
  return double{pit::kClockHz} / d;
}

void Speaker::note(uint64_t now_us) {
  const bool s = sounding();
  // A divisor set while silent is not recorded by itself; the change that starts the sound carries
  // it.
  if (s == last_sounding_ && (!s || divisor_ == last_divisor_)) return;
  last_sounding_ = s;
  last_divisor_ = divisor_;
  SpeakerChange c{now_us, s, divisor_};
  pending_.push_back(c);
  if (recording_) recorded_.push_back(c);
}

std::vector<SpeakerChange> Speaker::take_changes() {
  std::vector<SpeakerChange> out;
  out.swap(pending_);
  return out;
}

}  // namespace baize
