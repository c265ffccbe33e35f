// SPDX-License-Identifier: MIT
// What the title menu writes to SCORES: a menu left open while a table elsewhere played writes
// only what it owns over the file as it is now and shows the bankroll the file holds; a write
// that fails after the table saved is said; a disk whose lock file cannot be opened still gets
// its player.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "machine/machine.h"
#include "menu/menu_screen.h"
#include "menu/table_launcher.h"
#include "menu/title_menu.h"
#include "presentation/graphics.h"
#include "presentation/text.h"
#include "startup/scores.h"
#include "support/disk_test.h"
#include "support/screen_colours.h"
#include "support/scripted_host.h"

// A disk that fills up when armed: every fsync of this program fails with ENOSPC, as a write
// whose blocks find no room does.
namespace {
bool g_disk_full = false;
}

extern "C" int fsync(int fd) {
  if (g_disk_full) {
    errno = ENOSPC;
    return -1;
  }
  using Fsync = int (*)(int);
  static Fsync real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
  return real(fd);
}

namespace {

namespace fs = std::filesystem;

constexpr uint16_t kKey2 = 0x0332, kKeyC = 0x2E63, kKeyT = 0x1474, kKeyQ = 0x1071, kKeyN = 0x316E,
                   kKeyA = 0x1E41, kEnter = 0x1C0D;

std::vector<uint8_t> file_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put_file(const fs::path& p, const std::vector<uint8_t>& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A table in another program that plays from the same SCORES: it writes the bankroll it ends
// with into the file as the file is then (bytes 182..185, little-endian).
void table_elsewhere_ends_with(const fs::path& scores, int32_t bankroll) {
  auto bytes = file_bytes(scores);
  ASSERT_GE(bytes.size(), 186u);
  for (int k = 0; k < 4; ++k) {
    bytes[182 + k] = static_cast<uint8_t>((static_cast<uint32_t>(bankroll) >> (8 * k)) & 0xFF);
  }
  put_file(scores, bytes);
}

// The table as the menu starts it: what SCORES held when it started; then `play` does what
// the table did to the disk.
class FakeTable : public baize::TableLauncher {
 public:
  explicit FakeTable(fs::path scores) : scores_(std::move(scores)) {}
  baize::TableRun run(const std::vector<std::string>&) override {
    const auto record = baize::parse_player_record(file_bytes(scores_));
    if (record) started_with = record->fields.bankroll;
    if (play) play();
    baize::TableRun r;
    r.started = true;
    return r;
  }
  bool shares_machine() const override { return false; }
  std::function<void()> play;
  int32_t started_with = 0;

 private:
  fs::path scores_;
};

class MenuOnDisk : public baize::test::DiskTest {
 protected:
  MenuOnDisk() : DiskTest("baize_menu_scores", 30) {}
  void TearDown() override {
    g_disk_full = false;
    DiskTest::TearDown();
  }
  void new_player_file(const std::string& name) {
    const auto b = baize::new_player_scores(name);
    put_file(dir_ / "SCORES", {b.begin(), b.end()});
  }
  // Runs the menu until the script's Q.
  void run_menu(baize::TableLauncher& launcher) {
    host_.key(kKeyQ, 100);
    baize::title_menu({}, launcher, "");
  }
  // Keeps the menu's screen as it is after the menu has answered the last step.
  void keep_screen() {
    host_.then([this](baize::Machine&) { screen_ = baize::test::screen(); }, 200);
  }
  // True when the kept screen shows `text` in `colour` at (row, col), as drawn alone.
  bool shows(int16_t row, int16_t col, int16_t colour, const std::string& text) {
    baize::open_menu_screen();
    return baize::test::shows_text(screen_, row, col, colour, text);
  }
  std::optional<baize::PlayerRecord> record() {
    return baize::parse_player_record(file_bytes(dir_ / "SCORES"));
  }

  baize::test::Screen screen_;
};

TEST_F(MenuOnDisk, ALevelChosenInAMenuLeftOpenKeepsWhatATableElsewhereWon) {
  new_player_file("Ada");
  FakeTable launcher(dir_ / "SCORES");
  host_.then([&](baize::Machine&) { table_elsewhere_ends_with(dir_ / "SCORES", 1005); }, 100);
  host_.key(kKey2);
  run_menu(launcher);
  const auto r = record();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->fields.table_level, 2);
  EXPECT_EQ(r->fields.bankroll, 1005);
  EXPECT_EQ(r->name, "Ada");
}

TEST_F(MenuOnDisk, TheTableStartedFromAMenuLeftOpenPlaysOnFromWhatATableElsewhereWon) {
  new_player_file("Ada");
  FakeTable launcher(dir_ / "SCORES");
  host_.then([&](baize::Machine&) { table_elsewhere_ends_with(dir_ / "SCORES", 1005); }, 100);
  host_.key(kKeyT);
  run_menu(launcher);
  EXPECT_EQ(launcher.started_with, 1005);
  const auto r = record();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->fields.bankroll, 1005);
  EXPECT_EQ(r->sessions, 1);
  EXPECT_EQ(r->best_bankroll, 1005);
}

TEST_F(MenuOnDisk, AMenuLeftOpenShowsTheBankrollTheFileHolds) {
  new_player_file("Ada");
  FakeTable launcher(dir_ / "SCORES");
  host_.then([&](baize::Machine&) { table_elsewhere_ends_with(dir_ / "SCORES", 1005); }, 100);
  host_.key(kKeyC);  // craps: a choice that writes nothing
  keep_screen();
  run_menu(launcher);
  EXPECT_TRUE(shows(6, 14, baize::kMenuGreen, "$1,005"));
  EXPECT_FALSE(shows(6, 14, baize::kMenuGreen, "$1,000"));
}

TEST_F(MenuOnDisk, ABestBankrollThatCannotBeWrittenAfterTheTableIsSaid) {
  new_player_file("Ada");
  FakeTable launcher(dir_ / "SCORES");
  launcher.play = [&] {
    table_elsewhere_ends_with(dir_ / "SCORES", 1300);  // the table saved its win
    g_disk_full = true;                                // and then the disk was full
  };
  host_.key(kKeyT, 100);
  keep_screen();
  run_menu(launcher);
  g_disk_full = false;
  const auto r = record();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->fields.bankroll, 1300);
  EXPECT_EQ(r->best_bankroll, 1000);
  const std::string says = "The best bankroll could not be saved";
  EXPECT_TRUE(shows(24, static_cast<int16_t>(20 - static_cast<int>(says.size()) / 2 + 1),
                    baize::kMenuRed, says));
}

TEST_F(MenuOnDisk, ALockFileThatCannotBeOpenedStillLetsTheMenuMakeAPlayer) {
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
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.make(dir_ / "SCORES.LCK");
    FakeTable launcher(dir_ / "SCORES");
    host_.reset();
    host_.key(kKeyN, 100).key(kKeyA).key(kEnter);
    run_menu(launcher);
    const auto r = record();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->name, "A");
    EXPECT_EQ(r->fields.bankroll, 1000);
  }
}

}  // namespace

// The menu's two key lines name the gamepad's buttons once the pad is played, and the keys
// again once a key or the mouse is.
TEST_F(MenuOnDisk, TheKeyLinesNameThePadsButtonsWhenThePadWasPlayedLast) {
  new_player_file("Ada");
  FakeTable launcher(dir_ / "SCORES");
  baize::test::Screen keys_first, pad, keys_again;
  host_.then([&](baize::Machine&) { keys_first = baize::test::screen(); }, 200);
  host_.then([](baize::Machine& m) { m.context.last_input = baize::InputDevice::kGamepad; }, 50);
  host_.then([&](baize::Machine&) { pad = baize::test::screen(); }, 200);
  host_.then([](baize::Machine& m) { m.context.last_input = baize::InputDevice::kKeyboard; }, 50);
  host_.then([&](baize::Machine&) { keys_again = baize::test::screen(); }, 200);
  run_menu(launcher);
  baize::open_menu_screen();
  const auto shows_in = [](const baize::test::Screen& s, int16_t row, const std::string& text) {
    return baize::test::shows_text(s, row, 2, baize::kMenuGrey, text);
  };
  EXPECT_TRUE(shows_in(keys_first, 23, "Tab/arrows move  Enter press  Esc quit"));
  EXPECT_TRUE(shows_in(pad, 22, "D-pad moves the focus, A presses it"));
  EXPECT_TRUE(shows_in(pad, 23, "B or Back asks to quit"));
  EXPECT_FALSE(shows_in(pad, 23, "Tab/arrows move  Enter press  Esc quit"));
  EXPECT_TRUE(shows_in(keys_again, 23, "Tab/arrows move  Enter press  Esc quit"));
}
