// SPDX-License-Identifier: MIT
#include "roulette/wheel_spin.h"

#include "machine/machine.h"
#include "machine/scope_exit.h"
#include "presentation/graphics.h"
#include "presentation/sound.h"
#include "table/quick_play.h"
#include "table/random.h"
#include "table/table_state.h"

namespace baize {

namespace {

// Plays the wheel animation over a saved copy of the screen, puts the screen back and then draws
// the winning number. A hook in the timer tick raises a flag in spin_pacing when a frame is due;
// the loop waits for it, clears it, then draws a wheel frame and the ball. The ball follows a
// table of phases, and the number of frames drawn sets when the wheel slows down. EGA and CGA
// pictures go straight to video memory by separate routines, because their memory is laid out
// differently.
struct BallStep {
  int16_t x;
  int16_t y;  // 0 for a hidden step
};

// The first `steps` entries of path are walked `passes` times; entries beyond them are unused
// filler.
struct Phase {
  int16_t steps;
  int16_t passes;
  BallStep path[11];
};

// The phases give 11 x 7 + 11 x 3 + 10 + 3 = 123 frames, which is kSpinFrames. A change here also
// shifts the slowing down.
constexpr Phase kPhases[4] = {
    {11,
     7,
     {{288, 98},
      {264, 85},
      {232, 78},
      {0, 0},
      {96, 74},
      {48, 84},
      {24, 98},
      {0, 0},
      {0, 0},
      {0, 0},
      {0, 0}}},
    {11,
     3,
     {{264, 105},
      {232, 90},
      {200, 84},
      {0, 0},
      {0, 0},
      {112, 84},
      {88, 90},
      {64, 105},
      {0, 0},
      {0, 0},
      {0, 0}}},
    {10,
     1,
     {{104, 118},
      {88, 107},
      {104, 93},
      {120, 92},
      {0, 0},
      {0, 0},
      {0, 0},
      {0, 0},
      {0, 0},
      {0, 0},
      {0, 0}}},
    {3, 1, {{0, 0}, {0, 0}, {0, 0}}},
};

constexpr int16_t kFirstToneValue = 30;
constexpr int16_t kCgaFrameOrder[6] = {4, 2, 3, 1, 5, 0};  // by counter value 1..6

// Hidden steps have y = 0 and fail this test, so nothing is drawn for them.
bool visible(BallStep p) {
  return p.y > 65 && p.y < 140;
}

// Low byte first. A word that does not fit in the data reads as 0, so an empty picture has no rows
// to copy.
uint16_t word_at(std::span<const uint8_t> b, size_t at) {
  if (at + 1 >= b.size()) return 0;
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// The slice is cut short at the end of the data and is empty when the offset lies outside it.
std::span<uint8_t> piece(std::span<uint8_t> all, int32_t offset, int32_t size) {
  if (offset < 0 || static_cast<size_t>(offset) >= all.size()) return {};
  const size_t n = std::min(static_cast<size_t>(size), all.size() - static_cast<size_t>(offset));
  return all.subspan(static_cast<size_t>(offset), n);
}

// Puts the tick hook in place; the action returned puts the tick vector back and silences the
// speaker, also when the spin is left early (a quit request raised inside the wait for a frame).
auto install_tick_hook() {
  // The old handler must be stored before the vector changes, since the hook chains to it and the
  // end of the spin restores it.
  spin_pacing.previous_tick_handler = machine().timer.user_vector();
  machine().timer.set_user_vector(&timer_tick_hook);
  return ScopeExit([] {
    tone_off();
    machine().timer.set_user_vector(spin_pacing.previous_tick_handler);
    spin_pacing.previous_tick_handler = nullptr;
  });
}

void draw_ega_ball(BallStep previous, BallStep p) {
  // The old ball is removed first, or the copy taken below would contain it where the two
  // positions overlap.
  if (visible(previous)) ega_put_planar(previous.x, previous.y, table.pictures.ball_background, 4);
  if (!visible(p)) return;
  const int16_t x2 = static_cast<int16_t>(p.x + 15);
  const int16_t y2 = static_cast<int16_t>(p.y + 9);
  get_image(p.x, p.y, x2, y2, table.pictures.ball_background);
  get_image(p.x, p.y, x2, y2, table.pictures.ball_composite);
  // Both pictures are 10 rows of 2 bytes per plane after the header: lay the ball over.
  const size_t n =
      std::min<size_t>(table.pictures.ball_picture.size(), table.pictures.ball_composite.size());
  // Byte 4 skips the header; 4 + 10 rows x 2 bytes x 4 planes = 84 is the end of the picture.
  for (size_t b = 4; b < n && b < 84; ++b)
    table.pictures.ball_composite[b] |= table.pictures.ball_picture[b];
  ega_put_planar(p.x, p.y, table.pictures.ball_composite, 4);
}

}  // namespace

void timer_tick_hook() {
  const int16_t old = spin_pacing.tick_count;
  spin_pacing.tick_count = static_cast<int16_t>(spin_pacing.tick_count + 1);
  // A frame falls due after slow_level + 1 ticks: on each tick at level 0, on every second at 1,
  // on every third at 2.
  if (old >= spin_pacing.slow_level) {
    spin_pacing.frame_due = 1;
    if (graphics.video_kind == VIDEO_EGA) swap_palette_entries(2, 14);
    spin_pacing.tick_count = 0;
  }
  // The earlier handler still runs on each tick, so whatever depends on it goes on during the
  // spin.
  if (spin_pacing.previous_tick_handler) spin_pacing.previous_tick_handler();
}

void spin_wheel() {
  const bool ega = graphics.video_kind == VIDEO_EGA;
  set_color(ega ? 2 : 0);
  // The number box is cleared before the screen is saved, so it is still empty when the table
  // comes back.
  draw_rectangle(FILL, 34, 19, 49, 27);
  get_image(0, 0, 319, 199, table.pictures.spin_buffer);
  put_image(0, 62, table.pictures.wheel_picture, PUT_PSET);
  // On EGA the centre of the wheel just drawn (144 x 54 pixels) becomes frame 0.
  if (ega) get_image(88, 70, 231, 123, piece(table.pictures.wheel_frames, 0, kEgaWheelFrameBytes));

  // The reset must precede the hook, because it also clears previous_tick_handler.
  spin_pacing = SpinPacing{};
  int16_t tone = kFirstToneValue;
  int16_t phase = 0;
  int16_t step = 0;
  int16_t pass = 0;
  int16_t countdown = 150;
  BallStep previous{0, 0};

  // Quick play (table/quick_play.h): the wheel keeps its first pace and waits for every second
  // frame only; a key or a click lets the rest go by without waiting.
  const bool quick = quick_play();
  bool rushing = false;
  int16_t frames = 0;

  auto hook = install_tick_hook();
  while (phase < 4) {
    const bool waits = !quick || (!rushing && frames % 2 == 0);
    while (waits && !spin_pacing.frame_due) {
      machine().idle();
      if (quick_play_skip_asked()) break;
    }
    // Asked again outside the wait, so that a key or click also counts on a frame that does not
    // wait.
    if (quick && !rushing && quick_play_skip_asked()) rushing = true;
    // Cleared before drawing, so a tick that comes meanwhile counts for the next frame.
    spin_pacing.frame_due = 0;
    frames = static_cast<int16_t>(frames + 1);

    spin_pacing.wheel_frame_counter = static_cast<int16_t>(spin_pacing.wheel_frame_counter + 1);
    int16_t frame;
    if (ega) {
      if (spin_pacing.wheel_frame_counter == 3) spin_pacing.wheel_frame_counter = 0;
      // The counter runs 1, 2, 0, which shows frames 1, 0, 2.
      frame = static_cast<int16_t>(2 - spin_pacing.wheel_frame_counter);
    } else {
      // Read before the counter wraps: values 1 to 6 index entries 0 to 5.
      frame = kCgaFrameOrder[spin_pacing.wheel_frame_counter - 1];
      if (spin_pacing.wheel_frame_counter == 6) spin_pacing.wheel_frame_counter = 0;
    }

    tone_on(tone);

    BallStep p = kPhases[phase].path[step];
    if (ega) {
      // ega_put_planar relies on this mask to write whole bytes.
      machine().video.set_bit_mask(0xFF);
      ega_put_planar(
          88, 70,
          piece(table.pictures.wheel_frames, kEgaWheelFrameBytes * frame, kEgaWheelFrameBytes), 4);
      draw_ega_ball(previous, p);
    } else {
      const std::span<uint8_t> f =
          piece(table.pictures.wheel_frames, kCgaWheelFrameBytes * frame, kCgaWheelFrameBytes);
      cga_put_bank(24, 70, piece(f, 0, kCgaOddBlockOffset), 0);
      cga_put_bank(24, 70, piece(f, kCgaOddBlockOffset, kCgaWheelFrameBytes - kCgaOddBlockOffset),
                   1);
      // A CGA frame covers x 24 to 295 and repaints over the old ball. At 284 the 11 pixel wide
      // ball just ends inside it; at 288 its edge would stay on the screen.
      if (phase == 0 && step == 0) p.x = 284;
      if (visible(p)) put_image(p.x, p.y, table.pictures.ball_picture, PUT_OR);
    }
    previous = p;

    tone = static_cast<int16_t>(tone + 2);
    // Taken before phase moves on: the first frame of the last phase still sounds the 50 reached
    // in phase 2, and the two after it sound 30.
    const bool last_phase = phase == 3;
    if (++step == kPhases[phase].steps) {
      step = 0;
      if (phase < 2) tone = kFirstToneValue;
      if (++pass == kPhases[phase].passes) {
        pass = 0;
        ++phase;
      }
    }
    if (last_phase) tone = kFirstToneValue;

    --countdown;
    // Without quick play, 75 frames take one tick, the next 45 two and the last 3 three: 75 + 90 +
    // 9 = 174 ticks.
    if (!quick && (countdown == 75 || countdown == 30)) {
      spin_pacing.slow_level = static_cast<int16_t>(spin_pacing.slow_level + 1);
    }
  }
  // The tick vector is restored and the speaker silenced before the table is shown again.
  hook.run_now();
  put_image(0, 0, table.pictures.spin_buffer, PUT_PSET);
}

int16_t draw_wheel_result() {
  int16_t v;
  do {
    v = static_cast<int16_t>(draw_random() % 64);
  } while (v >= 38);
  return static_cast<int16_t>(v + 1);
}

int16_t spin_result() {
  spin_wheel();
  // Drawn after the animation, so the ball's path tells nothing about the result.
  return draw_wheel_result();
}

void winning_marker_position(int16_t result, int16_t& x, int16_t& y) {
  if (result == 1) {
    x = 21;
    y = 64;
  } else if (result == 2) {
    x = 21;
    y = 119;
  } else {
    // Number 17 gives 16 / 3 = 5 and 16 % 3 = 1, so the marker stands at x 141, y 95.
    const int16_t n = static_cast<int16_t>(result - 2);
    x = static_cast<int16_t>(20 * ((n - 1) / 3) + 41);
    y = static_cast<int16_t>(129 - 34 * ((n - 1) % 3));
  }
}

void draw_winning_marker(int16_t result) {
  if (result < 1 || result > 38) return;
  int16_t x = 0;
  int16_t y = 0;
  winning_marker_position(result, x, y);
  put_image(x, y, table.pictures.ball_picture, PUT_XOR);
}

void ega_put_planar(int16_t x, int16_t y, std::span<const uint8_t> image, int16_t planes) {
  if (x < 0 || y < 0 || planes < 0) return;
  const int32_t bytes_per_row = (word_at(image, 0) + 7) / 8;
  const int32_t rows = word_at(image, 2);
  // A scan line has 40 bytes. x is rounded down to a multiple of 8, so a picture can start only on
  // a byte boundary.
  const int32_t destination = y * 40 + x / 8;
  Video& video = machine().video;
  const int16_t plane_count = planes > 4 ? 4 : planes;
  for (int32_t r = 0; r < rows; ++r) {
    for (int16_t p = 0; p < plane_count; ++p) {
      video.set_map_mask(static_cast<uint8_t>(1 << p));
      // Rows are stored with their four planes one after another; the stride stays four even when
      // fewer planes are copied.
      const size_t from = 4 + static_cast<size_t>((r * 4 + p) * bytes_per_row);
      for (int32_t b = 0; b < bytes_per_row; ++b) {
        if (from + static_cast<size_t>(b) >= image.size()) break;
        video.write_ega_byte(static_cast<uint32_t>(destination + r * 40 + b),
                             image[from + static_cast<size_t>(b)]);
      }
    }
  }
  // All planes are enabled again, or later writes would reach just the last one.
  video.set_map_mask(0x0F);
}

void cga_put_bank(int16_t x, int16_t y, std::span<const uint8_t> block, int16_t bank) {
  if (x < 0 || y < 0) return;
  constexpr int32_t kLineBytes = 68;
  const int32_t lines = static_cast<int16_t>(word_at(block, 2)) / 2;
  // Each bank holds every second scan line at 80 bytes, four pixels to a byte: (24, 70) lies at 35
  // x 80 + 6 = 2806 in its bank.
  const int32_t destination = (bank ? 0x2000 : 0) + (y / 2) * 80 + x / 4;
  Video& video = machine().video;
  for (int32_t l = 0; l < lines; ++l) {
    const size_t from = 4 + static_cast<size_t>(l * kLineBytes);
    for (int32_t b = 0; b < kLineBytes; ++b) {
      if (from + static_cast<size_t>(b) >= block.size()) return;
      video.write_cga_byte(static_cast<uint32_t>(destination + l * 80 + b),
                           block[from + static_cast<size_t>(b)]);
    }
  }
}

}  // namespace baize
