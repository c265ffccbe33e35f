// SPDX-License-Identifier: MIT
// Speaker tones through timer channel 2 and port B, the millisecond clock from the DOS time
// of day, and the waits built on them.
#include "presentation/sound.h"

#include <algorithm>
#include <cstdlib>

#include "machine/machine.h"
#include "machine/ports.h"

namespace baize {

namespace {

constexpr int32_t kDayMs = 86'400'000;

// Milliseconds since midnight by the DOS clock; reading it lets ticks and host events in.
int32_t time_of_day_ms() {
  machine().sync(PumpReason::kTimeRead);
  const DosTime t = machine().dos.time_of_day();
  return (t.hours * 3600 + t.minutes * 60 + t.seconds) * 1000 + t.hundredths * 10;
}

int16_t clock16() {
  return static_cast<int16_t>(static_cast<uint32_t>(elapsed_ms()) & 0xFFFF);
}

// The absolute value of the 16-bit difference now - start.
int distance16(int16_t now, int16_t start) {
  const auto d = static_cast<int16_t>(static_cast<uint16_t>(now) - static_cast<uint16_t>(start));
  return std::abs(int{d});
}

void wait_from(int16_t start, int ms) {
  while (distance16(clock16(), start) < ms) {
    if (machine().quit_requested() || machine().save_pending()) return;
  }
}

}  // namespace

void tone_on(int16_t n) {
  // The divisor is the tone clock over n + 1, kept to 16 bits. n = -1 would divide by zero;
  // it gives divisor 0 (65,536, the lowest tone) instead.
  const uint32_t q = static_cast<uint32_t>(int32_t{n} + 1);
  const uint32_t d = q == 0 ? 0 : pit::kToneClockHz / q;
  Machine& m = machine();
  const uint8_t ctl = m.speaker.in(port_b::kPort);
  m.speaker.out(port_b::kPort, static_cast<uint8_t>(ctl | port_b::kSpeakerBits), m.now_us());
  m.speaker.out(pit::kControlPort, pit::kChannel2SquareWave, m.now_us());
  m.speaker.out(pit::kChannel2Port, static_cast<uint8_t>(d & 0xFF), m.now_us());
  m.speaker.out(pit::kChannel2Port, static_cast<uint8_t>((d >> 8) & 0xFF), m.now_us());
}

void tone_off() {
  Machine& m = machine();
  const uint8_t ctl = m.speaker.in(port_b::kPort);
  m.speaker.out(port_b::kPort, static_cast<uint8_t>(ctl & ~port_b::kSpeakerBits), m.now_us());
}

void beep() {
  const int16_t start = clock16();
  tone_on(60);
  try {
    wait_from(start, 10);
  } catch (...) {
    tone_off();
    throw;
  }
  tone_off();
}

void busy_delay(int32_t n) {
  // n x 1,000 passes in 32 bits, compared signed; each pass is 10 microseconds of machine time.
  const auto passes = static_cast<int32_t>(static_cast<uint32_t>(n) * 1000u);
  if (passes <= 0) return;
  uint64_t remaining_ms = (uint64_t{static_cast<uint32_t>(passes)} * 10 + 500) / 1000;
  constexpr uint64_t kChunkMs = 50;
  while (remaining_ms > 0 && !machine().quit_requested()) {
    const uint64_t chunk = std::min(remaining_ms, kChunkMs);
    machine().sleep_ms(static_cast<uint32_t>(chunk));
    remaining_ms -= chunk;
  }
}

int32_t elapsed_ms() {
  const int32_t now = time_of_day_ms();
  if (!sound.clock_started) {
    sound.start_ms = now;
    sound.clock_started = true;
  }
  int32_t d = now - sound.start_ms;
  if (d < 0) d += kDayMs;  // past midnight
  return d;
}

void start_elapsed_clock() {
  sound.start_ms = time_of_day_ms();
  sound.clock_started = true;
}

void wait_ms16(int16_t ms) {
  wait_from(clock16(), ms);
}

}  // namespace baize
