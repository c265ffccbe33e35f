// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <map>

#include "hosts/sdl/sdl_keymap.h"
#include "machine/keyboard.h"

namespace baize {
namespace {

// Pins down how SDL key events turn into PC keyboard input, from the scan code lookup to the word
// a program reads. The first two tests query pc_scan_for directly, for chosen keys and then for
// the whole scancode range. The next two feed its result, or that of the layout-aware
// pc_scan_for_key, into a Keyboard and compare what press returns, so they cover lookup and
// keyboard state together. The last checks host_key_for, which picks out the keys the host acts on
// itself.
struct KeyCase {
  SDL_Scancode sdl;
  // 0 means the key has no PC code. Right Ctrl and right Alt are expected as the left key's code
  // with kExtended or'd in, which keeps the two sides distinct.
  uint16_t scan;
};

TEST(SdlKeymap, MapsDesktopKeysToSetOneMakeCodes) {
  const KeyCase cases[] = {
      {SDL_SCANCODE_A, 0x1E},
      {SDL_SCANCODE_Q, 0x10},
      {SDL_SCANCODE_M, 0x32},
      {SDL_SCANCODE_Z, 0x2C},
      {SDL_SCANCODE_1, 0x02},
      {SDL_SCANCODE_9, 0x0A},
      {SDL_SCANCODE_0, 0x0B},
      {SDL_SCANCODE_MINUS, 0x0C},
      {SDL_SCANCODE_EQUALS, 0x0D},
      {SDL_SCANCODE_LEFTBRACKET, 0x1A},
      {SDL_SCANCODE_SEMICOLON, 0x27},
      {SDL_SCANCODE_APOSTROPHE, 0x28},
      {SDL_SCANCODE_GRAVE, 0x29},
      {SDL_SCANCODE_BACKSLASH, 0x2B},
      {SDL_SCANCODE_COMMA, 0x33},
      {SDL_SCANCODE_SLASH, 0x35},
      {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
      {SDL_SCANCODE_PERIOD, 0x34},
      {SDL_SCANCODE_NONUSBACKSLASH, 0x2B},
      {SDL_SCANCODE_X, 0x2D},
      {SDL_SCANCODE_F1, pc_scan::kF1},
      {SDL_SCANCODE_F2, 0x3C},
      {SDL_SCANCODE_F9, 0x43},
      {SDL_SCANCODE_F10, pc_scan::kF10},
      {SDL_SCANCODE_F11, pc_scan::kF11},
      {SDL_SCANCODE_ESCAPE, pc_scan::kEsc},
      {SDL_SCANCODE_TAB, pc_scan::kTab},
      {SDL_SCANCODE_RETURN, pc_scan::kEnter},
      {SDL_SCANCODE_BACKSPACE, pc_scan::kBackspace},
      {SDL_SCANCODE_SPACE, pc_scan::kSpace},
      {SDL_SCANCODE_UP, pc_scan::kUp},
      {SDL_SCANCODE_LEFT, pc_scan::kLeft},
      {SDL_SCANCODE_DELETE, pc_scan::kDelete},
      {SDL_SCANCODE_PAGEDOWN, pc_scan::kPageDown},
      {SDL_SCANCODE_PAGEUP, pc_scan::kPageUp},
      {SDL_SCANCODE_HOME, pc_scan::kHome},
      {SDL_SCANCODE_END, pc_scan::kEnd},
      {SDL_SCANCODE_INSERT, pc_scan::kInsert},
      {SDL_SCANCODE_RIGHT, pc_scan::kRight},
      {SDL_SCANCODE_DOWN, pc_scan::kDown},
      {SDL_SCANCODE_KP_MINUS, pc_scan::kKpMinus},
      {SDL_SCANCODE_KP_PLUS, pc_scan::kKpPlus},
      {SDL_SCANCODE_KP_8, pc_scan::kKp8},
      {SDL_SCANCODE_KP_0, pc_scan::kKp0},
      {SDL_SCANCODE_KP_PERIOD, pc_scan::kKpDot},
      {SDL_SCANCODE_KP_ENTER, pc_scan::kKpEnter},
      {SDL_SCANCODE_KP_DIVIDE, pc_scan::kKpSlash},
      {SDL_SCANCODE_KP_MULTIPLY, 0x37},
      {SDL_SCANCODE_LSHIFT, pc_scan::kLeftShift},
      {SDL_SCANCODE_RSHIFT, pc_scan::kRightShift},
      {SDL_SCANCODE_LCTRL, pc_scan::kCtrl},
      {SDL_SCANCODE_RCTRL, pc_scan::kCtrl | pc_scan::kExtended},
      {SDL_SCANCODE_LALT, pc_scan::kAlt},
      {SDL_SCANCODE_RALT, pc_scan::kAlt | pc_scan::kExtended},
      {SDL_SCANCODE_CAPSLOCK, pc_scan::kCapsLock},
      {SDL_SCANCODE_NUMLOCKCLEAR, pc_scan::kNumLock},
      {SDL_SCANCODE_SCROLLLOCK, pc_scan::kScrollLock},
      // Keys the PC keyboard lacks, and F12, which the host keeps.
      {SDL_SCANCODE_F12, 0},
      {SDL_SCANCODE_APPLICATION, 0},
      {SDL_SCANCODE_LGUI, 0},
      {SDL_SCANCODE_F13, 0},
      {SDL_SCANCODE_UNKNOWN, 0},
      {static_cast<SDL_Scancode>(SDL_NUM_SCANCODES), 0},  // out of range: no key
  };
  for (const auto& c : cases) {
    // EXPECT rather than ASSERT lets the loop go on, so one run lists every wrong row.
    EXPECT_EQ(pc_scan_for(c.sdl), c.scan) << SDL_GetScancodeName(c.sdl);
  }
}

TEST(SdlKeymap, NoTwoDesktopKeysShareACode) {
  // Maps each code to the first scancode that gave it, so that a clash can name both keys.
  std::map<uint16_t, int> seen;
  for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
    const uint16_t code = pc_scan_for(static_cast<SDL_Scancode>(s));
    // Unmapped keys all share 0, so they must be dropped before the insert or the second one would
    // count as a clash.
    if (code == 0) continue;
    // The 102-key board's extra key next to Left Shift doubles the backslash key.
    if (s == SDL_SCANCODE_NONUSBACKSLASH) continue;
    // emplace leaves an existing entry alone and returns false, so on failure seen[code] still
    // holds the earlier key. The code is printed in decimal: 0x2B appears as 43.
    EXPECT_TRUE(seen.emplace(code, s).second)
        << SDL_GetScancodeName(static_cast<SDL_Scancode>(s)) << " and "
        << SDL_GetScancodeName(static_cast<SDL_Scancode>(seen[code])) << " give " << code;
  }
  // A lookup that returned 0 for everything would pass the loop above, so at least 91 distinct
  // codes are required as well.
  EXPECT_GT(seen.size(), 90u);
}

// What the program finally reads, for keys the table and the pointer use.
TEST(SdlKeymap, KeysReachTheBiosAsThePcKeyboardGivesThem) {
  struct Case {
    const char* what;
    // Pressed in this order before the key under test and never released.
    std::vector<SDL_Scancode> held;
    SDL_Scancode key;
    uint8_t locks;
    // Scan code in the high byte, character in the low one. Ctrl+S is 0x1F13: scan 0x1F, then
    // 0x13, which is 19, S being the 19th letter. A low byte of 0 means the key gives no
    // character, as with 0x4800 for the up arrow.
    uint16_t code;
  };
  // The two Enter keys have different scan codes yet must read as the same word. Num Lock turns
  // keypad 8 from 0x4800 into 0x4838, the digit '8', but must leave the grey Delete key at 0x5300.
  const Case cases[] = {
      {"ctrl+s", {SDL_SCANCODE_LCTRL}, SDL_SCANCODE_S, 0, 0x1F13},
      {"right ctrl+q", {SDL_SCANCODE_RCTRL}, SDL_SCANCODE_Q, 0, 0x1011},
      {"b", {}, SDL_SCANCODE_B, 0, 0x3062},
      {"shift+8", {SDL_SCANCODE_LSHIFT}, SDL_SCANCODE_8, 0, 0x092A},
      {"enter", {}, SDL_SCANCODE_RETURN, 0, 0x1C0D},
      {"keypad enter", {}, SDL_SCANCODE_KP_ENTER, 0, 0x1C0D},
      {"grey up", {}, SDL_SCANCODE_UP, 0, 0x4800},
      {"keypad 8, num lock off", {}, SDL_SCANCODE_KP_8, 0, 0x4800},
      {"keypad 8, num lock on", {}, SDL_SCANCODE_KP_8, Keyboard::kFlagNumLock, 0x4838},
      {"grey del", {}, SDL_SCANCODE_DELETE, Keyboard::kFlagNumLock, 0x5300},
      {"esc", {}, SDL_SCANCODE_ESCAPE, 0, 0x011B},
  };
  for (const auto& c : cases) {
    // A new keyboard for each row, since held keys are never let go and a leftover Ctrl would
    // change the next row's result.
    Keyboard kb;
    kb.set_flags(c.locks);
    for (SDL_Scancode h : c.held) kb.press(pc_scan_for(h));
    EXPECT_EQ(kb.press(pc_scan_for(c.key)), c.code) << c.what;
  }
}

// Letters follow the layout (the keysym SDL gives for the key under the player's layout),
// everything else its position: on AZERTY the key in Q's place shows A and must give 'a' (the
// menu's Career, not Quit); Ctrl+ that key is still Ctrl+Q, the table's leave; digits and the
// pointer keys keep their places.
TEST(SdlKeymap, LettersFollowTheLayoutAndOtherKeysTheirPlace) {
  struct Case {
    const char* what;
    SDL_Scancode place;
    SDL_Keycode sym;
    // Used twice: it is passed to pc_scan_for_key, and its Ctrl bits decide whether Ctrl is also
    // pressed on the keyboard.
    uint16_t mod;
    uint16_t code;  // the BIOS word read with no other key held
  };
  // With Q's place and the keysym a, the scan code itself moves to that of A: 0x1E61 is scan 0x1E
  // with 'a' (0x61). Adding Ctrl brings back Q's own scan, 0x10, with 0x11, the 17th letter.
  // Keysym 0x0439 is Cyrillic, so the key falls back to its place and reads as q.
  const Case cases[] = {
      {"US q", SDL_SCANCODE_Q, SDLK_q, KMOD_NONE, 0x1071},
      {"AZERTY: Q's place shows a", SDL_SCANCODE_Q, SDLK_a, KMOD_NONE, 0x1E61},
      {"AZERTY: A's place shows q", SDL_SCANCODE_A, SDLK_q, KMOD_NONE, 0x1071},
      {"AZERTY: W's place shows z", SDL_SCANCODE_W, SDLK_z, KMOD_NONE, 0x2C7A},
      {"QWERTZ: Y's place shows z", SDL_SCANCODE_Y, SDLK_z, KMOD_NONE, 0x2C7A},
      {"AZERTY: Ctrl+ Q's place is Ctrl+Q", SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL, 0x1011},
      {"AZERTY: the digit row keeps its place", SDL_SCANCODE_1, SDLK_AMPERSAND, KMOD_NONE, 0x0231},
      {"a keypad pointer key keeps its place", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, 0x4800},
      {"a letter of another alphabet: its place", SDL_SCANCODE_Q, 0x0439, KMOD_NONE, 0x1071},
  };
  for (const auto& c : cases) {
    Keyboard kb;
    // pc_scan_for_key only chooses a scan code; the control character comes from the keyboard's
    // own state, so Ctrl has to be down there first.
    if (c.mod & KMOD_CTRL) kb.press(pc_scan_for(SDL_SCANCODE_LCTRL));
    EXPECT_EQ(kb.press(pc_scan_for_key(c.place, c.sym, c.mod)), c.code) << c.what;
  }
}

// A host action and a scan code do not exclude each other: F9 is the mute key here and also maps
// to 0x43, so pc_scan_for alone cannot tell whether the host wants a key. F12 acts with or without
// Ctrl, while Enter needs Alt.
TEST(SdlKeymap, HostKeysAreF12AltEnterAndTheSoundKeys) {
  EXPECT_EQ(host_key_for(SDL_SCANCODE_F12, KMOD_NONE), HostKey::kScreenshot);
  EXPECT_EQ(host_key_for(SDL_SCANCODE_F12, KMOD_LCTRL), HostKey::kScreenshot);
  EXPECT_EQ(host_key_for(SDL_SCANCODE_RETURN, KMOD_LALT), HostKey::kToggleFullscreen);
  // Either Enter combined with either Alt must work; this row takes the keypad and right-hand
  // variants.
  EXPECT_EQ(host_key_for(SDL_SCANCODE_KP_ENTER, KMOD_RALT), HostKey::kToggleFullscreen);
  EXPECT_EQ(host_key_for(SDL_SCANCODE_RETURN, KMOD_NONE), HostKey::kNone);
  EXPECT_EQ(host_key_for(SDL_SCANCODE_RETURN, KMOD_LCTRL), HostKey::kNone);
  EXPECT_EQ(host_key_for(SDL_SCANCODE_F11, KMOD_NONE), HostKey::kNone);
  // The sound's keys.
  EXPECT_EQ(host_key_for(SDL_SCANCODE_F7, KMOD_NONE), HostKey::kVolumeDown);
  EXPECT_EQ(host_key_for(SDL_SCANCODE_F8, KMOD_NONE), HostKey::kVolumeUp);
  EXPECT_EQ(host_key_for(SDL_SCANCODE_F9, KMOD_NONE), HostKey::kMuteToggle);
  // F6 and F10 border the sound keys, so these two rows catch a range that is one key too wide.
  EXPECT_EQ(host_key_for(SDL_SCANCODE_F6, KMOD_NONE), HostKey::kNone);
  EXPECT_EQ(host_key_for(SDL_SCANCODE_F10, KMOD_NONE), HostKey::kNone);
}

}  // namespace
}  // namespace baize
