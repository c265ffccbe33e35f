// SPDX-License-Identifier: MIT
// The player's disk made ready from a data set: what is copied, what is kept as the player's
// own, the manifest in sha256sum's form, the launcher, and SCORES never touched.
#include "menu/player_disk.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/fifo_watch.h"

namespace {

namespace fs = std::filesystem;
using baize::kDataFiles;

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

std::vector<std::string> lines(const fs::path& p) {
  std::ifstream in(p);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::set<std::string> names(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
  return out;
}

class PlayerDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("baize_disk_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    set_ = root_ / "set";
    disk_ = root_ / "disk";
    fs::remove_all(root_);
    fs::create_directories(set_);
    // Every data file of the set holds "abc" but WHEEL1, which holds "wheel".
    for (const char* name : kDataFiles)
      write(set_ / name, std::string(name) == "WHEEL1" ? "wheel" : "abc");
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(root_);
  }
  baize::DiskPreparation prepare(const std::string& program = "/opt/b/bin/baize") {
    return baize::prepare_player_disk(disk_, set_, program);
  }
  fs::path root_;
  fs::path set_;
  fs::path disk_;
};

constexpr const char* kAbc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

TEST(Sha256, KnownDigests) {
  EXPECT_EQ(baize::sha256_hex(""),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(baize::sha256_hex("abc"), kAbc);
  // Two blocks: the padding does not fit the first.
  EXPECT_EQ(baize::sha256_hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

TEST_F(PlayerDisk, ANewDiskGetsEveryDataFileTheManifestAndTheLauncher) {
  const auto done = prepare();
  ASSERT_TRUE(done.ok) << done.error;
  EXPECT_TRUE(done.kept.empty());
  std::set<std::string> expected(std::begin(kDataFiles), std::end(kDataFiles));
  expected.insert({".baize-dataset", "TITLE.EXE"});
  EXPECT_EQ(names(disk_), expected);
  EXPECT_EQ(read(disk_ / "WHEEL1"), "wheel");
  const auto manifest = lines(disk_ / ".baize-dataset");
  ASSERT_EQ(manifest.size(), 9u);
  EXPECT_EQ(manifest[0], std::string(kAbc) + "  ROULETTE.EGC");
  EXPECT_EQ(read(disk_ / "TITLE.EXE"),
            "#!/bin/sh\n# baize-launcher: the title menu of this player's disk.\n"
            "cd \"$(dirname \"$0\")\" && exec '/opt/b/bin/baize' \"$@\"\n");
  EXPECT_NE(fs::status(disk_ / "TITLE.EXE").permissions() & fs::perms::owner_exec, fs::perms::none);
}

TEST_F(PlayerDisk, OnlyItsOwnCopiesAreReplacedAndTheRestIsThePlayers) {
  ASSERT_TRUE(prepare().ok);
  // A newer data set; on the disk: SCORES, a player's own TEXTPART, CRAP.EGC renamed in lower
  // case by the player (the manifest names the file as it was put there, so the renamed one
  // is the player's), and a launcher of ours from another program.
  for (const char* name : kDataFiles) write(set_ / name, "new");
  write(disk_ / "SCORES", "player");
  write(disk_ / "TEXTPART", "mine");
  fs::rename(disk_ / "CRAP.EGC", disk_ / "crap.egc");
  const auto done = prepare("/usr/bin/baize");
  ASSERT_TRUE(done.ok) << done.error;
  EXPECT_EQ(std::set<std::string>(done.kept.begin(), done.kept.end()),
            (std::set<std::string>{"crap.egc", "TEXTPART"}));
  EXPECT_EQ(read(disk_ / "SCORES"), "player");
  EXPECT_EQ(read(disk_ / "TEXTPART"), "mine");
  EXPECT_EQ(read(disk_ / "crap.egc"), "abc");
  EXPECT_EQ(read(disk_ / "WHEEL1"), "new");
  EXPECT_EQ(read(disk_ / "DICEPART"), "new");
  const auto manifest = lines(disk_ / ".baize-dataset");
  EXPECT_EQ(manifest.size(), 7u);  // the player's files stay out
  for (const auto& l : manifest) EXPECT_EQ(l.find("TEXTPART"), std::string::npos) << l;
  EXPECT_NE(read(disk_ / "TITLE.EXE").find("exec '/usr/bin/baize'"), std::string::npos);

  // Kept once, kept for good: the same TEXTPART is still the player's on the next start.
  write(disk_ / "TEXTPART", "new");
  EXPECT_EQ(prepare().kept.size(), 2u);
  EXPECT_EQ(read(disk_ / "TEXTPART"), "new");
}

TEST_F(PlayerDisk, AnotherTitleExeIsThePlayersAndAMissingDataSetIsSaid) {
  fs::create_directories(disk_);
  write(disk_ / "title.exe", "MZ a real program");
  ASSERT_TRUE(prepare().ok);
  EXPECT_EQ(read(disk_ / "title.exe"), "MZ a real program");
  EXPECT_FALSE(fs::exists(disk_ / "TITLE.EXE") && fs::exists(disk_ / "title.exe") &&
               !fs::equivalent(disk_ / "TITLE.EXE", disk_ / "title.exe"));

  fs::remove(set_ / "DICEPART");
  const auto done = prepare();
  EXPECT_FALSE(done.ok);
  EXPECT_NE(done.error.find("DICEPART"), std::string::npos) << done.error;
}

}  // namespace

namespace {

// Every file the routine reads is read as SCORES is: a pipe in the place of the manifest or of
// a data file is never waited on. A manifest that cannot be read vouches for nothing, so the
// disk's data files are kept as the player's own, as with no manifest at all.
TEST_F(PlayerDisk, APipeInThePlaceOfAFileItReadsIsNotWaitedOn) {
  ASSERT_TRUE(prepare().ok);
  fs::remove(disk_ / ".baize-dataset");
  ASSERT_TRUE(baize::test::make_fifo(disk_ / ".baize-dataset"));
  baize::DiskPreparation done;
  EXPECT_FALSE(baize::test::waits_on_fifo(disk_ / ".baize-dataset", [&] { done = prepare(); }))
      << "--player-disk waited on the pipe .baize-dataset";
  ASSERT_TRUE(done.ok) << done.error;
  EXPECT_EQ(done.kept.size(), 9u);
  EXPECT_TRUE(fs::is_regular_file(disk_ / ".baize-dataset"));

  fs::remove(set_ / "WHEEL1");
  ASSERT_TRUE(baize::test::make_fifo(set_ / "WHEEL1"));
  EXPECT_FALSE(baize::test::waits_on_fifo(set_ / "WHEEL1", [&] { done = prepare(); }))
      << "--player-disk waited on the data set's pipe WHEEL1";
  EXPECT_FALSE(done.ok);
  EXPECT_NE(done.error.find("WHEEL1 is not a plain file"), std::string::npos) << done.error;
}

}  // namespace

namespace {

TEST_F(PlayerDisk, TheChipMarksFileGoesAlongWhenTheDataSetHoldsIt) {
  write(set_ / "CHIPMARK", "marks");
  const auto done = prepare();
  ASSERT_TRUE(done.ok) << done.error;
  EXPECT_EQ(read(disk_ / "CHIPMARK"), "marks");
  const auto manifest = lines(disk_ / ".baize-dataset");
  ASSERT_EQ(manifest.size(), 10u);
  EXPECT_EQ(manifest.back(), baize::sha256_hex("marks") + "  CHIPMARK");
}

// Where the menu finds the data set from its own directory: an install laid out as a game
// (PREFIX/games, PREFIX/share/games/baize) or a built tree (bin/ beside dataset/); the old
// PREFIX/share/baize beside PREFIX/bin is no install of Baize's.
TEST_F(PlayerDisk, DataSetFoundFromTheProgramsDirectory) {
  struct Case {
    const char* programs;
    const char* data;  // where ROULETTE.EGC is put, relative to the root
    bool found;
  };
  const Case cases[] = {{"games", "share/games/baize", true},
                        {"bin", "dataset", true},
                        {"games", "dataset", true},
                        {"bin", "share/baize", false},
                        {"games", "share/baize", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.programs) + " and " + c.data);
    const fs::path tree = root_ / "tree";
    fs::remove_all(tree);
    fs::create_directories(tree / c.programs);
    fs::create_directories(tree / c.data);
    write(tree / c.data / "ROULETTE.EGC", "abc");
    const auto found = baize::data_set_for(tree / c.programs);
    if (c.found) {
      ASSERT_TRUE(found.has_value());
      EXPECT_EQ(fs::canonical(*found), fs::canonical(tree / c.data));
    } else {
      EXPECT_FALSE(found.has_value()) << found->string();
    }
  }
  // A data set without the first data file is none.
  const fs::path tree = root_ / "tree";
  fs::remove_all(tree);
  fs::create_directories(tree / "games");
  fs::create_directories(tree / "share/games/baize");
  write(tree / "share/games/baize/WHEEL1", "wheel");
  EXPECT_FALSE(baize::data_set_for(tree / "games").has_value());
}

}  // namespace
