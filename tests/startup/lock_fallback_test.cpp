// SPDX-License-Identifier: MIT
// The disk's lock where flock cannot be had: a file system that refuses it (ENOLCK, as on NFS
// without a lock manager) and a SCORES.LCK that cannot be opened are locked by the holder file
// SCORES.HOLD instead; a holder that is gone is taken over, a running one shuts others out; a
// disk on which no lock and no SCORES can be made is said before the table is drawn.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "hosts/host_options.h"
#include "startup/disk_lock.h"
#include "startup/startup_fixture.h"

// A file system that refuses flock when armed: every flock of this program fails with ENOLCK.
namespace {
bool g_flock_refused = false;
}

extern "C" int flock(int fd, int operation) {
  if (g_flock_refused) {
    errno = ENOLCK;
    return -1;
  }
  using Flock = int (*)(int, int);
  static Flock real = reinterpret_cast<Flock>(dlsym(RTLD_NEXT, "flock"));
  return real(fd, operation);
}

namespace baize::test {
namespace {

constexpr uint16_t kAnyKey = 0x1E61;

// Arms the refusal for the life of the object.
struct FlockRefused {
  FlockRefused() { g_flock_refused = true; }
  ~FlockRefused() { g_flock_refused = false; }
};

std::string file_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string this_host() {
  char name[256] = {};
  ::gethostname(name, sizeof name - 1);
  return name;
}

std::string this_boot() {
  std::ifstream in("/proc/sys/kernel/random/boot_id");
  std::string id;
  std::getline(in, id);
  return id;
}

// Field 22 of /proc/PID/stat: the process's start time.
std::string start_of(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string f;
  for (int k = 3; k <= 22; ++k) fields >> f;
  return f;
}

// A process id that is free now: a child that has ended and been waited for.
pid_t free_pid() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

// Another program on the disk: a child process that takes the lock of `scores` and holds it
// until the object goes. `taken` is what its acquire came to.
class OtherProgram {
 public:
  explicit OtherProgram(const fs::path& scores) {
    int up[2], down[2];
    if (::pipe(up) != 0 || ::pipe(down) != 0) return;
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      ::close(up[0]);
      ::close(down[1]);
      DiskLock lock;
      const char result = static_cast<char>(lock.acquire(scores));
      (void)!::write(up[1], &result, 1);
      char c;
      (void)!::read(down[0], &c, 1);
      lock.release();
      _exit(0);
    }
    ::close(up[1]);
    ::close(down[0]);
    char result = -1;
    if (::read(up[0], &result, 1) == 1) taken_ = static_cast<DiskLockResult>(result);
    ::close(up[0]);
    release_ = down[1];
  }
  ~OtherProgram() {
    if (release_ >= 0) ::close(release_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  std::optional<DiskLockResult> taken() const { return taken_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  std::optional<DiskLockResult> taken_;
};

TEST(HolderLock, WhereFlockIsRefusedTheHolderFileLocksTheDisk) {
  TempDir dir;
  write_bytes(dir / "SCORES", scores_bytes(1, 1000));
  FlockRefused refused;
  {
    DiskLock menu;
    ASSERT_EQ(menu.acquire(dir / "SCORES"), DiskLockResult::kHeld);
    // It names this process, this computer and this boot.
    EXPECT_EQ(file_text(dir / "SCORES.HOLD"),
              "pid=" + std::to_string(::getpid()) + " start=" + start_of(::getpid()) +
                  " host=" + this_host() + " boot=" + this_boot() + "\n");
    // Shared within this process; shutting out another.
    DiskLock table;
    EXPECT_EQ(table.acquire(dir / "SCORES"), DiskLockResult::kHeld);
    table.release();
    EXPECT_TRUE(fs::exists(dir / "SCORES.HOLD"));
    EXPECT_EQ(OtherProgram(dir / "SCORES").taken(), DiskLockResult::kInUse);
  }
  EXPECT_FALSE(fs::exists(dir / "SCORES.HOLD"));  // let go with the last holder
  EXPECT_EQ(OtherProgram(dir / "SCORES").taken(), DiskLockResult::kHeld);
  EXPECT_FALSE(fs::exists(dir / "SCORES.HOLD"));
}

TEST(HolderLock, AHolderThatIsGoneIsTakenOverAndARunningOneIsNot) {
  const std::string host = this_host(), boot = this_boot();
  const std::string parent = std::to_string(::getppid());
  const std::string gone = std::to_string(free_pid());
  struct Case {
    const char* what;
    std::string holder;
    int age_seconds;
    DiskLockResult result;
  };
  const Case cases[] = {
      {"a running program",
       "pid=" + parent + " start=" + start_of(::getppid()) + " host=" + host + " boot=" + boot +
           "\n",
       0, DiskLockResult::kInUse},
      {"a program that has ended", "pid=" + gone + " start=5 host=" + host + " boot=" + boot + "\n",
       0, DiskLockResult::kHeld},
      {"an id given to a newer program since",
       "pid=" + parent + " start=1 host=" + host + " boot=" + boot + "\n", 0,
       DiskLockResult::kHeld},
      {"a holder from before the computer was restarted",
       "pid=" + parent + " start=" + start_of(::getppid()) + " host=" + host +
           " boot=00000000-0000-0000-0000-000000000000\n",
       0, DiskLockResult::kHeld},
      {"a program on another computer",
       "pid=" + gone + " start=5 host=" + host + "-elsewhere boot=" + boot + "\n", 0,
       DiskLockResult::kInUse},
      {"a holder file being written now", "", 0, DiskLockResult::kInUse},
      {"a holder file half written long ago", "pid=12", 60, DiskLockResult::kHeld},
  };
  FlockRefused refused;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_bytes(dir / "SCORES", scores_bytes(1, 1000));
    std::ofstream(dir / "SCORES.HOLD", std::ios::binary) << c.holder;
    if (c.age_seconds) {
      const time_t then = std::time(nullptr) - c.age_seconds;
      const utimbuf times{then, then};
      ASSERT_EQ(::utime((dir / "SCORES.HOLD").c_str(), &times), 0);
    }
    DiskLock lock;
    EXPECT_EQ(lock.acquire(dir / "SCORES"), c.result);
    if (c.result == DiskLockResult::kInUse) {
      EXPECT_EQ(file_text(dir / "SCORES.HOLD"), c.holder);  // left as it was
    } else {
      EXPECT_EQ(file_text(dir / "SCORES.HOLD").rfind("pid=" + std::to_string(::getpid()) + " ", 0),
                0u);
    }
    lock.release();
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    // Nothing of a taken-over holder is left beside SCORES.
    if (c.result == DiskLockResult::kHeld) {
      EXPECT_EQ(names, (std::vector<std::string>{"SCORES", "SCORES.LCK"}));
    }
  }
}

// --- The table where flock is refused ----------------------------------------------------------

TEST(OneTablePerDisk, WhereFlockIsRefusedASecondTableIsStillShutOut) {
  TempDir dir;
  write_player_disk(dir.path(), 2, 4000);
  FlockRefused refused;
  OtherProgram first_table(dir / "SCORES");
  ASSERT_EQ(first_table.taken(), DiskLockResult::kHeld);
  TableRun r;
  r.machine.dos.map_drive(3, dir.path());
  r.host.when(waiting_for_key, [](Machine& m) { m.keyboard.push(kAnyKey); });
  r.run({"r", "x", "e"});
  EXPECT_EQ(r.status, kExitDiskInUse);
  EXPECT_FALSE(g_at_table);
  EXPECT_EQ(read_bytes(dir / "SCORES"), scores_bytes(2, 4000));
}

TEST(OneTablePerDisk, WhereFlockIsRefusedTheTableHoldsTheHolderFileAndSaves) {
  TempDir dir;
  write_player_disk(dir.path(), 1, 1000);
  FlockRefused refused;
  TableRun r;
  r.machine.dos.map_drive(3, dir.path());
  std::optional<DiskLockResult> elsewhere;
  run_and_quit_at_table(r, {"c", "x", "e"}, [&](Machine&) {
    elsewhere = OtherProgram(dir / "SCORES").taken();
    table.bankroll = 1005;
  });
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_EQ(elsewhere, DiskLockResult::kInUse);
  EXPECT_EQ(read_bytes(dir / "SCORES"), scores_bytes(1, 1005));
  EXPECT_FALSE(fs::exists(dir / "SCORES.HOLD"));
}

// --- A lock held across the visits of one process ------------------------------------------------

TEST(OneTablePerDisk, ASaveAtTheTableAndTheMenusWritesKeepTheHoldOfOneProcess) {
  for (const bool flock_works : {true, false}) {
    SCOPED_TRACE(flock_works ? "flock" : "holder file");
    TempDir dir;
    write_player_disk(dir.path(), 1, 1000);
    g_flock_refused = !flock_works;
    Machine m;
    install_machine(&m);
    m.dos.map_drive(3, dir.path());
    DiskLock menu;  // the menu of this process, between two visits
    ASSERT_EQ(acquire_scores_lock(menu), DiskLockResult::kHeld);
    ASSERT_TRUE(write_scores_file(scores_bytes(1, 1000)));  // a write of the menu's own
    EXPECT_EQ(OtherProgram(dir / "SCORES").taken(), DiskLockResult::kInUse);
    install_machine(nullptr);
    for (int visit = 1; visit <= 2; ++visit) {
      SCOPED_TRACE(visit);
      TableRun r;
      r.machine.dos.map_drive(3, dir.path());
      std::optional<DiskLockResult> after_save;
      run_and_quit_at_table(r, {"c", "x", "e"}, [&](Machine&) {
        table.bankroll = 1000 + 5 * visit;
        EXPECT_EQ(save_now(), SaveNowResult::kSaved);
        after_save = OtherProgram(dir / "SCORES").taken();
      });
      EXPECT_EQ(r.status, kExitOk);
      EXPECT_EQ(after_save, DiskLockResult::kInUse);  // the save let nothing go
      EXPECT_EQ(read_bytes(dir / "SCORES"), scores_bytes(1, 1000 + 5 * visit));
      // The table's end lets go of its own hold only.
      EXPECT_EQ(OtherProgram(dir / "SCORES").taken(), DiskLockResult::kInUse);
    }
    menu.release();
    EXPECT_EQ(OtherProgram(dir / "SCORES").taken(), DiskLockResult::kHeld);
    g_flock_refused = false;
  }
}

// --- No lock file can be made ------------------------------------------------------------------

TEST(NoLockFile, ALockFileThatCannotBeOpenedStillLetsTheTableSave) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"a link to itself", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }},
      {"a directory", [](const fs::path& p) { fs::create_directory(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_player_disk(dir.path(), 1, 1000);
    c.make(dir / "SCORES.LCK");
    TableRun r;
    r.machine.dos.map_drive(3, dir.path());
    std::optional<DiskLockResult> elsewhere;
    run_and_quit_at_table(r, {"r", "x", "e"}, [&](Machine&) {
      elsewhere = OtherProgram(dir / "SCORES").taken();
      table.bankroll = 1250;
    });
    EXPECT_EQ(r.status, kExitOk);
    EXPECT_EQ(elsewhere, DiskLockResult::kInUse);
    EXPECT_EQ(read_bytes(dir / "SCORES"), scores_bytes(1, 1250));
  }
}

// Plays the table headless on `dir` as a user whom permission bits concern (root writes
// everything): a key for whatever it asks, a quit at the table. Its status, or 98 when the
// table was drawn before the warning was answered.
int play_on_a_disk_this_user_may_not_write(const fs::path& dir) {
  if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 99;
  TableRun r;
  r.machine.dos.map_drive(3, dir);
  bool drawn_first = false;
  r.host.when(waiting_for_key, [&](Machine& m) {
    drawn_first = g_at_table;
    std::fprintf(stderr, "screen: %s\n", text_screen_flat(m).c_str());
    m.keyboard.push(kAnyKey);
  });
  run_and_quit_at_table(r, {"c", "x", "e"});
  return drawn_first ? 98 : r.status;
}

TEST(NoLockFileDeathTest, ADiskThePlayerMayNotWriteIsSaidBeforeTheTable) {
  struct Case {
    const char* what;
    bool lock_file_there;  // a lock file made before (by a player who could write the disk)
    const char* says;
  };
  const Case cases[] = {
      {"no lock can be made", false, "the disk cannot be locked \\(Permission denied\\)"},
      {"the lock is held, SCORES cannot be replaced", true,
       "the disk cannot be written \\(Permission denied\\)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_player_disk(dir.path(), 1, 1000);
    if (c.lock_file_there) write_bytes(dir / "SCORES.LCK", {});
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
    fs::permissions(dir / "SCORES", fs::perms::all);
    // Said on the text screen before the table is drawn, played, then not saved at the leave.
    EXPECT_EXIT(std::_Exit(play_on_a_disk_this_user_may_not_write(dir.path())),
                ::testing::ExitedWithCode(kExitScoresNotWritten),
                std::string("screen: SCORES on drive C: cannot be saved: ") + c.says +
                    "\\. You can play, but the bankroll of this session will not be saved when "
                    "you leave the table\\. Press a key to play\\.(.|\n)*the bankroll of 1000 "
                    "was not saved");
    EXPECT_EQ(read_bytes(dir / "SCORES"), scores_bytes(1, 1000));
  }
}

}  // namespace
}  // namespace baize::test
