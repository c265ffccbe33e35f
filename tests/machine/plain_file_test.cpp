// SPDX-License-Identifier: MIT
// Files read as SCORES is read: a plain file's bytes, its first or last part; anything else
// refused for what it is, a pipe without being waited on.
#include "machine/plain_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/fifo_watch.h"

namespace {

namespace fs = std::filesystem;
using baize::FileProblem;

// Reads parts of a ten-byte file through the two plain-file readers, one from the start and one
// from the end, then gives both a missing name, a directory and a pipe. Each test gets its own new
// directory, removed afterwards. The readers report a refusal as a problem value in the result,
// next to the bytes.
class PlainFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("baize_plain_file_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ / "file", std::ios::binary) << "0123456789";
  }
  void TearDown() override { fs::remove_all(dir_); }
  static std::string text(const baize::FileRead& r) { return {r.bytes.begin(), r.bytes.end()}; }
  fs::path dir_;
};

TEST_F(PlainFile, ReadsThePartAskedFor) {
  EXPECT_EQ(text(baize::read_plain_file(dir_ / "file")), "0123456789");
  EXPECT_EQ(text(baize::read_plain_file(dir_ / "file", 4)), "0123");
  // Starts at a value that no read here gives, so the check on 6 proves it was written.
  uint64_t start = 99;
  // The last 4 of 10 bytes begin at offset 6. Asking for 40 gives the whole file from offset 0.
  EXPECT_EQ(text(baize::read_plain_file_end(dir_ / "file", 4, start)), "6789");
  EXPECT_EQ(start, 6u);
  EXPECT_EQ(text(baize::read_plain_file_end(dir_ / "file", 40, start)), "0123456789");
  EXPECT_EQ(start, 0u);
}

TEST_F(PlainFile, RefusesWhatIsNoPlainFileWithoutWaiting) {
  fs::create_directories(dir_ / "folder");
  // Opening a pipe for reading normally blocks until a writer comes, and none does here, so a
  // reader that simply opened it would hang.
  ASSERT_TRUE(baize::test::make_fifo(dir_ / "pipe"));
  struct Case {
    const char* name;
    FileProblem problem;
  };
  const Case cases[] = {{"gone", FileProblem::kMissing},
                        {"folder", FileProblem::kDirectory},
                        {"pipe", FileProblem::kNotAFile}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    baize::FileRead r, end;
    uint64_t start = 0;
    // Both readers run inside the watched call and leave their results in r and end for the checks
    // that follow.
    EXPECT_FALSE(baize::test::waits_on_fifo(dir_ / "pipe", [&] {
      r = baize::read_plain_file(dir_ / c.name);
      end = baize::read_plain_file_end(dir_ / c.name, 4, start);
    }));
    EXPECT_EQ(r.problem, c.problem);
    EXPECT_EQ(end.problem, c.problem);
    EXPECT_TRUE(r.bytes.empty());
  }
}

}  // namespace
