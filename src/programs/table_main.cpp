// The table program. Its DOS command line is the positional arguments ("r x e" plays roulette
// in EGA). With the host option --demo it shows the demonstration screen of the graphics layer
// instead, with the same arguments (the third chooses CGA or EGA).
#include <string>
#include <vector>

#include "demo/demo_screen.h"
#include "hosts/host_options.h"
#include "startup/startup.h"

int main(int argc, char** argv) {
  return baize::run_program(argc, argv, baize::table_main, "Baize", baize::demo_screen_main);
}
