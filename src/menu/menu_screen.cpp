// SPDX-License-Identifier: MIT
#include "menu/menu_screen.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "machine/machine.h"
#include "presentation/graphics.h"
#include "presentation/keys.h"
#include "presentation/pointer.h"

namespace baize {

namespace {

constexpr int16_t kGrey = kMenuGrey, kGreen = kMenuGreen, kRed = kMenuRed;
constexpr int16_t kWhite = 15, kDarkGrey = 8, kYellow = 14, kCyan = 11, kBlue = 1;

struct Button {
  std::string label;
  int16_t row, col;  // text cell of the label's first character, 1-based
  uint16_t key;      // the character that presses it (lower case), 0 for none
  int16_t hot;       // index in the label of the character shown as its key
  int id;
};

// A level's button: its number and the table's limits there, "2 $15-250".
std::string level_label(int16_t level) {
  const TableLimits lim = table_limits(level);
  return std::to_string(level) + " $" + std::to_string(lim.minimum) + "-" +
         std::to_string(lim.maximum);
}

// In focus order (Tab): the game and quick play (the port's own: the spin and the roll
// shortened, on while it shows chosen), the level, the video kind and the chip marks (the
// port's own, beside the CGA button: each chip value drawn with a mark of its own), the three
// actions, the career.
const Button kButtons[] = {
    {"Roulette", 10, 10, 'r', 0, kRoulette},
    {"Craps", 10, 21, 'c', 0, kCraps},
    {"Quick", 10, 31, 'u', 1, kQuick},
    {level_label(1), 12, 9, '1', 0, kLevel1},
    {level_label(2), 12, 19, '2', 0, kLevel2},
    {level_label(3), 12, 30, '3', 0, kLevel3},
    {"EGA", 16, 10, 'e', 0, kEga},
    {"CGA", 18, 10, 'g', 1, kCga},
    {"Marks", 18, 3, 'm', 0, kChipMarks},
    {"Go to the table", 20, 4, 't', 6, kPlay},
    {"New player", 20, 22, 'n', 0, kNewPlayer},
    {"Quit", 20, 35, 'q', 0, kQuit},
    {"Career", 5, 32, 'a', 1, kCareer},
};
constexpr int kButtonCount = static_cast<int>(std::size(kButtons));

void button_rect(const Button& b, int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2) {
  const auto len = static_cast<int16_t>(b.label.size());
  x1 = static_cast<int16_t>((b.col - 1) * 8 - 4);
  y1 = static_cast<int16_t>((b.row - 1) * 8 - 3);
  x2 = static_cast<int16_t>(x1 + len * 8 + 7);
  y2 = static_cast<int16_t>(y1 + 13);
}

void text_at(int16_t row, int16_t col, int16_t colour, const std::string& text) {
  set_text_color(colour);
  set_text_position(row, col);
  out_text(text.c_str());
}

void centred(int16_t row, int16_t colour, const std::string& text) {
  text_at(row, static_cast<int16_t>(20 - static_cast<int>(text.size()) / 2 + 1), colour, text);
}

// A page of the menu: the pointer hidden, a clear screen in the double green frame, and the
// page's title on row 2.
void open_page(const std::string& title) {
  mouse_hide_cursor();
  clear_screen();
  set_color(kGreen);
  draw_rectangle(BORDER, 2, 2, 317, 197);
  draw_rectangle(BORDER, 4, 4, 315, 195);
  centred(2, kYellow, title);
}

// The level buttons, the table, the career and quick play need a player; a level needs a bankroll
// that covers its smallest bet, the table one that covers the chosen level's; everything else is
// always there.
bool button_enabled(const Button& b, const Player& p) {
  const int32_t bankroll = p.record.fields.bankroll;
  switch (b.id) {
    case kLevel1:
    case kLevel2:
    case kLevel3:
      return p.present && can_bet_at(bankroll, static_cast<int16_t>(b.id - kLevel1 + 1));
    case kPlay:
      return p.present && can_bet_at(bankroll, p.record.fields.table_level);
    case kCareer:
    case kQuick:
      return p.present;
    default:
      return true;
  }
}

// A button: its border and label in yellow when it is the current choice, filled blue with a
// white border when it has the keyboard focus (Enter presses it), dark grey when it cannot be
// pressed yet. The character that presses it from the keyboard is cyan and underlined.
void draw_button(const Button& b, bool chosen, bool enabled, bool focused) {
  int16_t x1, y1, x2, y2;
  button_rect(b, x1, y1, x2, y2);
  set_color(focused ? kBlue : 0);
  draw_rectangle(FILL, x1, y1, x2, y2);
  set_color(!enabled ? kDarkGrey : chosen ? kYellow : focused ? kWhite : kGrey);
  draw_rectangle(BORDER, x1, y1, x2, y2);
  if (chosen || focused) {
    set_color(focused ? kWhite : kYellow);
    draw_rectangle(BORDER, x1 - 1, y1 - 1, x2 + 1, y2 + 1);
  }
  text_at(b.row, b.col, chosen ? kYellow : enabled ? kWhite : kDarkGrey, b.label);
  if (!enabled) return;
  const int16_t hot_col = static_cast<int16_t>(b.col + b.hot);
  text_at(b.row, hot_col, kCyan, std::string(1, b.label[b.hot]));
  const int16_t ux = static_cast<int16_t>((hot_col - 1) * 8);
  const int16_t uy = static_cast<int16_t>(b.row * 8);
  set_color(kCyan);
  draw_rectangle(FILL, ux, uy, static_cast<int16_t>(ux + 6), uy);
}

// A row of colour samples after a video button, so a player can see what each kind shows.
void colour_samples(int16_t row, const std::vector<int16_t>& colours) {
  const int16_t pitch = static_cast<int16_t>(112 / static_cast<int>(colours.size()));
  int16_t x = 192;
  const int16_t y1 = static_cast<int16_t>((row - 1) * 8), y2 = static_cast<int16_t>(y1 + 6);
  for (int16_t c : colours) {
    set_color(c);
    draw_rectangle(FILL, x, y1, static_cast<int16_t>(x + pitch - 2), y2);
    set_color(kDarkGrey);
    draw_rectangle(BORDER, x, y1, static_cast<int16_t>(x + pitch - 2), y2);
    x = static_cast<int16_t>(x + pitch);
  }
}

// The two lines above the status line that name the keys the screen takes now: a gamepad's
// buttons when the pad was played last, else the keys (and the mouse).
struct KeyHelp {
  std::string first, second;          // the keyboard's and the mouse's
  std::string pad_first, pad_second;  // the gamepad's
};

struct Event {
  uint16_t key = 0;  // BIOS code, or 0 for a click
  int16_t x = 0, y = 0;
};

// The menu screen's state between polls, reset by one assignment when the screen comes back.
struct MenuScreenState {
  int16_t last_buttons = 0;   // the mouse buttons as the last poll read them
  KeyHelp help;               // the key lines shown
  bool help_for_pad = false;  // whether they name the pad's buttons
};
MenuScreenState menu_screen;

bool pad_played_last() {
  return machine().context.last_input == InputDevice::kGamepad;
}

void draw_key_help() {
  const KeyHelp& h = menu_screen.help;
  menu_screen.help_for_pad = pad_played_last();
  set_color(0);
  draw_rectangle(FILL, 8, 168, 311, 183);
  text_at(22, 2, kGrey, menu_screen.help_for_pad ? h.pad_first : h.first);
  text_at(23, 2, kGrey, menu_screen.help_for_pad ? h.pad_second : h.second);
}

void key_help(KeyHelp help) {
  menu_screen.help = std::move(help);
  draw_key_help();
}

// The key lines again when the player has taken up the pad or put it down since they were drawn.
void follow_device_in_key_help() {
  if (menu_screen.help.first.empty() || pad_played_last() == menu_screen.help_for_pad) return;
  mouse_hide_cursor();
  draw_key_help();
  mouse_show_cursor();
}

Event next_event() {
  Machine& m = machine();
  for (;;) {
    m.sync(PumpReason::kInputPoll);
    follow_device_in_key_help();
    uint16_t code = 0;
    if (m.keyboard.pop(code)) return {code, 0, 0};
    if (pointer.mouse_present) {
      int16_t buttons = 0, x = 0, y = 0;
      mouse_get_state(buttons, x, y);
      const bool pressed = (buttons & 1) && !(menu_screen.last_buttons & 1);
      menu_screen.last_buttons = buttons;
      if (pressed) return {0, static_cast<int16_t>(x / 2), y};
    }
  }
}

// The next button from `focus` that can be pressed, stepping `step` places round the order.
int step_focus(int focus, int step, const Player& player) {
  int f = focus;
  for (int n = 0; n < kButtonCount; ++n) {
    f = (f + step + kButtonCount) % kButtonCount;
    if (button_enabled(kButtons[f], player)) return f;
  }
  return focus;
}

// Up and down go to the nearest button, by column, of the nearest row above or below.
int vertical_focus(int focus, int direction, const Player& player) {
  const Button& from = kButtons[focus];
  int best = -1, best_rows = 0, best_cols = 0;
  for (int i = 0; i < kButtonCount; ++i) {
    const Button& b = kButtons[i];
    const int rows = (b.row - from.row) * direction;
    if (rows <= 0 || !button_enabled(b, player)) continue;
    const int cols = std::abs(b.col - from.col);
    if (best < 0 || rows < best_rows || (rows == best_rows && cols < best_cols)) {
      best = i;
      best_rows = rows;
      best_cols = cols;
    }
  }
  return best < 0 ? focus : best;
}

// What an input asks of the menu: a button pressed (its id), the focus moved (kNoButton, with
// `focus` changed), or nothing (kNoButton). A click presses the button under it and gives it the
// focus; a key presses the button it is shown on, Enter the focused one, Esc asks to quit.
int button_for(const Event& e, int& focus, const Player& player) {
  if (e.key == 0) {
    for (int i = 0; i < kButtonCount; ++i) {
      int16_t x1, y1, x2, y2;
      button_rect(kButtons[i], x1, y1, x2, y2);
      if (e.x >= x1 && e.x <= x2 && e.y >= y1 && e.y <= y2) {
        if (button_enabled(kButtons[i], player)) focus = i;
        return kButtons[i].id;
      }
    }
    return kNoButton;
  }
  const uint8_t scan = static_cast<uint8_t>(e.key >> 8);
  const uint16_t ch = e.key & 0xFF;
  if (e.key == KEY_ESC) return kAskQuit;
  if (ch == 13) return kButtons[focus].id;
  if (scan == SCAN_TAB) {
    focus = step_focus(focus, ch == 9 ? 1 : -1, player);  // Shift+Tab gives character 0
    return kNoButton;
  }
  if (ch == 0 || ch == 0xE0) {
    if (scan == SCAN_LEFT) focus = step_focus(focus, -1, player);
    if (scan == SCAN_RIGHT) focus = step_focus(focus, 1, player);
    if (scan == SCAN_UP) focus = vertical_focus(focus, -1, player);
    if (scan == SCAN_DOWN) focus = vertical_focus(focus, 1, player);
    return kNoButton;
  }
  const uint16_t lower = (ch >= 'A' && ch <= 'Z') ? static_cast<uint16_t>(ch + 32) : ch;
  for (const Button& b : kButtons) {
    if (lower == b.key) return b.id;
  }
  if (lower == 's') return kSpeak;
  return kNoButton;
}

}  // namespace

// For the hosts' spoken table (the notes of the event log): the status line and the focused
// button, each time the menu is drawn (the hosts say the focus when it has changed).
static void note_menu(int focus, const std::string& status) {
  EventLog& notes = machine().events;
  if (!notes.listening()) return;
  if (!status.empty()) notes.note(EventLine("say").text("text", status));
  if (focus >= 0 && focus < kButtonCount) {
    notes.note(EventLine("menu_focus").text("button", kButtons[focus].label));
  }
}

bool can_bet_at(int32_t bankroll, int16_t level) {
  return bankroll >= table_limits(level).minimum;
}

std::vector<int16_t> playable_levels(int32_t bankroll) {
  std::vector<int16_t> levels;
  for (int16_t level = 1; level <= 3; ++level) {
    if (can_bet_at(bankroll, level)) levels.push_back(level);
  }
  return levels;
}

std::string broke_message(int32_t bankroll, int16_t level) {
  if (can_bet_at(bankroll, level)) return "";
  const std::vector<int16_t> open = playable_levels(bankroll);
  if (open.empty()) return "Too little for a bet: New player (N)";
  const int16_t shown = table_limits(level).maximum == table_limits(3).maximum   ? 3
                        : table_limits(level).maximum == table_limits(2).maximum ? 2
                                                                                 : 1;
  std::string text = "Level " + std::to_string(shown) + " needs $" +
                     std::to_string(table_limits(level).minimum) + ": play level ";
  for (size_t i = 0; i < open.size(); ++i) {
    if (i > 0) text += i + 1 == open.size() ? " or " : ", ";
    text += std::to_string(open[i]);
  }
  return text;
}

bool button_usable(int focus, const Player& p) {
  if (focus < 0 || focus >= kButtonCount) return false;
  return button_enabled(kButtons[focus], p);
}

void open_menu_screen() {
  set_video_mode(kModeEga320);
  detect_mouse();
  mouse_show_cursor();  // the driver's cursor starts hidden; the menu pairs hide and show
}

void close_menu_screen() {
  set_video_mode(kModeText80);
}

void draw_menu(const Player& p, const Choices& c, int focus, const std::string& status,
               int16_t status_colour) {
  open_page("B A I Z E");
  centred(3, kGrey, "roulette and craps tables");

  set_color(kGrey);
  draw_rectangle(BORDER, 12, 27, 307, 60);  // 8 pixels inside the page's frame each side
  if (p.present) {
    const std::string name = p.record.name.empty() ? "(no name)" : p.record.name;
    text_at(5, 4, kGrey, "Player:");
    text_at(5, 14, kWhite, name);
    text_at(6, 4, kGrey, "Bankroll:");
    text_at(6, 14, p.record.fields.bankroll < 0 ? kRed : kGreen, money(p.record.fields.bankroll));
    if (p.record.marked && p.record.sessions > 0) {
      text_at(7, 4, kGrey, "Best:");
      text_at(7, 14, kWhite,
              money(p.record.best_bankroll) + "  in " + std::to_string(p.record.sessions) +
                  (p.record.sessions == 1 ? " visit" : " visits"));
    }
  } else {
    text_at(5, 4, kWhite, "No player on this disk.");
    text_at(6, 4, kGrey, "Press N for a new player.");
  }

  text_at(10, 3, kGrey, "Game");
  text_at(12, 3, kGrey, "Level");
  text_at(14, 10, kDarkGrey, "smallest-largest bet a turn");
  text_at(16, 3, kGrey, "Video");
  text_at(16, 15, kGrey, "16 colours");
  colour_samples(16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  text_at(18, 15, kGrey, "4 colours");
  colour_samples(18, {0, kCyan, 13, kWhite});  // the CGA table's palette
  const int16_t level = p.present ? p.record.fields.table_level : 1;
  for (int i = 0; i < kButtonCount; ++i) {
    const Button& b = kButtons[i];
    bool chosen = false;
    switch (b.id) {
      case kRoulette:
        chosen = c.game == GAME_ROULETTE;
        break;
      case kCraps:
        chosen = c.game == GAME_CRAPS;
        break;
      case kLevel1:
      case kLevel2:
      case kLevel3:
        chosen = p.present && table_limits(level).maximum ==
                                  table_limits(static_cast<int16_t>(b.id - kLevel1 + 1)).maximum;
        break;
      case kEga:
        chosen = c.video == 1;
        break;
      case kCga:
        chosen = c.video == 0;
        break;
      case kQuick:
        chosen = c.quick;
        break;
      case kChipMarks:
        chosen = c.chip_marks;
        break;
      default:
        break;
    }
    draw_button(b, chosen, button_enabled(b, p), i == focus);
  }
  key_help({"Press a cyan letter or digit to choose", "Tab/arrows move  Enter press  Esc quit",
            "D-pad moves the focus, A presses it", "B or Back asks to quit"});
  if (!status.empty()) centred(24, status_colour, status.substr(0, 36));
  note_menu(focus, status);
  mouse_show_cursor();
}

namespace {

// "$1,234", "-$50" for sums of many sessions, which may pass what 32 bits hold.
std::string money64(int64_t amount) {
  const bool negative = amount < 0;
  const std::string digits = std::to_string(negative ? -amount : amount);
  std::string out = negative ? "-$" : "$";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// The chart's box and the most sessions it shows (the latest ones). The highest bankroll's
// label (row 4) and the lowest's (row 20) stand two pixels clear of the box's frame.
constexpr int16_t kChartLeft = 16, kChartTop = 38, kChartRight = 195, kChartBottom = 145;
constexpr size_t kChartSessions = 64;

void bankroll_chart(const std::vector<Session>& all) {
  set_color(kGrey);
  draw_rectangle(BORDER, kChartLeft - 4, kChartTop - 4, kChartRight + 4, kChartBottom + 4);
  // A visit without a turn leaves the bankroll as it was: it adds no point to the chart.
  std::vector<Session> sessions;
  for (const Session& s : all) {
    if (s.turns > 0) sessions.push_back(s);
  }
  if (sessions.empty()) {
    text_at(12, 7, kGrey, all.empty() ? "No sessions yet" : "No turns played yet");
    return;
  }
  // The bankroll the first session shown started with, then each session's end.
  const size_t first = sessions.size() > kChartSessions ? sessions.size() - kChartSessions : 0;
  std::vector<int64_t> points = {sessions[first].start_bankroll};
  for (size_t i = first; i < sessions.size(); ++i) points.push_back(sessions[i].end_bankroll);
  const auto [lo, hi] = std::minmax_element(points.begin(), points.end());
  const int64_t low = *lo, high = *hi;
  text_at(4, 3, kGrey, money64(high));
  text_at(20, 3, kGrey, money64(low));
  const int64_t width = kChartRight - kChartLeft, height = kChartBottom - kChartTop;
  auto px = [&](size_t i) {
    return static_cast<int16_t>(kChartLeft + static_cast<int64_t>(i) * width /
                                                 static_cast<int64_t>(points.size() - 1));
  };
  auto py = [&](int64_t v) {
    if (high == low) return static_cast<int16_t>(kChartTop + height / 2);
    return static_cast<int16_t>(kChartBottom - (v - low) * height / (high - low));
  };
  set_color(kGreen);
  move_to(px(0), py(points[0]));
  for (size_t i = 1; i < points.size(); ++i) line_to(px(i), py(points[i]));
  // Each session's end as a white mark, red when the session lost.
  for (size_t i = 1; i < points.size(); ++i) {
    set_color(points[i] < points[i - 1] ? kRed : kWhite);
    const int16_t x = px(i), y = py(points[i]);
    draw_rectangle(FILL, static_cast<int16_t>(x - 1), static_cast<int16_t>(y - 1),
                   static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1));
  }
}

void figure(int16_t row, const std::string& label, int16_t colour, const std::string& value) {
  text_at(row, 27, kGrey, label);
  text_at(static_cast<int16_t>(row + 1), 27, colour, value.substr(0, 13));
  if (machine().events.listening()) {
    machine().events.note(EventLine("figure").text("label", label).text("value", value));
  }
}

int16_t net_colour(int64_t net) {
  return net < 0 ? kRed : kGreen;
}

}  // namespace

void draw_career_page(const History& history) {
  const CareerFigures f = history_figures(history);
  open_page("C A R E E R");
  bankroll_chart(history.sessions);
  figure(4, "Sessions", kWhite, std::to_string(f.sessions));
  figure(7, "Turns", kWhite, std::to_string(f.turns));
  figure(10, "Best bankroll", kGreen, money64(f.best_bankroll));
  figure(13, "Biggest win", kYellow, money64(f.biggest_win));
  figure(16, "Roulette net", net_colour(f.net_roulette), money64(f.net_roulette));
  figure(19, "Craps net", net_colour(f.net_craps), money64(f.net_craps));
  key_help({"The bankroll after each session", "Any key or click goes back",
            "The bankroll after each session", "A or B goes back"});
  if (const std::string problem = history_read_problem(history); !problem.empty()) {
    centred(24, kRed, problem);
  } else if (history.damaged > 0) {
    centred(24, kRed,
            std::to_string(history.damaged) +
                (history.damaged == 1 ? " damaged line skipped" : " damaged lines skipped"));
  }
  mouse_show_cursor();
}

void show_career_page(const History& history) {
  draw_career_page(history);
  next_event();
}

void draw_table_open() {
  mouse_hide_cursor();
  clear_screen();
  centred(12, kGrey, "The table is open...");
}

int focus_on(int id) {
  for (int i = 0; i < kButtonCount; ++i) {
    if (kButtons[i].id == id) return i;
  }
  return 0;
}

int next_button(int& focus, const Player& player) {
  machine().context.screen = PlayScreen::kMenu;
  machine().context.chip_carried = false;  // a table left while a chip was in hand
  return button_for(next_event(), focus, player);
}

void return_from_table(bool machine_shared) {
  if (machine_shared) {
    open_menu_screen();
  } else {
    mouse_show_cursor();
  }
  machine().keyboard.clear();
  menu_screen = MenuScreenState{};
}

// A line of text typed at the bottom of the screen; nothing when the player pressed Esc.
std::optional<std::string> ask_line(const std::string& prompt, size_t max_length) {
  const ScreenScope typing(machine().context, PlayScreen::kMenuText);
  std::string text;
  mouse_hide_cursor();
  key_help({"Type it, Backspace takes a letter back", "Enter keeps it  Esc backs out",
            "Type the name on the keyboard", "A keeps it  B backs out"});
  mouse_show_cursor();
  for (;;) {
    mouse_hide_cursor();
    set_color(0);
    draw_rectangle(FILL, 8, 184, 311, 193);
    text_at(24, 3, kCyan, prompt + text + "_");
    mouse_show_cursor();
    const Event e = next_event();
    if (e.key == 0) continue;
    const uint16_t ch = e.key & 0xFF;
    if (e.key == KEY_ESC) return std::nullopt;
    if (ch == 13) return text;
    if (ch == 8) {
      if (!text.empty()) text.pop_back();
    } else if (ch >= 0x20 && ch < 0x7F && text.size() < max_length) {
      text.push_back(static_cast<char>(ch));
    }
  }
}

namespace {

// The question's buttons, right of the key help, drawn like the menu's own: Y and N press them.
const Button kAnswerYes{"Yes", 22, 28, 'y', 0, 0};
const Button kAnswerNo{"No", 22, 34, 'n', 0, 0};

bool clicked(const Button& b, const Event& e) {
  int16_t x1, y1, x2, y2;
  button_rect(b, x1, y1, x2, y2);
  return e.key == 0 && e.x >= x1 && e.x <= x2 && e.y >= y1 && e.y <= y2;
}

}  // namespace

bool ask_yes_no(const std::string& question) {
  const ScreenScope asking(machine().context, PlayScreen::kQuestion);
  mouse_hide_cursor();
  set_color(0);
  draw_rectangle(FILL, 8, 164, 311, 167);  // the buttons reach above the key help's lines
  key_help(
      {"Y or Yes answers yes", "N, No or Esc answers no", "A answers yes", "B or Back answers no"});
  draw_button(kAnswerYes, false, true, false);
  draw_button(kAnswerNo, false, true, false);
  set_color(0);
  draw_rectangle(FILL, 8, 184, 311, 193);
  text_at(24, 3, kCyan, question + " (Y/N)");
  mouse_show_cursor();
  bool answer = false;
  for (;;) {
    const Event e = next_event();
    const uint16_t ch = e.key & 0xFF;
    if (ch == 'y' || ch == 'Y' || clicked(kAnswerYes, e)) {
      answer = true;
      break;
    }
    if (ch == 'n' || ch == 'N' || e.key == KEY_ESC || clicked(kAnswerNo, e)) break;
  }
  // What follows (a typed line, the menu) draws only the key help's lines.
  mouse_hide_cursor();
  set_color(0);
  draw_rectangle(FILL, 8, 164, 311, 183);
  mouse_show_cursor();
  return answer;
}

}  // namespace baize
