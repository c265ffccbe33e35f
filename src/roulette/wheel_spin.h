// SPDX-License-Identifier: MIT
// The wheel spin: the wheel is shown over the table for 123 frames paced by the timer tick
// (174 ticks), with the centre turning, a ball running along the rim and a rising click; then
// the table is put back and the winning number drawn. Also the winning-number marker.
#pragma once

#include <cstdint>
#include <span>

namespace baize {

inline constexpr int16_t kSpinFrames = 123;

// The spin's pacing, shared with the timer tick hook (single 16-bit words). The hook runs
// inside machine calls, so plain words are enough.
struct SpinPacing {
  int16_t frame_due = 0;
  int16_t tick_count = 0;
  int16_t slow_level = 0;
  int16_t wheel_frame_counter = 0;
  void (*previous_tick_handler)() = nullptr;  // kept while the spin's hook is installed

  bool operator==(const SpinPacing&) const = default;
};
extern SpinPacing& spin_pacing;  // game_state.spin_pacing (startup/game_state.h)
inline constexpr int32_t kEgaWheelFrameBytes = 3892;  // 4 + 144 x 54 pixels in 4 planes
inline constexpr int32_t kCgaWheelFrameBytes = 4020;  // even block + odd block
inline constexpr int32_t kCgaOddBlockOffset = 2044;

// Quick play (table/quick_play.h) keeps the first pace throughout and waits for every second
// frame only, and a key or a click lets the rest go by at once: the same frames and tones, the
// same result.

// Runs the spin, then draws the result: 1 "00", 2 "0", n + 2 for the number n. Every result
// 1..38 is equally likely.
int16_t spin_result();
// The result draw alone: r from the generator, v = r mod 64, again while v >= 38; v + 1.
int16_t draw_wheel_result();
// The whole animation. Returns with the screen as it was (but for the cleared number box),
// the tick hook removed and the speaker silent.
void spin_wheel();
// Chained into the timer tick while the spin runs: paces the frames and exchanges palette
// entries 2 and 14 on every due tick (EGA).
void timer_tick_hook();

// Puts ball_picture with PUT_XOR at the marker position of `result`; a second call removes it.
void draw_winning_marker(int16_t result);
void winning_marker_position(int16_t result, int16_t& x, int16_t& y);

// Copies an EGA picture straight into video memory at byte y * 40 + x / 8, plane by plane,
// every byte whole. The caller sets the bit mask to all bits.
void ega_put_planar(int16_t x, int16_t y, std::span<const uint8_t> image, int16_t planes);
// Copies one interleave block of a CGA wheel frame straight into bank 0 (even scan lines) or
// 1 (odd scan lines) of CGA memory: (height div 2) lines of 68 bytes.
void cga_put_bank(int16_t x, int16_t y, std::span<const uint8_t> block, int16_t bank);

}  // namespace baize
