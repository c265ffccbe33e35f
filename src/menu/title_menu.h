// SPDX-License-Identifier: MIT
// The title menu as a program: it shows the player on this disk (name, bankroll, table level),
// lets the player choose roulette or craps, the level and EGA or CGA, start a new player, and
// runs the table with its DOS command line ("r x e" plays roulette in EGA) through a launcher.
// When the table has ended, the menu reads SCORES again and shows the bankroll the table wrote.
#pragma once

#include <string>
#include <vector>

#include "menu/table_launcher.h"

namespace baize {

// Runs the menu on the installed machine until the player quits or a quit request arrives
// (window closed, signal, end of a headless script); returns 0. `args` are the menu's
// positional arguments (arguments "table=ARG" are the launcher's business and ignored here).
// `menu_program` is the path written into the disk's TITLE.EXE launcher when the disk has none
// (empty: "baize" from the PATH).
int title_menu(const std::vector<std::string>& args, TableLauncher& launcher,
               const std::string& menu_program);

// The menu with the table in this program (InProcessLauncher): the entry for a host that runs
// one program only, e.g. run_program(argc, argv, in_process_title_menu, "Baize").
int in_process_title_menu(const std::vector<std::string>& args);

// The arguments a menu argument "table=ARG" gives a separate table program, in order.
std::vector<std::string> table_arguments(const std::vector<std::string>& args);

}  // namespace baize
