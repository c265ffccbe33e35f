// SPDX-License-Identifier: MIT
#include "craps/dice_roll.h"

#include <span>
#include <utility>
#include <vector>

#include "presentation/graphics.h"
#include "presentation/sound.h"
#include "table/quick_play.h"
#include "table/random.h"
#include "table/table_state.h"

namespace baize {

namespace {

constexpr int16_t kRattle = 45;  // the rattle's tone: 46 Hz
constexpr int16_t kFrameMs = 10;
constexpr size_t kSaveArea = 500;
constexpr size_t kScreenBytes = 32004;

// The start-up's buffer `buffer` when it holds `bytes`; else `stand_in`, made to hold them
// for this roll, so that a roll never reads or writes outside a buffer.
std::span<uint8_t> at_least(std::span<uint8_t> buffer, size_t bytes,
                            std::vector<uint8_t>& stand_in) {
  if (buffer.size() >= bytes) return buffer;
  stand_in.assign(bytes, 0);
  return stand_in;
}

// The pips of a result die, in groups drawn in turn on both dice: which faces show a group's
// pips, and where they lie from the top-left corner of the die's square.
enum class ShownWhen : int16_t { kOdd, kAboveOne, kAboveThree, kSix };
constexpr bool shows(ShownWhen when, int16_t face) {
  switch (when) {
    case ShownWhen::kOdd:
      return face % 2 == 1;
    case ShownWhen::kAboveOne:
      return face > 1;
    case ShownWhen::kAboveThree:
      return face > 3;
    case ShownWhen::kSix:
      return face == 6;
  }
  return false;
}
struct PipAt {
  int16_t dx, dy;
};
struct PipGroup {
  ShownWhen shown_when;
  int16_t count;
  PipAt at[2];
};
constexpr PipGroup kPipGroups[] = {
    {ShownWhen::kOdd, 1, {{9, 8}, {}}},               // the middle
    {ShownWhen::kAboveOne, 2, {{1, 1}, {17, 15}}},    // top left, bottom right
    {ShownWhen::kAboveThree, 2, {{1, 15}, {17, 1}}},  // bottom left, top right
    {ShownWhen::kSix, 2, {{1, 8}, {17, 8}}},          // middle left, middle right
};

// Where the two tumbling dice of one frame stand: their pictures' top-left corners.
struct Frame {
  int16_t ax, ay, bx, by;
};

struct Roll {
  bool ega;  // EGA draws on two pages in turn, CGA on the screen alone
  std::span<uint8_t> work;
  const std::array<int16_t, 20>* offsets;
  int16_t set_bytes;
};

// The two legs of a roll, thrown in turn. At a leg's frame k each die's picture has its left
// edge at the x of `from` and stands on its y (its top is that y less the picture's height),
// both moved k steps across and k drops down.
struct Leg {
  int16_t frames;     // in EGA; CGA draws twice as many, at half the step and half the drop
  Frame from;         // at frame 0 on page 1 (in CGA, the screen)
  int16_t direction;  // -1 towards the left, 1 towards the right
  int16_t extra_row;  // rows saved below a picture besides its height
};
constexpr Leg kLegs[] = {
    {35, {285, 34, 275, 41}, -1, 1},  // the throw: from the upper right towards the left edge
    {17, {17, 107, 7, 115}, 1, 0},    // the roll back: towards the dice area in the lower middle
};
// How far the dice move a frame: across, and down.
struct Pace {
  int16_t step, drop;
};
constexpr Pace kEgaPace = {8, 2};
constexpr Pace kCgaPace = {4, 1};
// In EGA the frames on page 0 have the dice 4 pixels to the left and 1 lower than on page 1.
constexpr int16_t kPage0Dx = -4, kPage0Dy = 1;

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
  const std::span<const uint8_t> pictures = table.pictures.dice_pictures;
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

// Quick play (table/quick_play.h): every second frame goes by without a wait, and once a key or
// a click has asked for it every frame does.
struct QuickPace {
  bool quick = false;
  bool rushing = false;
  int16_t frames = 0;
};

// A frame lasts until the clock has moved at least 10 ms from its start.
void wait_frame(int16_t start, QuickPace& pace) {
  if (pace.quick) {
    pace.frames = static_cast<int16_t>(pace.frames + 1);
    if (!pace.rushing && quick_play_skip_asked()) pace.rushing = true;
    if (pace.rushing || pace.frames % 2 == 0) return;
  }
  for (;;) {
    if (pace.quick && quick_play_skip_asked()) {
      pace.rushing = true;
      return;
    }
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
  if (roll.ega) {
    set_active_page(page);
    set_visual_page(static_cast<int16_t>(1 - page));
  }
  return start;
}

// Frame k of `leg` on `page`: two pictures drawn at random, put where the leg has them at
// that frame, after the page's last frame (if `drawn`) is taken away; `last` becomes this one.
void tumble(const Roll& roll, int16_t page, const Leg& leg, const Frame& from, Pace pace, int16_t k,
            bool drawn, Frame& last, QuickPace& quick) {
  const int16_t start = start_frame(roll, page);
  const int16_t a = picture_index();
  const int16_t b = picture_index();
  const auto across = static_cast<int16_t>(leg.direction * pace.step * k);
  const auto down = static_cast<int16_t>(pace.drop * k);
  const Frame f{
      static_cast<int16_t>(from.ax + across), static_cast<int16_t>(from.ay + down - kDieHeight[a]),
      static_cast<int16_t>(from.bx + across), static_cast<int16_t>(from.by + down - kDieHeight[b])};
  draw_frame(roll, page, drawn ? &last : nullptr, f, a, b, leg.extra_row);
  last = f;
  wait_frame(start, quick);
}

}  // namespace

int16_t fair_die() {
  for (;;) {
    const int16_t v = static_cast<int16_t>(draw_random() % 8);
    if (v < 6) return static_cast<int16_t>(v + 1);
  }
}

int16_t roll_dice() {
  std::vector<uint8_t> work_stand_in, screen_stand_in;
  Roll roll;
  roll.ega = graphics.video_kind == VIDEO_EGA;
  roll.work = at_least(table.pictures.dice_work, 4 * kSaveArea, work_stand_in);
  roll.offsets = &table.pictures.dice_offsets;
  roll.set_bytes = roll.ega ? kDiceSetBytesEga : kDiceSetBytesCga;

  // EGA: page 1 gets a copy of the shown table, so that each page can be drawn while the
  // other one is shown.
  if (roll.ega) {
    const std::span<uint8_t> screen =
        at_least(table.pictures.spare_screen, kScreenBytes, screen_stand_in);
    get_image(0, 0, 319, 199, screen);
    set_active_page(1);
    clear_screen();
    put_image(0, 0, screen, PUT_PSET);
  }

  const Pace pace = roll.ega ? kEgaPace : kCgaPace;
  Frame page1_frame{}, page0_frame{};
  bool drawn = false;
  QuickPace quick;
  quick.quick = quick_play();
  for (const Leg& leg : kLegs) {
    const Frame& from = leg.from;
    const Frame page0_from{
        static_cast<int16_t>(from.ax + kPage0Dx), static_cast<int16_t>(from.ay + kPage0Dy),
        static_cast<int16_t>(from.bx + kPage0Dx), static_cast<int16_t>(from.by + kPage0Dy)};
    const int16_t frames = static_cast<int16_t>(roll.ega ? leg.frames : 2 * leg.frames);
    for (int16_t k = 0; k < frames; ++k) {
      tumble(roll, 1, leg, from, pace, k, drawn, page1_frame, quick);
      if (roll.ega) tumble(roll, 0, leg, page0_from, kEgaPace, k, drawn, page0_frame, quick);
      drawn = true;
    }
  }

  // Clean-up: no tumbling die is left on the shown page.
  if (roll.ega) {
    set_active_page(0);
    restore(roll, 0, page0_frame);
    set_visual_page(0);
  } else {
    restore(roll, 1, page1_frame);
  }

  const int16_t first = fair_die();
  const int16_t second = fair_die();
  return static_cast<int16_t>(first * 256 + second);
}

void draw_dice(int16_t left, int16_t right) {
  set_color(graphics.video_kind == VIDEO_EGA ? 15 : 3);
  draw_rectangle(FILL, kLeftDieX1, kDieY1, kLeftDieX2, kDieY2);
  draw_rectangle(FILL, kRightDieX1, kDieY1, kRightDieX2, kDieY2);
  const std::span<const uint8_t> pip = table.pictures.pip_picture;
  for (const PipGroup& group : kPipGroups) {
    for (const auto& [face, x1] : {std::pair{left, kLeftDieX1}, std::pair{right, kRightDieX1}}) {
      if (!shows(group.shown_when, face)) continue;
      for (int16_t n = 0; n < group.count; ++n) {
        put_image(static_cast<int16_t>(x1 + group.at[n].dx),
                  static_cast<int16_t>(kDieY1 + group.at[n].dy), pip, PUT_PSET);
      }
    }
  }
}

}  // namespace baize
