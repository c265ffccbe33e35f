// SPDX-License-Identifier: MIT
// The speaker tones, the millisecond clock and the two kinds of wait.
#pragma once

#include <cstdint>

namespace baize {

// The millisecond clock's start.
struct SoundState {
  int32_t start_ms = 0;
  bool clock_started = false;

  bool operator==(const SoundState&) const = default;
};
extern SoundState& sound;  // game_state.sound (startup/game_state.h)

void tone_on(int16_t n);  // a tone of n + 1 Hz, left sounding
void tone_off();
void beep();  // a click: a 61 Hz tone for at least 10 ms of the clock (one tick)
// A counted delay of n x 1,000 passes; each pass takes a fixed 10 microseconds of machine time,
// so n = 10 lasts 0.1 s.
void busy_delay(int32_t n);

// Milliseconds since the program started, from the DOS time of day: a multiple of 10 that
// steps once a timer tick.
int32_t elapsed_ms();
// Marks the start of the program for elapsed_ms.
void start_elapsed_clock();
// Waits until the absolute 16-bit difference of the clock's low 16 bits reaches `ms`. A quit
// request, or a save request that is held back (Machine::save_pending), ends the wait at once.
void wait_ms16(int16_t ms);

}  // namespace baize
