// SPDX-License-Identifier: MIT
// The desktop host's own clock, for its pacing (presenting, sleeping): microseconds since the
// host's start, or since the program's start once the window is open.
#pragma once

#include <chrono>
#include <cstdint>

namespace baize {

class WallClock {
 public:
  void restart() { t0_ = std::chrono::steady_clock::now(); }
  uint64_t us() const {
    const auto d = std::chrono::steady_clock::now() - t0_;
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
  }

 private:
  std::chrono::steady_clock::time_point t0_ = std::chrono::steady_clock::now();
};

}  // namespace baize
