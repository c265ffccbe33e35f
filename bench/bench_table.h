// SPDX-License-Identifier: MIT
// A roulette table made of stand-in pictures for the benchmarks: a one-colour table with a
// frame for the result panel, pseudo-random wheel pictures and frames, a ball, a bankroll.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/machine.h"
#include "presentation/graphics.h"
#include "presentation/pointer.h"
#include "roulette/layout.h"
#include "roulette/wheel_spin.h"
#include "startup/startup.h"
#include "table/random.h"
#include "table/table_state.h"

namespace baize::bench {

inline void header(std::vector<uint8_t>& b, size_t at, int width, int height) {
  b[at] = static_cast<uint8_t>(width & 0xFF);
  b[at + 1] = static_cast<uint8_t>(width >> 8);
  b[at + 2] = static_cast<uint8_t>(height & 0xFF);
  b[at + 3] = static_cast<uint8_t>(height >> 8);
}

// Sets up the EGA roulette table on the installed machine (its host attached). The pictures are
// the same at every call.
inline void prepare_roulette_table() {
  reset_game_state();
  graphics.video_kind = VIDEO_EGA;
  set_video_mode(0x0D);
  machine().mouse.set_installed(true);
  detect_mouse();
  choose_table_game(GAME_ROULETTE);

  // The table keeps views of the pictures: they live as long as the program.
  static std::vector<uint8_t> clean, mask, wheel, frames, ball, spin;
  clean.assign(32004, 0);
  mask.assign(84, 0);
  wheel.assign(18000, 0);
  frames.assign(15000, 0);
  ball.assign(200, 0);
  spin.assign(32020, 0);
  header(mask, 0, 11, 10);
  header(wheel, 0, 320, 112);
  for (size_t b = 4; b < 4 + 112 * 160; ++b) wheel[b] = static_cast<uint8_t>(b * 37);
  for (int k = 1; k <= 2; ++k) {
    header(frames, static_cast<size_t>(kEgaWheelFrameBytes) * k, 144, 54);
    for (int b = 4; b < kEgaWheelFrameBytes; ++b) {
      frames[static_cast<size_t>(kEgaWheelFrameBytes) * k + b] = static_cast<uint8_t>(b * k);
    }
  }
  header(ball, 0, 11, 10);
  for (int r = 0; r < 10; ++r) ball[4 + (r * 4 + 3) * 2] = 0xFF;
  // A table with a frame for the result panel's fills.
  set_color(3);
  draw_rectangle(FILL, 0, 0, 319, 199);
  set_color(15);
  draw_rectangle(BORDER, 0, 17, 90, 47);
  get_image(0, 0, 319, 199, clean);
  table.pictures.clean_table = clean;
  table.pictures.chip_mask = mask;
  table.pictures.wheel_picture = wheel;
  table.pictures.wheel_frames = frames;
  table.pictures.ball_picture = ball;
  table.pictures.spin_buffer = spin;
  table.bankroll = 1'000'000;
  seed_random(1234);
}

}  // namespace baize::bench
