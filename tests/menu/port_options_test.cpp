// SPDX-License-Identifier: MIT
// The menu's port choices: quick play pressed at the menu (U) is on for the table, written to
// OPTIONS and found there at the next start; the host option turns it on whatever OPTIONS says;
// a first visit (no session in HISTORY) asks the window for its hint, a later one does not.
#include "menu/port_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "machine/machine.h"
#include "menu/menu_screen.h"
#include "menu/player_disk_fixture.h"
#include "menu/title_menu.h"
#include "startup/scores.h"
#include "support/disk_test.h"

namespace {

namespace fs = std::filesystem;

constexpr uint16_t kKeyT = 0x1474, kKeyQ = 0x1071, kKeyU = 0x1675, kKeyM = 0x326D, kKeyS = 0x1F73;

// The table as the menu sees it: notes what the machine said when it was run.
class NotingTable : public baize::TableLauncher {
 public:
  std::vector<bool> quick, hint, marks, speak;
  std::vector<int> volume;
  int volume_set = -1;  // what the player turns the volume to at the table (F7, F8), or none
  baize::TableRun run(const std::vector<std::string>&) override {
    quick.push_back(baize::machine().port.quick_play);
    marks.push_back(baize::machine().port.chip_marks);
    speak.push_back(baize::machine().port.speak);
    volume.push_back(baize::machine().port.volume);
    if (volume_set >= 0) {  // as a host's sound key does
      baize::machine().port.volume = static_cast<int16_t>(volume_set);
      baize::machine().port.sound_changed = true;
      volume_set = -1;
    }
    hint.push_back(baize::machine().port.help_hint);
    baize::machine().port.help_hint = false;  // as the window does once it showed the hint
    baize::TableRun r;
    r.started = true;
    r.session = baize::TableSession{true, baize::GAME_ROULETTE, 1, 1000, 1000, 1, 0};
    return r;
  }
  bool shares_machine() const override { return true; }
};

// A table run as a program of its own: it sees the volume it is given, and at its end writes
// the one the player left it at into OPTIONS (as baize-table does).
class OwnProgramTable : public baize::TableLauncher {
 public:
  std::vector<int> volume;
  baize::TableRun run(const std::vector<std::string>&) override {
    volume.push_back(baize::machine().port.volume);
    baize::write_volume_choice(50);
    baize::TableRun r;
    r.started = true;
    return r;
  }
  bool shares_machine() const override { return false; }
};

class PortChoices : public baize::test::PlayerDiskTest {
 protected:
  PortChoices() : PlayerDiskTest("baize_port_choices") {}
  std::string options() const { return disk_file("OPTIONS"); }
  NotingTable table_;
};

TEST_F(PortChoices, QuickPlayChosenAtTheMenuIsOnAtTheTableAndRemembered) {
  host_.key(kKeyT).key(kKeyU).key(kKeyT).key(kKeyQ);
  baize::title_menu({}, table_, "");
  EXPECT_EQ(table_.quick, (std::vector<bool>{false, true}));
  EXPECT_EQ(options(), "quick_play=on\n");

  // The next start finds it on; pressed again it is off, and so written.
  m_.port.quick_play = false;
  host_.reset();
  host_.key(kKeyT).key(kKeyU).key(kKeyT).key(kKeyQ);
  baize::title_menu({}, table_, "");
  EXPECT_EQ(table_.quick, (std::vector<bool>{false, true, true, false}));
  EXPECT_EQ(options(), "quick_play=off\n");
}

TEST_F(PortChoices, SpeechChosenWithSAtTheMenuIsOnAtTheTableAndRememberedBesideQuickPlay) {
  host_.key(kKeyT).key(kKeyS).key(kKeyT).key(kKeyQ);
  baize::title_menu({}, table_, "");
  EXPECT_EQ(table_.speak, (std::vector<bool>{false, true}));
  EXPECT_EQ(options(), "speak=on\n");

  // The next start finds it on; quick play chosen keeps it; S again turns it off.
  m_.port.speak = false;
  host_.reset();
  host_.key(kKeyT).key(kKeyU).key(kKeyT).key(kKeyS).key(kKeyT).key(kKeyQ);
  baize::title_menu({}, table_, "");
  EXPECT_EQ(table_.speak, (std::vector<bool>{false, true, true, true, false}));
  EXPECT_EQ(table_.quick, (std::vector<bool>{false, false, false, true, true}));
  EXPECT_EQ(options(), "speak=off\nquick_play=on\n");  // each choice on a line of its own
}

TEST_F(PortChoices, TheHostOptionTurnsQuickPlayOnWhateverOptionsSays) {
  std::ofstream(dir_ / "OPTIONS") << "quick_play=off\n";
  m_.port.quick_play = true;  // --quick
  host_.key(kKeyT).key(kKeyQ);
  baize::title_menu({}, table_, "");
  EXPECT_EQ(table_.quick, (std::vector<bool>{true}));
}

TEST_F(PortChoices, ChipMarksChosenAtTheMenuAreOnAtTheTableAndRememberedBesideQuickPlay) {
  std::ofstream(dir_ / "OPTIONS") << "quick_play=on\nother=1\n";
  host_.key(kKeyT).key(kKeyM).key(kKeyT).key(kKeyQ);
  baize::title_menu({}, table_, "");
  EXPECT_EQ(table_.marks, (std::vector<bool>{false, true}));
  EXPECT_EQ(table_.quick, (std::vector<bool>{true, true}));
  EXPECT_EQ(options(), "quick_play=on\nother=1\nchip_marks=on\n");

  // The next start finds them on; pressed again they are off, written in their own line.
  m_.port.chip_marks = false;
  host_.reset();
  host_.key(kKeyT).key(kKeyM).key(kKeyT).key(kKeyQ);
  baize::title_menu({}, table_, "");
  EXPECT_EQ(table_.marks, (std::vector<bool>{false, true, true, false}));
  EXPECT_EQ(options(), "quick_play=on\nother=1\nchip_marks=off\n");
}

TEST_F(PortChoices, TheVolumeChangedAtTheTableIsRememberedForTheNextStart) {
  std::ofstream(dir_ / "OPTIONS") << "volume=40\n";
  table_.volume_set = 70;
  host_.key(kKeyT).key(kKeyT).key(kKeyQ);
  baize::title_menu({}, table_, "");
  EXPECT_EQ(table_.volume, (std::vector<int>{40, 70}));
  EXPECT_EQ(options(), "volume=70\n");
  EXPECT_FALSE(m_.port.sound_changed);

  // The next start plays at it.
  m_.port.volume = 100;
  host_.reset();
  host_.key(kKeyT).key(kKeyQ);
  baize::title_menu({}, table_, "");
  EXPECT_EQ(table_.volume.back(), 70);
}

TEST_F(PortChoices, AVolumeATableOfItsOwnLeftIsTheOneTheNextTableGets) {
  OwnProgramTable table;
  host_.key(kKeyT).key(kKeyT).key(kKeyQ);
  baize::title_menu({}, table, "");
  EXPECT_EQ(table.volume, (std::vector<int>{100, 50}));
  EXPECT_EQ(options(), "volume=50\n");
}

TEST_F(PortChoices, TheHostOptionsVolumeStandsWhateverOptionsSays) {
  std::ofstream(dir_ / "OPTIONS") << "volume=40\n";
  m_.port.volume = 20;  // --volume 20
  m_.port.volume_given = true;
  host_.key(kKeyT).key(kKeyQ);
  baize::title_menu({}, table_, "");
  EXPECT_EQ(table_.volume, (std::vector<int>{20}));
}

TEST(PortOptionsFile, AVolumeIsAWholeNumberFromNoneToAHundred) {
  struct Case {
    const char* file;
    int volume;  // -1: none given
  };
  const Case cases[] = {
      {nullptr, -1},           {"volume=0\n", 0},    {"volume=55\n", 55},
      {"volume=100\r\n", 100}, {"volume=101\n", -1}, {"volume=-5\n", -1},
      {"volume=\n", -1},       {"volume=5x\n", -1},  {"volume=30\nvolume=60\n", 60},
  };
  const fs::path dir = fs::temp_directory_path() / ("baize_volume_" + std::to_string(::getpid()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "(none)");
    fs::remove_all(dir);
    fs::create_directories(dir);
    baize::Machine m;
    baize::install_machine(&m);
    m.dos.map_drive(3, dir);
    if (c.file) std::ofstream(dir / "OPTIONS", std::ios::binary) << c.file;
    EXPECT_EQ(baize::read_volume_choice().value_or(-1), c.volume);
    baize::install_machine(nullptr);
  }
  fs::remove_all(dir);
}

TEST(PortOptionsFile, OnlyALineSayingOnTurnsQuickPlayOn) {
  struct Case {
    const char* file;  // nullptr: no OPTIONS
    bool on;
  };
  const Case cases[] = {
      {nullptr, false},
      {"quick_play=on\n", true},
      {"quick_play=on", true},
      {"quick_play=on\r\n", true},
      {"other=1\nquick_play=on\n", true},
      {"quick_play=off\n", false},
      {"quick_play=yes\n", false},
      {"Quick_play=on\n", false},
      {"quick_play=on\nquick_play=off\n", false},  // the last line counts
      {"", false},
  };
  const fs::path dir = fs::temp_directory_path() / ("baize_options_" + std::to_string(::getpid()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "(none)");
    fs::remove_all(dir);
    fs::create_directories(dir);
    baize::Machine m;
    baize::install_machine(&m);
    m.dos.map_drive(3, dir);
    if (c.file) std::ofstream(dir / "OPTIONS", std::ios::binary) << c.file;
    EXPECT_EQ(baize::read_quick_play_choice(), c.on);
    baize::install_machine(nullptr);
  }
  fs::remove_all(dir);
}

TEST_F(PortChoices, OnlyAFirstVisitAsksForTheHint) {
  host_.key(kKeyT).key(kKeyT).key(kKeyQ);
  baize::title_menu({}, table_, "");
  // The first visit's session line is written when it ends: the second is no first visit.
  EXPECT_EQ(table_.hint, (std::vector<bool>{true, false}));
}

TEST_F(PortChoices, APlayerWithSessionsGetsNoHint) {
  std::ofstream(dir_ / "HISTORY")
      << "new_player\nsession game=craps level=1 start=1000 end=1005 turns=1 best_win=5\n";
  host_.key(kKeyT).key(kKeyQ);
  baize::title_menu({}, table_, "");
  EXPECT_EQ(table_.hint, (std::vector<bool>{false}));
}

}  // namespace
