// The table program. Its DOS command line is the positional arguments ("r x e" plays roulette
// in EGA). With "demo" as the first argument it shows the demonstration screen of the graphics
// layer instead, with the remaining arguments.
#include <string>
#include <vector>

#include "hosts/host_options.h"
#include "startup/demo_screen.h"
#include "startup/startup.h"

namespace {

int table_program(const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "demo") {
    return baize::demo_screen_main(std::vector<std::string>(args.begin() + 1, args.end()));
  }
  return baize::table_main(args);
}

}  // namespace

int main(int argc, char** argv) {
  return baize::run_program(argc, argv, table_program, "Baize");
}
