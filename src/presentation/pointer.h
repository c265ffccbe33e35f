// The pointer: its state, the one polling routine every interactive loop calls, the mouse
// driver's cursor or a software pointer drawn with a mask, and the keyboard routines for the
// keys that are not pointer keys.
#pragma once

#include <cstdint>
#include <span>

namespace baize {

// pointer_x is in pixels between polls; poll_input doubles it on entry and returns it doubled
// (the mouse driver's units), and every caller halves it right after.
extern int16_t pointer_x;
extern int16_t pointer_y;
extern int16_t button_state;  // bit 0 select, bit 1 cancel
extern int16_t mouse_present;

// The software pointer (no mouse driver): 10 x 16 mask and picture, and the screen under it.
extern std::span<uint8_t> pointer_mask;
extern std::span<uint8_t> pointer_picture;
extern std::span<uint8_t> pointer_save;

void poll_input(int16_t& button, int16_t& x, int16_t& y);
// poll_input on the shared pointer state, then pointer_x halved.
void poll_pointer();
void show_pointer(int16_t x, int16_t y);
void hide_pointer(int16_t x, int16_t y);
int16_t detect_mouse();
void mouse_call(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx);
void mouse_show_cursor();
void mouse_hide_cursor();
void mouse_get_state(int16_t& button, int16_t& x, int16_t& y);
void mouse_set_position(int16_t& button, int16_t& x, int16_t& y);

bool is_pointer_key(uint16_t code);
uint16_t peek_other_key();
uint16_t read_key();
void flush_other_keys();

}  // namespace baize
