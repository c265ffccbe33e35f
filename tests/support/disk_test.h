// SPDX-License-Identifier: MIT
// A test on a disk of its own: a fresh folder, named after the test, as drive C: of a machine
// installed for the test and driven by a scripted host. The folder is removed after a test that
// passed and kept for a look after one that failed.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "machine/machine.h"
#include "support/scripted_host.h"

namespace baize::test {

class DiskTest : public ::testing::Test {
 protected:
  // `prefix` names the test program's folders; `step_delay` is the scripted host's.
  explicit DiskTest(std::string prefix, int step_delay = 8)
      : prefix_(std::move(prefix)), host_{m_, step_delay} {}

  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           (prefix_ + "_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    install_machine(&m_);
    m_.attach_host(&host_);
    m_.dos.map_drive(3, dir_);
  }
  void TearDown() override {
    m_.attach_host(nullptr);
    install_machine(nullptr);
    if (!HasFailure()) std::filesystem::remove_all(dir_);
  }

  std::string prefix_;
  std::filesystem::path dir_;
  Machine m_;
  ScriptedHost host_;
};

}  // namespace baize::test
