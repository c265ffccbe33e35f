// SPDX-License-Identifier: MIT
// The player's file: the two fields the table owns, every other byte carried as it is on disk
// when the player leaves, exactly 198 bytes afterwards, and a replacement that a crash cannot
// turn into a lost or half-written file.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "startup/startup_fixture.h"

// A crash between writing the new file and renaming it over the old one: when armed, the
// process ends at the rename, as if the power went off there.
// A rename that fails when armed (as on a disk that went away), and the temporaries renamed.
namespace {
bool g_crash_at_rename = false;
bool g_rename_fails = false;
std::vector<std::string> g_renamed_from;
}  // namespace

extern "C" int rename(const char* from, const char* to) {
  if (g_crash_at_rename) _exit(42);
  if (g_rename_fails) {
    errno = EIO;
    return -1;
  }
  g_renamed_from.push_back(std::filesystem::path(from).filename().string());
  using Rename = int (*)(const char*, const char*);
  static Rename real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
  return real(from, to);
}

namespace baize::test {
namespace {

TEST(Scores, TheFieldsAreLittleEndianAtOffsets180And182) {
  std::vector<uint8_t> b(198, 0xEE);
  const uint8_t fields[] = {0x02, 0x00, 0x10, 0x27, 0x00, 0x00};
  std::copy(std::begin(fields), std::end(fields), b.begin() + 180);
  auto f = parse_scores(b);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->table_level, 2);
  EXPECT_EQ(f->bankroll, 10000);

  const uint8_t negative[] = {0xFF, 0xFF, 0x38, 0xFF, 0xFF, 0xFF};
  std::copy(std::begin(negative), std::end(negative), b.begin() + 180);
  f = parse_scores(b);
  EXPECT_EQ(f->table_level, -1);
  EXPECT_EQ(f->bankroll, -200);
}

TEST(Scores, AFileShorterThan186BytesHasNoFields) {
  EXPECT_FALSE(parse_scores(std::vector<uint8_t>(185, 0)));
  EXPECT_TRUE(parse_scores(std::vector<uint8_t>(186, 0)));
  EXPECT_FALSE(parse_scores({}));
}

TEST(Scores, ComposeCarriesTheMenusBytesAndCutsTheFileTo198) {
  for (size_t length :
       {size_t{0}, size_t{100}, size_t{185}, size_t{190}, size_t{198}, size_t{400}}) {
    SCOPED_TRACE(length);
    const auto disk = scores_bytes(3, 55, length);
    const auto out = compose_scores(disk, {2, -77});
    for (size_t i = 0; i < 198; ++i) {
      if (i >= 180 && i < 186) continue;
      // Bytes the file holds are carried; bytes it does not hold are 0.
      EXPECT_EQ(out[i], i < length ? disk[i] : 0) << i;
    }
    auto f = parse_scores(out);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->table_level, 2);
    EXPECT_EQ(f->bankroll, -77);
  }
}

class ScoresOnDisk : public ::testing::Test {
 protected:
  ScoresOnDisk() {
    install_machine(&machine_);
    machine_.dos.map_drive(3, dir_.path());
  }
  ~ScoresOnDisk() override { install_machine(nullptr); }
  // The names in the drive's directory, sorted.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  TempDir dir_;
  Machine machine_;
};

TEST_F(ScoresOnDisk, ReadReportsMissingShortAndGood) {
  EXPECT_EQ(read_scores().status, ScoresStatus::kMissing);
  write_bytes(dir_ / "scores", scores_bytes(1, 1000, 120));  // names are matched in any case
  auto r = read_scores();
  EXPECT_EQ(r.status, ScoresStatus::kShort);
  EXPECT_EQ(r.length, 120u);
  write_bytes(dir_ / "scores", scores_bytes(2, 10000));
  r = read_scores();
  ASSERT_EQ(r.status, ScoresStatus::kOk);
  EXPECT_EQ(r.fields.table_level, 2);
  EXPECT_EQ(r.fields.bankroll, 10000);
}

TEST_F(ScoresOnDisk, RewriteTakesTheBytesOnDiskNow) {
  write_bytes(dir_ / "SCORES", scores_bytes(1, 1000, 300));
  ASSERT_TRUE(rewrite_scores({1, 1500}));
  EXPECT_EQ(read_bytes(dir_ / "SCORES"), scores_bytes(1, 1500, 198));
  // No temporary file is left behind (the disk's lock file stays beside SCORES).
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(dir_.path())) files.push_back(e.path().filename());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"SCORES", "SCORES.LCK"}));
}

TEST_F(ScoresOnDisk, ACrashBetweenWriteAndRenameLeavesTheOldFile) {
  const auto old_bytes = scores_bytes(2, 5000);
  write_bytes(dir_ / "SCORES", old_bytes);
  std::fflush(nullptr);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    g_crash_at_rename = true;
    rewrite_scores({2, 9999});
    _exit(0);  // not reached when the replacement renames
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 42) << "the replacement did not rename";
  EXPECT_EQ(read_bytes(dir_ / "SCORES"), old_bytes);
  // The next rewrite still works, over whatever the crash left, and clears the temporary the
  // crashed writer left behind.
  ASSERT_TRUE(rewrite_scores({2, 9999}));
  EXPECT_EQ(read_bytes(dir_ / "SCORES"), scores_bytes(2, 9999));
  EXPECT_EQ(files(), (std::vector<std::string>{"SCORES", "SCORES.LCK"}));
}

TEST_F(ScoresOnDisk, AFailedReplacementLeavesTheOldFileAndSaysSo) {
  const auto old_bytes = scores_bytes(2, 5000);
  write_bytes(dir_ / "SCORES", old_bytes);
  g_rename_fails = true;
  const bool written = rewrite_scores({2, 1});
  g_rename_fails = false;
  EXPECT_FALSE(written);
  EXPECT_EQ(read_bytes(dir_ / "SCORES"), old_bytes);
  EXPECT_EQ(files(), (std::vector<std::string>{"SCORES", "SCORES.LCK"}));  // its temporary gone
}

TEST_F(ScoresOnDisk, EachWriteHasATemporaryOfItsOwn) {
  // A file in the way under the one name every writer shared before does not stop a write.
  write_bytes(dir_ / "SCORES", scores_bytes(1, 1000));
  fs::create_directory(dir_ / "SCORES.tmp");
  g_renamed_from.clear();
  ASSERT_TRUE(rewrite_scores({1, 1005}));
  ASSERT_TRUE(write_scores_file(scores_bytes(1, 1010)));
  EXPECT_EQ(read_bytes(dir_ / "SCORES"), scores_bytes(1, 1010));
  ASSERT_EQ(g_renamed_from.size(), 2u);
  const std::string pid = std::to_string(::getpid());
  for (const std::string& name : g_renamed_from) {
    SCOPED_TRACE(name);
    // SCORES.PID-N.tmp: this process's id, then a number of the write's own.
    ASSERT_EQ(name.rfind("SCORES." + pid + "-", 0), 0u);
    ASSERT_GE(name.size(), 7 + pid.size() + 1 + 1 + 4);
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
    const std::string n = name.substr(7 + pid.size() + 1, name.size() - 4 - (7 + pid.size() + 1));
    EXPECT_FALSE(n.empty());
    EXPECT_EQ(n.find_first_not_of("0123456789"), std::string::npos);
  }
  EXPECT_NE(g_renamed_from[0], g_renamed_from[1]);
}

TEST_F(ScoresOnDisk, TemporariesOfWritersThatAreGoneAreClearedAndALiveWritersKept) {
  write_bytes(dir_ / "SCORES", scores_bytes(1, 1000));
  // A process id that is free now: a child that has ended and been waited for.
  const pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string dead = std::to_string(gone), live = std::to_string(::getppid());
  const std::vector<std::string> stale = {"SCORES.tmp", "SCORES." + dead + "-1.tmp",
                                          "SCORES." + dead + "-27.tmp"};
  const std::vector<std::string> kept = {
      "SCORES." + live + "-1.tmp",  // a writer on this computer that still runs
      "SCORES." + dead + "-1.tmp.keep", "SCORES.tmpx", "SCORES." + dead + ".tmp",
      "OTHER." + dead + "-1.tmp",       "SCORES.LCK"};
  for (const auto& f : stale) write_bytes(dir_ / f, {1, 2, 3});
  for (const auto& f : kept) write_bytes(dir_ / f, {1, 2, 3});
  ASSERT_TRUE(rewrite_scores({1, 1005}));
  EXPECT_EQ(read_bytes(dir_ / "SCORES"), scores_bytes(1, 1005));
  std::vector<std::string> want = kept;
  want.push_back("SCORES");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(files(), want);
}

TEST(PlayerRecord, ANewPlayerHasLevelOneAndAThousand) {
  const auto bytes = new_player_scores("Ada");
  auto f = parse_scores(bytes);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->table_level, 1);
  EXPECT_EQ(f->bankroll, 1000);
  auto r = parse_player_record(bytes);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->marked);
  EXPECT_EQ(r->name, "Ada");
  EXPECT_EQ(r->starting_bankroll, 1000);
  EXPECT_EQ(r->sessions, 0);
  EXPECT_EQ(std::string(bytes.begin() + 186, bytes.end()), "BAIZE SCORES");
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "BZPL");
}

TEST(PlayerRecord, SurvivesTheTablesRewrite) {
  auto bytes = new_player_scores("A sixteen-letter");
  auto r = *parse_player_record(bytes);
  r.sessions = 7;
  r.best_bankroll = 4321;
  r.last_game = GAME_CRAPS;
  r.last_video = 0;
  store_player_record(bytes, r);
  const auto after = compose_scores(bytes, {3, -40});
  auto back = parse_player_record(after);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->marked);
  EXPECT_EQ(back->name, "A sixteen-letter");
  EXPECT_EQ(back->sessions, 7);
  EXPECT_EQ(back->best_bankroll, 4321);
  EXPECT_EQ(back->last_game, GAME_CRAPS);
  EXPECT_EQ(back->last_video, 0);
  EXPECT_EQ(back->fields.table_level, 3);
  EXPECT_EQ(back->fields.bankroll, -40);
}

TEST(PlayerRecord, AFileWithoutTheMarksGivesOnlyTheFields) {
  auto r = parse_player_record(scores_bytes(2, 300));
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->marked);
  EXPECT_EQ(r->fields.table_level, 2);
  EXPECT_EQ(r->fields.bankroll, 300);
  EXPECT_TRUE(r->name.empty());
  EXPECT_FALSE(parse_player_record(std::vector<uint8_t>(100, 0)));
}

}  // namespace
}  // namespace baize::test
