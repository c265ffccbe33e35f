// SPDX-License-Identifier: MIT
// A session played with a gamepad alone, through the desktop host and SDL's virtual game
// controller: the title menu (A goes to the table), a roulette turn with a mouse driver present
// (the D-pad moves the pointer, A takes the 5 chip and puts it on the split 17/20, X repeats
// it, B takes the stack back, X puts one again, Y spins), the leave box (Back opens it, B
// answers No, A answers Yes), the menu's quit question (Back asks, B answers No, A answers
// Yes). The event log and SCORES must hold the one turn of 5 on the split, paid 17 to 1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/sdl_host_impl.h"
#include "menu/title_menu.h"
#include "sdl/virtual_pad.h"
#include "startup/scores.h"
#include "support/data_set.h"

namespace baize {
namespace {

namespace fs = std::filesystem;
using S = PlayScreen;

struct Step {
  PlayScreen screen;  // pressed once the program shows this
  SDL_GameControllerButton button;
  bool after_turn = false;  // and once the turn is in the event log
  int times = 1;
};

// Presses the steps' buttons one by one, each once the program has taken the keys before it and
// shows the step's screen, at the program's calls into the machine.
class PadPlayer : public Host {
 public:
  PadPlayer(Machine& m, SdlHost& host, test::VirtualPad& pad, std::vector<Step> steps,
            fs::path events)
      : m_(m), host_(host), pad_(pad), events_(std::move(events)) {
    for (const Step& s : steps) {
      for (int i = 0; i < s.times; ++i) steps_.push_back(s);
    }
  }
  void pump(PumpReason reason) override {
    // The program only looks for input (no timed wait, no sound) a few calls in a row: it has
    // done what the last press asked (two for a pointer move, four for any other press).
    quiet_ = reason == PumpReason::kInputPoll && !m_.speaker.sounding() ? quiet_ + 1 : 0;
    const auto now = std::chrono::steady_clock::now();
    if (m_.video.generation() != generation_) {
      generation_ = m_.video.generation();
      changed_at_ = now;
    }
    step();
    host_.pump(reason);
  }
  uint64_t now_us() const override { return host_.now_us(); }
  size_t done() const { return next_; }
  size_t steps() const { return steps_.size(); }
  bool timed_out() const { return timed_out_; }

 private:
  bool turn_logged() const {
    std::ifstream in(events_);
    for (std::string line; std::getline(in, line);) {
      if (line.find("\"event\":\"turn\"") != std::string::npos) return true;
    }
    return false;
  }
  void step() {
    if (std::chrono::steady_clock::now() > deadline_) {
      timed_out_ = true;
      m_.request_quit();
      return;
    }
    if (next_ >= steps_.size() || quiet_ < 2 || m_.keyboard.count() != 0) return;
    const Step& s = steps_[next_];
    // A press other than a pointer move waits for the picture to rest a quarter of a second,
    // as a player looks before pressing.
    if (s.times == 1 && (quiet_ < 4 || std::chrono::steady_clock::now() - changed_at_ < kRest)) {
      return;
    }
    if (m_.context.screen != s.screen || (s.after_turn && !turn_logged())) return;
    pad_.tap(s.button);
    quiet_ = 0;
    ++next_;
  }

  Machine& m_;
  SdlHost& host_;
  test::VirtualPad& pad_;
  fs::path events_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  int quiet_ = 0;  // the program's calls in a row that only looked for input
  static constexpr auto kRest = std::chrono::milliseconds(250);
  uint64_t generation_ = 0;  // the video memory's, and when it last changed
  std::chrono::steady_clock::time_point changed_at_ = std::chrono::steady_clock::now();
  bool timed_out_ = false;
  std::chrono::steady_clock::time_point deadline_ =
      std::chrono::steady_clock::now() + std::chrono::seconds(150);
};

long field(const std::string& line, const std::string& name) {
  const std::string key = "\"" + name + "\":";
  const size_t at = line.find(key);
  return at == std::string::npos ? -99999 : std::stol(line.substr(at + key.size()));
}

TEST(SdlPadPlay, TheMenuATurnAndTheWayOutWithThePadAlone) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  test::let_pads_reach_an_unfocused_window();
  const fs::path dir = fs::temp_directory_path() / ("baize_pad_play_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  test::copy_built_data_set(dir);
  {
    const auto scores = new_player_scores("Pad");
    std::ofstream(dir / "SCORES", std::ios::binary)
        .write(reinterpret_cast<const char*>(scores.data()), scores.size());
    std::ofstream(dir / "TITLE.EXE") << "#!\n";
  }
  const fs::path events = dir / "events.jsonl";

  Machine m;
  install_machine(&m);
  m.dos.map_drive(3, dir);
  m.dos.set_current_drive(3);
  // A mouse driver is there, as on every desktop: A holds its button while a chip is carried.
  m.dos.set_start_time(DosTime{10, 14, 0, 0});
  ASSERT_TRUE(m.events.open(events.string()));
  HostOptions o;
  o.mute = true;
  o.scale = 1;
  SdlHost host(m, o, "test");
  std::string error;
  ASSERT_TRUE(host.start(error)) << error;
  auto pad = std::make_unique<test::VirtualPad>();
  ASSERT_TRUE(pad->attached()) << SDL_GetError();

  // The table's pointer starts at (160, 100); the D-pad steps it from one bet spot, rack chip or
  // button to the next: four up is the rack's 1 chip (159, 21), right the 5 chip (176, 21);
  // from there four down and two left the split 17/20 (156, 100). Level 1 takes $5 at least.
  const std::vector<Step> steps = {
      {S::kMenu, SDL_CONTROLLER_BUTTON_A},  // Go to the table (the focus starts there)
      {S::kTable, SDL_CONTROLLER_BUTTON_DPAD_UP, false, 4},
      {S::kTable, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
      {S::kTable, SDL_CONTROLLER_BUTTON_A},  // take the 5 chip
      {S::kTable, SDL_CONTROLLER_BUTTON_DPAD_DOWN, false, 4},
      {S::kTable, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false, 2},
      {S::kTable, SDL_CONTROLLER_BUTTON_A},  // put it on the split
      {S::kTable, SDL_CONTROLLER_BUTTON_X},  // a second 5 on it
      {S::kTable, SDL_CONTROLLER_BUTTON_B},  // the stack of 10 taken back
      {S::kTable, SDL_CONTROLLER_BUTTON_X},  // 5 on it again
      {S::kTable, SDL_CONTROLLER_BUTTON_Y},  // spin
      {S::kTable, SDL_CONTROLLER_BUTTON_BACK, true},
      {S::kQuestion, SDL_CONTROLLER_BUTTON_B},  // No: the table stays
      {S::kTable, SDL_CONTROLLER_BUTTON_BACK},
      {S::kQuestion, SDL_CONTROLLER_BUTTON_A},  // Yes: back to the menu
      {S::kMenu, SDL_CONTROLLER_BUTTON_BACK},   // Quit Baize?
      {S::kQuestion, SDL_CONTROLLER_BUTTON_B},  // No
      {S::kMenu, SDL_CONTROLLER_BUTTON_BACK},
      {S::kQuestion, SDL_CONTROLLER_BUTTON_A},  // Yes
  };
  PadPlayer player(m, host, *pad, steps, events);
  m.attach_host(&player);
  const int status = in_process_title_menu({});
  m.attach_host(&host);
  pad.reset();  // unplugged while SDL still runs
  EXPECT_TRUE(host.finish(error)) << error;
  m.events.close();
  install_machine(nullptr);

  EXPECT_EQ(status, 0);
  EXPECT_FALSE(player.timed_out()) << "stuck before step " << player.done();
  EXPECT_EQ(player.done(), player.steps()) << "the menu ended before the pad's last press";
  std::vector<std::string> lines;
  {
    std::ifstream in(events);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
  }
  ASSERT_EQ(lines.size(), 4u) << "start, turn, the one change, exit";
  EXPECT_NE(lines[0].find("\"event\":\"start\",\"game\":\"roulette\""), std::string::npos)
      << lines[0];
  ASSERT_NE(lines[1].find("\"event\":\"turn\""), std::string::npos) << lines[1];
  EXPECT_EQ(field(lines[1], "table_total"), 5) << lines[1];
  // Result codes: 1 double zero, 2 zero, else the number + 2.
  const long number = field(lines[1], "result") - 2;
  const long change = (number == 17 || number == 20) ? 5 * 17 : -5;
  ASSERT_NE(lines[2].find("\"event\":\"bankroll_change\""), std::string::npos) << lines[2];
  EXPECT_EQ(field(lines[2], "amount"), change) << lines[2];
  EXPECT_EQ(field(lines[3], "bankroll"), 1000 + change) << lines[3];
  std::ifstream in(dir / "SCORES", std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  const auto record = parse_player_record(bytes);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->fields.bankroll, 1000 + change);
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
}  // namespace baize
