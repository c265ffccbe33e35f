#include "craps/dice_roll.h"

#include <span>

#include "presentation/graphics.h"
#include "presentation/sound.h"
#include "table/random.h"
#include "table/table_state.h"

namespace baize {

namespace {

constexpr int16_t kRattle = 45;  // the rattle's tone: 46 Hz
constexpr int16_t kFrameMs = 10;
constexpr size_t kSaveArea = 500;
constexpr size_t kScreenBytes = 32004;

// Stand-ins for the start-up's buffers when they are missing or too small, so that a roll
// never reads or writes outside a buffer.
std::array<uint8_t, 4 * kSaveArea> fallback_work{};
std::array<uint8_t, kScreenBytes> fallback_screen{};

struct Frame {
  int16_t ax, ay, bx, by;
};

struct Roll {
  int16_t v;  // 1 in EGA, 0 in CGA
  std::span<uint8_t> work;
  const std::array<int16_t, 20>* offsets;
  int16_t set_bytes;
};

// A picture index: the low 4 bits of a draw, drawn again while above 9.
int16_t picture_index() {
  for (;;) {
    const int16_t v = static_cast<int16_t>(draw_random() & 15);
    if (v <= 9) return v;
  }
}

std::span<uint8_t> save_area(const Roll& roll, int16_t page, int16_t die) {
  const size_t area = (page == 0 ? 2 : 0) + static_cast<size_t>(die);
  return roll.work.subspan(area * kSaveArea, kSaveArea);
}

std::span<const uint8_t> dice_picture_at(int16_t offset) {
  const std::span<const uint8_t> pictures = table.dice_pictures;
  if (offset < 0 || static_cast<size_t>(offset) >= pictures.size()) return {};
  return pictures.subspan(static_cast<size_t>(offset));
}

// The mask with PUT_AND, then the picture with PUT_OR.
void draw_die_picture(const Roll& roll, int16_t index, int16_t x, int16_t y) {
  const int16_t mask = (*roll.offsets)[10 + index];
  const std::span<const uint8_t> mask_picture = dice_picture_at(mask);
  const std::span<const uint8_t> die_picture =
      dice_picture_at(static_cast<int16_t>(mask - roll.set_bytes));
  if (!mask_picture.empty()) put_image(x, y, mask_picture, PUT_AND);
  if (!die_picture.empty()) put_image(x, y, die_picture, PUT_OR);
}

// A frame lasts until the clock has moved at least 10 ms from its start.
void wait_frame(int16_t start) {
  for (;;) {
    const int16_t now = static_cast<int16_t>(elapsed_ms());
    const int32_t difference = static_cast<int16_t>(now - start);
    if ((difference < 0 ? -difference : difference) >= kFrameMs) return;
  }
}

void restore(const Roll& roll, int16_t page, const Frame& f) {
  put_image(f.ax, f.ay, save_area(roll, page, 0), PUT_PSET);
  put_image(f.bx, f.by, save_area(roll, page, 1), PUT_PSET);
}

// One die position for both dice on the active page: restore the last frame's backgrounds,
// save the new ones (`extra_row` rows more than the picture), draw die a, silence, draw die b.
void draw_frame(const Roll& roll, int16_t page, const Frame* previous, const Frame& f, int16_t a,
                int16_t b, int16_t extra_row) {
  if (previous != nullptr) restore(roll, page, *previous);
  get_image(f.ax, f.ay, static_cast<int16_t>(f.ax + kDieWidth[a] - 1),
            static_cast<int16_t>(f.ay + kDieHeight[a] - 1 + extra_row), save_area(roll, page, 0));
  get_image(f.bx, f.by, static_cast<int16_t>(f.bx + kDieWidth[b] - 1),
            static_cast<int16_t>(f.by + kDieHeight[b] - 1 + extra_row), save_area(roll, page, 1));
  draw_die_picture(roll, a, f.ax, f.ay);
  tone_off();
  draw_die_picture(roll, b, f.bx, f.by);
}

// Starts a frame: notes the clock, starts the rattle and, in EGA, draws on `page` while the
// other page is shown.
int16_t start_frame(const Roll& roll, int16_t page) {
  const int16_t start = static_cast<int16_t>(elapsed_ms());
  tone_on(kRattle);
  if (roll.v != 0) {
    set_active_page(page);
    set_visual_page(static_cast<int16_t>(1 - page));
  }
  return start;
}

}  // namespace

int16_t fair_die() {
  for (;;) {
    const int16_t v = static_cast<int16_t>(draw_random() % 8);
    if (v < 6) return static_cast<int16_t>(v + 1);
  }
}

int16_t roll_dice() {
  Roll roll;
  roll.v = graphics.video_kind == VIDEO_EGA ? 1 : 0;
  roll.work = table.dice_work.size() >= fallback_work.size() ? table.dice_work
                                                             : std::span<uint8_t>(fallback_work);
  roll.offsets = &table.dice_offsets;
  roll.set_bytes = roll.v != 0 ? kDiceSetBytesEga : kDiceSetBytesCga;

  // EGA: page 1 gets a copy of the shown table, so that each page can be drawn while the
  // other one is shown.
  if (roll.v != 0) {
    const std::span<uint8_t> screen = table.spare_screen.size() >= kScreenBytes
                                          ? table.spare_screen
                                          : std::span<uint8_t>(fallback_screen);
    get_image(0, 0, 319, 199, screen);
    set_active_page(1);
    clear_screen();
    put_image(0, 0, screen, PUT_PSET);
  }

  const int16_t step = static_cast<int16_t>(4 * roll.v + 4);
  const int16_t drop = static_cast<int16_t>(roll.v + 1);
  Frame main_frame{}, page0_frame{};
  bool have_frame = false;

  // The throw: from the upper right towards the left edge.
  const int16_t throw_frames = roll.v != 0 ? 35 : 70;
  for (int16_t i = 0; i < throw_frames; ++i) {
    int16_t start = start_frame(roll, 1);
    int16_t a = picture_index();
    int16_t b = picture_index();
    const int16_t s = static_cast<int16_t>(step * i);
    const int16_t t = static_cast<int16_t>(drop * i);
    Frame f{static_cast<int16_t>(285 - s), static_cast<int16_t>(t + 34 - kDieHeight[a]),
            static_cast<int16_t>(275 - s), static_cast<int16_t>(t + 41 - kDieHeight[b])};
    draw_frame(roll, 1, i > 0 ? &main_frame : nullptr, f, a, b, 1);
    main_frame = f;
    wait_frame(start);

    if (roll.v != 0) {
      start = start_frame(roll, 0);
      a = picture_index();
      b = picture_index();
      Frame g{static_cast<int16_t>(281 - 8 * i), static_cast<int16_t>(2 * i + 35 - kDieHeight[a]),
              static_cast<int16_t>(271 - 8 * i), static_cast<int16_t>(2 * i + 42 - kDieHeight[b])};
      draw_frame(roll, 0, i > 0 ? &page0_frame : nullptr, g, a, b, 1);
      page0_frame = g;
      wait_frame(start);
    }
    have_frame = true;
  }

  // The roll back: towards the dice area in the lower middle.
  const int16_t back_frames = roll.v != 0 ? 17 : 34;
  for (int16_t j = 0; j < back_frames; ++j) {
    int16_t start = start_frame(roll, 1);
    int16_t a = picture_index();
    int16_t b = picture_index();
    const int16_t s = static_cast<int16_t>(step * j);
    const int16_t t = static_cast<int16_t>(drop * j);
    Frame f{static_cast<int16_t>(17 + s), static_cast<int16_t>(t + 107 - kDieHeight[a]),
            static_cast<int16_t>(7 + s), static_cast<int16_t>(t + 115 - kDieHeight[b])};
    draw_frame(roll, 1, have_frame ? &main_frame : nullptr, f, a, b, 0);
    main_frame = f;
    wait_frame(start);

    if (roll.v != 0) {
      start = start_frame(roll, 0);
      a = picture_index();
      b = picture_index();
      Frame g{static_cast<int16_t>(13 + 8 * j), static_cast<int16_t>(2 * j + 108 - kDieHeight[a]),
              static_cast<int16_t>(3 + 8 * j), static_cast<int16_t>(2 * j + 116 - kDieHeight[b])};
      draw_frame(roll, 0, have_frame ? &page0_frame : nullptr, g, a, b, 0);
      page0_frame = g;
      wait_frame(start);
    }
  }

  // Clean-up: no tumbling die is left on the shown page.
  if (roll.v != 0) {
    set_active_page(0);
    restore(roll, 0, page0_frame);
    set_visual_page(0);
  } else {
    restore(roll, 1, main_frame);
  }

  const int16_t first = fair_die();
  const int16_t second = fair_die();
  return static_cast<int16_t>(first * 256 + second);
}

void draw_dice(int16_t left, int16_t right) {
  set_color(graphics.video_kind == VIDEO_EGA ? 15 : 3);
  draw_rectangle(FILL, kLeftDieX1, kDieY1, kLeftDieX2, kDieY2);
  draw_rectangle(FILL, kRightDieX1, kDieY1, kRightDieX2, kDieY2);
  const std::span<const uint8_t> pip = table.pip_picture;
  auto pips = [&](bool left_on, bool right_on, int16_t lx1, int16_t ly1, int16_t lx2, int16_t ly2,
                  int16_t rx1, int16_t ry1, int16_t rx2, int16_t ry2) {
    if (left_on) {
      put_image(lx1, ly1, pip, PUT_PSET);
      if (lx2 >= 0) put_image(lx2, ly2, pip, PUT_PSET);
    }
    if (right_on) {
      put_image(rx1, ry1, pip, PUT_PSET);
      if (rx2 >= 0) put_image(rx2, ry2, pip, PUT_PSET);
    }
  };
  pips(left % 2 == 1, right % 2 == 1, 142, 149, -1, -1, 169, 149, -1, -1);
  pips(left > 1, right > 1, 134, 142, 150, 156, 161, 142, 177, 156);
  pips(left > 3, right > 3, 134, 156, 150, 142, 161, 156, 177, 142);
  pips(left == 6, right == 6, 134, 149, 150, 149, 161, 149, 177, 149);
}

}  // namespace baize
