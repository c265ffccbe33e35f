// SPDX-License-Identifier: MIT
#include "table/chips.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "machine/machine.h"
#include "presentation/graphics.h"
#include "presentation/pointer.h"
#include "presentation/text.h"
#include "table/table_game.h"
#include "table/table_state.h"

namespace baize {

namespace {

// A byte of clean_table's pixel data (after its 4-byte header); 0 outside the buffer.
uint8_t table_byte(int32_t offset) {
  const int32_t at = offset + 4;
  if (offset < 0 || at >= static_cast<int32_t>(table.pictures.clean_table.size())) return 0;
  return table.pictures.clean_table[static_cast<size_t>(at)];
}

void put_word(std::span<uint8_t> b, size_t at, uint16_t v) {
  if (at + 1 < b.size()) {
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
  }
}

void put_byte(std::span<uint8_t> b, size_t at, uint8_t v) {
  if (at < b.size()) b[at] = v;
}

// The colour to draw a neighbour's shared edge with, read at that neighbour's centre.
int16_t neighbour_edge_colour(int16_t nx, int16_t y) {
  int16_t c = get_pixel(nx, y);
  if (graphics.video_kind == VIDEO_CGA) {
    if (c == 0 || c == 3) {
      c = 3;
    } else if (c == 2) {
      c = get_pixel(nx, static_cast<int16_t>(y + 1)) == 1 ? 2 : 3;
    }
  }
  return c;
}

// Chips on neighbouring cells lie 10 pixels apart and share one pixel column, which the erase
// has just overwritten with table: redraw two pixels of the neighbour's edge there. dx is -5
// (left neighbour) or 5 (right neighbour).
void repair_edge(int16_t x, int16_t y, int16_t j, int16_t dx) {
  set_color(neighbour_edge_colour(static_cast<int16_t>(x + 2 * dx), y));
  if (j < 7) {
    const int16_t ex = static_cast<int16_t>(x + dx);
    const int16_t points[4] = {ex, static_cast<int16_t>(y - 1), ex, y};
    draw_polyline(2, points);
  }
}

// Whether the cell beside (i, j) in direction di (-1 left, 1 right) holds a stake whose chip
// place lies 10 pixels away on the same row: only such chips share an edge column with the
// chip of (i, j). On the roulette layout that is the numbers grid; elsewhere (the zeros, the
// columns, the dozens, the bottom row) neighbouring cells' chips lie apart and nothing is
// repaired.
bool chips_touch(int16_t i, int16_t j, int16_t di) {
  const auto ni = static_cast<int16_t>(i + di);
  if (ni < 0 || ni >= kGridI || table.StakeGrid[ni][j] == 0) return false;
  const auto chip_position = table_game().chip_position;
  int16_t x = 0, y = 0, nx = 0, ny = 0;
  chip_position(i, j, x, y);
  chip_position(ni, j, nx, ny);
  return ny == y && nx == x + 10 * di;
}

// A waiting key that is not a pointer key keeps the poll from reading the mouse, so while a chip
// is carried the release would never be seen: such keys mean nothing then and are dropped, up
// to the first pointer key. The buffer is looked at as the last poll left it.
void drop_other_keys() {
  Keyboard& keyboard = machine().keyboard;
  uint16_t code = 0;
  while (keyboard.peek(code) && !is_pointer_key(code)) keyboard.pop(code);
}

// The bankroll after a change of `amount`, held at the ceiling and never wrapped.
int32_t bankroll_after(int32_t bankroll, int16_t amount) {
  const int64_t sum = int64_t{bankroll} + amount;
  if (amount > 0) {
    // A win adds only up to the ceiling; a bankroll already above it gains nothing.
    if (bankroll >= kBankrollCeiling) return bankroll;
    return static_cast<int32_t>(std::min<int64_t>(sum, kBankrollCeiling));
  }
  return static_cast<int32_t>(std::max<int64_t>(sum, INT32_MIN));
}

}  // namespace

RackOrigin rack_origin() {
  return table_game().rack;
}

void rack_chip_rect(int16_t k, int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2) {
  const RackOrigin o = rack_origin();
  x1 = static_cast<int16_t>(o.x + kRackStep * k);
  y1 = o.y;
  x2 = static_cast<int16_t>(x1 + kChipWidth - 1);
  y2 = static_cast<int16_t>(y1 + kChipHeight - 1);
}

int16_t rack_index_of_value(int16_t value) {
  for (int16_t k = 0; k < kRackChips; ++k) {
    if (kChipValues[k] == value) return k;
  }
  return -1;
}

void capture_rack_chip(int16_t k) {
  int16_t x1, y1, x2, y2;
  rack_chip_rect(k, x1, y1, x2, y2);
  get_image(x1, y1, x2, y2, table.pictures.chip_picture);
}

void bankroll_position(int16_t& x, int16_t& y) {
  x = table_game().positions.bx;
  y = table_game().positions.by;
}

int16_t pick_rack_chip() {
  const int16_t d = static_cast<int16_t>(pointer.pointer_x - rack_origin().x);
  const int16_t k = static_cast<int16_t>(d / kRackStep);
  if (d - kRackStep * k >= kRackHitZone) return 0;
  if (d < 0 || k >= kRackChips) return 0;  // outside the rack altogether
  {
    const PointerHidden hidden;
    capture_rack_chip(k);
  }
  return kChipValues[k];
}

void draw_carried_chip() {
  const int16_t x = pointer.pointer_x;
  const int16_t y = pointer.pointer_y;
  get_image(static_cast<int16_t>(x - 5), static_cast<int16_t>(y - 5), static_cast<int16_t>(x + 5),
            static_cast<int16_t>(y + 4), table.pictures.carry_background);
  put_image(static_cast<int16_t>(x - 5), static_cast<int16_t>(y - 5), table.pictures.chip_mask,
            PUT_AND);
  put_image(static_cast<int16_t>(x - 5), static_cast<int16_t>(y - 5), table.pictures.chip_picture,
            PUT_XOR);
}

void carry_chip() {
  pointer.pointer_min_y = 5;
  pointer.pointer_min_x = 5;
  pointer.chip_carried = true;
  machine().context.chip_carried = true;
  {
    const PointerHidden hidden;
    draw_carried_chip();
    int16_t ox = pointer.pointer_x;
    int16_t oy = pointer.pointer_y;
    poll_pointer();
    while (pointer.button_state & 1) {
      poll_pointer();
      drop_other_keys();
      if (pointer.pointer_x < 5) pointer.pointer_x = 5;
      if (pointer.pointer_x > 314) pointer.pointer_x = 314;
      if (pointer.pointer_y < 5) pointer.pointer_y = 5;
      if (pointer.pointer_y > 194) pointer.pointer_y = 194;
      if ((pointer.pointer_x != ox || pointer.pointer_y != oy) && (pointer.button_state & 1)) {
        put_image(static_cast<int16_t>(ox - 5), static_cast<int16_t>(oy - 5),
                  table.pictures.carry_background, PUT_PSET);
        draw_carried_chip();
        ox = pointer.pointer_x;
        oy = pointer.pointer_y;
      }
    }
    put_image(static_cast<int16_t>(ox - 5), static_cast<int16_t>(oy - 5),
              table.pictures.carry_background, PUT_PSET);
    if (!pointer.mouse_present) {
      get_image(pointer.pointer_x, pointer.pointer_y, static_cast<int16_t>(pointer.pointer_x + 9),
                static_cast<int16_t>(pointer.pointer_y + 15), pointer.pointer_save);
    }
  }
  pointer.pointer_min_y = 0;
  pointer.pointer_min_x = 0;
  pointer.chip_carried = false;
  machine().context.chip_carried = false;
}

int16_t chip_index_for_colour(int16_t c, int16_t above) {
  if (graphics.video_kind == VIDEO_CGA) {
    switch (c) {
      case 3:
        return 0;
      case 2:
        return above == 1 ? 4 : 1;
      case 1:
        return 2;
      case 0:
        return 3;
      default:
        return 0;
    }
  }
  const std::array<int16_t, 4>& colours = table_game().ega_chip_colours;
  for (size_t k = 0; k < colours.size(); ++k) {
    if (colours[k] == c) return static_cast<int16_t>(k + 1);
  }
  return 0;
}

void draw_spot_chip(int16_t x, int16_t y, int16_t i, int16_t j, ChipMode mode) {
  const int16_t left = static_cast<int16_t>(x - 5);
  const int16_t top = static_cast<int16_t>(y - 5);
  int16_t k = 0;
  if (mode == CHIP_LIFT) {
    const int16_t c = get_pixel(x, y);
    const int16_t above = (graphics.video_kind == VIDEO_CGA && c == 2)
                              ? get_pixel(x, static_cast<int16_t>(y - 1))
                              : 0;
    k = chip_index_for_colour(c, above);
    table.hand.chip_colour = c;
  }
  if (mode == CHIP_DRAW) {
    put_image(left, top, table.pictures.chip_mask, PUT_AND);
    put_image(left, top, table.pictures.chip_picture, PUT_XOR);
  }
  if (mode == CHIP_LIFT || mode == CHIP_ERASE) {
    cut_table_piece(left, top, static_cast<int16_t>(y + 4), table.pictures.chip_picture);
    put_image(left, top, table.pictures.chip_picture, PUT_PSET);
    if (mode == CHIP_LIFT) capture_rack_chip(k);
    if (table_game().chip_position && i >= 0 && i < kGridI && j >= 0 && j < kGridJ) {
      if (chips_touch(i, j, -1)) repair_edge(x, y, j, -5);
      if (chips_touch(i, j, 1)) repair_edge(x, y, j, 5);
    }
  }
}

void cut_table_piece(int16_t x1, int16_t y1, int16_t y2, std::span<uint8_t> destination) {
  const bool ega = graphics.video_kind == VIDEO_EGA;
  put_word(destination, 0, ega ? 11 : 22);
  put_word(destination, 2, 10);
  const int32_t rows = static_cast<int32_t>(y2) - y1 + 1;
  if (x1 < 0 || y1 < 0) return;  // no such piece of the table
  size_t out = 4;
  if (ega) {
    const int shift = x1 % 8;
    int32_t src = static_cast<int32_t>(y1) * 160 + x1 / 8;
    for (int32_t r = 0; r < rows; ++r) {
      for (int p = 0; p < 4; ++p) {
        uint32_t v = 0;
        for (int b = 0; b < 4; ++b) v = (v << 8) | table_byte(src + b);
        v <<= shift;
        put_byte(destination, out++, static_cast<uint8_t>(v >> 24));
        put_byte(destination, out++, static_cast<uint8_t>(v >> 16));
        src += 40;
      }
    }
  } else {
    const int shift = 2 * (x1 % 4);
    int32_t src = static_cast<int32_t>(y1) * 80 + x1 / 4;
    for (int32_t r = 0; r < rows; ++r) {
      uint32_t v = 0;
      for (int b = 0; b < 4; ++b) v = (v << 8) | table_byte(src + b);
      v <<= shift;
      put_byte(destination, out++, static_cast<uint8_t>(v >> 24));
      put_byte(destination, out++, static_cast<uint8_t>(v >> 16));
      put_byte(destination, out++, static_cast<uint8_t>(v >> 8));
      src += 80;
    }
  }
}

void draw_polyline(int16_t count, const int16_t* points) {
  if (count <= 0) return;
  move_to(points[0], points[1]);
  for (int16_t n = 1; n < count; ++n) line_to(points[2 * n], points[2 * n + 1]);
}

void bankroll_change(int16_t amount) {
  const int32_t before = table.bankroll;
  table.bankroll = bankroll_after(before, amount);
  // What the bankroll really moved by: less than a win's payout at the ceiling.
  const auto applied = static_cast<int16_t>(int64_t{table.bankroll} - before);
  table.turn_net = static_cast<int16_t>(table.turn_net + applied);
  int16_t x, y;
  bankroll_position(x, y);
  char text[24];
  std::snprintf(text, sizeof text, "%09ld", static_cast<long>(table.bankroll));
  draw_text(PUT_PSET, x, y, text);
  EventLog& events = machine().events;
  if (events.active()) {
    events.write(
        EventLine("bankroll_change").number("amount", applied).number("bankroll", table.bankroll));
  }
}

void show_bet_line(int16_t x, int16_t y, const char* text) {
  // The whole field is written, blanks after the text, so that nothing of a longer text
  // written before stays visible.
  char field[32];
  std::snprintf(field, sizeof field, "%-9s", text);
  draw_text(PUT_PSET, x, static_cast<int16_t>(y + 17), field);
}

void show_bet(int16_t x, int16_t y) {
  char text[16];
  std::snprintf(text, sizeof text, "Bet:%d", table.table_total);
  show_bet_line(x, y, text);
}

void log_turn_event(int16_t result) {
  EventLog& events = machine().events;
  if (events.active()) {
    events.write(
        EventLine("turn").number("result", result).number("table_total", table.table_total));
  }
}

bool table_spoken() {
  return machine().events.listening();
}

void note_settled_bet(const std::string& spot) {
  machine().events.note(EventLine("bet").text("spot", spot));
}

bool stake_fits(int16_t stake, int16_t amount) {
  return static_cast<int32_t>(stake) + amount <= 32767;
}

bool placement_fits(int16_t cell_stake) {
  if (table.hand.carried_stake != 0) return stake_fits(cell_stake, table.hand.carried_stake);
  return stake_fits(cell_stake, table.hand.selected_chip) &&
         stake_fits(table.table_total, table.hand.selected_chip);
}

int16_t stake_spot_action(SpotAction action, int16_t x, int16_t y, int16_t i, int16_t j) {
  int16_t& cell = table.StakeGrid[i][j];
  switch (action) {
    case SPOT_PLACE:
      if (!placement_fits(cell)) return 0;
      draw_spot_chip(x, y, i, j, CHIP_DRAW);
      if (table.hand.carried_stake != 0) {
        cell = static_cast<int16_t>(cell + table.hand.carried_stake);
        table.hand.carried_stake = 0;
      } else {
        cell = static_cast<int16_t>(cell + table.hand.selected_chip);
      }
      return 1;
    case SPOT_PICK_UP:
    case SPOT_REMOVE: {
      int16_t result = 0;
      if (cell != 0) {
        draw_spot_chip(x, y, i, j, action == SPOT_PICK_UP ? CHIP_LIFT : CHIP_ERASE);
        result = 1;
      }
      table.hand.carried_stake = cell;
      cell = 0;
      return result;
    }
    case SPOT_QUERY:
      table.hand.carried_stake = cell;
      return 0;
    default:
      return 0;
  }
}

}  // namespace baize
