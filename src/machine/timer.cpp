// SPDX-License-Identifier: MIT
#include "machine/timer.h"

namespace baize {

uint64_t Timer::ticks_at(uint64_t us) {
  // ticks = us * clock / (full count * 10^6); the product stays well inside 64 bits for any run.
  return static_cast<uint64_t>((static_cast<unsigned __int128>(us) * pit::kClockHz) /
                               (static_cast<unsigned __int128>(pit::kFullCount) * 1000000u));
}

uint64_t Timer::tick_time_us(uint64_t n) {
  // The first machine time whose tick count reaches n.
  const unsigned __int128 num = static_cast<unsigned __int128>(n) * pit::kFullCount * 1000000u;
  return static_cast<uint64_t>((num + pit::kClockHz - 1) / pit::kClockHz);
}

void Timer::deliver_until(uint64_t now_us) {
  const uint64_t due = ticks_at(now_us);
  while (ticks_ < due) {
    ++ticks_;
    vector_();
  }
}

}  // namespace baize
