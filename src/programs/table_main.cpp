// SPDX-License-Identifier: MIT
// The table program. Its DOS command line is the positional arguments ("r x e" plays roulette
// in EGA). With the host option --demo it shows the demonstration screen of the graphics layer
// instead, with the same arguments (the third chooses CGA or EGA). --version prints the version.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "demo/demo_screen.h"
#include "hosts/host_options.h"
#include "machine/machine.h"
#include "menu/port_options.h"
#include "startup/startup.h"

namespace {

// The table, and then the volume the player changed at it (F7, F8) remembered in OPTIONS on
// the player's disk, as the menu does for a change made at the menu.
int table_then_volume(const std::vector<std::string>& args) {
  const int status = baize::table_main(args);
  baize::Machine& m = baize::machine();
  if (m.port.sound_changed) {
    m.port.sound_changed = false;
    if (!baize::write_volume_choice(m.port.volume)) {
      std::fprintf(stderr, "baize-table: the volume could not be written to OPTIONS\n");
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf(
          "Usage: baize-table GAME UNUSED VIDEO [host options]  (\"r x e\": roulette in EGA)\n"
          "%s%s\n%s",
          baize::option_help_line("--version", "print the version and exit").c_str(),
          baize::option_help_line("--help", "print this list and exit").c_str(),
          baize::host_options_help().c_str());
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("baize-table %s\n", BAIZE_VERSION);
      return 0;
    }
  }
  return baize::run_program(argc, argv, table_then_volume, "Baize", baize::demo_screen_main);
}
