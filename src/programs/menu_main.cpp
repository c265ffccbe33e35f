// The title menu program. It runs the table in this program (one window), unless it is given
// arguments "table=ARG": those are for a separate table program's command line, and the menu
// then starts baize-table beside it with the DOS command line, the menu's host options that
// concern the machine or the window, and each ARG (for tests: table=--events table=run.jsonl).
#include <filesystem>
#include <string>
#include <vector>

#include "hosts/host_options.h"
#include "menu/table_launcher.h"
#include "menu/title_menu.h"

namespace {

namespace fs = std::filesystem;

std::string program_dir(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) self = fs::absolute(argv0, ec);
  return self.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = program_dir(argv[0]);
  // Options that do not parse end the run before the menu starts; run_program says why.
  std::vector<std::string> host_options;
  bool headless = false;
  std::string error;
  if (const auto options = baize::parse_host_options(argc, argv, error)) {
    host_options = options->for_child();
    headless = options->headless;
  }
  auto menu = [&](const std::vector<std::string>& args) {
    const std::vector<std::string> extra = baize::table_arguments(args);
    if (extra.empty()) {
      baize::InProcessLauncher here;
      return baize::title_menu(args, here, dir + "/baize");
    }
    baize::SpawningLauncher beside(dir + "/baize-table", host_options, extra, headless);
    return baize::title_menu(args, beside, dir + "/baize");
  };
  return baize::run_program(argc, argv, menu, "Baize");
}
