// SPDX-License-Identifier: MIT
// Runs an action when the scope it was made in is left, by any way out: the end of the block,
// a return, or the quit request unwinding through it. `run_now` runs it early (once only).
#pragma once

#include <utility>

namespace baize {

template <class Action>
class [[nodiscard]] ScopeExit {
 public:
  explicit ScopeExit(Action action) : action_(std::move(action)) {}
  ~ScopeExit() { run_now(); }
  void run_now() {
    if (!armed_) return;
    armed_ = false;
    action_();
  }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  Action action_;
  bool armed_ = true;
};

}  // namespace baize
