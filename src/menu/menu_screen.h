// SPDX-License-Identifier: MIT
// The title menu's screen: what it draws (the player, the choices, the buttons, the key help,
// a status line), the keyboard focus, and what a key or a click asks of it. It knows nothing of
// files or of the table program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "menu/career.h"
#include "menu/player_file.h"
#include "table/table_state.h"

namespace baize {

// Colours of the menu's (EGA default) palette.
inline constexpr int16_t kMenuGrey = 7, kMenuGreen = 10, kMenuRed = 12;

// What the player has chosen for the next visit to the table.
struct Choices {
  int16_t game = GAME_ROULETTE;
  int16_t video = 1;        // 1 EGA, 0 CGA
  bool quick = false;       // quick play (the port's own choice, remembered in OPTIONS)
  bool chip_marks = false;  // each chip value with a mark of its own (the port's, in OPTIONS)
};

// The buttons (the focus order, Tab, is the menu screen's: quick play follows the game).
enum ButtonId {
  kRoulette,
  kCraps,
  kLevel1,
  kLevel2,
  kLevel3,
  kEga,
  kCga,
  kPlay,
  kNewPlayer,
  kQuit,
  kCareer,
  kQuick,
  kChipMarks,
  kSpeak  // S, no button: speech on the desktop (the port's own choice, remembered in OPTIONS)
};
inline constexpr int kNoButton = -1;
// Esc at the menu: Quit once the player says yes (a key pressed by mistake does not end it).
inline constexpr int kAskQuit = -2;

// Whether `bankroll` covers the smallest bet a turn at `level` (the table's limits there).
bool can_bet_at(int32_t bankroll, int16_t level);
// The levels 1..3 whose smallest bet `bankroll` covers, lowest first.
std::vector<int16_t> playable_levels(int32_t bankroll);
// What the menu says when `bankroll` is below the smallest bet of the chosen `level`: the
// levels it can still play, or a new player when it covers no bet at all. Empty when a bet can
// be made.
std::string broke_message(int32_t bankroll, int16_t level);
// Whether the button at place `focus` can be pressed for the player: the levels whose smallest
// bet the bankroll covers, the table when the chosen level's does, the rest always (the levels,
// the table and the career need a player).
bool button_usable(int focus, const Player& p);

// The menu's video mode (EGA 320 x 200), the mouse driver reset and its cursor shown. Called
// when the menu starts and again when a table run in the same program has used the machine.
void open_menu_screen();
// Text mode, as the menu leaves the machine.
void close_menu_screen();

// The focus on button `id`. `focus` below is a place in the focus order.
int focus_on(int id);

// Draws the whole menu with the keyboard focus at `focus`.
void draw_menu(const Player& p, const Choices& c, int focus, const std::string& status,
               int16_t status_colour);
// The career page: the bankroll over the sessions of `history` as a chart, and beside it the
// sessions, the turns, the best bankroll, the biggest win of one turn and what each game won.
// Waits for a key or a click, then the menu is drawn again.
void show_career_page(const History& history);
// The page alone, drawn and not waited on.
void draw_career_page(const History& history);

// The screen shown while the table program runs beside the menu.
void draw_table_open();

// Waits for the next key or click and returns the button it presses, or kNoButton (the focus
// may have moved: `focus` is updated). A click presses the button under it and gives it the
// focus; a key presses the button it is shown on, Enter the focused one, Esc means Quit; Tab,
// Shift+Tab and the arrows move the focus past buttons that cannot be pressed (button_usable).
int next_button(int& focus, const Player& p);
// After the table: the menu's pointer shown again and whatever was typed or clicked meanwhile
// forgotten; when the table ran on the menu's machine (`machine_shared`), the menu's screen is
// opened again first.
void return_from_table(bool machine_shared);

// A line typed at the bottom of the screen; nothing when the player pressed Esc.
std::optional<std::string> ask_line(const std::string& prompt, size_t max_length);
// A question answered with Y, or N / Esc.
bool ask_yes_no(const std::string& question);

}  // namespace baize
