// SPDX-License-Identifier: MIT
// baize-dataset OUTDIR: draws every picture of the data set with the graphics layer on the
// emulated screen, captures it, and writes the nine data files and the review sheets; then the
// desktop icon at its usual sizes (OUTDIR/icons).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dataset/builder.h"
#include "dataset/icon.h"
#include "machine/machine.h"

int main(int argc, char** argv) {
  constexpr const char* kUsage = "usage: baize-dataset OUTDIR\n";
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // An option is never taken for the folder to write into (a data set in "./--help").
  if (argc != 2 || argv[1][0] == '-') {
    if (argc == 2) std::fprintf(stderr, "baize-dataset: unknown option %s\n", argv[1]);
    std::fputs(kUsage, stderr);
    return 2;
  }
  baize::Machine machine;
  baize::SteppingHost host;
  machine.attach_host(&host);
  baize::install_machine(&machine);
  const std::filesystem::path out = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(out / "review", ec);
  if (ec) {
    std::fprintf(stderr, "baize-dataset: cannot create %s: %s\n", out.string().c_str(),
                 ec.message().c_str());
    return 1;
  }
  std::string error;
  if (!baize::art::build_data_set(out, error) || !baize::art::write_icons(out, error)) {
    std::fprintf(stderr, "baize-dataset: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
