// SPDX-License-Identifier: MIT
#include "machine/machine.h"

#include <algorithm>

namespace baize {

namespace {
Machine* g_machine = nullptr;
}

Machine& machine() {
  if (!g_machine) throw std::logic_error("no machine installed");
  return *g_machine;
}

void install_machine(Machine* m) {
  g_machine = m;
}

Machine::Machine() : dos(*this) {}

Machine::~Machine() {
  if (g_machine == this) g_machine = nullptr;
}

uint64_t Machine::now_us() const {
  ++time_reads_;
  return host_ ? host_->now_us() : 0;
}

void Machine::sync(PumpReason reason) {
  // A tick hook that itself calls into the machine must not re-enter the host.
  if (in_sync_) return;
  in_sync_ = true;
  try {
    if (host_) {
      host_->pump(reason);
      timer.deliver_until(host_->now_us());  // the machine's own read: not counted
    }
  } catch (...) {
    in_sync_ = false;
    throw;
  }
  in_sync_ = false;
  if (save_requested_ && !saves_held_) {
    save_requested_ = false;
    if (save_handler_) save_handler_();
  }
  if (quit_requested_ && quit_unwinds_) throw QuitRequest();
}

void Machine::sleep_ms(uint32_t ms) {
  const uint64_t until = now_us() + uint64_t{ms} * 1000;
  while (now_us() < until) {
    sync(PumpReason::kIdle);
    if (quit_requested_) return;
    // Without a host now_us() stays 0 and the loop would never end.
    if (!host_) return;
  }
}

}  // namespace baize
