// SPDX-License-Identifier: MIT
// The desktop host's sound part: the speaker played on the desktop's sound device through
// SpeakerOutput, which it owns. The device is opened after the window's first frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/sdl/sdl_audio.h"

namespace baize {

class SdlSound {
 public:
  // Opens the sound device at host time `now_us`; where there is none, the run goes on silent
  // and says so on the terminal, after `title`.
  void open(uint64_t now_us, const std::string& title);
  void close() { out_.close(); }
  // The speaker's changes since the last pump (dropped when there is no sound device, and
  // while the sound is muted).
  void feed(const std::vector<SpeakerChange>& changes, uint64_t now_us);
  // The player's volume (the factor the samples are scaled by) and mute at host time
  // `now_us`. Muting silences what sounds and hands the device no change after it, so that it
  // parks once it has played out and is never woken while muted; unmuting gives it the
  // speaker as it is then.
  void set_sound(double gain, bool muted, uint64_t now_us);
  bool muted() const { return muted_; }
  // Whether sound is still to play (the device is parked once it has played out).
  bool playing() const { return out_.playing(); }
  bool is_open() const { return out_.is_open(); }
  const SpeakerOutput& output() const { return out_; }
  SpeakerOutput& output() { return out_; }

 private:
  SpeakerOutput out_;
  bool muted_ = false;
  SpeakerChange last_{0, false, 0};  // the speaker's last change, heard or not
};

}  // namespace baize
