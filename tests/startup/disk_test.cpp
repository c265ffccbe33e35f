// SPDX-License-Identifier: MIT
// The player's disk as the table meets it: one table per disk (the lock beside SCORES), SCORES
// as a link or with its own mode, a SCORES far longer than its format, SCORES that cannot be
// read (and why), SCORES changed under the table, a bankroll beyond what the table shows, and a
// current directory whose path is longer than the system's limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "hosts/host_options.h"
#include "startup/disk_lock.h"
#include "startup/startup_fixture.h"

namespace baize::test {
namespace {

constexpr uint16_t kAnyKey = 0x1E61;

// Another program's hold on a lock file: a descriptor of its own with an flock on it.
class ForeignLock {
 public:
  explicit ForeignLock(const fs::path& file) {
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
  }
  ~ForeignLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

// True when some open file holds the lock file's flock.
bool lock_is_taken(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return taken;
}

struct ProgramRun {
  int status = -1;
  std::string errors;
};

ProgramRun run_table_program(std::vector<std::string> args) {
  args.insert(args.begin(), "baize-table");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  ::testing::internal::CaptureStderr();
  ProgramRun r;
  r.status = run_program(static_cast<int>(argv.size()), argv.data(), table_main, "test");
  r.errors = ::testing::internal::GetCapturedStderr();
  return r;
}

// --- One table per disk ------------------------------------------------------------------------

TEST(OneTablePerDisk, ASecondTableSaysSoAndLeavesBeforeDrawingWritingNothing) {
  TempDir dir;
  write_player_disk(dir.path(), 2, 4000);
  ForeignLock first_table(dir / "SCORES.LCK");
  ASSERT_TRUE(first_table.held());
  const std::string events = (dir / "events.jsonl").string();
  const ProgramRun r = run_table_program(
      {"r", "x", "e", "--headless", "--events", events, "--drive", "C=" + dir.path().string()});
  EXPECT_EQ(r.status, kExitDiskInUse);
  const std::string says = "Another table is already open on this disk (drive C:)";
  EXPECT_NE(r.errors.find(says), std::string::npos) << r.errors;
  EXPECT_EQ(read_bytes(dir / "SCORES"), scores_bytes(2, 4000));
  const auto lines = read_lines(events);
  ASSERT_EQ(lines.size(), 1u);  // no start: the table was never drawn
  EXPECT_EQ(
      lines[0].rfind("{\"event\":\"exit\",\"bankroll\":0,\"status\":5,\"error\":\"" + says, 0), 0u)
      << lines[0];
}

TEST(OneTablePerDisk, TheTableHoldsTheLockWhileItPlaysAndLetsGoWhenItEnds) {
  TempDir dir;
  write_player_disk(dir.path(), 1, 1000);
  TableRun r;
  r.machine.dos.map_drive(3, dir.path());
  bool taken_at_table = false;
  run_and_quit_at_table(r, {"q", "x", "e"},
                        [&](Machine&) { taken_at_table = lock_is_taken(dir / "SCORES.LCK"); });
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_TRUE(taken_at_table);
  EXPECT_FALSE(lock_is_taken(dir / "SCORES.LCK"));
}

TEST(OneTablePerDisk, AMenuAndATableInOneProcessShareTheLock) {
  TempDir dir;
  write_player_disk(dir.path(), 1, 1000);
  DiskLock menu;
  ASSERT_EQ(menu.acquire(dir / "SCORES"), DiskLockResult::kHeld);
  TableRun r;
  r.machine.dos.map_drive(3, dir.path());
  run_and_quit_at_table(r, {"q", "x", "e"}, [](Machine&) { table.bankroll = 1200; });
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_EQ(read_bytes(dir / "SCORES"), scores_bytes(1, 1200));
  // The menu's hold outlives the table's.
  EXPECT_TRUE(lock_is_taken(dir / "SCORES.LCK"));
  menu.release();
  EXPECT_FALSE(lock_is_taken(dir / "SCORES.LCK"));
}

TEST(OneTablePerDiskDeathTest, ALockHeldAtAnAbruptExitIsLetGoCleanly) {
  // The table's lock is a static object, made before the first lock is taken; an exit that
  // skips the program's own ending (a display server that went away makes the window library
  // call exit) destroys it last. Letting it go then must still be sound.
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: no lock taken before
  TempDir dir;
  write_player_disk(dir.path(), 1, 1000);
  EXPECT_EXIT(
      {
        static DiskLock held;
        if (held.acquire(dir / "SCORES") != DiskLockResult::kHeld) std::_Exit(3);
        std::exit(7);
      },
      ::testing::ExitedWithCode(7), "");
}

TEST(OneTablePerDisk, TheMenuWritesScoresOnlyWhileItHoldsTheLock) {
  TempDir dir;
  write_player_disk(dir.path(), 1, 1000);
  Machine m;
  install_machine(&m);
  m.dos.map_drive(3, dir.path());
  const auto new_bytes = scores_bytes(3, 50);
  {
    ForeignLock table_elsewhere(dir / "SCORES.LCK");
    ASSERT_TRUE(table_elsewhere.held());
    EXPECT_FALSE(write_scores_file(new_bytes));
    EXPECT_EQ(read_bytes(dir / "SCORES"), scores_bytes(1, 1000));
  }
  EXPECT_TRUE(write_scores_file(new_bytes));
  EXPECT_EQ(read_bytes(dir / "SCORES"), new_bytes);
  EXPECT_FALSE(lock_is_taken(dir / "SCORES.LCK"));
  install_machine(nullptr);
}

// --- How SCORES is written ---------------------------------------------------------------------

TEST(ScoresFile, ALinkIsWrittenThroughToItsFileWhichKeepsItsMode) {
  TempDir dir;
  write_data_set(dir.path());
  write_bytes(dir / "TITLE.EXE", {1});
  fs::create_directory(dir / "players");
  write_bytes(dir / "players" / "ada.dat", scores_bytes(1, 1000));
  fs::permissions(dir / "players" / "ada.dat", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("players/ada.dat", dir / "SCORES");
  TableRun r;
  r.machine.dos.map_drive(3, dir.path());
  run_and_quit_at_table(r, {"r", "x", "e"}, [](Machine&) { table.bankroll = 1450; });
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_TRUE(fs::is_symlink(dir / "SCORES"));
  EXPECT_EQ(fs::read_symlink(dir / "SCORES"), "players/ada.dat");
  EXPECT_EQ(read_bytes(dir / "players" / "ada.dat"), scores_bytes(1, 1450));
  EXPECT_EQ(fs::status(dir / "players" / "ada.dat").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  // The lock and nothing else beside the file; nothing left beside the link.
  std::vector<std::string> beside;
  for (const auto& e : fs::directory_iterator(dir / "players")) {
    beside.push_back(e.path().filename());
  }
  std::sort(beside.begin(), beside.end());
  EXPECT_EQ(beside, (std::vector<std::string>{"ada.dat", "ada.dat.LCK"}));
  EXPECT_FALSE(fs::exists(dir / "SCORES.tmp"));
}

TEST(ScoresFile, APlainFileKeepsItsMode) {
  TempDir dir;
  write_player_disk(dir.path(), 1, 1000);
  const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(dir / "SCORES", mode);
  TableRun r;
  r.machine.dos.map_drive(3, dir.path());
  run_and_quit_at_table(r, {"q", "x", "c"}, [](Machine&) { table.bankroll = 900; });
  EXPECT_EQ(read_bytes(dir / "SCORES"), scores_bytes(1, 900));
  EXPECT_EQ(fs::status(dir / "SCORES").permissions(), mode);
}

TEST(ScoresFile, WhatTheFileCannotGiveAtExitComesFromTheCopyReadAtStart) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> change;
    size_t now;  // bytes the file holds when the player leaves
  };
  const Case cases[] = {
      {"cut to 100 bytes",
       [](const fs::path& f) { write_bytes(f, std::vector<uint8_t>(100, 0xA5)); }, 100},
      {"removed", [](const fs::path& f) { fs::remove(f); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_player_disk(dir.path(), 2, 3000, 240);
    TableRun r;
    r.machine.dos.map_drive(3, dir.path());
    run_and_quit_at_table(r, {"q", "x", "e"}, [&](Machine&) {
      c.change(dir / "SCORES");
      table.bankroll = 3100;
    });
    EXPECT_EQ(r.status, kExitOk);
    auto want = scores_bytes(2, 3100, 198);
    std::fill(want.begin(), want.begin() + static_cast<long>(c.now), 0xA5);
    EXPECT_EQ(read_bytes(dir / "SCORES"), want);
  }
}

// --- How SCORES is read ------------------------------------------------------------------------

#if defined(__SANITIZE_ADDRESS__)
#define BAIZE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BAIZE_ADDRESS_SANITIZER 1
#endif
#endif

#if !defined(BAIZE_ADDRESS_SANITIZER)
// Plays a table on `dir` with room in memory for the table but not for a whole 100 MB file;
// 0 when it started with level 1 and 2,500 and left in order.
int play_with_little_memory(const fs::path& dir) {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  statm >> pages;
  const rlim_t limit = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (48u << 20);
  const rlimit r{limit, limit};
  ::setrlimit(RLIMIT_AS, &r);
  TableRun run;
  run.machine.dos.map_drive(3, dir);
  int16_t level = 0;
  int32_t bankroll = 0;
  run_and_quit_at_table(run, {"q", "x", "e"}, [&](Machine&) {
    level = table.table_level;
    bankroll = table.bankroll;
  });
  return run.status == 0 && level == 1 && bankroll == 2500 ? 0 : 1;
}

#endif

TEST(ScoresFileDeathTest, OnlyTheBytesOfTheFormatAreRead) {
#if defined(BAIZE_ADDRESS_SANITIZER)
  GTEST_SKIP() << "an address-space limit and the address sanitizer's shadow do not mix";
#else
  TempDir dir;
  write_player_disk(dir.path(), 1, 2500);
  // 100 MB: the 198 bytes, then nothing but zeros (a sparse file, cheap to make).
  ASSERT_EQ(::truncate((dir / "SCORES").c_str(), 100 << 20), 0);
  EXPECT_EXIT(std::_Exit(play_with_little_memory(dir.path())), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(read_bytes(dir / "SCORES"), scores_bytes(1, 2500));
#endif
}

struct Unreadable {
  const char* what;
  std::function<void(const fs::path&)> make;
  const char* says;
};

TEST(ScoresFile, ScoresThatCannotBeReadIsNamedForWhatItIs) {
  const Unreadable cases[] = {
      {"a directory", [](const fs::path& p) { fs::create_directory(p); },
       "SCORES on drive C: is a directory, not a file"},
      {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       "SCORES on drive C: is not a plain file (it is a pipe, a device or a socket)"},
  };
  for (const Unreadable& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_data_set(dir.path());
    write_bytes(dir / "TITLE.EXE", {1});
    c.make(dir / "SCORES");
    TableRun r;
    r.machine.dos.map_drive(3, dir.path());
    std::string screen;
    r.host.when(waiting_for_key, [&](Machine& m) {
      screen = text_screen_flat(m);
      m.keyboard.push(kAnyKey);
    });
    r.run({"q", "x", "e"});
    EXPECT_EQ(r.status, kExitScoresUnusable);
    EXPECT_NE(screen.find(c.says), std::string::npos) << screen;
    EXPECT_EQ(screen.find("not on drive"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("new player from the menu first"), std::string::npos) << screen;
    EXPECT_FALSE(g_at_table);
  }
}

// Runs the table headless on `dir` as a user whom permission bits concern (root reads
// everything); its status.
int play_as_another_user(const fs::path& dir) {
  if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 99;
  const std::string drive = "C=" + dir.string();
  const char* argv[] = {"baize-table", "q", "x", "e", "--headless", "--drive", drive.c_str()};
  return run_program(7, const_cast<char**>(argv), table_main, "test");
}

TEST(ScoresFileDeathTest, ScoresThePlayerMayNotReadIsNamedSo) {
  TempDir dir;
  write_player_disk(dir.path(), 1, 1000);
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(dir / "SCORES", fs::perms::none);
  EXPECT_EXIT(std::_Exit(play_as_another_user(dir.path())),
              ::testing::ExitedWithCode(kExitScoresUnusable),
              "SCORES on drive C: cannot be read: permission denied");
}

// --- The bankroll ceiling ----------------------------------------------------------------------

TEST(ScoresFile, ABankrollAboveNineDigitsPlaysAsTheLargestNineDigitOne) {
  struct Case {
    int32_t in_file, plays_as;
  };
  const Case cases[] = {{999'999'999, 999'999'999},
                        {1'000'000'000, 999'999'999},
                        {1'234'567'890, 999'999'999},
                        {2'147'483'647, 999'999'999},
                        {-5, -5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in_file);
    TempDir dir;
    write_player_disk(dir.path(), 1, c.in_file);
    TableRun r;
    r.machine.dos.map_drive(3, dir.path());
    ASSERT_TRUE(r.machine.events.open((dir / "events.jsonl").string()));
    int32_t at_table = 0;
    run_and_quit_at_table(r, {"r", "x", "e"}, [&](Machine&) { at_table = table.bankroll; });
    r.machine.events.close();
    EXPECT_EQ(at_table, c.plays_as);
    EXPECT_EQ(read_bytes(dir / "SCORES"), scores_bytes(1, c.plays_as));
    const auto lines = read_lines(dir / "events.jsonl");
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("\"bankroll\":" + std::to_string(c.plays_as) + ","), std::string::npos)
        << lines[0];
  }
}

// --- A current directory deeper than the system's path limit ------------------------------------

TEST(PlayerDisk, ACurrentDirectoryLongerThanThePathLimitStillPlays) {
  TempDir top;
  const int home = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(home, 0);
  ASSERT_EQ(::chdir(top.path().c_str()), 0);
  const std::string step(200, 'd');
  size_t depth = top.path().string().size();
  while (depth <= PATH_MAX) {
    ASSERT_EQ(::mkdir(step.c_str(), 0755), 0);
    ASSERT_EQ(::chdir(step.c_str()), 0);
    depth += step.size() + 1;
  }
  write_player_disk(".", 1, 1000);
  int status = -1;
  {
    TableRun r;  // drive C: is the current directory
    run_and_quit_at_table(r, {"r", "x", "e"}, [](Machine&) { table.bankroll = 1300; });
    status = r.status;
  }
  const auto scores = read_bytes("SCORES");
  EXPECT_EQ(::fchdir(home), 0);
  ::close(home);
  EXPECT_EQ(status, kExitOk);
  EXPECT_EQ(scores, scores_bytes(1, 1300));
  // Given as a drive, the same directory is a path longer than the system allows, and the
  // message says so (not that it is no directory).
  std::string deep = top.path().string();
  for (size_t d = top.path().string().size(); d <= PATH_MAX; d += step.size() + 1) {
    deep += "/" + step;
  }
  std::string error;
  std::string drive = "C=" + deep;
  char* argv[] = {const_cast<char*>("baize-table"), const_cast<char*>("--drive"), drive.data()};
  EXPECT_FALSE(parse_host_options(3, argv, error));
  EXPECT_EQ(error, "--drive C=DIR: the path of DIR is " + std::to_string(deep.size()) +
                       " characters, longer than the system allows");
  // The tree is deeper than a path may be: remove it from the top, a level at a time.
  EXPECT_EQ(std::system(("rm -rf '" + (top / step).string() + "'").c_str()), 0);
}

}  // namespace
}  // namespace baize::test
