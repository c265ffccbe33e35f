// SPDX-License-Identifier: MIT
// Save now: a running table asked to save (as a web page that is hidden or closed asks) writes
// SCORES with the bankroll as it stands and plays on. Asked while a turn's result is drawn, it
// saves once that turn is settled; asked between turns, with stakes on the layout, it saves
// the bankroll without them. The table runs in this process under the headless host, wrapped
// by a host that asks for the saves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "e2e/play_fixture.h"
#include "hosts/headless/headless_host.h"
#include "hosts/host_options.h"
#include "machine/machine.h"
#include "startup/startup.h"

namespace baize::test {
namespace {

// F10, which the table does not use: in the scripts below it stands for "the page is hidden".
constexpr uint16_t kSaveKey = 0x4400;

// Passes the headless host's pumps on and asks for a save when the script presses F10, or
// (when `at_first_result`) as soon as the first turn's result is drawn. After each save it
// notes the bankroll SCORES then holds.
class SavingHost : public Host {
 public:
  SavingHost(Machine& m, RunHost& inner, fs::path scores, bool at_first_result)
      : m_(m), inner_(inner), scores_(std::move(scores)), at_first_result_(at_first_result) {}

  void pump(PumpReason reason) override {
    if (asked_ && !m_.save_pending()) {
      asked_ = false;
      saved.push_back(scores_bankroll(file_bytes(scores_)));
      waited_ms.push_back(static_cast<int>((inner_.now_us() - asked_at_) / 1000));
    }
    inner_.pump(reason);
    uint16_t key = 0;
    if (m_.keyboard.peek(key) && key == kSaveKey) {
      m_.keyboard.pop(key);
      ask();
    }
    if (at_first_result_ && m_.saves_held()) {
      at_first_result_ = false;
      ask();
    }
  }
  uint64_t now_us() const override { return inner_.now_us(); }

  std::vector<int32_t> saved;  // SCORES's bankroll after each save, in order
  std::vector<int> waited_ms;  // machine time from each request to its save

 private:
  void ask() {
    m_.request_save();
    asked_ = true;
    asked_at_ = inner_.now_us();
  }
  Machine& m_;
  RunHost& inner_;
  fs::path scores_;
  bool at_first_result_;
  bool asked_ = false;
  uint64_t asked_at_ = 0;
};

struct SaveRun {
  int status = -1;
  std::vector<int32_t> saved;
  std::vector<int> waited_ms;
  std::vector<std::string> events;
  int32_t final_bankroll = 0;
};

SaveRun run_with_saves(const std::string& name, const std::string& script, bool at_first_result) {
  const fs::path dir =
      fs::temp_directory_path() / ("baize_save_" + std::to_string(::getpid()) + "_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  copy_built_data_set(dir);
  put_file(dir / "SCORES", player_scores(1, 1000));
  put_file(dir / "TITLE.EXE", {'#', '!'});
  { std::ofstream(dir / "script.txt") << script; }

  SaveRun r;
  Machine m;
  install_machine(&m);
  m.dos.map_drive(3, dir);
  m.dos.set_start_time(DosTime{10, 14, 0, 0});
  EXPECT_TRUE(m.events.open((dir / "events.jsonl").string()));
  HostOptions options;
  options.headless = true;
  options.script = (dir / "script.txt").string();
  auto inner = make_headless_host(m, options);
  std::string error;
  EXPECT_TRUE(inner->start(error)) << error;
  SavingHost host(m, *inner, dir / "SCORES", at_first_result);
  m.attach_host(&host);
  r.status = table_main({"r", "x", "e"});
  m.attach_host(nullptr);
  m.events.close();
  install_machine(nullptr);
  r.saved = host.saved;
  r.waited_ms = host.waited_ms;
  r.events = file_lines(dir / "events.jsonl");
  r.final_bankroll = scores_bankroll(file_bytes(dir / "SCORES"));
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
  return r;
}

// 25 on 17 and a spin; then 5 on red, the page hidden while the table waits and again two
// seconds into the second spin; leave.
const std::string kTwoSpins =
    "idle\n"
    "mouse 193 21\ndown left\nwait 20\nmouse 170 60\nmouse 146 100\nwait 20\nup left\nwait 100\n"
    "idle\nkey ctrl+s\nwait 100\nidle\n"
    "mouse 176 21\ndown left\nwait 20\nmouse 150 140\nmouse 136 178\nwait 20\nup left\nwait 100\n"
    "idle\nkey f10\nwait 100\nidle\n"
    "key ctrl+s\nwait 2000\nkey f10\nidle\n"
    "key ctrl+q\nwait 100\nidle\nkey enter\nwait 100\nidle\n";

TEST(SaveNow, SavesTheSettledBankrollMidTurnAndTheBankrollWithoutStakesBetweenTurns) {
  const SaveRun r = run_with_saves("spins", kTwoSpins, true);
  EXPECT_EQ(r.status, 0);
  // The first spin gives 00 (result 1): the 25 on 17 is lost. The second gives 13 (result 15),
  // a black number: the 5 on red is lost too.
  EXPECT_EQ(r.events, (std::vector<std::string>{
                          "{\"event\":\"start\",\"game\":\"roulette\",\"video\":\"ega\","
                          "\"bankroll\":1000,\"table_level\":1,\"seed\":11806}",
                          "{\"event\":\"turn\",\"result\":1,\"table_total\":25}",
                          "{\"event\":\"bankroll_change\",\"amount\":-25,\"bankroll\":975}",
                          "{\"event\":\"save\",\"bankroll\":975,\"status\":0}",
                          "{\"event\":\"save\",\"bankroll\":975,\"status\":0}",
                          "{\"event\":\"save\",\"bankroll\":975,\"status\":0}",
                          "{\"event\":\"turn\",\"result\":15,\"table_total\":5}",
                          "{\"event\":\"bankroll_change\",\"amount\":-5,\"bankroll\":970}",
                          "{\"event\":\"exit\",\"bankroll\":970,\"status\":0}",
                      }));
  // Mid-turn: 1000 less the 25 lost, not the 1000 the file held when the result was drawn.
  // Between turns: 975 with 5 on red, not 970. In the spin, before its result: 975 again, at
  // once, and the spin plays on.
  EXPECT_EQ(r.saved, (std::vector<int32_t>{975, 975, 975}));
  EXPECT_EQ(r.final_bankroll, 970);
  // Neither save waited for the winning-number marker's second: a page being closed cannot.
  ASSERT_EQ(r.waited_ms.size(), 3u);
  for (int ms : r.waited_ms) EXPECT_LT(ms, 100);
}

TEST(SaveNow, WithoutATableThereIsNothingToSaveAndARequestIsDropped) {
  Machine m;
  SteppingHost host;
  install_machine(&m);
  m.attach_host(&host);
  EXPECT_EQ(save_now(), SaveNowResult::kNothingToSave);
  m.request_save();
  m.idle();
  EXPECT_FALSE(m.save_pending());  // not left for the next table to answer at its start
  m.attach_host(nullptr);
  install_machine(nullptr);
}

}  // namespace
}  // namespace baize::test
