// SPDX-License-Identifier: MIT
// The system timer: channel 0 ticks every pit::kFullCount clocks of pit::kClockHz (about
// 18.2065 Hz) and calls the user tick vector (interrupt 0x1C) once per tick. Ticks are counted
// from the machine's start and delivered by Machine::sync, so the hook runs between the
// program's own steps.
#pragma once

#include <cstdint>

#include "machine/ports.h"

namespace baize {

using TickHandler = void (*)();

class Timer {
 public:
  // Whole ticks elapsed by machine time `us`, and the machine time at which tick `n` falls.
  static uint64_t ticks_at(uint64_t us);
  static uint64_t tick_time_us(uint64_t n);

  uint64_t ticks() const { return ticks_; }

  // Interrupt 0x1C. The vector always holds a handler; the default one does nothing.
  TickHandler user_vector() const { return vector_; }
  void set_user_vector(TickHandler h) { vector_ = h ? h : &default_handler; }
  static void default_handler() {}

  // Calls the user vector once for every tick up to machine time `now_us`.
  void deliver_until(uint64_t now_us);

 private:
  uint64_t ticks_ = 0;
  TickHandler vector_ = &default_handler;
};

}  // namespace baize
