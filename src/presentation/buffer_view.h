// SPDX-License-Identifier: MIT
// A view of one of the run's picture buffers, which the start-up allocates and the game state
// owns (startup/game_state.h). Two views are equal when they view the same bytes, so that a
// record holding views compares with a fresh one, which views none.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace baize {

struct BufferView : std::span<uint8_t> {
  BufferView() = default;
  BufferView(std::span<uint8_t> bytes) : std::span<uint8_t>(bytes) {}
  BufferView(std::vector<uint8_t>& bytes) : std::span<uint8_t>(bytes) {}
  friend bool operator==(const BufferView& a, const BufferView& b) {
    return a.data() == b.data() && a.size() == b.size();
  }
};

}  // namespace baize
