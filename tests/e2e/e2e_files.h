// SPDX-License-Identifier: MIT
// What every end-to-end test needs: where the built programs, the data set and the scripts
// are, whole-file reads and writes, and the pictures the headless runs write.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/data_set.h"
#include "support/picture.h"

namespace baize::test {

namespace fs = std::filesystem;

inline const std::string kTableProgram = std::string(BAIZE_BINARY_DIR) + "/bin/baize-table";
inline const std::string kMenuProgram = std::string(BAIZE_BINARY_DIR) + "/bin/baize";
inline const fs::path kScripts = fs::path(BAIZE_SOURCE_DIR) / "tests" / "scripts";

inline std::vector<uint8_t> file_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void put_file(const fs::path& p, const std::vector<uint8_t>& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline std::vector<std::string> file_lines(const fs::path& p) {
  std::ifstream in(p);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// A program run in a directory of its own: its exit status and what it printed.
struct ProgramRun {
  fs::path dir;
  int status = -1;
  std::string output;
};

// Runs `program ARGS` in a fresh directory (baize_NAME_PID in the temporary directory) that
// holds the built data set, `scores` as SCORES when given, the menu's TITLE.EXE when
// `title_exe`, and `script` as script.txt when it is not empty (ARGS then names it). What the
// program prints goes to out.txt; a run that never ends is killed after 300 s and fails.
inline ProgramRun run_in_fresh_disk(const std::string& name, const std::string& program,
                                    const std::string& args, const std::vector<uint8_t>* scores,
                                    bool title_exe = true, const std::string& script = {}) {
  ProgramRun r;
  r.dir = fs::temp_directory_path() / ("baize_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(r.dir);
  fs::create_directories(r.dir);
  copy_built_data_set(r.dir);
  if (scores) put_file(r.dir / "SCORES", *scores);
  if (title_exe) put_file(r.dir / "TITLE.EXE", {'#', '!'});
  if (!script.empty()) std::ofstream(r.dir / "script.txt") << script;
  const std::string command =
      "cd '" + r.dir.string() + "' && timeout 300 '" + program + "' " + args + " > out.txt 2>&1";
  const int rc = std::system(command.c_str());
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  const auto out = file_bytes(r.dir / "out.txt");
  r.output.assign(out.begin(), out.end());
  return r;
}

}  // namespace baize::test
