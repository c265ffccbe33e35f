// The title menu: shows the player on this disk (name, bankroll, table level), lets the player
// choose roulette or craps, the level and EGA or CGA, start a new player, and starts the table
// program with its DOS command line ("r x e" plays roulette in EGA). When the table program
// returns, the menu reads SCORES again and shows the bankroll the table wrote.
//
// Host options given to the menu that concern the machine or the window (--headless,
// --no-mouse, --drive, --start-drive, --time-of-day, --scale, --fullscreen, --no-aspect,
// --mute) are passed on to the table program; the menu's own outputs (--script, --shot, --wav,
// --events) are not. A positional argument "table=ARG" gives ARG to the table program too.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "hosts/host_options.h"
#include "machine/machine.h"
#include "presentation/graphics.h"
#include "presentation/keys.h"
#include "presentation/pointer.h"
#include "startup/disk_lock.h"
#include "startup/scores.h"
#include "table/table_state.h"

extern char** environ;

namespace baize {
namespace {

namespace fs = std::filesystem;

// --- What the menu was started with -----------------------------------------------------------

std::vector<std::string> g_passed_options;  // host options for the table program
bool g_headless = false;
std::string g_program_dir;

void remember_host_options(int argc, char** argv) {
  // Options that do not parse end the run before the menu starts; run_program says why.
  std::string error;
  if (const auto options = parse_host_options(argc, argv, error)) {
    g_passed_options = options->for_child();
    g_headless = options->headless;
  }
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) self = fs::absolute(argv[0], ec);
  g_program_dir = self.parent_path().string();
}

// --- The player's file ------------------------------------------------------------------------

constexpr const char* kDataFiles[] = {"ROULETTE.EGC", "ROULETTE.CGC", "CRAP.EGC",
                                      "CRAP.CGC",     "WHEEL1",       "TORVADAT.EGA",
                                      "TORVADAT.CGC", "TEXTPART",     "DICEPART"};

struct Player {
  bool present = false;  // a SCORES the table can read (at least 186 bytes)
  std::vector<uint8_t> bytes;
  PlayerRecord record;
};

Player read_player() {
  Player p;
  auto bytes = machine().dos.read_file(kScoresName, kScoresSize);
  if (!bytes) return p;
  auto record = parse_player_record(*bytes);
  if (!record) return p;
  p.present = true;
  p.bytes = *bytes;
  p.bytes.resize(kScoresSize, 0);
  p.record = *record;
  return p;
}

bool write_player(Player& p) {
  if (p.record.marked) {
    store_player_record(p.bytes, p.record);
  } else {
    store_scores_fields(p.bytes, p.record.fields);  // someone else's file: only our two fields
  }
  return write_scores_file(p.bytes);
}

// Why SCORES was not written: a table open on this disk holds its lock, or the file itself.
std::string scores_write_problem() {
  DiskLock probe;
  if (acquire_scores_lock(probe) == DiskLockResult::kInUse) return "A table is open on this disk";
  return "SCORES could not be written";
}

// The launcher under the DOS name TITLE.EXE: the table program looks for it before it writes
// SCORES, as it looks for the menu's disk; running it opens this menu on this disk.
void ensure_title_exe() {
  Dos& dos = machine().dos;
  if (dos.exists("TITLE.EXE")) return;
  const std::string script =
      "#!/bin/sh\n# baize-launcher: the title menu of this player's disk.\ncd \"$(dirname "
      "\"$0\")\" && exec '" +
      g_program_dir + "/baize' \"$@\"\n";
  if (!dos.replace_file("TITLE.EXE", std::vector<uint8_t>(script.begin(), script.end()))) return;
  if (auto path = dos.resolve("TITLE.EXE")) {
    std::error_code ec;
    fs::permissions(*path, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add, ec);
  }
}

std::string money(int32_t amount) {
  const bool negative = amount < 0;
  const std::string digits = std::to_string(negative ? -static_cast<int64_t>(amount) : amount);
  std::string out = negative ? "-$" : "$";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// --- The screen -------------------------------------------------------------------------------

constexpr int16_t kWhite = 15, kGrey = 7, kDarkGrey = 8, kYellow = 14, kGreen = 10, kRed = 12,
                  kCyan = 11, kBlue = 1;

struct Button {
  std::string label;
  int16_t row, col;  // text cell of the label's first character, 1-based
  uint16_t key;      // the character that presses it (lower case), 0 for none
  int16_t hot;       // index in the label of the character shown as its key
  int id;
};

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
  kQuit
};

// A level's button: its number and the table's limits there, "2 $15-250".
std::string level_label(int16_t level) {
  const TableLimits lim = table_limits(level);
  return std::to_string(level) + " $" + std::to_string(lim.minimum) + "-" +
         std::to_string(lim.maximum);
}

// In focus order (Tab): the game, the level, the video kind, then the three actions.
const Button kButtons[] = {
    {"Roulette", 10, 10, 'r', 0, kRoulette},
    {"Craps", 10, 21, 'c', 0, kCraps},
    {level_label(1), 12, 10, '1', 0, kLevel1},
    {level_label(2), 12, 20, '2', 0, kLevel2},
    {level_label(3), 12, 31, '3', 0, kLevel3},
    {"EGA", 16, 10, 'e', 0, kEga},
    {"CGA", 18, 10, 'g', 1, kCga},
    {"Go to the table", 20, 4, 't', 6, kPlay},
    {"New player", 20, 22, 'n', 0, kNewPlayer},
    {"Quit", 20, 35, 'q', 0, kQuit},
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

struct Choices {
  int16_t game = GAME_ROULETTE;
  int16_t video = 1;  // 1 EGA, 0 CGA
};

// The level buttons and the table need a player; everything else is always there.
bool button_enabled(const Button& b, bool player_present) {
  switch (b.id) {
    case kLevel1:
    case kLevel2:
    case kLevel3:
    case kPlay:
      return player_present;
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

// The two lines above the status line that name the keys the screen takes now.
void key_help(const std::string& first, const std::string& second) {
  set_color(0);
  draw_rectangle(FILL, 8, 168, 311, 183);
  text_at(22, 2, kGrey, first);
  text_at(23, 2, kGrey, second);
}

void draw_menu(const Player& p, const Choices& c, int focus, const std::string& status,
               int16_t status_colour) {
  mouse_hide_cursor();
  clear_screen();
  set_color(kGreen);
  draw_rectangle(BORDER, 2, 2, 317, 197);
  draw_rectangle(BORDER, 4, 4, 315, 195);
  centred(2, kYellow, "B A I Z E");
  centred(3, kGrey, "roulette and craps tables");

  set_color(kGrey);
  draw_rectangle(BORDER, 20, 27, 299, 60);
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
    text_at(5, 4, kWhite, "No player on this disk yet.");
    text_at(6, 4, kGrey, "Press N to start a new player.");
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
      default:
        break;
    }
    draw_button(b, chosen, button_enabled(b, p.present), i == focus);
  }
  key_help("Press a cyan letter or digit to choose", "Tab/arrows move  Enter press  Esc quit");
  if (!status.empty()) centred(24, status_colour, status.substr(0, 36));
  mouse_show_cursor();
}

// --- Input -----------------------------------------------------------------------------------

struct Event {
  uint16_t key = 0;  // BIOS code, or 0 for a click
  int16_t x = 0, y = 0;
};

int16_t g_last_buttons = 0;

Event next_event() {
  Machine& m = machine();
  for (;;) {
    m.sync(PumpReason::kInputPoll);
    uint16_t code = 0;
    if (m.keyboard.pop(code)) return {code, 0, 0};
    if (mouse_present) {
      int16_t buttons = 0, x = 0, y = 0;
      mouse_get_state(buttons, x, y);
      const bool pressed = (buttons & 1) && !(g_last_buttons & 1);
      g_last_buttons = buttons;
      if (pressed) return {0, static_cast<int16_t>(x / 2), y};
    }
  }
}

// The next button from `focus` that can be pressed, stepping `step` places round the order.
int step_focus(int focus, int step, bool player_present) {
  int f = focus;
  for (int n = 0; n < kButtonCount; ++n) {
    f = (f + step + kButtonCount) % kButtonCount;
    if (button_enabled(kButtons[f], player_present)) return f;
  }
  return focus;
}

// Up and down go to the nearest button, by column, of the nearest row above or below.
int vertical_focus(int focus, int direction, bool player_present) {
  const Button& from = kButtons[focus];
  int best = -1, best_rows = 0, best_cols = 0;
  for (int i = 0; i < kButtonCount; ++i) {
    const Button& b = kButtons[i];
    const int rows = (b.row - from.row) * direction;
    if (rows <= 0 || !button_enabled(b, player_present)) continue;
    const int cols = std::abs(b.col - from.col);
    if (best < 0 || rows < best_rows || (rows == best_rows && cols < best_cols)) {
      best = i;
      best_rows = rows;
      best_cols = cols;
    }
  }
  return best < 0 ? focus : best;
}

// What an input asks of the menu: a button pressed (its id), the focus moved (-1, with `focus`
// changed), or nothing (-1). A click presses the button under it and gives it the focus; a key
// presses the button it is shown on, Enter the focused one, Esc means Quit.
int button_for(const Event& e, int& focus, bool player_present) {
  if (e.key == 0) {
    for (int i = 0; i < kButtonCount; ++i) {
      int16_t x1, y1, x2, y2;
      button_rect(kButtons[i], x1, y1, x2, y2);
      if (e.x >= x1 && e.x <= x2 && e.y >= y1 && e.y <= y2) {
        if (button_enabled(kButtons[i], player_present)) focus = i;
        return kButtons[i].id;
      }
    }
    return -1;
  }
  const uint8_t scan = static_cast<uint8_t>(e.key >> 8);
  const uint16_t ch = e.key & 0xFF;
  if (e.key == KEY_ESC) return kQuit;
  if (ch == 13) return kButtons[focus].id;
  if (scan == SCAN_TAB) {
    focus = step_focus(focus, ch == 9 ? 1 : -1, player_present);  // Shift+Tab gives character 0
    return -1;
  }
  if (ch == 0 || ch == 0xE0) {
    if (scan == SCAN_LEFT) focus = step_focus(focus, -1, player_present);
    if (scan == SCAN_RIGHT) focus = step_focus(focus, 1, player_present);
    if (scan == SCAN_UP) focus = vertical_focus(focus, -1, player_present);
    if (scan == SCAN_DOWN) focus = vertical_focus(focus, 1, player_present);
    return -1;
  }
  const uint16_t lower = (ch >= 'A' && ch <= 'Z') ? static_cast<uint16_t>(ch + 32) : ch;
  for (const Button& b : kButtons) {
    if (lower == b.key) return b.id;
  }
  return -1;
}

int index_of(int id) {
  for (int i = 0; i < kButtonCount; ++i) {
    if (kButtons[i].id == id) return i;
  }
  return 0;
}

// A line of text typed at the bottom of the screen; nothing when the player pressed Esc.
std::optional<std::string> ask_line(const std::string& prompt, size_t max_length) {
  std::string text;
  mouse_hide_cursor();
  key_help("Type it, Backspace takes a letter back", "Enter keeps it  Esc backs out");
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

bool ask_yes_no(const std::string& question) {
  mouse_hide_cursor();
  key_help("Y answers yes", "N or Esc answers no");
  set_color(0);
  draw_rectangle(FILL, 8, 184, 311, 193);
  text_at(24, 3, kCyan, question + " (Y/N)");
  mouse_show_cursor();
  for (;;) {
    const Event e = next_event();
    const uint16_t ch = e.key & 0xFF;
    if (ch == 'y' || ch == 'Y') return true;
    if (ch == 'n' || ch == 'N' || e.key == KEY_ESC) return false;
  }
}

// --- The table program ------------------------------------------------------------------------

struct TableRun {
  bool started = false;
  int status = 0;
  bool signalled = false;
};

TableRun run_table(const Choices& c, const std::vector<std::string>& extra) {
  TableRun run;
  const std::string path = g_program_dir + "/baize-table";
  std::vector<std::string> args = {path, c.game == GAME_ROULETTE ? "r" : "c", "x",
                                   c.video == 0 ? "c" : "e"};
  args.insert(args.end(), g_passed_options.begin(), g_passed_options.end());
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The table runs in the menu's current directory with the menu's drive options, so it sees
  // the same drives.
  pid_t pid = 0;
  if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return run;
  run.started = true;

  Machine& m = machine();
  int wstatus = 0;
  if (g_headless) {
    // Virtual time must not run on while the table plays: wait for it outright.
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
  } else {
    // Keep the menu's window answering while the table plays; a close of it asks the table to
    // leave in order (it saves the bankroll) and then ends the menu.
    const bool unwinds = m.quit_unwinds();
    m.set_quit_unwinds(false);
    bool asked = false;
    for (;;) {
      const pid_t r = waitpid(pid, &wstatus, WNOHANG);
      if (r == pid || (r < 0 && errno != EINTR)) break;
      if (m.quit_requested() && !asked) {
        kill(pid, SIGTERM);
        asked = true;
      }
      if (m.quit_requested()) {
        ::usleep(20000);
      } else {
        m.sleep_ms(50);
      }
    }
    m.set_quit_unwinds(unwinds);
  }
  if (WIFEXITED(wstatus)) {
    run.status = WEXITSTATUS(wstatus);
  } else {
    run.signalled = true;
    run.status = -1;
  }
  // Whatever was typed or clicked at the menu meanwhile is not for it.
  m.keyboard.clear();
  g_last_buttons = 0;
  return run;
}

int menu_program(const std::vector<std::string>& args) {
  Machine& m = machine();
  m.set_quit_unwinds(true);
  std::vector<std::string> extra;
  for (const auto& a : args) {
    if (a.rfind("table=", 0) == 0) extra.push_back(a.substr(6));
  }
  try {
    set_video_mode(0x0D);
    video_kind = VIDEO_EGA;
    detect_mouse();
    mouse_show_cursor();  // the driver's cursor starts hidden; the menu pairs hide and show
    ensure_title_exe();

    Player player = read_player();
    Choices choices;
    if (player.present && player.record.marked) {
      if (player.record.last_game == GAME_CRAPS) choices.game = GAME_CRAPS;
      if (player.record.last_video == 0) choices.video = 0;
    }
    std::string status;
    int16_t status_colour = kGrey;
    for (const char* f : kDataFiles) {
      if (!m.dos.exists(f)) {
        status = std::string("Data file ") + f + " is missing";
        status_colour = kRed;
        break;
      }
    }
    if (!player.present && m.dos.exists(kScoresName)) {
      status = "SCORES is damaged: start a new player";
      status_colour = kRed;
    }

    // The keyboard focus starts on what a player most likely does next.
    int focus = index_of(player.present ? kPlay : kNewPlayer);
    for (;;) {
      draw_menu(player, choices, focus, status, status_colour);
      status.clear();
      status_colour = kGrey;
      const int id = button_for(next_event(), focus, player.present);
      switch (id) {
        case kRoulette:
          choices.game = GAME_ROULETTE;
          break;
        case kCraps:
          choices.game = GAME_CRAPS;
          break;
        case kEga:
          choices.video = 1;
          break;
        case kCga:
          choices.video = 0;
          break;
        case kLevel1:
        case kLevel2:
        case kLevel3:
          if (player.present) {
            player.record.fields.table_level = static_cast<int16_t>(id - kLevel1 + 1);
            if (!write_player(player)) {
              status = scores_write_problem();
              status_colour = kRed;
            }
            player = read_player();
          }
          break;
        case kNewPlayer: {
          if (player.present && !ask_yes_no("Replace " +
                                            (player.record.name.empty() ? std::string("this player")
                                                                        : player.record.name) +
                                            "?")) {
            break;
          }
          auto name = ask_line("Name: ", kPlayerNameSize);
          if (!name) break;
          const auto bytes = new_player_scores(*name);
          if (!write_scores_file(std::vector<uint8_t>(bytes.begin(), bytes.end()))) {
            status = scores_write_problem();
            status_colour = kRed;
          } else {
            status = "Welcome! You start with $1,000";
            status_colour = kGreen;
          }
          player = read_player();
          if (player.present) focus = index_of(kPlay);
          break;
        }
        case kPlay: {
          if (!player.present) {
            status = "Start a new player first (N)";
            status_colour = kRed;
            break;
          }
          if (player.record.marked) {
            player.record.last_game = choices.game;
            player.record.last_video = choices.video;
            player.record.sessions = static_cast<uint16_t>(player.record.sessions + 1);
            write_player(player);
          }
          const int32_t before = player.record.fields.bankroll;
          mouse_hide_cursor();
          clear_screen();
          centred(12, kGrey, "The table is open...");
          const TableRun run = run_table(choices, extra);
          mouse_show_cursor();
          player = read_player();
          if (!run.started) {
            status = "The table program could not be started";
            status_colour = kRed;
          } else if (!player.present) {
            status = "SCORES is missing after the table";
            status_colour = kRed;
          } else {
            const int32_t after = player.record.fields.bankroll;
            if (player.record.marked && after > player.record.best_bankroll) {
              player.record.best_bankroll = after;
              write_player(player);
              player = read_player();
            }
            if (run.status != 0) {
              status = "The table ended with status " + std::to_string(run.status);
              status_colour = kRed;
            } else {
              const int64_t change = int64_t{after} - before;
              status = "Back with " + money(after);
              if (change != 0) {
                status += change > 0 ? " (won " : " (lost ";
                status += money(static_cast<int32_t>(change > 0 ? change : -change)) + ")";
              }
              status_colour = change >= 0 ? kGreen : kRed;
            }
          }
          break;
        }
        case kQuit:
          set_video_mode(3);
          return 0;
        default:
          break;
      }
    }
  } catch (const QuitRequest&) {
    m.set_quit_unwinds(false);
    set_video_mode(3);
  }
  return 0;
}

}  // namespace
}  // namespace baize

int main(int argc, char** argv) {
  baize::remember_host_options(argc, argv);
  return baize::run_program(argc, argv, baize::menu_program, "Baize");
}
