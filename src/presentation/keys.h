// SPDX-License-Identifier: MIT
// The BIOS key codes the table answers to. A code is the scan code x 256 + the character, as
// the keyboard service returns it.
//
// The odd ones:
// - Ctrl+letter gives the letter's scan code with the control character 1..26 (Ctrl+Q is
//   0x10 x 256 + 0x11).
// - The grey arrow keys, and the keypad arrows with Num Lock off, give character 0; with Num
//   Lock on the keypad gives its digit instead (keypad 8 is 0x4838).
// - The table moves the pointer for four more codes that carry an arrow's scan code (or, for
//   right, 0xF4) with a character no key gives with it; they are kept as spares of the arrows.
// - The repeat-bet key answers to its character alone, whatever the scan code.
#pragma once

#include <cstdint>

namespace baize {

constexpr uint8_t key_scan(uint16_t code) {
  return static_cast<uint8_t>(code >> 8);
}
constexpr uint8_t key_char(uint16_t code) {
  return static_cast<uint8_t>(code & 0xFF);
}

// Scan codes (an arrow gives the same one from the grey block and from the keypad).
inline constexpr uint8_t SCAN_TAB = 0x0F;
inline constexpr uint8_t SCAN_UP = 0x48;
inline constexpr uint8_t SCAN_LEFT = 0x4B;
inline constexpr uint8_t SCAN_RIGHT = 0x4D;
inline constexpr uint8_t SCAN_DOWN = 0x50;

// Characters.
inline constexpr uint8_t CHAR_TAB = 9;
inline constexpr uint8_t CHAR_ENTER = 13;

inline constexpr uint16_t KEY_ESC = 0x011B;
inline constexpr uint16_t KEY_DELETE = 0x5300;

// The table's command keys.
inline constexpr uint16_t KEY_CTRL_Q = 0x1011;
inline constexpr uint16_t KEY_CTRL_S = 0x1F13;
inline constexpr uint16_t KEY_CTRL_O = 0x180F;
inline constexpr uint16_t KEY_CTRL_L = 0x260C;
inline constexpr uint16_t KEY_CTRL_R = 0x1312;
inline constexpr uint16_t KEY_CTRL_V = 0x2F16;
inline constexpr uint16_t KEY_CHAR_B = 0x0042;
inline constexpr uint16_t KEY_CHAR_b = 0x0062;
inline constexpr uint16_t KEY_CHAR_MASK = 0x00FF;  // the part of a code the repeat key tests

// The port's own keys at the table: the help box (F1, or `?` whatever the scan code) and the
// same bets again.
inline constexpr uint16_t KEY_F1 = 0x3B00;
inline constexpr uint16_t KEY_CHAR_QUESTION = 0x003F;
inline constexpr uint16_t KEY_CTRL_B = 0x3002;

// The pointer keys. Each direction moves a coarse step (10 pixels across, 20 rows down or up)
// or a fine one (1 pixel across, 2 rows). The four arrow codes (KEY_UP, KEY_LEFT, KEY_RIGHT,
// KEY_DOWN) step the pointer to the next target instead where the screen has targets, unless
// Shift is held or the player asked for pixel arrows (--pixel-arrows).
inline constexpr uint16_t KEY_UP = 0x4800;
inline constexpr uint16_t KEY_LEFT = 0x4B00;
inline constexpr uint16_t KEY_RIGHT = 0x4D00;
inline constexpr uint16_t KEY_DOWN = 0x5000;
inline constexpr uint16_t KEY_UP_SPARE = 0x487E;
inline constexpr uint16_t KEY_LEFT_SPARE = 0x4B7C;
inline constexpr uint16_t KEY_RIGHT_SPARE = 0xF400;
inline constexpr uint16_t KEY_DOWN_SPARE = 0x5060;
inline constexpr uint16_t KEY_KEYPAD_8 = 0x4838;  // with Num Lock on
inline constexpr uint16_t KEY_KEYPAD_4 = 0x4B34;
inline constexpr uint16_t KEY_KEYPAD_6 = 0x4D36;
inline constexpr uint16_t KEY_KEYPAD_2 = 0x5032;
inline constexpr uint16_t KEY_8 = 0x0938;        // 8 of the top row
inline constexpr uint16_t KEY_SHIFT_8 = 0x092A;  // Shift+8 of the top row: '*'
inline constexpr uint16_t KEY_U = 0x1655;
inline constexpr uint16_t KEY_u = 0x1675;
inline constexpr uint16_t KEY_O = 0x184F;
inline constexpr uint16_t KEY_o = 0x186F;
inline constexpr uint16_t KEY_K = 0x254B;
inline constexpr uint16_t KEY_k = 0x256B;

}  // namespace baize
