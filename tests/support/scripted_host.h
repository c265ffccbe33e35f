// SPDX-License-Identifier: MIT
// A host for driving the program in tests: at every pump the machine time moves on by one
// millisecond, and the next step of a script runs once its delay (in pumps) has passed. When
// the script has run out and the program still waits, the host asks the machine to quit, so a
// loop that never ends ends the test with a QuitRequest instead of hanging.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "machine/machine.h"

namespace baize::test {

class ScriptedHost : public Host {
 public:
  // `step_delay`: the pumps a step waits when it names no delay of its own; `idle_limit`:
  // pumps without a step before a quit is asked for (0 never asks).
  explicit ScriptedHost(Machine& m, int step_delay = 8, int idle_limit = 20000)
      : m_(m), step_delay_(step_delay), idle_limit_(idle_limit) {}

  void pump(PumpReason reason) override {
    now_ += 1000;
    ++pumps_;
    if (on_pump) on_pump(reason);
    if (steps_.empty()) {
      if (idle_limit_ && ++idle_pumps_ > idle_limit_) m_.request_quit();
      return;
    }
    if (--steps_.front().delay > 0) return;
    auto action = std::move(steps_.front().action);
    steps_.pop_front();
    action(m_);
  }
  uint64_t now_us() const override { return now_; }

  // The script. Delays count pumps (-1: the host's step delay); positions are screen pixels.
  ScriptedHost& then(std::function<void(Machine&)> action, int delay = -1) {
    steps_.push_back({delay < 0 ? step_delay_ : delay, std::move(action)});
    return *this;
  }
  ScriptedHost& key(uint16_t code, int delay = -1) {
    return then([code](Machine& m) { m.keyboard.push(code); }, delay);
  }
  ScriptedHost& move(int x, int y, int delay = -1) {
    return then([x, y](Machine& m) { m.mouse.host_move(x * 2, y); }, delay);
  }
  ScriptedHost& buttons(uint16_t bits, int delay = -1) {
    return then([bits](Machine& m) { m.mouse.host_buttons(bits); }, delay);
  }
  // Moves there, presses the select button, and lets it go after a while.
  ScriptedHost& click(int x, int y) { return move(x, y).buttons(1).buttons(0, 30); }
  // Moves there and presses the select button, leaving it down.
  ScriptedHost& press(int x, int y) { return move(x, y).buttons(1); }

  // Drops what is left of the script.
  void reset() {
    steps_.clear();
    idle_pumps_ = 0;
    on_pump = nullptr;
  }

  size_t pending() const { return steps_.size(); }
  uint64_t pumps() const { return pumps_; }
  void set_idle_limit(int n) { idle_limit_ = n; }

  std::function<void(PumpReason)> on_pump;

 private:
  struct Step {
    int delay;
    std::function<void(Machine&)> action;
  };
  Machine& m_;
  int step_delay_;
  int idle_limit_;
  std::deque<Step> steps_;
  uint64_t now_ = 0;
  uint64_t pumps_ = 0;
  int idle_pumps_ = 0;
};

}  // namespace baize::test
