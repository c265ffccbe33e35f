// SPDX-License-Identifier: MIT
// Writing a windowed session as a script counted in the program's calls into the machine: what
// is written for each call (its time, the mouse, the buttons, the keys, a picture, a quit),
// the counts of the calls between, and the end.
#include "hosts/common/session_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "hosts/common/script.h"
#include "machine/keyboard.h"

namespace baize {
namespace {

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

// A timer tick is 65,536 / 1,193,182 s: tick 1 falls at 54,925.4 us, tick 2 at 109,850.8 us.
TEST_F(RecorderFile, WritesWhatEachCallHandedOverAndCountsTheCallsBetween) {
  SessionRecorder r;
  std::string error;
  ASSERT_TRUE(r.open(path_, DosTime{14, 3, 22, 3}, {"made by a test"}, error)) << error;
  Machine m;  // no host: the program's reads of the time are only counted

  // Call 1, 10.2 ms in: the mouse moved to screen pixel (100, 50), the left button went down
  // and Ctrl+S was typed.
  r.begin_call(m);
  m.mouse.host_move(200, 50);
  m.mouse.host_buttons(1);
  r.key(0x1F, Keyboard::kFlagCtrl);
  r.key(pc_scan::kCtrl, 0);  // a modifier alone is no key of a script
  r.end_call(m, 100, 50, 10'200);
  // Call 2: nothing new. Call 3: the mouse placed where it already was: nothing new either.
  r.begin_call(m);
  r.end_call(m, 100, 50, 15'000);
  r.begin_call(m);
  m.mouse.host_move(200, 50);
  r.end_call(m, 100, 50, 16'000);
  // Call 4, still in tick 0: the button comes up and the right one goes down. No time is
  // written: the program sees the same ticks as at the last clock.
  r.begin_call(m);
  m.mouse.host_buttons(2);
  r.end_call(m, 100, 50, 54'400);
  // Call 5: tick 1 has fallen due.
  r.begin_call(m);
  r.end_call(m, 100, 50, 60'000);
  // Call 6: no tick, but the program reads the time after it.
  r.begin_call(m);
  r.end_call(m, 100, 50, 70'000);
  (void)m.now_us();
  // Call 7: nothing; call 8: a key, a picture (F12) and the window closed.
  r.begin_call(m);
  r.end_call(m, 100, 50, 75'000);
  r.begin_call(m);
  r.key(0x30, Keyboard::kFlagLeftShift);
  r.shot("baize-1.png");
  m.request_quit();
  r.end_call(m, 100, 50, 80'000);
  // Calls 9 and 10 while the program leaves.
  r.begin_call(m);
  r.end_call(m, 100, 50, 85'000);
  r.begin_call(m);
  r.end_call(m, 100, 50, 90'000);
  ASSERT_TRUE(r.finish(m, error)) << error;
  EXPECT_EQ(r.calls(), 10u);

  EXPECT_EQ(read(path_),
            "# made by a test\n"
            "time-of-day 14:03:22.03\n"
            "clock 10200\n"  // the first call always gives its time
            "mouse 100 50\n"
            "press left\n"
            "key ctrl+s\n"
            "calls 3\n"  // on to call 4
            "release left\n"
            "press right\n"
            "calls 1\n"
            "clock 60000\n"  // call 5
            "calls 1\n"
            "clock 70000\n"  // call 6
            "calls 2\n"
            "key shift+b\n"  // call 8
            "shot baize-1.png\n"
            "close\n"
            "calls 3\n"  // past the last call, 10
            "# the program left here, after the window was closed\n");
}

TEST_F(RecorderFile, AQuitThatCameAfterACallBelongsToThatCall) {
  // A signal turns into a quit request after the host's pump: the program sees it after the
  // call, so the replay closes the window at that call, not the next one.
  SessionRecorder r;
  std::string error;
  ASSERT_TRUE(r.open(path_, DosTime{}, {}, error)) << error;
  Machine m;
  r.begin_call(m);
  r.end_call(m, 0, 0, 1000);
  r.begin_call(m);
  r.end_call(m, 0, 0, 2000);
  m.request_quit();
  r.begin_call(m);
  r.end_call(m, 0, 0, 3000);
  ASSERT_TRUE(r.finish(m, error)) << error;
  EXPECT_EQ(read(path_),
            "time-of-day 00:00:00.00\n"
            "clock 1000\n"
            "calls 1\n"
            "close\n"
            "calls 2\n"
            "# the program left here, after the window was closed\n");
}

TEST_F(RecorderFile, ARecordingIsAScriptThatReadsBack) {
  SessionRecorder r;
  std::string error;
  ASSERT_TRUE(r.open(path_, DosTime{9, 0, 0, 0}, {"head"}, error)) << error;
  Machine m;
  r.begin_call(m);
  m.mouse.host_move(638, 199);
  m.mouse.host_buttons(4);
  r.key(0x35, Keyboard::kFlagLeftShift);   // '?'
  r.end_call(m, 319, 199, 2'700'000'000);  // after a pause of 45 minutes
  ASSERT_TRUE(r.finish(m, error)) << error;

  const auto s = load_script(path_, error);
  ASSERT_TRUE(s) << error;
  ASSERT_TRUE(s->time_of_day);
  EXPECT_EQ(s->time_of_day->hours, 9);
  EXPECT_TRUE(s->clocked);
  EXPECT_EQ(s->last_clock_us, 2'700'000'000u);
  std::vector<ScriptOp> ops;
  for (const ScriptCommand& c : s->commands) ops.push_back(c.op);
  EXPECT_EQ(ops, (std::vector<ScriptOp>{ScriptOp::kClock, ScriptOp::kMouse, ScriptOp::kPress,
                                        ScriptOp::kKey, ScriptOp::kCalls}));
}

TEST_F(RecorderFile, AFileThatCannotBeWrittenIsSaidAtOnce) {
  SessionRecorder r;
  std::string error;
  EXPECT_FALSE(r.open((dir_ / "no" / "such" / "dir.txt").string(), DosTime{}, {}, error));
  EXPECT_NE(error.find("cannot write the recording"), std::string::npos) << error;
  EXPECT_FALSE(r.is_open());

  SessionRecorder full;
  ASSERT_TRUE(full.open("/dev/full", DosTime{}, {}, error));
  Machine m;
  full.begin_call(m);
  full.key(0x1F, 0);
  full.end_call(m, 0, 0, 5000);
  EXPECT_FALSE(full.finish(m, error));
  EXPECT_NE(error.find("could not be written in full"), std::string::npos) << error;
}

}  // namespace
}  // namespace baize
