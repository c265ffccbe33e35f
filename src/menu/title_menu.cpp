// SPDX-License-Identifier: MIT
#include "menu/title_menu.h"

#include "machine/machine.h"
#include "menu/career.h"
#include "menu/menu_screen.h"
#include "menu/player_file.h"
#include "menu/port_options.h"
#include "startup/startup.h"

namespace baize {

namespace {

// The table's DOS command line for the choices: game, (unused), video kind.
std::vector<std::string> table_command_line(const Choices& c) {
  return {c.game == GAME_ROULETTE ? "r" : "c", "x", c.video == 0 ? "c" : "e"};
}

// The menu's state between two inputs.
struct Menu {
  Player player;
  Choices choices;
  std::string status;
  int16_t status_colour = kMenuGrey;
  int focus = 0;

  void say(std::string text, int16_t colour) {
    status = std::move(text);
    status_colour = colour;
  }
};

void choose_level(Menu& menu, int16_t level) {
  if (!menu.player.present) return;
  if (!can_bet_at(menu.player.record.fields.bankroll, level)) {
    menu.say(broke_message(menu.player.record.fields.bankroll, level), kMenuRed);
    return;
  }
  const ScoresWrite written = write_level(menu.player, level);
  if (written != ScoresWrite::kWritten) menu.say(scores_write_problem(written), kMenuRed);
}

void new_player(Menu& menu) {
  const PlayerRecord& r = menu.player.record;
  if (menu.player.present &&
      !ask_yes_no("Replace " + (r.name.empty() ? std::string("this player") : r.name) + "?")) {
    return;
  }
  auto name = ask_line("Name: ", kPlayerNameSize);
  if (!name) return;
  ScoresWrite written = ScoresWrite::kFailed;
  if (!write_new_player(*name, &written)) {
    menu.say(scores_write_problem(written), kMenuRed);
  } else if (const HistoryWrite mark = append_new_player_mark(); !mark.ok()) {
    // The career starts again at the mark; without it the page would go on with the last player.
    menu.say(history_write_problem(mark), kMenuRed);
  } else {
    menu.say("Welcome! You start with $1,000", kMenuGreen);
  }
  menu.player = read_player();
  if (menu.player.present) menu.focus = focus_on(kPlay);
}

// Says so when a write of OPTIONS failed.
void written_or_said(Menu& menu, bool written) {
  if (!written) menu.say("OPTIONS could not be written", kMenuRed);
}

// A volume the player changed with the hosts' keys (F7, F8) is written to OPTIONS, so that the
// next start plays at it.
void remember_volume(Menu& menu) {
  Machine& m = machine();
  if (!m.port.sound_changed) return;
  m.port.sound_changed = false;
  written_or_said(menu, write_volume_choice(m.port.volume));
}

void go_to_table(Menu& menu, TableLauncher& launcher) {
  if (!menu.player.present) {
    menu.say("Start a new player first (N)", kMenuRed);
    return;
  }
  // No table where no bet can be made: the menu says what can be done instead.
  const int32_t bankroll = menu.player.record.fields.bankroll;
  if (const std::string broke = broke_message(bankroll, menu.player.record.fields.table_level);
      !broke.empty()) {
    menu.say(broke, kMenuRed);
    return;
  }
  count_visit(menu.player, menu.choices.game, menu.choices.video);
  // A first visit: the window says beside the table how to get the help.
  machine().port.help_hint = first_visit();
  const int32_t before = menu.player.record.fields.bankroll;
  draw_table_open();
  // A table run here tells its figures: the session is noted first, so that a kill between the
  // table's write of SCORES and the line below leaves what the next start needs to write it.
  const bool noted = launcher.shares_machine() && open_table_session(menu.choices.game);
  const TableRun run = launcher.run(table_command_line(menu.choices));
  if (!launcher.shares_machine()) {
    // A table of its own wrote the volume it was left at into OPTIONS: the menu plays on at it.
    if (auto volume = read_volume_choice()) machine().port.volume = static_cast<int16_t>(*volume);
  }
  remember_volume(menu);
  // The session's line in the history, from the figures of the table run here; a table run as
  // a program of its own tells none. A history that cannot be written is said, and costs
  // nothing else.
  HistoryWrite history;
  if (run.session && run.session->played) {
    const TableSession& t = *run.session;
    history = append_history(
        {t.game, t.table_level, t.start_bankroll, t.end_bankroll, t.turns, t.best_turn_win});
  }
  if (noted) close_table_session();
  // The file first: a quit request that ended the table ends the menu at its next machine
  // call, and the best bankroll is kept before that.
  menu.player = read_player();
  if (!run.started) {
    menu.say("The table program could not be started", kMenuRed);
  } else if (!menu.player.present) {
    menu.say("SCORES is missing after the table", kMenuRed);
  } else {
    const ScoresWrite best = keep_best_bankroll(menu.player);
    const int32_t after = menu.player.record.fields.bankroll;
    if (run.status != 0) {
      menu.say("The table ended with status " + std::to_string(run.status), kMenuRed);
    } else if (best != ScoresWrite::kWritten && best != ScoresWrite::kUnchanged) {
      menu.say("The best bankroll could not be saved", kMenuRed);
    } else if (!history.ok()) {
      menu.say(history_write_problem(history), kMenuRed);
    } else {
      menu.say(visit_result(before, after), after >= before ? kMenuGreen : kMenuRed);
    }
  }
  return_from_table(launcher.shares_machine());
}

}  // namespace

std::vector<std::string> table_arguments(const std::vector<std::string>& args) {
  std::vector<std::string> extra;
  for (const auto& a : args) {
    if (a.rfind("table=", 0) == 0) extra.push_back(a.substr(6));
  }
  return extra;
}

int title_menu(const std::vector<std::string>&, TableLauncher& launcher,
               const std::string& menu_program) {
  Machine& m = machine();
  m.set_quit_unwinds(true);
  try {
    open_menu_screen();
    ensure_title_exe(menu_program);
    reconcile_history();  // the line of a session a kill cut off after the table saved

    Menu menu;
    menu.player = read_player();
    if (menu.player.present && menu.player.record.marked) {
      if (menu.player.record.last_game == GAME_CRAPS) menu.choices.game = GAME_CRAPS;
      if (menu.player.record.last_video == 0) menu.choices.video = 0;
    }
    // Quick play: on when the host option asked for it or the player chose it here before.
    menu.choices.quick = m.port.quick_play || read_quick_play_choice();
    m.port.quick_play = menu.choices.quick;
    menu.choices.chip_marks = m.port.chip_marks || read_chip_marks_choice();
    m.port.chip_marks = menu.choices.chip_marks;
    // The volume: the host option's when it gave one (it stands in m.port already), else the
    // one remembered.
    if (!m.port.volume_given && !m.port.sound_changed) {
      if (auto volume = read_volume_choice()) m.port.volume = static_cast<int16_t>(*volume);
    }
    m.port.speak = m.port.speak || read_speak_choice();
    if (auto missing = missing_data_file()) {
      menu.say("Data file " + *missing + " is missing", kMenuRed);
    }
    if (!menu.player.present && m.dos.exists(kScoresName)) {
      menu.say("SCORES is damaged: start a new player", kMenuRed);
    }

    // The keyboard focus starts on what a player most likely does next.
    menu.focus = focus_on(menu.player.present ? kPlay : kNewPlayer);
    for (;;) {
      menu.player = read_player();  // as the file holds it now: a table elsewhere may have played
      if (!button_usable(menu.focus, menu.player)) menu.focus = focus_on(kNewPlayer);
      // A bankroll below the chosen level's smallest bet is said whenever nothing else is.
      if (menu.status.empty() && menu.player.present) {
        const std::string broke = broke_message(menu.player.record.fields.bankroll,
                                                menu.player.record.fields.table_level);
        if (!broke.empty()) menu.say(broke, kMenuRed);
      }
      draw_menu(menu.player, menu.choices, menu.focus, menu.status, menu.status_colour);
      menu.say("", kMenuGrey);
      const int id = next_button(menu.focus, menu.player);
      remember_volume(menu);
      switch (id) {
        case kRoulette:
          menu.choices.game = GAME_ROULETTE;
          break;
        case kCraps:
          menu.choices.game = GAME_CRAPS;
          break;
        case kEga:
          menu.choices.video = 1;
          break;
        case kCga:
          menu.choices.video = 0;
          break;
        case kLevel1:
        case kLevel2:
        case kLevel3:
          choose_level(menu, static_cast<int16_t>(id - kLevel1 + 1));
          break;
        case kNewPlayer:
          new_player(menu);
          break;
        case kPlay:
          go_to_table(menu, launcher);
          break;
        case kCareer:
          show_career_page(read_history());
          break;
        case kQuick:
          menu.choices.quick = !menu.choices.quick;
          m.port.quick_play = menu.choices.quick;
          written_or_said(menu, write_quick_play_choice(menu.choices.quick));
          break;
        case kChipMarks:
          menu.choices.chip_marks = !menu.choices.chip_marks;
          m.port.chip_marks = menu.choices.chip_marks;
          written_or_said(menu, write_chip_marks_choice(menu.choices.chip_marks));
          break;
        case kSpeak:
          m.port.speak = !m.port.speak;
          if (!write_speak_choice(m.port.speak)) {
            menu.say("OPTIONS could not be written", kMenuRed);
          } else {
            menu.say(m.port.speak ? "Speech on (S turns it off)" : "Speech off (S turns it on)",
                     kMenuGrey);
          }
          break;
        case kAskQuit:
          if (!ask_yes_no("Quit Baize?")) break;
          close_menu_screen();
          return 0;
        case kQuit:
          close_menu_screen();
          return 0;
        default:
          break;
      }
    }
  } catch (const QuitRequest&) {
    m.set_quit_unwinds(false);
    close_menu_screen();
  }
  return 0;
}

int in_process_title_menu(const std::vector<std::string>& args) {
  InProcessLauncher launcher;
  return title_menu(args, launcher, "");
}

}  // namespace baize
