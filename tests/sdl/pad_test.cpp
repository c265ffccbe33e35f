// SPDX-License-Identifier: MIT
// Gamepads in the desktop host, driven through SDL's virtual game controller under the dummy
// video driver: a pad plugged in after the start is opened and its buttons reach the program as
// the keys of hosts/common/pad_map.h for the screen it shows; triggers reported as axes, the
// left stick as the arrows, the right stick as pointer motion; a pad pulled out lets go.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/sdl_host_impl.h"
#include "sdl/virtual_pad.h"

namespace baize {
namespace {

class SdlPadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    test::let_pads_reach_an_unfocused_window();
    install_machine(&m);
    HostOptions o;
    o.mute = true;
    o.scale = 1;
    host = std::make_unique<SdlHost>(m, o, "test");
    std::string error;
    ASSERT_TRUE(host->start(error)) << error;
    m.attach_host(host.get());
    m.video.set_mode(kModeEga320);
  }
  void TearDown() override {
    pad.reset();
    std::string error;
    EXPECT_TRUE(host->finish(error)) << error;
    install_machine(nullptr);
  }

  // Plugs the pad in and lets the host see it.
  void plug() {
    pad = std::make_unique<test::VirtualPad>();
    ASSERT_TRUE(pad->attached()) << SDL_GetError();
    pump();
    ASSERT_EQ(host->pads_open(), 1);
  }
  void pump() { m.sync(PumpReason::kInputPoll); }
  // The keys the program finds waiting, and the buffer emptied.
  std::vector<uint16_t> keys() {
    std::vector<uint16_t> out;
    for (uint16_t c = 0; m.keyboard.pop(c);) out.push_back(c);
    return out;
  }

  Machine m;
  std::unique_ptr<SdlHost> host;
  std::unique_ptr<test::VirtualPad> pad;
};

using S = PlayScreen;

struct ButtonCase {
  SDL_GameControllerButton button;
  PlayScreen screen;
  uint16_t code;  // what the program reads: scan code x 256 + character
};

TEST_F(SdlPadTest, EachButtonIsItsKeyForTheScreenShown) {
  plug();
  const ButtonCase cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, S::kTable, 0x4800},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, S::kTable, 0x5000},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, S::kMenu, 0x4B00},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, S::kMenu, 0x4D00},
      {SDL_CONTROLLER_BUTTON_A, S::kTable, 0x1C0D},
      {SDL_CONTROLLER_BUTTON_A, S::kMenu, 0x1C0D},
      {SDL_CONTROLLER_BUTTON_B, S::kTable, 0x5300},
      {SDL_CONTROLLER_BUTTON_B, S::kMenu, 0x011B},
      {SDL_CONTROLLER_BUTTON_B, S::kBox, 0x011B},
      {SDL_CONTROLLER_BUTTON_X, S::kTable, 0x3062},
      {SDL_CONTROLLER_BUTTON_Y, S::kTable, 0x1F13},
      {SDL_CONTROLLER_BUTTON_START, S::kTable, 0x180F},
      {SDL_CONTROLLER_BUTTON_BACK, S::kTable, 0x1011},
      {SDL_CONTROLLER_BUTTON_BACK, S::kMenu, 0x011B},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, S::kTable, 0x3B00},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, S::kTable, 0x3002},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, S::kTable, 0x1312},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "button " << c.button << " screen " << static_cast<int>(c.screen));
    m.context.screen = c.screen;
    pad->tap(c.button);
    pump();
    EXPECT_EQ(keys(), std::vector<uint16_t>{c.code});
    EXPECT_EQ(m.keyboard.flags() & Keyboard::kFlagCtrl, 0);
  }
  // The triggers, which SDL reports as axes.
  m.context.screen = S::kTable;
  for (auto [axis, code] : {std::pair{SDL_CONTROLLER_AXIS_TRIGGERLEFT, uint16_t{0x260C}},
                            std::pair{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, uint16_t{0x2F16}}}) {
    pad->axis(axis, SDL_JOYSTICK_AXIS_MAX);
    pump();
    pad->axis(axis, SDL_JOYSTICK_AXIS_MIN);
    pump();
    EXPECT_EQ(keys(), std::vector<uint16_t>{code}) << "trigger " << axis;
  }
}

TEST_F(SdlPadTest, TheMenusQuestionTakesYesFromAAndTheTablesFromEnter) {
  plug();
  m.context.screen = S::kMenu;
  pump();
  m.context.screen = S::kQuestion;  // Quit Baize?
  pad->tap(SDL_CONTROLLER_BUTTON_A);
  pump();
  EXPECT_EQ(keys(), std::vector<uint16_t>{0x1579});
  m.context.screen = S::kTable;
  pump();
  m.context.screen = S::kQuestion;  // leave the table?
  pad->tap(SDL_CONTROLLER_BUTTON_A);
  pump();
  EXPECT_EQ(keys(), std::vector<uint16_t>{0x1C0D});
}

TEST_F(SdlPadTest, TheDeviceLastPlayedIsNoted) {
  plug();
  m.context.last_input = InputDevice::kMouse;
  pad->tap(SDL_CONTROLLER_BUTTON_X);
  pump();
  EXPECT_EQ(m.context.last_input, InputDevice::kGamepad);
  SDL_Event ev{};
  ev.type = SDL_KEYDOWN;
  ev.key.windowID = SDL_GetWindowID(host->window());
  ev.key.state = SDL_PRESSED;
  ev.key.keysym.scancode = SDL_SCANCODE_B;
  ev.key.keysym.sym = SDLK_b;
  ASSERT_EQ(SDL_PushEvent(&ev), 1);
  pump();
  EXPECT_EQ(m.context.last_input, InputDevice::kKeyboard);
  ev = SDL_Event{};
  ev.type = SDL_MOUSEBUTTONDOWN;
  ev.button.windowID = SDL_GetWindowID(host->window());
  ev.button.button = SDL_BUTTON_LEFT;
  ev.button.state = SDL_PRESSED;
  ev.button.x = 30;
  ev.button.y = 30;
  ASSERT_EQ(SDL_PushEvent(&ev), 1);
  pump();
  EXPECT_EQ(m.context.last_input, InputDevice::kMouse);
}

TEST_F(SdlPadTest, TheLeftStickPressesArrowsAndTheRightStickMovesThePointer) {
  plug();
  m.context.screen = S::kTable;
  pad->axis(SDL_CONTROLLER_AXIS_LEFTX, -20000);
  pump();
  pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  pump();
  EXPECT_EQ(keys(), std::vector<uint16_t>{0x4B00});

  m.mouse.host_move(320, 100);
  pad->axis(SDL_CONTROLLER_AXIS_RIGHTX, SDL_JOYSTICK_AXIS_MAX);
  pump();
  for (int i = 0; i < 20; ++i) {
    SDL_Delay(10);
    pump();
  }
  pad->axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
  pump();
  EXPECT_GT(m.mouse.x(), 320);
  EXPECT_EQ(m.mouse.y(), 100);
  EXPECT_TRUE(keys().empty()) << "the right stick presses no key";
  const int stopped = m.mouse.x();
  SDL_Delay(30);
  pump();
  EXPECT_EQ(m.mouse.x(), stopped);
}

TEST_F(SdlPadTest, AHeldDpadRepeatsWhileTheProgramOnlyWaits) {
  plug();
  m.context.screen = S::kTable;
  pad->button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  pump();
  EXPECT_EQ(keys(), std::vector<uint16_t>{0x4D00});
  // No event comes while it is held: the host wakes for the repeats by itself. The program
  // polls (and the host sleeps between) for a second; the repeats begin after 300 ms.
  const uint32_t until = SDL_GetTicks() + 1000;
  int repeats = 0;
  while (SDL_GetTicks() < until) {
    pump();
    repeats += static_cast<int>(keys().size());
  }
  EXPECT_GE(repeats, 2);
  // Pulled out while held: it lets go, and nothing repeats any more.
  pad.reset();
  pump();
  EXPECT_EQ(host->pads_open(), 0);
  (void)keys();
  const uint32_t later = SDL_GetTicks() + 500;
  while (SDL_GetTicks() < later) pump();
  EXPECT_TRUE(keys().empty());
}

TEST_F(SdlPadTest, APadPluggedInAgainIsOpenedAgain) {
  plug();
  pad.reset();
  pump();
  EXPECT_EQ(host->pads_open(), 0);
  plug();
  pad->tap(SDL_CONTROLLER_BUTTON_Y);
  pump();
  EXPECT_EQ(keys(), std::vector<uint16_t>{0x1F13});
}

}  // namespace
}  // namespace baize
