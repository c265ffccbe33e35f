// What every end-to-end test needs: where the built programs, the data set and the scripts
// are, whole-file reads and writes, and the pictures the headless runs write.
#pragma once

#include <cstdint>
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

}  // namespace baize::test
