// Writing a windowed session as a script: which millisecond each input is given at, the waits
// between them, and what is written for the mouse, the buttons, the keys and the end.
#include "hosts/common/session_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "hosts/common/script.h"
#include "machine/keyboard.h"

namespace baize {
namespace {

// A timer tick is 65,536 / 1,193,182 s: tick 1 falls at 54,925.4 us, tick 2 at 109,850.8 us.
TEST(SessionRecorder, AnInputKeepsItsTimerTick) {
  struct Case {
    uint64_t us;
    uint64_t ms;
  };
  const Case cases[] = {
      {0, 0},         {1, 1},
      {1000, 1},      {1001, 2},
      {54'000, 54},   {54'400, 54},  // the millisecond above, 55, is already in tick 1
      {54'925, 54},                  // the last microsecond of tick 0
      {54'926, 55},                  // the first of tick 1
      {109'100, 109},                // 110 would be in tick 2
      {109'851, 110}, {600'000'000, 600'000},
  };
  for (const Case& c : cases) EXPECT_EQ(SessionRecorder::replay_ms(c.us), c.ms) << c.us;
}

std::string read(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class RecorderFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("baize-recorder-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "session.txt").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
  std::string path_;
};

TEST_F(RecorderFile, WritesEachChangeAtItsMillisecondWithTheWaitsBetween) {
  SessionRecorder r;
  std::string error;
  ASSERT_TRUE(r.open(path_, DosTime{14, 3, 22, 3}, {"made by a test"}, error)) << error;
  MouseDriver mouse;

  // 10.2 ms in: the mouse moved to screen pixel (100, 50) and the left button went down,
  // and Ctrl+S was typed, all in one hand-over.
  r.begin(mouse);
  mouse.host_move(200, 50);
  mouse.host_buttons(1);
  r.key(0x1F, Keyboard::kFlagCtrl);
  r.key(pc_scan::kCtrl, 0);  // a modifier alone is no key of a script
  r.end(mouse, 100, 50, 10'200);

  // Nothing changed: nothing is written.
  r.begin(mouse);
  r.end(mouse, 100, 50, 15'000);

  // A hand-over where the mouse was placed where it already was writes nothing either.
  r.begin(mouse);
  mouse.host_move(200, 50);
  r.end(mouse, 100, 50, 16'000);

  // Just before tick 1 the button comes up and the right one goes down.
  r.begin(mouse);
  mouse.host_buttons(2);
  r.end(mouse, 100, 50, 54'400);

  // Two inputs in the same millisecond: the second follows one step later.
  r.begin(mouse);
  r.key(0x30, Keyboard::kFlagLeftShift);
  r.end(mouse, 100, 50, 60'000);
  r.begin(mouse);
  r.key(0x30, 0);
  r.end(mouse, 100, 50, 60'300);

  r.window_closed(80'000);
  ASSERT_TRUE(r.finish(90'000, error)) << error;

  EXPECT_EQ(read(path_),
            "# made by a test\n"
            "time-of-day 14:03:22.03\n"
            "wait 10\n"  // the first command runs at 1 ms: 1 + 10 = 11, the millisecond of 10.2
            "mouse 100 50\n"  // at 11
            "press left\n"    // at 12
            "key ctrl+s\n"    // at 13
            "wait 40\n"       // from 14 to 54
            "release left\n"  // at 54
            "press right\n"   // at 55
            "wait 4\n"        // from 56 to 60
            "key shift+b\n"   // at 60
            "key b\n"         // at 61, a step late
            "wait 18\n"       // from 62 to 80, the close
            "# the window closed here: the end of the script closes it\n");
}

TEST_F(RecorderFile, ARecordingIsAScriptThatReadsBack) {
  SessionRecorder r;
  std::string error;
  ASSERT_TRUE(r.open(path_, DosTime{9, 0, 0, 0}, {"head"}, error)) << error;
  MouseDriver mouse;
  r.begin(mouse);
  mouse.host_move(638, 199);
  mouse.host_buttons(4);
  r.key(0x35, Keyboard::kFlagLeftShift);  // '?'
  r.end(mouse, 319, 199, 2'000'000'000);  // after a pause longer than one wait may be
  ASSERT_TRUE(r.finish(2'000'100'000, error)) << error;

  const auto s = load_script(path_, error);
  ASSERT_TRUE(s) << error;
  ASSERT_TRUE(s->time_of_day);
  EXPECT_EQ(s->time_of_day->hours, 9);
  uint64_t waited = 0;
  std::vector<ScriptOp> ops;
  for (const ScriptCommand& c : s->commands) {
    if (c.op == ScriptOp::kWait) {
      waited += c.ms;
    } else {
      ops.push_back(c.op);
    }
  }
  EXPECT_EQ(waited, 2'000'100u - 1 - 3);  // all the time but the first millisecond and 3 steps
  EXPECT_EQ(ops, (std::vector<ScriptOp>{ScriptOp::kMouse, ScriptOp::kPress, ScriptOp::kKey}));
}

TEST_F(RecorderFile, AFileThatCannotBeWrittenIsSaidAtOnce) {
  SessionRecorder r;
  std::string error;
  EXPECT_FALSE(r.open((dir_ / "no" / "such" / "dir.txt").string(), DosTime{}, {}, error));
  EXPECT_NE(error.find("cannot write the recording"), std::string::npos) << error;
  EXPECT_FALSE(r.is_open());

  SessionRecorder full;
  ASSERT_TRUE(full.open("/dev/full", DosTime{}, {}, error));
  MouseDriver mouse;
  full.begin(mouse);
  full.key(0x1F, 0);
  full.end(mouse, 0, 0, 5000);
  EXPECT_FALSE(full.finish(6000, error));
  EXPECT_NE(error.find("could not be written in full"), std::string::npos) << error;
}

}  // namespace
}  // namespace baize
