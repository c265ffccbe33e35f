// SPDX-License-Identifier: MIT
// Where F12's screenshots go, on made-up homes in a temporary directory.
#include "hosts/common/screenshot_place.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/fifo_watch.h"

namespace baize {
namespace {

namespace fs = std::filesystem;

// Each test works on real files below one temporary root, which the fixture empties first and
// deletes afterwards. The tests follow a screenshot's path through the code: the environment and
// the user-dirs file decide the folder and its kind, the folder's contents decide the next number,
// a claim creates the file, and a last step words the message. Most checks are tables of cases run
// in a loop, so the folders under the root are rebuilt per case to keep one case's files from
// deciding the next. The message test needs no files and stands outside the fixture.
class ScreenshotPlaceTest : public ::testing::Test {
 protected:
  // The process id in the name keeps test programs running side by side apart. Tests within one
  // process share the path, so the leftovers of an earlier run or test are deleted before the root
  // is made anew.
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("baize_shot_place_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override {
    std::error_code ec;
    // One test takes write permission from "disk", and entries in such a directory cannot be
    // deleted, so the permission goes back first. In tests that make no "disk" this call fails;
    // the error code keeps that failure from throwing.
    fs::permissions(root_ / "disk", fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_);
  }
  // "~" at the start of a path stands for the home directory, "@" for the test's root (also in
  // the text of a user-dirs file).
  std::string expand(const std::string& s) const {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // "~/.config" becomes the root's "home/.config", while "conf" and the empty string come back
    // unchanged, which lets a case pass a relative or an empty path.
    if (s.rfind("~", 0) == 0) return (root_ / "home").string() + s.substr(1);
    if (s.rfind("@", 0) == 0) return root_.string() + s.substr(1);
    return s;
  }
  void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on file before the
    // code under test opens it. An existing file is cut to the new text.
    std::ofstream(p) << text;
  }

  fs::path root_;
};

TEST_F(ScreenshotPlaceTest, ChosenThenPicturesDirectoryThenTheDisk) {
  struct Case {
    const char* what;
    // A name left out of the map counts as not set, which is how the case without a home is made.
    std::map<std::string, std::string> env;  // values expanded
    // With nullptr no user-dirs file is written at all, so user_dirs is not looked at.
    const char* user_dirs_at;                // the file's path (expanded), or nullptr
    const char* user_dirs;                   // its text
    std::vector<const char*> dirs;           // directories that exist (expanded)
    const char* chosen;                      // --shot-dir
    ScreenshotPlace::Kind kind;
    const char* dir;  // expanded
  };
  using K = ScreenshotPlace::Kind;
  const char* kDefaultFile = "~/.config/user-dirs.dirs";
  // Where a line or file must be ignored, the folder it names often exists as a decoy. For example
  // "~/Commented" and "~/Unquoted" are there, so accepting either line would give kPictures and
  // fail the case. In "the last line counts" both folders exist too, so only the order of the
  // lines can choose "~/New".
  const Case cases[] = {
      {"the pictures directory in the home",
       {{"HOME", "~"}},
       kDefaultFile,
       "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n",
       {"~/Pictures"},
       "",
       K::kPictures,
       "~/Pictures"},
      {"an absolute path, with spaces and an escaped quote",
       {{"HOME", "~"}},
       kDefaultFile,
       "XDG_PICTURES_DIR=\"@/My \\\"Shots\\\"\"\n",
       {"@/My \"Shots\""},
       "",
       K::kPictures,
       "@/My \"Shots\""},
      {"XDG_CONFIG_HOME holds the file",
       {{"HOME", "~"}, {"XDG_CONFIG_HOME", "@/conf"}},
       "@/conf/user-dirs.dirs",
       "  XDG_PICTURES_DIR = \"$HOME/Bilder\"\n",
       {"~/Bilder", "~/Pictures"},
       "",
       K::kPictures,
       "~/Bilder"},
      {"a relative XDG_CONFIG_HOME is not used",
       {{"HOME", "~"}, {"XDG_CONFIG_HOME", "conf"}},
       kDefaultFile,
       "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n",
       {"~/Pictures"},
       "",
       K::kPictures,
       "~/Pictures"},
      {"the last line counts",
       {{"HOME", "~"}},
       kDefaultFile,
       "XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_PICTURES_DIR=\"$HOME/New\"\n",
       {"~/Old", "~/New"},
       "",
       K::kPictures,
       "~/New"},
      {"the home directory itself means none",
       {{"HOME", "~"}},
       kDefaultFile,
       "XDG_PICTURES_DIR=\"$HOME\"\n",
       {},
       "",
       K::kDisk,
       "@/disk/screenshots"},
      {"the home directory with a slash means none",
       {{"HOME", "~"}},
       kDefaultFile,
       "XDG_PICTURES_DIR=\"$HOME/\"\n",
       {},
       "",
       K::kDisk,
       "@/disk/screenshots"},
      {"a directory that does not exist means none",
       {{"HOME", "~"}},
       kDefaultFile,
       "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n",
       {},
       "",
       K::kDisk,
       "@/disk/screenshots"},
      {"lines not in the format are passed over",
       {{"HOME", "~"}},
       kDefaultFile,
       "#XDG_PICTURES_DIR=\"$HOME/Commented\"\nXDG_PICTURES_DIR=\"Relative\"\n"
       "XDG_PICTURES_DIR=$HOME/Unquoted\nXDG_PICTURES_DIR=\"$HOMEWARD\"\n"
       "XDG_PICTURES_DIRS=\"$HOME/Other\"\n",
       {"~/Commented", "~/Unquoted", "~/Other", "~/Relative"},
       "",
       K::kDisk,
       "@/disk/screenshots"},
      {"no file", {{"HOME", "~"}}, nullptr, "", {"~/Pictures"}, "", K::kDisk, "@/disk/screenshots"},
      {"no home: nothing to read",
       {},
       kDefaultFile,
       "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n",
       {"~/Pictures"},
       "",
       K::kDisk,
       "@/disk/screenshots"},
      {"--shot-dir wins",
       {{"HOME", "~"}},
       kDefaultFile,
       "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n",
       {"~/Pictures"},
       "@/mine",
       K::kChosen,
       "@/mine"},
  };
  for (const auto& c : cases) {
    // A folder left from an earlier case, such as "~/Pictures", would turn "a directory that does
    // not exist" into a find. The home is made even where HOME is not set, so that case depends on
    // the variable alone.
    fs::remove_all(root_);
    fs::create_directories(root_ / "home");
    if (c.user_dirs_at) {
      std::string text = c.user_dirs;
      // Unlike expand(), this replaces "@" anywhere in the text, because there it stands after the
      // opening quote. The search restarts at the beginning every time, so the root's own path
      // must hold no "@" for the loop to end. "$HOME" stays as written: resolving it is the job of
      // the code under test.
      for (size_t at; (at = text.find('@')) != std::string::npos;) {
        text.replace(at, 1, root_.string());
      }
      write(expand(c.user_dirs_at), text);
    }
    for (const char* d : c.dirs) fs::create_directories(expand(d));
    // The lookup below hands out pointers into these strings, so the map has to outlive the call
    // to screenshot_place and stay unchanged during it.
    std::map<std::string, std::string> env;
    for (const auto& [k, v] : c.env) env[k] = expand(v);
    // Answers as getenv does: nullptr for a name that is not set, which differs from a name set to
    // an empty value.
    const EnvLookup lookup = [&env](const char* name) -> const char* {
      auto it = env.find(name);
      return it == env.end() ? nullptr : it->second.c_str();
    };
    // Neither "disk" nor "@/mine" is created here, yet both are expected as answers. Choosing a
    // place therefore checks only the pictures directory for existence; the other two are dealt
    // with when a file is claimed.
    const ScreenshotPlace place = screenshot_place(expand(c.chosen), lookup, root_ / "disk");
    EXPECT_EQ(place.kind, c.kind) << c.what;
    // Both sides are normalised as text, without touching the disk, so a doubled slash or a "." in
    // the joined path does not fail the case.
    EXPECT_EQ(place.dir.lexically_normal(), fs::path(expand(c.dir)).lexically_normal()) << c.what;
  }
}

TEST_F(ScreenshotPlaceTest, NumbersFollowTheHighestAndNeverOverwrite) {
  struct Case {
    const char* what;
    std::vector<const char*> present;
    const char* next;
  };
  // The rows fit one rule: take the highest number whose successor is free and has at most nine
  // digits, and add one. From 1, 7 and 3 that gives 8. With 7, 999999998 and 999999999 the top two
  // are passed over, one because its successor is taken and the other because it would need ten
  // digits, so 8 follows again. Four digits are a minimum width: 41 leads to 0042, and 9999 to
  // 10000.
  const Case cases[] = {
      {"an empty folder", {}, "baize-0001.png"},
      {"after the highest, not after a gap",
       {"baize-0001.png", "baize-0007.png", "baize-0003.png"},
       "baize-0008.png"},
      {"other names do not count",
       {"baize-0002.png", "baize-12.jpg", "shot-0099.png", "baize-x1.png", "baize-.png",
        "baize-0050.PNG", "baize-1234567890.png"},
       "baize-0003.png"},
      {"past four digits", {"baize-9999.png"}, "baize-10000.png"},
      // Nine digits at most: a stray last number does not use up the count.
      {"a stray last number",
       {"baize-0001.png", "baize-0002.png", "baize-999999999.png"},
       "baize-0003.png"},
      {"strays at the top",
       {"baize-0007.png", "baize-999999998.png", "baize-999999999.png"},
       "baize-0008.png"},
      {"only the last number", {"baize-999999999.png"}, "baize-0001.png"},
      {"below the last number", {"baize-999999997.png"}, "baize-999999998.png"},
      {"unpadded numbers count", {"baize-41.png"}, "baize-0042.png"},
  };
  for (const auto& c : cases) {
    const fs::path dir = root_ / "shots";
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* name : c.present) write(dir / name, "old");
    // Asking for the name must not take it: the claim just below has to arrive at the same one.
    EXPECT_EQ(next_screenshot_name(dir), c.next) << c.what;
    std::string error;
    const auto file = claim_screenshot_file({dir, ScreenshotPlace::Kind::kPictures}, error);
    ASSERT_TRUE(file) << c.what << ": " << error;
    EXPECT_EQ(file->filename(), c.next) << c.what;
    // The files present before the claim must still read "old". One cut to nothing would give an
    // empty word here, and one written over would give other text.
    for (const char* name : c.present) {
      std::ifstream in(dir / name);
      std::string text;
      in >> text;
      EXPECT_EQ(text, "old") << c.what << ": " << name;
    }
  }
  // Claimed names are taken: the next claim gets the next number.
  std::string error;
  // The folder still holds what the last case left, baize-41.png and the claimed baize-0042.png.
  // Getting 0043 shows that a claim leaves a file behind and does not merely return a name.
  const fs::path dir = root_ / "shots";
  const auto again = claim_screenshot_file({dir, ScreenshotPlace::Kind::kPictures}, error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(again->filename(), "baize-0043.png");
}

// A user-dirs file that is a pipe: read as SCORES is, it is not waited on and names no folder.
TEST_F(ScreenshotPlaceTest, AUserDirsFileThatIsAPipeIsNotWaitedOn) {
  fs::create_directories(root_ / "home" / ".config");
  fs::create_directories(root_ / "home" / "Pictures");
  const fs::path fifo = root_ / "home" / ".config" / "user-dirs.dirs";
  // Without the pipe the test would go on with no user-dirs file, which also gives kDisk, and
  // would pass for the wrong reason. So it stops here if the pipe cannot be made.
  ASSERT_TRUE(test::make_fifo(fifo));
  const std::string home = (root_ / "home").string();
  const EnvLookup lookup = [&home](const char* name) -> const char* {
    return std::string(name) == "HOME" ? home.c_str() : nullptr;
  };
  ScreenshotPlace place;
  // Opening a pipe for reading normally blocks until something opens it for writing, and nothing
  // here does. The choice runs inside the callback so that such a wait shows as a failure instead
  // of hanging the program; place is filled in there and checked afterwards.
  EXPECT_FALSE(
      test::waits_on_fifo(fifo, [&] { place = screenshot_place("", lookup, root_ / "disk"); }))
      << "F12 waited for a writer of the pipe " << fifo;
  EXPECT_EQ(place.kind, ScreenshotPlace::Kind::kDisk);
  EXPECT_EQ(place.dir, root_ / "disk" / "screenshots");
}

TEST_F(ScreenshotPlaceTest, TheDisksFolderIsMadeOtherFoldersMustExist) {
  std::string error;
  // Neither "disk" nor "screenshots" exists yet, so the claim has to make both levels.
  const auto made =
      claim_screenshot_file({root_ / "disk" / "screenshots", ScreenshotPlace::Kind::kDisk}, error);
  ASSERT_TRUE(made) << error;
  EXPECT_EQ(*made, root_ / "disk" / "screenshots" / "baize-0001.png");

  EXPECT_FALSE(claim_screenshot_file({root_ / "gone", ScreenshotPlace::Kind::kChosen}, error));
  EXPECT_EQ(error, "the folder " + (root_ / "gone").string() +
                       " does not exist; make it, or name a folder you can write to with "
                       "--shot-dir");
  // A mistyped folder must not come into being as a side effect of the failed claim.
  EXPECT_FALSE(fs::exists(root_ / "gone"));

  if (::geteuid() != 0) {  // root writes anywhere
    // The first claim made "disk/screenshots". It has to go, or the folder would already exist and
    // the attempt to make it would not be tested.
    fs::remove_all(root_ / "disk");
    fs::create_directories(root_ / "disk");
    // Without write permission nothing can be added to "disk". Read and execute stay, so the path
    // can still be searched and the failure comes from making the folder.
    fs::permissions(root_ / "disk", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(claim_screenshot_file(
        {root_ / "disk" / "screenshots", ScreenshotPlace::Kind::kDisk}, error));
    // Only the start is compared, since the system's own reason follows the colon and its wording
    // can differ.
    EXPECT_EQ(error.rfind(
                  "cannot make the folder " + (root_ / "disk" / "screenshots").string() + ": ", 0),
              0u)
        << error;
    EXPECT_NE(error.find("; pass --shot-dir DIR to save screenshots in another folder"),
              std::string::npos)
        << error;
  }
}

// The title names the file and its folder, the home directory as "~" only where the folder is
// the home or inside it.
TEST(ScreenshotSavedText, NamesTheFileAndItsFolderWithTheHomeAsATilde) {
  struct Case {
    const char* home;  // nullptr: HOME not set
    const char* path;
    const char* says;
  };
  // "/home/adam" begins with the text "/home/ada" but lies outside it, so a plain prefix test
  // would wrongly give "~m/Pictures". A slash at the end of HOME makes no difference, a file right
  // in the home gives a bare "~", and an empty HOME counts like one that is not set.
  const Case cases[] = {
      {"/home/ada", "/home/ada/Pictures/baize-0001.png",
       "screenshot saved as baize-0001.png in ~/Pictures"},
      {"/home/ada/", "/home/ada/.local/share/baize/screenshots/baize-0012.png",
       "screenshot saved as baize-0012.png in ~/.local/share/baize/screenshots"},
      {"/home/ada", "/home/ada/baize-0003.png", "screenshot saved as baize-0003.png in ~"},
      {"/home/ada", "/home/adam/Pictures/baize-0001.png",
       "screenshot saved as baize-0001.png in /home/adam/Pictures"},
      {"/home/ada", "/srv/shots/baize-0001.png",
       "screenshot saved as baize-0001.png in /srv/shots"},
      {nullptr, "/home/ada/Pictures/baize-0001.png",
       "screenshot saved as baize-0001.png in /home/ada/Pictures"},
      {"", "/home/ada/Pictures/baize-0001.png",
       "screenshot saved as baize-0001.png in /home/ada/Pictures"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const EnvLookup env = [&c](const char* name) -> const char* {
      return std::string(name) == "HOME" ? c.home : nullptr;
    };
    EXPECT_EQ(screenshot_saved_text(c.path, env), c.says);
  }
}

}  // namespace
}  // namespace baize
