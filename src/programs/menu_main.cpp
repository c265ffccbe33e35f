// SPDX-License-Identifier: MIT
// The title menu program. It runs the table in this program (one window), unless it is given
// arguments "table=ARG": those are for a separate table program's command line, and the menu
// then starts baize-table beside it with the DOS command line, the menu's host options that
// concern the machine or the window, and each ARG (for tests: table=--events table=run.jsonl).
//
// --player-disk first makes the player's own disk ready from the data set beside the program
// and runs the menu on it (the desktop entry and ./play start the menu so); --version prints
// the version. --export-player FILE and --import-player FILE carry the player (SCORES and
// HISTORY as one file, menu/player_bundle.h) out of the disk (the current folder, or the
// player's disk with --player-disk) and in, and end.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "hosts/host_options.h"
#include "menu/player_bundle.h"
#include "menu/player_disk.h"
#include "menu/table_launcher.h"
#include "menu/title_menu.h"
#include "startup/disk_lock.h"
#include "startup/scores.h"

namespace {

namespace fs = std::filesystem;

std::string program_dir(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) self = fs::absolute(argv0, ec);
  return self.parent_path().string();
}

// Prepares the player's disk and makes it the current directory; false with the reason said.
bool go_to_player_disk(const std::string& dir) {
  const auto disk = baize::player_disk_dir();
  if (!disk) {
    std::fprintf(stderr,
                 "baize: neither XDG_DATA_HOME nor HOME is set: no place for the "
                 "player's disk\n");
    return false;
  }
  const auto data_set = baize::data_set_for(dir);
  if (!data_set) {
    std::fprintf(stderr,
                 "baize: no data set beside %s (looked in " BAIZE_DATA_FROM_PROGRAMS
                 " and ../dataset); "
                 "reinstall Baize or rebuild it\n",
                 dir.c_str());
    return false;
  }
  const baize::DiskPreparation done = baize::prepare_player_disk(*disk, *data_set, dir + "/baize");
  for (const auto& name : done.kept) {
    std::fprintf(stderr, "Keeping your own %s on the disk.\n", name.c_str());
  }
  if (!done.ok) {
    std::fprintf(stderr, "baize: the player's disk %s could not be made ready: %s\n", disk->c_str(),
                 done.error.c_str());
    return false;
  }
  if (::chdir(disk->c_str()) != 0) {
    std::fprintf(stderr, "baize: cannot enter %s: %s\n", disk->c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

// --export-player / --import-player on the current folder; the program's exit status.
int carry_player(const std::string& export_to, const std::string& import_from) {
  std::string error;
  if (!export_to.empty()) {
    const auto bytes = baize::export_player(".", error);
    std::FILE* f = bytes ? std::fopen(export_to.c_str(), "wb") : nullptr;
    if (!bytes || !f || std::fwrite(bytes->data(), 1, bytes->size(), f) != bytes->size() ||
        std::fclose(f) != 0) {
      std::fprintf(stderr, "baize: the player was not exported: %s\n",
                   bytes ? std::strerror(errno) : error.c_str());
      return 1;
    }
    std::printf("The player (SCORES and HISTORY) is in %s.\n", export_to.c_str());
    return 0;
  }
  std::vector<uint8_t> bytes;
  if (std::FILE* f = std::fopen(import_from.c_str(), "rb")) {
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
  } else {
    std::fprintf(stderr, "baize: cannot read %s: %s\n", import_from.c_str(), std::strerror(errno));
    return 1;
  }
  std::string why;
  const auto bundle = baize::read_player_file(bytes, why);
  if (!bundle) {
    std::fprintf(stderr, "baize: %s is not a player file: %s\n", import_from.c_str(), why.c_str());
    return 1;
  }
  // The import replaces SCORES like any other writer: under the disk's lock, so that a table
  // open on this disk does not write its bankroll over the imported player at its leave.
  baize::DiskLock lock;
  switch (lock.acquire(baize::kScoresName)) {
    case baize::DiskLockResult::kHeld:
      break;
    case baize::DiskLockResult::kInUse:
      std::fprintf(stderr,
                   "baize: the player was not imported: a table is open on this disk. Leave "
                   "it first, then import again.\n");
      return 1;
    case baize::DiskLockResult::kNoLock:
      std::fprintf(stderr, "baize: the player was not imported: the disk cannot be locked (%s).\n",
                   lock.problem().c_str());
      return 1;
  }
  if (!baize::import_player(".", *bundle, error)) {
    std::fprintf(stderr, "baize: the player was not imported: %s\n", error.c_str());
    return 1;
  }
  const baize::PlayerSummary s = baize::summarize_player(*bundle);
  std::printf("The player is now %s with $%ld.\n", s.name.empty() ? "(no name)" : s.name.c_str(),
              static_cast<long>(s.bankroll));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = program_dir(argv[0]);
  // The program's own options, taken out before the host sees the command line.
  std::vector<char*> rest;
  bool player_disk = false;
  std::string export_to, import_from;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && i + 1 < argc && std::strcmp(argv[i], "--export-player") == 0) {
      export_to = argv[++i];
      continue;
    }
    if (i > 0 && i + 1 < argc && std::strcmp(argv[i], "--import-player") == 0) {
      import_from = argv[++i];
      continue;
    }
    if (i > 0 && std::strcmp(argv[i], "--help") == 0) {
      std::printf("Usage: baize [--player-disk] [host options]\n%s%s%s\n%s",
                  baize::option_help_line("--player-disk",
                                          "make the player's own disk ready and play on it")
                      .c_str(),
                  (baize::option_help_line("--version", "print the version and exit") +
                   baize::option_help_line("--export-player FILE",
                                           "write the player (SCORES and HISTORY) to FILE") +
                   baize::option_help_line("--import-player FILE",
                                           "replace the player with FILE (or a SCORES)"))
                      .c_str(),
                  baize::option_help_line("--help", "print this list and exit").c_str(),
                  baize::host_options_help().c_str());
      return 0;
    }
    if (i > 0 && std::strcmp(argv[i], "--version") == 0) {
      std::printf("baize %s\n", BAIZE_VERSION);
      return 0;
    }
    if (i > 0 && std::strcmp(argv[i], "--player-disk") == 0) {
      player_disk = true;
      continue;
    }
    rest.push_back(argv[i]);
  }
  if (player_disk && !go_to_player_disk(dir)) return 1;
  if (!export_to.empty() || !import_from.empty()) return carry_player(export_to, import_from);
  argc = static_cast<int>(rest.size());
  rest.push_back(nullptr);
  argv = rest.data();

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
