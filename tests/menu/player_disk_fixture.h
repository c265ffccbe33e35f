// SPDX-License-Identifier: MIT
// A menu test on a disk of its own holding a new player's file (Ada's) and the menu's program,
// with the disk's files read back whole.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "startup/scores.h"
#include "support/disk_test.h"

namespace baize::test {

class PlayerDiskTest : public DiskTest {
 protected:
  using DiskTest::DiskTest;

  void SetUp() override {
    DiskTest::SetUp();
    const auto b = baize::new_player_scores("Ada");
    std::ofstream(dir_ / "SCORES", std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    std::ofstream(dir_ / "TITLE.EXE") << "#!/bin/sh\n# baize-launcher\n";
  }
  // The disk's file `name` ("" when there is none).
  std::string disk_file(const char* name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

}  // namespace baize::test
