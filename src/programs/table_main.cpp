// The table program. Until the table itself is built, it shows the demonstration screen.
#include "hosts/host_options.h"
#include "startup/demo_screen.h"

int main(int argc, char** argv) {
  return baize::run_program(argc, argv, baize::demo_screen_main, "Baize");
}
