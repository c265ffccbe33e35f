// SPDX-License-Identifier: MIT
#include "presentation/pointer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "machine/machine.h"
#include "presentation/graphics.h"
#include "startup/startup.h"

namespace baize {
namespace {

// Keys as the BIOS gives them.
constexpr uint16_t kUpCoarse = 0x4838, kShift8 = 0x092A, kTop8 = 0x0938, kUp = 0x4800,
                   kUpAlt = 0x487E, kBigU = 0x1655, kKp4 = 0x4B34, kSmallU = 0x1675, kLeft = 0x4B00,
                   kLeftAlt = 0x4B7C, kBigO = 0x184F, kKp6 = 0x4D36, kSmallO = 0x186F,
                   kRight = 0x4D00, kRightAlt = 0xF400, kBigK = 0x254B, kKp2 = 0x5032,
                   kSmallK = 0x256B, kDown = 0x5000, kDownAlt = 0x5060;
// The three Enter codes differ in the scan byte but share the character 0x0D. Delete and F1 both
// have a zero character byte, so only the scan byte tells them apart.
constexpr uint16_t kDel = 0x5300, kEnter = 0x1C0D, kKpEnter = 0xE00D, kCtrlM = 0x320D, kF1 = 0x3B00,
                   kLetterA = 0x1E61, kLetterB = 0x3062, kTab = 0x0F09;

// A 10 x 16 EGA pointer: a wedge of colour 14 (planes 1, 2 and 3) whose mask clears the
// screen under it.
bool in_wedge(int x, int y) {
  // Row 0 has the single pixel x = 0 and row 15 has x = 0 to 7. The tip is therefore the image's
  // top left corner, and a test can find the pointer by reading the pixel at its own coordinates.
  return x <= y / 2;
}

// Builds the image as a four-byte header (width in byte 0, height in byte 2) and 16 rows of four
// planes, two bytes to a plane: 4 + 16 * 8 = 132 bytes. The mask has its bits set outside the
// wedge, where the screen stays; the picture has them set inside.
std::vector<uint8_t> make_pointer_image(bool mask) {
  std::vector<uint8_t> img(132, 0);
  img[0] = 10;
  img[2] = 16;
  for (int y = 0; y < 16; ++y) {
    for (int p = 0; p < 4; ++p) {
      for (int x = 0; x < 10; ++x) {
        // Leaving out plane 0 gives the colour 2 + 4 + 8 = 14.
        const bool bit = mask ? !in_wedge(x, y) : (in_wedge(x, y) && p != 0);
        // The leftmost pixel is the top bit. For x = 9, y = 1, plane 2 the byte is 4 + 8 + 4 + 1 =
        // 17 and the bit 0x80 >> 1 = 0x40.
        if (bit) img[4 + y * 8 + p * 2 + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
  }
  return img;
}

// Joins one page of each plane, so that a single comparison covers the whole visible picture. It
// reads through machine(), so a machine must be installed.
std::vector<uint8_t> snapshot_planes() {
  std::vector<uint8_t> out;
  for (int p = 0; p < 4; ++p) {
    const uint8_t* plane = machine().video.plane(p);
    out.insert(out.end(), plane, plane + Video::kEgaPageBytes);
  }
  return out;
}

// Gives each test an EGA screen with the pointer at (160, 100) but not yet drawn. Tests choose the
// input path with use_mouse() and show the pointer themselves, so a snapshot taken before that
// holds the bare background.
class PointerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_game_state();
    install_machine(&m_);
    m_.attach_host(&host_);
    graphics.video_kind = VIDEO_EGA;
    set_video_mode(0x0D);
    // A busy background, so that any pixel the pointer leaves behind shows.
    uint32_t v = 12345;
    // The fixed seed makes every run paint the same noise. The byte comes from bits 16 to 23
    // because the low bits of such a generator repeat after a short cycle.
    for (int p = 0; p < 4; ++p) {
      for (uint32_t i = 0; i < Video::kEgaPageBytes; ++i) {
        v = v * 1103515245u + 12345u;
        m_.video.plane(p)[i] = static_cast<uint8_t>(v >> 16);
      }
    }
    m_.video.touch();
    pointer.pointer_x = 160;
    pointer.pointer_y = 100;
    mask_ = make_pointer_image(true);
    picture_ = make_pointer_image(false);
    save_.assign(132, 0);
    // The pointer state refers to these vectors and does not own them, so they must outlive its
    // use and must not be resized while it is set.
    pointer.pointer_mask = mask_;
    pointer.pointer_picture = picture_;
    pointer.pointer_save = save_;
  }
  void TearDown() override {
    reset_game_state();  // the pointer keeps views of this fixture's pictures
    install_machine(nullptr);
  }

  // The order matters: detection reads whether a driver is installed and sets the flag that the
  // pointer code goes by.
  void use_mouse(bool installed) {
    m_.mouse.set_installed(installed);
    detect_mouse();
  }

  Machine m_;
  SteppingHost host_;
  std::vector<uint8_t> mask_, picture_, save_;
};

// The two limits have different units: min_x is in pixels, but min_y counts pairs of lines. With
// min_y = 5 a coarse step up from 24 stops at 10, not at 5.
struct MoveCase {
  uint16_t key;
  int16_t x, y;          // pixels before the poll
  int16_t min_x, min_y;  // the table's limits
  int16_t want_x, want_y;
};

class KeyMoveTest : public PointerTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(KeyMoveTest, MovesWithinTheLimits) {
  const MoveCase& c = GetParam();
  // A key must move the pointer alike on both input paths, so each case runs twice from the same
  // start.
  for (bool mouse : {false, true}) {
    SCOPED_TRACE(mouse ? "with the mouse driver" : "without a mouse driver");
    use_mouse(mouse);
    pointer.pointer_min_x = c.min_x;
    pointer.pointer_min_y = c.min_y;
    pointer.pointer_x = c.x;
    pointer.pointer_y = c.y;
    m_.keyboard.push(c.key);
    poll_pointer();
    EXPECT_EQ(pointer.pointer_x, c.want_x);
    EXPECT_EQ(pointer.pointer_y, c.want_y);
    EXPECT_EQ(m_.keyboard.count(), 0);
    if (mouse) {
      // The driver's cursor follows, in its doubled columns.
      EXPECT_EQ(m_.mouse.x(), c.want_x * 2);
      EXPECT_EQ(m_.mouse.y(), c.want_y);
    }
    // The poll leaves the pointer shown at its new place. Hiding it gives the second pass a screen
    // without it.
    hide_pointer(pointer.pointer_x, pointer.pointer_y);
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryKey, KeyMoveTest,
    ::testing::Values(
        // Right, coarse: to 309 from 299 and beyond, else ten pixels.
        MoveCase{kBigO, 305, 100, 0, 0, 309, 100}, MoveCase{kBigO, 299, 100, 0, 0, 309, 100},
        MoveCase{kBigO, 298, 100, 0, 0, 308, 100}, MoveCase{kKp6, 160, 50, 0, 0, 170, 50},
        // Right, fine.
        MoveCase{kSmallO, 309, 100, 0, 0, 309, 100}, MoveCase{kSmallO, 308, 100, 0, 0, 309, 100},
        MoveCase{kRight, 160, 100, 0, 0, 161, 100}, MoveCase{kRightAlt, 0, 100, 0, 0, 1, 100},
        // Down, coarse and fine.
        MoveCase{kBigK, 160, 170, 0, 0, 160, 184}, MoveCase{kBigK, 160, 150, 0, 0, 160, 170},
        MoveCase{kKp2, 160, 164, 0, 0, 160, 184}, MoveCase{kSmallK, 160, 184, 0, 0, 160, 184},
        MoveCase{kDown, 160, 182, 0, 0, 160, 184}, MoveCase{kDownAlt, 160, 0, 0, 0, 160, 2},
        // Up, coarse: not above twice the top limit.
        MoveCase{kUpCoarse, 160, 100, 0, 0, 160, 80}, MoveCase{kShift8, 160, 14, 0, 0, 160, 0},
        MoveCase{kUpCoarse, 160, 24, 0, 5, 160, 10}, MoveCase{kShift8, 160, 30, 0, 5, 160, 10},
        // Up, fine.
        MoveCase{kTop8, 160, 100, 0, 0, 160, 98}, MoveCase{kUp, 160, 0, 0, 0, 160, 0},
        MoveCase{kUpAlt, 160, 10, 0, 5, 160, 10}, MoveCase{kUp, 160, 12, 0, 5, 160, 10},
        // Left, coarse: not left of the left limit.
        MoveCase{kBigU, 160, 100, 0, 0, 150, 100}, MoveCase{kBigU, 12, 100, 5, 0, 5, 100},
        MoveCase{kKp4, 4, 100, 0, 0, 0, 100}, MoveCase{kBigU, 15, 100, 5, 0, 5, 100},
        // Left, fine.
        MoveCase{kSmallU, 8, 100, 5, 0, 7, 100}, MoveCase{kLeft, 6, 100, 5, 0, 5, 100},
        MoveCase{kLeftAlt, 5, 100, 5, 0, 5, 100}, MoveCase{kLeft, 0, 100, 0, 0, 0, 100}));

TEST_F(PointerTest, FineLeftStepsStopAtTheLeftLimit) {
  use_mouse(false);
  pointer.pointer_min_x = 5;
  pointer.pointer_x = 8;
  // The position carries over from one step to the next; the repeated 5 is the step that the limit
  // swallows.
  for (int16_t want : {7, 6, 5, 5}) {
    m_.keyboard.push(kSmallU);
    poll_pointer();
    EXPECT_EQ(pointer.pointer_x, want);
  }
}

TEST_F(PointerTest, TopLimitHoldsForEveryUpKey) {
  use_mouse(false);
  pointer.pointer_min_y = 5;
  for (uint16_t key : {kUpCoarse, kShift8, kTop8, kUp, kUpAlt}) {
    pointer.pointer_y = 100;
    // The slowest keys move 2 lines, so the way from 100 to 10 takes 45 presses. The remaining 15
    // push against the limit.
    for (int i = 0; i < 60; ++i) {
      m_.keyboard.push(key);
      poll_pointer();
    }
    EXPECT_EQ(pointer.pointer_y, 10) << std::hex << key;
  }
}

// Every movement, Enter and Delete code must be taken as a pointer key, since peek_other_key() and
// flush_other_keys() depend on the distinction.
TEST_F(PointerTest, PointerKeysAreRecognised) {
  for (uint16_t key : {kUpCoarse, kShift8,  kTop8, kUp,      kUpAlt,  kBigU,  kKp4,      kSmallU,
                       kLeft,     kLeftAlt, kBigO, kKp6,     kSmallO, kRight, kRightAlt, kBigK,
                       kKp2,      kSmallK,  kDown, kDownAlt, kDel,    kEnter, kKpEnter,  kCtrlM}) {
    EXPECT_TRUE(is_pointer_key(key)) << std::hex << key;
  }
  // Some of these are near misses: 0x1669 has the scan byte of kBigU and kSmallU with another
  // character, while 0x4700 and 0x5100 have the zero character byte of the arrows. Matching one of
  // those bytes is not enough.
  for (uint16_t key : {kF1, kLetterA, kLetterB, kTab, uint16_t{0x0E08}, uint16_t{0x4700},
                       uint16_t{0x0836}, uint16_t{0x1669}, uint16_t{0x5100}}) {
    EXPECT_FALSE(is_pointer_key(key)) << std::hex << key;
  }
}

// Without a button to hold, Enter works as a switch: one press sets button_state to 1 and the next
// clears it. Both set enter_toggled.
TEST_F(PointerTest, EnterLatchesWithoutAMouse) {
  use_mouse(false);
  for (uint16_t enter : {kEnter, kKpEnter, kCtrlM}) {
    pointer.button_state = 0;
    pointer.enter_toggled = 0;
    m_.keyboard.push(enter);
    poll_pointer();
    EXPECT_EQ(pointer.button_state, 1);
    EXPECT_EQ(pointer.enter_toggled, 1);
    // The latch holds over polls without a key.
    poll_pointer();
    poll_pointer();
    EXPECT_EQ(pointer.button_state, 1);
    // Cleared by hand so that the check below proves that the second press set it again.
    pointer.enter_toggled = 0;
    m_.keyboard.push(enter);
    poll_pointer();
    EXPECT_EQ(pointer.button_state, 0);
    EXPECT_EQ(pointer.enter_toggled, 1);
  }
}

// With a driver each poll without a key reads the real buttons, all up here. The select button
// must survive that reading until Enter comes again, whereas Delete's 2 is gone at the next poll.
TEST_F(PointerTest, EnterHoldsUntilEnterAgainAndDeleteLastsOnePollWithAMouse) {
  use_mouse(true);
  m_.mouse.host_move(300, 50);
  m_.mouse.host_buttons(0);
  m_.keyboard.push(kEnter);
  poll_pointer();
  EXPECT_EQ(pointer.button_state, 1);
  EXPECT_EQ(pointer.enter_toggled, 1);
  poll_pointer();  // no key: the driver's buttons, the select button held by Enter
  EXPECT_EQ(pointer.button_state, 1);
  m_.keyboard.push(kEnter);
  poll_pointer();
  EXPECT_EQ(pointer.button_state, 0);
  poll_pointer();
  EXPECT_EQ(pointer.button_state, 0);
  m_.keyboard.push(kDel);
  poll_pointer();
  EXPECT_EQ(pointer.button_state, 2);
  poll_pointer();
  EXPECT_EQ(pointer.button_state, 0);
  // The driver's column 300 is pixel 150. The keys did not move the pointer, so the place set at
  // the start still holds.
  EXPECT_EQ(pointer.pointer_x, 150);
  EXPECT_EQ(pointer.pointer_y, 50);
}

TEST_F(PointerTest, DeleteSetsTheWholeWord) {
  use_mouse(false);
  // Delete replaces the state instead of adding its bit: 5 with 2 added in would give 7.
  pointer.button_state = 5;
  m_.keyboard.push(kDel);
  poll_pointer();
  EXPECT_EQ(pointer.button_state, 2);
  EXPECT_EQ(pointer.pointer_x, 160);
  EXPECT_EQ(pointer.pointer_y, 100);
}

// The driver's doubled columns come back as pixels.
TEST_F(PointerTest, MouseReadingsComeBackInPixels) {
  use_mouse(true);
  // Column 401 is kept as 400, which halves to 200. Lines are not doubled, so 77 comes back as it
  // is.
  m_.mouse.host_move(401, 77);  // the EGA driver keeps columns even
  // The buttons are a bit mask, so 3 means that both are down.
  m_.mouse.host_buttons(3);
  int16_t button = 0, x = 12, y = 0;
  poll_input(button, x, y);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 77);
  EXPECT_EQ(button, 3);
}

// With nothing to read, poll_input leaves its arguments alone. That is how a button latched by
// Enter stays down from poll to poll.
TEST_F(PointerTest, WithoutKeyOrMouseNothingChanges) {
  use_mouse(false);
  const auto before = snapshot_planes();
  int16_t button = 1, x = 123, y = 45;
  poll_input(button, x, y);
  EXPECT_EQ(x, 123);
  EXPECT_EQ(y, 45);
  EXPECT_EQ(button, 1);
  EXPECT_EQ(snapshot_planes(), before);
}

// A key that is not a pointer key stays in the buffer for whoever wants it, and while it is in
// front a poll changes nothing. A loop that polls the pointer therefore has to read or flush such
// keys, or the mouse seems dead.
TEST_F(PointerTest, AWaitingOtherKeyBlocksTheMouseUntilFlushed) {
  use_mouse(true);
  m_.mouse.host_move(500, 150);
  m_.mouse.host_buttons(1);
  m_.keyboard.push(kF1);
  poll_pointer();
  EXPECT_EQ(pointer.pointer_x, 160);  // the mouse was not read
  EXPECT_EQ(pointer.pointer_y, 100);
  EXPECT_EQ(pointer.button_state, 0);
  EXPECT_EQ(peek_other_key(), kF1);
  EXPECT_EQ(m_.keyboard.count(), 1);
  flush_other_keys();
  EXPECT_EQ(m_.keyboard.count(), 0);
  poll_pointer();
  // Column 500 halves to 250: the mouse is read again once the buffer is empty.
  EXPECT_EQ(pointer.pointer_x, 250);
  EXPECT_EQ(pointer.pointer_y, 150);
  EXPECT_EQ(pointer.button_state, 1);
}

TEST_F(PointerTest, FlushStopsAtTheFirstPointerKey) {
  use_mouse(false);
  // The flush drops F1 and A, then stops at Up although B behind it is not a pointer key either.
  // Keys are thus handled in the order typed.
  for (uint16_t k : {kF1, kLetterA, kUp, kLetterB}) m_.keyboard.push(k);
  flush_other_keys();
  EXPECT_EQ(m_.keyboard.count(), 2);
  // A zero means that no other key is in front, not that the buffer is empty; two keys are still
  // waiting here.
  EXPECT_EQ(peek_other_key(), 0);  // Up waits in front
  poll_pointer();
  EXPECT_EQ(pointer.pointer_y, 98);
  // Peeking leaves the key in place, so the read that follows gets the same B.
  EXPECT_EQ(peek_other_key(), kLetterB);
  EXPECT_EQ(read_key(), kLetterB);
  EXPECT_EQ(peek_other_key(), 0);
  flush_other_keys();  // an empty buffer
  EXPECT_EQ(m_.keyboard.count(), 0);
}

// A host that types one key after a number of pumps.
class LateKeyHost : public Host {
 public:
  // The count includes the pump that types, so after = 5 pushes the key during the fifth pump. It
  // must be at least 1, as the counter is lowered before it is compared with zero.
  LateKeyHost(Machine& m, uint16_t key, int after) : m_(m), key_(key), after_(after) {}
  void pump(PumpReason reason) override {
    // Each pump moves the clock on by 1000 microseconds, so code that waits by time gets on as
    // well.
    now_ += 1000;
    if (reason == PumpReason::kKeyWait) ++waits;
    if (--after_ == 0) m_.keyboard.push(key_);
  }
  uint64_t now_us() const override { return now_; }
  // Counts only the pumps made while waiting for a key, so a test can tell that read_key() really
  // waited.
  int waits = 0;

 private:
  Machine& m_;
  uint16_t key_;
  int after_;
  uint64_t now_ = 0;
};

TEST_F(PointerTest, ReadKeyWaitsForAKey) {
  LateKeyHost late(m_, kTab, 5);
  m_.attach_host(&late);
  EXPECT_EQ(read_key(), kTab);
  // The key comes at the fifth pump, but the bound is 3, which leaves room for pumps made for
  // other reasons.
  EXPECT_GE(late.waits, 3);
  // The late host is a local, so the machine must be given back the fixture's host before it goes
  // out of scope.
  m_.attach_host(&host_);
}

// Peeking hides a pointer key, but reading takes whatever is in front. Code that wants other keys
// only has to peek before it reads.
TEST_F(PointerTest, ReadKeyTakesPointerKeysToo) {
  m_.keyboard.push(kEnter);
  EXPECT_EQ(peek_other_key(), 0);
  EXPECT_EQ(read_key(), kEnter);
  EXPECT_EQ(m_.keyboard.count(), 0);
}

// The return value and the flag differ: detection returns -1 for a driver, as the mouse reset call
// does, but stores 1 in mouse_present.
TEST_F(PointerTest, DetectMouse) {
  m_.mouse.set_installed(false);
  EXPECT_EQ(detect_mouse(), 0);
  EXPECT_EQ(pointer.mouse_present, 0);
  m_.mouse.set_installed(true);
  EXPECT_EQ(detect_mouse(), -1);
  EXPECT_EQ(pointer.mouse_present, 1);
  EXPECT_FALSE(m_.mouse.cursor_shown());  // hidden after the reset
  show_pointer(pointer.pointer_x, pointer.pointer_y);
  // With a driver, show_pointer and hide_pointer switch the driver's own cursor.
  EXPECT_TRUE(m_.mouse.cursor_shown());
  hide_pointer(pointer.pointer_x, pointer.pointer_y);
  EXPECT_FALSE(m_.mouse.cursor_shown());
}

TEST_F(PointerTest, MouseWrappersDoNothingWithoutADriver) {
  use_mouse(false);
  // Installed only after the detection, so mouse_present is still 0. The wrappers must go by that
  // flag, not by the driver's presence.
  m_.mouse.set_installed(true);  // a driver that was not detected is not called
  m_.mouse.host_move(100, 20);
  int16_t button = 7, x = 9, y = 8;
  mouse_get_state(button, x, y);
  EXPECT_EQ(button, 7);
  EXPECT_EQ(x, 9);
  mouse_set_position(button, x, y);
  EXPECT_EQ(m_.mouse.position_sets(), 0u);
  mouse_show_cursor();
  EXPECT_FALSE(m_.mouse.cursor_shown());
}

// This wrapper passes driver columns through unchanged: 222 stays 222, where poll_input would
// halve a reading. Callers that hold pixels have to double x themselves.
TEST_F(PointerTest, MouseSetPositionMovesTheDriver) {
  use_mouse(true);
  int16_t button = 0, x = 222, y = 33;
  mouse_set_position(button, x, y);
  EXPECT_EQ(m_.mouse.x(), 222);
  EXPECT_EQ(m_.mouse.y(), 33);
  EXPECT_EQ(m_.mouse.position_sets(), 1u);
  // Function 3 of the mouse interface returns the position in cx and dx, which checks the move
  // through the driver's own call.
  uint16_t ax = 3, bx = 0, cx = 0, dx = 0;
  mouse_call(ax, bx, cx, dx);
  EXPECT_EQ(cx, 222);
  EXPECT_EQ(dx, 33);
}

// Inside the wedge the colour must be exactly 14 whatever the noise below, which needs the mask to
// clear the pixel before the picture is laid on it.
TEST_F(PointerTest, SoftwarePointerDrawsAndPutsTheScreenBack) {
  use_mouse(false);
  const auto before = snapshot_planes();
  show_pointer(40, 60);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 10; ++x) {
      if (in_wedge(x, y)) {
        EXPECT_EQ(get_pixel(static_cast<int16_t>(40 + x), static_cast<int16_t>(60 + y)), 14);
      }
    }
  }
  // Shows that something was drawn; without it the restore check below would also pass for a
  // pointer that draws nothing.
  EXPECT_NE(snapshot_planes(), before);
  hide_pointer(40, 60);
  EXPECT_EQ(snapshot_planes(), before);
}

TEST_F(PointerTest, AKeyMoveRedrawsTheSoftwarePointer) {
  use_mouse(false);
  const auto before = snapshot_planes();
  show_pointer(pointer.pointer_x, pointer.pointer_y);
  m_.keyboard.push(kBigO);
  poll_pointer();
  EXPECT_EQ(pointer.pointer_x, 170);
  EXPECT_EQ(get_pixel(170, 100), 14);  // the wedge's tip at the new place
  // Only the new place is hidden here, so the snapshot matches only if the poll itself put back
  // the background at x = 160 before drawing at 170.
  hide_pointer(pointer.pointer_x, pointer.pointer_y);
  EXPECT_EQ(snapshot_planes(), before);
}

// While a chip is carried the position still follows the keys, here from 100 to 120, but neither
// showing nor polling may touch the screen.
TEST_F(PointerTest, ACarriedChipKeepsTheSoftwarePointerOff) {
  use_mouse(false);
  pointer.chip_carried = true;
  const auto before = snapshot_planes();
  show_pointer(pointer.pointer_x, pointer.pointer_y);
  EXPECT_EQ(snapshot_planes(), before);
  m_.keyboard.push(kBigK);
  poll_pointer();
  EXPECT_EQ(pointer.pointer_y, 120);
  EXPECT_EQ(snapshot_planes(), before);
}

// Hiding the pointer for a scope: hidden inside, shown again where it then stands; a scope left
// by an exception leaves it hidden. Showing it for a scope is the other way round.
TEST_F(PointerTest, HidingAndShowingForAScope) {
  use_mouse(false);
  const auto bare = snapshot_planes();
  show_pointer(pointer.pointer_x, pointer.pointer_y);
  {
    // The guard needs a name: an unnamed temporary would be destroyed at the end of its own
    // statement, and the pointer would be back at once.
    const PointerHidden hidden;
    EXPECT_EQ(snapshot_planes(), bare);
    // Moved while hidden, to prove that the guard shows the pointer where it stands at the end of
    // the scope, not where it was hidden.
    pointer.pointer_x = 200;
  }
  EXPECT_EQ(get_pixel(200, 100), 14);  // the wedge's tip at the new place
  hide_pointer(pointer.pointer_x, pointer.pointer_y);
  EXPECT_EQ(snapshot_planes(), bare);

  show_pointer(pointer.pointer_x, pointer.pointer_y);
  // Leaving by the exception runs the guard's destructor too, yet the screen must stay bare.
  try {
    const PointerHidden hidden;
    throw 1;
  } catch (int) {
  }
  EXPECT_EQ(snapshot_planes(), bare);

  {
    // Starts from the hidden state left by the exception, with the pointer still at x = 200.
    const PointerShown shown;
    EXPECT_EQ(get_pixel(200, 100), 14);
  }
  EXPECT_EQ(snapshot_planes(), bare);
}

// The limits of a carry without a carried chip (as a box's keyboard moves have them) leave the
// software pointer drawn.
TEST_F(PointerTest, MoveLimitsAloneLeaveTheSoftwarePointerOn) {
  use_mouse(false);
  // Only chip_carried switches the drawing off; limits alone must not. They do not affect this
  // move either, since Down goes away from the top limit: 100 + 20 = 120.
  pointer.pointer_min_x = 5;
  pointer.pointer_min_y = 5;
  const auto before = snapshot_planes();
  show_pointer(pointer.pointer_x, pointer.pointer_y);
  EXPECT_NE(snapshot_planes(), before);
  m_.keyboard.push(kBigK);
  poll_pointer();
  EXPECT_EQ(pointer.pointer_y, 120);
  EXPECT_EQ(get_pixel(160, 120), 14);  // the wedge's tip at the new place
  hide_pointer(pointer.pointer_x, pointer.pointer_y);
  EXPECT_EQ(snapshot_planes(), before);
}

}  // namespace
}  // namespace baize
