// SPDX-License-Identifier: MIT
// baize-soak: many runs of random play through the table program, each checked; prints the
// turns played, the runs and the failures, and keeps every failing run's directory.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "soak/soak.h"

namespace {

void usage() {
  std::puts(
      "usage: baize-soak [--runs N] [--first SEED] [--requests N] [--jobs N] [--timeout S]\n"
      "                  [--work DIR] [--keep] [--program FILE] [--dataset DIR]\n"
      "Plays runs SEED .. SEED+N-1 (default 1 .. 2000) of random play through baize-table,\n"
      "headless, about --requests spins or rolls each (default 10), --jobs at a time (default\n"
      "4), and checks each. A failing run's directory (script, events, player's file) is kept\n"
      "under --work (default /tmp/baize-soak-PID) with the command that plays it again.");
}

}  // namespace

// Options are read first, then the program and the data set are checked, and only after that do
// threads start, so a bad command line or setup ends with status 2 before any run is played.
int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using baize::soak::Setup;
  uint64_t first = 1;
  int runs = 2000, requests = 10, jobs = 4;
  Setup setup;
  setup.program = fs::path(BAIZE_BINARY_DIR) / "bin" / "baize-table";
  setup.dataset = fs::path(BAIZE_BINARY_DIR) / "dataset";
  // The process id keeps the default directories of two soaks running at once apart.
  setup.work = fs::temp_directory_path() / ("baize-soak-" + std::to_string(getpid()));
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the word after the option and moves i past it, so the loop does not read it as an
    // option itself.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "baize-soak: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    auto number = [&]() -> long {
      const std::string v = value();
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      // An empty word also leaves end at the terminator, so it is tested separately; "12x" stops
      // at the x and is refused.
      if (v.empty() || *end != '\0' || n < 0) {
        std::fprintf(stderr, "baize-soak: %s wants a number, not '%s'\n", a.c_str(), v.c_str());
        std::exit(2);
      }
      return n;
    };
    if (a == "--runs") {
      runs = static_cast<int>(number());
    } else if (a == "--first") {
      first = static_cast<uint64_t>(number());
    } else if (a == "--requests") {
      requests = static_cast<int>(number());
    } else if (a == "--jobs") {
      // With no worker the summary would report every run and no failure though none was played,
      // so 0 becomes 1.
      jobs = std::max(1, static_cast<int>(number()));
    } else if (a == "--timeout") {
      setup.timeout_s = static_cast<double>(std::max(1L, number()));
    } else if (a == "--work") {
      setup.work = value();
    } else if (a == "--keep") {
      setup.keep_all = true;
    } else if (a == "--program") {
      setup.program = value();
    } else if (a == "--dataset") {
      setup.dataset = value();
    } else if (a == "--help" || a == "-h") {
      usage();
      return 0;
    } else {
      std::fprintf(stderr, "baize-soak: unknown option '%s' (see --help)\n", a.c_str());
      return 2;
    }
  }
  if (access(setup.program.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "baize-soak: no program %s (build it, or give --program)\n",
                 setup.program.c_str());
    return 2;
  }
  // TEXTPART stands for the whole data set here; the other data files are not looked for.
  if (!fs::exists(setup.dataset / "TEXTPART")) {
    std::fprintf(stderr, "baize-soak: no data set in %s (build it, or give --dataset)\n",
                 setup.dataset.c_str());
    return 2;
  }
  fs::create_directories(setup.work);

  const auto began = std::chrono::steady_clock::now();
  // The workers share these counters by reference. Each index is handed out once, and the seed is
  // first plus the index: --first 100 --runs 3 plays 100, 101 and 102, each in its own run-SEED
  // directory.
  std::atomic<int> next{0};
  std::atomic<long> turns{0};
  std::atomic<int> failed{0};
  std::mutex print;
  auto worker = [&] {
    // Each worker takes one index too many before it stops, so 2000 runs with 4 jobs leave next at
    // 2004; the summary therefore prints runs, not next.
    for (int i = next++; i < runs; i = next++) {
      const auto plan = baize::soak::make_plan(first + static_cast<uint64_t>(i), requests);
      const auto o = baize::soak::run_plan(plan, setup);
      // Turns of failing runs count too, so this comes before the verdict is looked at.
      turns += o.verdict.turns;
      if (o.verdict.failures.empty()) continue;
      ++failed;
      // Held until the flush, so the lines of one failure stay together when several workers fail
      // at once.
      std::lock_guard<std::mutex> lock(print);
      std::printf("FAIL run %llu: %s\n", static_cast<unsigned long long>(plan.seed),
                  plan.describe().c_str());
      for (const std::string& f : o.verdict.failures) std::printf("  %s\n", f.c_str());
      std::printf("  kept in %s\n  replay: %s\n", o.dir.c_str(), o.replay.c_str());
      std::fflush(stdout);
    }
  };
  std::vector<std::thread> pool;
  for (int j = 0; j < jobs; ++j) pool.emplace_back(worker);
  // The workers use locals of main, and the totals are final only once all of them have ended.
  for (auto& t : pool) t.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::printf("runs %d, turns %ld, failures %d (%.1f s)\n", runs, turns.load(), failed.load(),
              seconds);
  return failed == 0 ? 0 : 1;
}
