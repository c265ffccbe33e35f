// Reading the input script: commands, key names and the messages for bad lines.
#include "hosts/headless/script.h"

#include <gtest/gtest.h>

#include "machine/keyboard.h"

namespace baize {
namespace {

// The BIOS code a key name types, through the keyboard the host drives.
uint16_t typed(const std::string& name) {
  // Gives 0xDEAD for a name that does not parse and 0 for one that parses but types nothing. The
  // two stay apart, so a case such as ctrl++ can expect 0 while a misspelt name in a table still
  // fails.
  KeyStroke k;
  if (!parse_key_name(name, k)) return 0xDEAD;
  Keyboard kb;
  // Modifiers go down before the key and come up after it in reverse order. The code is made when
  // the key is pressed, so shift+8 types '*' only if shift is already down by then.
  for (uint16_t m : k.modifiers) kb.press(m);
  kb.press(k.scan);
  kb.release(k.scan);
  for (auto it = k.modifiers.rbegin(); it != k.modifiers.rend(); ++it) kb.release(*it);
  // Catches a modifier whose release did not clear its flag. The keyboard is new for each name, so
  // a leftover flag would not show up in the next case.
  EXPECT_EQ(kb.flags() & (Keyboard::kFlagLeftShift | Keyboard::kFlagCtrl | Keyboard::kFlagAlt), 0)
      << name << " left a modifier held";
  uint16_t code = 0;
  if (!kb.pop(code)) return 0;
  return code;
}

TEST(KeyNames, TypeTheBiosCodesOfAUsKeyboard) {
  struct Case {
    const char* name;
    uint16_t code;
  };
  // The high byte is the scan code and the low byte the character: b is 0x30 with 0x62, B is 0x30
  // with 0x42. Keys that type the same character stay distinct, as ctrl+m (0x320D) and enter
  // (0x1C0D) do. Keys without a character, such as up, have a low byte of 0.
  const Case cases[] = {
      {"ctrl+s", 0x1F13},    {"CTRL+Q", 0x1011},  {"ctrl+o", 0x180F},  {"enter", 0x1C0D},
      {"del", 0x5300},       {"up", 0x4800},      {"down", 0x5000},    {"left", 0x4B00},
      {"right", 0x4D00},     {"shift+8", 0x092A}, {"*", 0x092A},       {"8", 0x0938},
      {"kp8", 0x4800},       {"kp2", 0x5000},     {"b", 0x3062},       {"B", 0x3042},
      {"U", 0x1655},         {"u", 0x1675},       {"shift+u", 0x1655}, {"f1", 0x3B00},
      {"F10", 0x4400},       {"esc", 0x011B},     {"tab", 0x0F09},     {"space", 0x3920},
      {"backspace", 0x0E08}, {"kpenter", 0x1C0D}, {"kp+", 0x4E2B},     {"kp-", 0x4A2D},
      {"kp*", 0x372A},       {"+", 0x0D2B},       {"ctrl++", 0},       {"alt+x", 0x2D00},
      {"ctrl+m", 0x320D},    {"?", 0x353F},       {"home", 0x4700},    {"pgdn", 0x5100},
  };
  for (const Case& c : cases) EXPECT_EQ(typed(c.name), c.code) << c.name;
}

// Pressing numlock is enough to switch it, with no release. The keypad key keeps its scan code
// 0x48 and gains the character '8' (0x38), where the table above has 0x4800 without the lock.
TEST(KeyNames, NumLockMakesTheKeypadTypeDigits) {
  KeyStroke lock, kp8;
  ASSERT_TRUE(parse_key_name("numlock", lock));
  ASSERT_TRUE(parse_key_name("kp8", kp8));
  Keyboard kb;
  kb.press(lock.scan);
  kb.press(kp8.scan);
  uint16_t code = 0;
  ASSERT_TRUE(kb.pop(code));
  EXPECT_EQ(code, 0x4838);
}

TEST(KeyNames, RejectsWhatIsNoKey) {
  KeyStroke k;
  for (const char* bad :
       {"", "ctrl+", "shift", "enterr", "f0", "f13", "f01", "kp10", "é", "ctrl+nothing", "mouse"}) {
    EXPECT_FALSE(parse_key_name(bad, k)) << bad;
  }
}

TEST(Script, ReadsEveryCommand) {
  const char* text =
      "# a comment line\n"
      "\n"
      "wait 250\n"
      "  idle   # settle first\n"
      "key ctrl+s\n"
      "mouse 319 199\n"
      "down left\n"
      "up RIGHT\n"
      "click right\r\n"
      "shot out/first#1.png\n"
      "WAIT 0\n";
  std::string error;
  const auto s = parse_script(text, "t.txt", error);
  ASSERT_TRUE(s) << error;
  // Must be an ASSERT, since the checks below index up to c[8].
  ASSERT_EQ(s->commands.size(), 9u);
  const auto& c = s->commands;
  EXPECT_EQ(c[0].op, ScriptOp::kWait);
  EXPECT_EQ(c[0].ms, 250u);
  EXPECT_EQ(c[0].line, 3);
  EXPECT_EQ(c[1].op, ScriptOp::kIdle);
  EXPECT_EQ(c[1].line, 4);
  EXPECT_EQ(c[2].op, ScriptOp::kKey);
  EXPECT_EQ(c[2].key.scan, 0x1F);
  ASSERT_EQ(c[2].key.modifiers.size(), 1u);
  EXPECT_EQ(c[2].key.modifiers[0], pc_scan::kCtrl);
  EXPECT_EQ(c[3].op, ScriptOp::kMouse);
  EXPECT_EQ(c[3].x, 319);
  EXPECT_EQ(c[3].y, 199);
  EXPECT_EQ(c[4].op, ScriptOp::kDown);
  // Buttons are kept as 1 for left and 2 for right.
  EXPECT_EQ(c[4].button, 1);
  EXPECT_EQ(c[5].op, ScriptOp::kUp);
  EXPECT_EQ(c[5].button, 2);
  EXPECT_EQ(c[6].op, ScriptOp::kClick);
  EXPECT_EQ(c[6].button, 2);
  EXPECT_EQ(c[7].op, ScriptOp::kShot);
  EXPECT_EQ(c[7].file, "out/first#1.png");  // '#' inside a word is no comment
  EXPECT_EQ(c[8].op, ScriptOp::kWait);
  EXPECT_EQ(c[8].ms, 0u);
  EXPECT_EQ(c[8].line, 11);
}

TEST(Script, BadLinesAreNamedByNumber) {
  struct Case {
    const char* text;
    const char* message;
  };
  // The longest wait is 1800000 ms, or 30 minutes, so 1800001 is the first value refused. In "key
  // #" the '#' starts a comment, which leaves key without a name. A last line without a newline is
  // still read.
  const Case cases[] = {
      {"jump 3\n", "s.txt:1: unknown command 'jump'"},
      {"idle\n\nwait\n", "s.txt:3: 'wait' takes a number of milliseconds"},
      {"wait -5", "s.txt:1: 'wait' takes a number of milliseconds from 0 to 1800000, not '-5'"},
      {"wait 1800001", "s.txt:1: 'wait' takes a number"},
      {"wait 12ms", "s.txt:1: 'wait' takes a number"},
      {"idle now", "s.txt:1: 'idle' takes nothing after it"},
      {"# c\nkey\n", "s.txt:2: 'key' takes one key name"},
      {"key ctrl+s enter", "s.txt:1: 'key' takes one key name"},
      {"key #", "s.txt:1: 'key' takes one key name"},
      {"key ctlr+s", "s.txt:1: unknown key name 'ctlr+s'"},
      {"mouse 320 0", "s.txt:1: 'mouse' takes a column 0..319 and a row 0..199, not '320 0'"},
      {"mouse 0 200", "s.txt:1: 'mouse' takes a column"},
      {"mouse 10", "s.txt:1: 'mouse' takes a column"},
      {"down middle", "s.txt:1: 'down' takes a button, left or right, not 'middle'"},
      {"click", "s.txt:1: 'click' takes a button"},
      {"shot", "s.txt:1: 'shot' takes one file name"},
      {"wait 1\nwait 2\nwait 3\nwait 4\nwait x\n", "s.txt:5:"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_script(c.text, "s.txt", error)) << c.text;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test. A
    // case may give just the part it cares about, as "s.txt:5:" does for the line number.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << "for \"" << c.text << "\" got: " << error;
  }
}

TEST(Script, MissingFileIsReported) {
  std::string error;
  EXPECT_FALSE(load_script("/nonexistent-dir/script.txt", error));
  EXPECT_NE(error.find("/nonexistent-dir/script.txt"), std::string::npos) << error;
}

// On Linux a directory can be opened like a file and only reading it fails, so it needs a check
// and a message of its own.
TEST(Script, ADirectoryIsNoScript) {
  std::string error;
  const std::string dir = ::testing::TempDir();
  EXPECT_FALSE(load_script(dir, error));
  EXPECT_EQ(error, dir + ": is a directory, not a script");
}

TEST(Script, AHugeBadWordIsCutInTheMessage) {
  const std::string huge(1 << 20, 'z');
  for (const std::string& text : {huge, "key " + huge, "mouse " + huge + " 5", "down " + huge}) {
    std::string error;
    EXPECT_FALSE(parse_script("idle\n" + text + "\n", "s.txt", error));
    EXPECT_EQ(error.rfind("s.txt:2: ", 0), 0u) << error.substr(0, 80);
    // The first 40 characters of the word, then how long it really was.
    EXPECT_NE(error.find(std::string(40, 'z') + "... (1048576 characters)"), std::string::npos)
        << error.substr(0, 120);
    // The shortened word with its length note takes 64 characters (40 + 24), which leaves 135 at
    // most for the rest of the message.
    EXPECT_LT(error.size(), 200u);
  }
}

}  // namespace
}  // namespace baize
