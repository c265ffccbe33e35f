// SPDX-License-Identifier: MIT
// Reading the input script: commands, key names and the messages for bad lines.
#include "hosts/common/script.h"

#include <gtest/gtest.h>

#include "machine/keyboard.h"

namespace baize {
namespace {

// The BIOS code a key name types, through the keyboard the host drives.
uint16_t typed(const std::string& name) {
  KeyStroke k;
  // The two failures differ: 0xDEAD means the name was not understood, 0 below means it was
  // understood but the keyboard queued no code. "ctrl++" expects 0, so it must parse.
  if (!parse_key_name(name, k)) return 0xDEAD;
  Keyboard kb;
  // Modifiers go down before the key, because the code is formed from the flags held at the moment
  // of the press. They come up in reverse order after it, as on a real keyboard.
  for (uint16_t m : k.modifiers) kb.press(m);
  kb.press(k.scan);
  kb.release(k.scan);
  for (auto it = k.modifiers.rbegin(); it != k.modifiers.rend(); ++it) kb.release(*it);
  // A modifier left down would change the code of whatever the host types next, so every name
  // tried through here also checks the releases.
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
  // The high byte is the scan code and the low byte the character. "shift+8" gives 0x09 and 0x2A,
  // and "*" gives the same, so a character's name brings the shift it needs. With Ctrl a letter
  // keeps its low five bits: "s" is 0x73, which leaves 0x13, hence 0x1F13. Keys without a
  // character, and Alt with a letter, have a low byte of 0.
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

TEST(KeyNames, NumLockMakesTheKeypadTypeDigits) {
  KeyStroke lock, kp8;
  ASSERT_TRUE(parse_key_name("numlock", lock));
  ASSERT_TRUE(parse_key_name("kp8", kp8));
  Keyboard kb;
  // The press alone switches the lock and queues no code, so the first code popped belongs to kp8:
  // 0x48 with the character "8" (0x38), where without the lock it is 0x4800.
  kb.press(lock.scan);
  kb.press(kp8.scan);
  uint16_t code = 0;
  ASSERT_TRUE(kb.pop(code));
  EXPECT_EQ(code, 0x4838);
}

TEST(KeyNames, RejectsWhatIsNoKey) {
  KeyStroke k;
  // The list holds near misses: a modifier with no key after it, numbers just outside f1 to f12, a
  // leading zero, and a real name with a letter too many.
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
  // Eleven lines less the comment and the blank one. The test stops here on a wrong count, since
  // the checks below index the list directly.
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
  // Buttons are bits as in the mouse's button mask: left 1, right 2, and middle 4 in the recording
  // test below.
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

TEST(Script, ReadsTheRecordingCommands) {
  std::string error;
  const auto s =
      parse_script("# recorded\nTime-of-Day 14:03:22.03\npress left\nrelease MIDDLE\npress right\n",
                   "r.txt", error);
  ASSERT_TRUE(s) << error;
  ASSERT_TRUE(s->time_of_day);
  EXPECT_EQ(s->time_of_day->hours, 14);
  EXPECT_EQ(s->time_of_day->minutes, 3);
  EXPECT_EQ(s->time_of_day->seconds, 22);
  // The digits after the dot are hundredths, so ".03" is 3 and not 30.
  EXPECT_EQ(s->time_of_day->hundredths, 3);
  ASSERT_EQ(s->commands.size(), 3u);  // the time of day is no command
  EXPECT_EQ(s->commands[0].op, ScriptOp::kPress);
  EXPECT_EQ(s->commands[0].button, 1);
  EXPECT_EQ(s->commands[1].op, ScriptOp::kRelease);
  EXPECT_EQ(s->commands[1].button, 4);
  EXPECT_EQ(s->commands[2].op, ScriptOp::kPress);
  EXPECT_EQ(s->commands[2].button, 2);
  // A script without the line leaves the time unset, so a caller can tell that apart from a
  // recorded midnight.
  EXPECT_FALSE(parse_script("idle\n", "n.txt", error)->time_of_day);
}

TEST(KeyNames, ARecordingNamesKeysAsTheScriptWritesThem) {
  using namespace pc_scan;
  struct Case {
    uint16_t scan;
    uint8_t flags;
    const char* name;  // nullptr: no name
  };
  const uint8_t shift = Keyboard::kFlagLeftShift, rshift = Keyboard::kFlagRightShift,
                ctrl = Keyboard::kFlagCtrl, alt = Keyboard::kFlagAlt;
  // A shifted key is named by its plain key plus "shift+", so 0x04 gives "shift+3" and not "#",
  // which would start a comment in the script. Both Shift keys give the same word, so the side is
  // not kept, and Ctrl is written before Shift. A modifier pressed by itself has no name, whatever
  // flags are held.
  const Case cases[] = {
      {0x1F, ctrl, "ctrl+s"},
      {0x10, ctrl, "ctrl+q"},
      {0x30, 0, "b"},
      {0x30, shift, "shift+b"},
      {0x30, rshift, "shift+b"},
      {0x30, Keyboard::kFlagCapsLock, "b"},  // the lock states are the keyboard's, not the name's
      {0x04, shift, "shift+3"},
      {0x09, shift, "shift+8"},
      {0x0D, 0, "="},
      {0x2D, alt, "alt+x"},
      {0x3B, ctrl | shift, "ctrl+shift+f1"},
      {kF12, 0, "f12"},
      {kEnter, 0, "enter"},
      {kEsc, 0, "esc"},
      {kDelete, 0, "del"},
      {kUp, 0, "up"},
      {kKp8, 0, "kp8"},
      {kKpEnter, 0, "kpenter"},
      {0x37, 0, "kp*"},
      {kNumLock, 0, "numlock"},
      {kCtrl, 0, nullptr},
      {kLeftShift, ctrl, nullptr},
      {kRightShift, 0, nullptr},
      {kAlt, 0, nullptr},
      {0x59, 0, nullptr},
  };
  for (const Case& c : cases) {
    const auto name = key_name(c.scan, c.flags);
    if (c.name) {
      EXPECT_EQ(name.value_or("(none)"), c.name) << std::hex << c.scan;
    } else {
      EXPECT_FALSE(name) << std::hex << c.scan << " named " << *name;
    }
  }
}

TEST(KeyNames, EveryNamedKeyTypesWhatItTypedWhenRecorded) {
  const uint8_t combos[] = {0,
                            Keyboard::kFlagLeftShift,
                            Keyboard::kFlagRightShift,
                            Keyboard::kFlagCtrl,
                            Keyboard::kFlagAlt,
                            Keyboard::kFlagCtrl | Keyboard::kFlagLeftShift};
  int named = 0;
  // Sweeps well past the ordinary scan codes, so a name given to an unexpected value is tested
  // too. Values without a name are skipped, which is why the count is checked at the end.
  for (uint16_t scan = 1; scan < 0x200; ++scan) {
    for (uint8_t flags : combos) {
      const auto name = key_name(scan, flags);
      if (!name) continue;
      ++named;
      Keyboard kb;
      // The recorded side sets the held modifiers directly and takes the code that press()
      // returns. The replayed side goes from the name alone through parse_key_name on a fresh
      // keyboard. A key that types nothing gives 0 on both sides, so it agrees as well.
      kb.set_flags(flags);
      const uint16_t pressed = kb.press(scan);
      EXPECT_EQ(typed(*name), pressed)
          << std::hex << scan << " with flags " << int(flags) << " named " << *name;
    }
  }
  // Every key of a US keyboard but the four modifiers, in each of the six states.
  EXPECT_GE(named, 6 * 80);
}

TEST(Script, BadLinesAreNamedByNumber) {
  struct Case {
    const char* text;
    // Only the start of the message, so a case can stop after the part that matters to it.
    const char* message;
  };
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
      {"down wheel", "s.txt:1: 'down' takes a button, left, right or middle, not 'wheel'"},
      {"press", "s.txt:1: 'press' takes a button"},
      {"wait 5\ntime-of-day 10:00:00", "s.txt:2: 'time-of-day' comes once, before every other"},
      {"time-of-day 10:00:00\ntime-of-day 11:00:00", "s.txt:2: 'time-of-day' comes once"},
      {"time-of-day 24:00:00", "s.txt:1: 'time-of-day' takes a time HH:MM:SS or HH:MM:SS.hh, not"},
      {"time-of-day", "s.txt:1: 'time-of-day' takes a time"},
      {"click", "s.txt:1: 'click' takes a button"},
      {"shot", "s.txt:1: 'shot' takes one file name"},
      {"wait 1\nwait 2\nwait 3\nwait 4\nwait x\n", "s.txt:5:"},
      {"calls", "s.txt:1: 'calls' takes a number of calls"},
      {"calls -1", "s.txt:1: 'calls' takes a number of calls from 0 to 1000000000000, not '-1'"},
      {"clock 1000000000001", "s.txt:1: 'clock' takes a machine time in microseconds from 0 to"},
      {"close now", "s.txt:1: 'close' takes nothing after it"},
      {"clock 5000\nclock 4999", "s.txt:2: 'clock' cannot go back, from 5000 to 4999"},
      {"calls 3\nkey a\nidle", "s.txt:3: a script counted in calls (calls, clock) cannot also"},
      {"click left\nclock 10", "s.txt:1: a script counted in calls"},
      {"clock 10\nwait 5", "s.txt:2: a script counted in calls"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_script(c.text, "s.txt", error)) << c.text;
    // Finding the text at position 0 means the message begins with it, file name and line number
    // included.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << "for \"" << c.text << "\" got: " << error;
  }
}

TEST(Script, MissingFileIsReported) {
  std::string error;
  EXPECT_FALSE(load_script("/nonexistent-dir/script.txt", error));
  EXPECT_NE(error.find("/nonexistent-dir/script.txt"), std::string::npos) << error;
}

TEST(Script, ADirectoryIsNoScript) {
  std::string error;
  // On some systems a directory can be opened like a file and fails only when read, so it needs a
  // message of its own rather than passing for an empty script.
  const std::string dir = ::testing::TempDir();
  EXPECT_FALSE(load_script(dir, error));
  EXPECT_EQ(error, dir + ": is a directory, not a script");
}

TEST(Script, AHugeBadWordIsCutInTheMessage) {
  const std::string huge(1 << 20, 'z');
  // The long word, 1 << 20 or 1048576 characters, is tried as a command, a key name, a mouse
  // column and a button, since each of these messages quotes what it was given.
  for (const std::string& text : {huge, "key " + huge, "mouse " + huge + " 5", "down " + huge}) {
    std::string error;
    EXPECT_FALSE(parse_script("idle\n" + text + "\n", "s.txt", error));
    // The "idle" in front puts the bad line at 2. The failure output is cut as well, or a broken
    // message could print a megabyte.
    EXPECT_EQ(error.rfind("s.txt:2: ", 0), 0u) << error.substr(0, 80);
    // The first 40 characters of the word, then how long it really was.
    EXPECT_NE(error.find(std::string(40, 'z') + "... (1048576 characters)"), std::string::npos)
        << error.substr(0, 120);
    // Bounds the whole message, so a full copy of the word elsewhere in it would also fail.
    EXPECT_LT(error.size(), 200u);
  }
}

}  // namespace
}  // namespace baize
