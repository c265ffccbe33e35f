// SPDX-License-Identifier: MIT
#include "startup/startup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "craps/craps_game.h"
#include "craps/craps_state.h"
#include "craps/dice_roll.h"
#include "machine/machine.h"
#include "machine/video.h"
#include "presentation/graphics.h"
#include "presentation/pointer.h"
#include "presentation/sound.h"
#include "presentation/text.h"
#include "roulette/roulette_game.h"
#include "roulette/wheel_spin.h"
#include "startup/data_checks.h"
#include "startup/disk_lock.h"
#include "startup/game_state.h"
#include "startup/picture_files.h"
#include "startup/scores.h"
#include "table/random.h"
#include "table/table_loop.h"
#include "table/table_state.h"

namespace baize {

namespace {

// The start-up's parts of the game state.
StartupState& startup_state = game_state.startup;
DiskLock& g_disk_lock = game_state.startup.disk_lock.lock;
TableSession& g_session = game_state.startup.last_session;

std::span<uint8_t> allocate(std::vector<uint8_t>& v, size_t bytes) {
  v.assign(bytes, 0);
  return std::span<uint8_t>(v);
}

// The table's answer to a host's save request (Machine::request_save).
void answer_save_request() {
  save_now();
}

std::string game_name(GameKind kind) {
  return kind == GAME_ROULETTE ? "roulette" : "craps";
}
std::string video_name(VideoKind kind) {
  return kind == VIDEO_CGA ? "cga" : "ega";
}

void log_exit(int status, const std::string& error = {}) {
  EventLine line("exit");
  line.number("bankroll", table.bankroll).number("status", status);
  if (!error.empty()) line.text("error", error);
  machine().events.write(line);
}

// Writes a message on the text screen, broken between words to fit 80 columns.
void write_wrapped(const std::string& text) {
  Dos& dos = machine().dos;
  constexpr size_t kWidth = 78;
  std::string line;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(pos, end - pos);
    if (!line.empty() && line.size() + 1 + word.size() > kWidth) {
      dos.write_console(line + "\r\n");
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    pos = end + 1;
  }
  if (!line.empty()) dos.write_console(line + "\r\n");
}

// Waits for one key; a quit request ends the wait. An extended key counts as one key.
void wait_for_one_key() {
  Machine& m = machine();
  if (m.quit_requested()) return;
  if (m.dos.read_key_no_echo() == 0 && !m.quit_requested()) m.dos.read_key_no_echo();
}

// Ends a start that cannot go on: the message on the text screen (and on standard error for
// whoever started the program), a key to acknowledge it, nothing written.
int report_problem(const std::string& text, int status) {
  Machine& m = machine();
  m.set_quit_unwinds(false);
  m.set_save_handler(nullptr);  // a start that cannot go on writes nothing
  startup_state.answers_saves = false;
  std::fprintf(stderr, "baize-table: %s\n", text.c_str());
  set_video_mode(kModeText80);
  write_wrapped(text);
  m.dos.write_console("\r\nPress a key to return.\r\n");
  wait_for_one_key();
  log_exit(status, text);
  return status;
}

// Before the table is drawn: SCORES will not be saved on this disk (`why`). The player may
// play all the same; the leave says again that nothing was saved.
void warn_not_saved(const std::string& why) {
  Machine& m = machine();
  const std::string text = "SCORES on drive " + drive_name(m.dos.current_drive()) +
                           " cannot be saved: " + why +
                           ". You can play, but the bankroll of this session will not be saved "
                           "when you leave the table.";
  std::fprintf(stderr, "baize-table: %s\n", text.c_str());
  set_video_mode(kModeText80);
  write_wrapped(text);
  m.dos.write_console("\r\nPress a key to play.\r\n");
  wait_for_one_key();
}

// A raw read from an open DOS file at an offset.
void read_at(int handle, int32_t offset, std::span<uint8_t> into) {
  Dos& dos = machine().dos;
  dos.seek(handle, offset, Dos::Whence::kSet);
  dos.read(handle, into.data(), static_cast<int32_t>(into.size()));
}

void set_width_field(std::span<uint8_t> image, uint16_t width) {
  image[0] = static_cast<uint8_t>(width & 0xFF);
  image[1] = static_cast<uint8_t>(width >> 8);
}

// --- Start-up steps ---------------------------------------------------------------------------

void load_pointer_pictures() {
  Dos& dos = machine().dos;
  const TextpartLayout& t = textpart_layout(graphics.video_kind);
  const int h = dos.open_read("TEXTPART");
  pointer.pointer_mask = allocate(startup_state.storage.pointer_mask, 132);
  pointer.pointer_save = allocate(startup_state.storage.pointer_save, 132);
  pointer.pointer_picture =
      allocate(startup_state.storage.pointer_picture, graphics.video_kind == VIDEO_EGA ? 132 : 68);
  read_at(h, t.pointer_at, pointer.pointer_mask.first(t.pointer_bytes));
  dos.read(h, pointer.pointer_picture.data(), t.pointer_bytes);
  if (graphics.video_kind == VIDEO_EGA) {
    // Whatever the file says, the EGA pointer is drawn 10 pixels wide.
    set_width_field(pointer.pointer_mask, 10);
    set_width_field(pointer.pointer_picture, 10);
  }
  dos.close(h);
}

void allocate_buffers() {
  const size_t k = graphics.video_kind == VIDEO_EGA ? 1 : 0;
  table.pictures.clean_table = allocate(startup_state.storage.clean_table, 16000 * k + 16004);
  allocate(startup_state.storage.table_picture, 16068 * k + 16004);
  table.pictures.table_picture = std::span<uint8_t>(startup_state.storage.table_picture);
  table.pictures.spare_screen = allocate(startup_state.storage.spare_screen, 16000 * k + 16004);
  if (table.game_kind == GAME_ROULETTE) {
    table.pictures.wheel_frames = allocate(startup_state.storage.wheel_frames, k ? 15000 : 25000);
    table.pictures.spin_buffer = allocate(startup_state.storage.spin_buffer, 16010 * k + 16010);
    table.pictures.wheel_picture = allocate(startup_state.storage.wheel_picture, 9000 * k + 9000);
  }
  table.pictures.chip_mask = allocate(startup_state.storage.chip_mask, 200);
  table.pictures.ball_picture = allocate(startup_state.storage.ball_picture, 200);
  table.pictures.dice_pictures = allocate(startup_state.storage.dice_pictures, 9000);
  table.pictures.dice_work = allocate(startup_state.storage.dice_work, 5000);
  font.glyph_buffer = allocate(startup_state.storage.glyph_buffer, 4000);
}

void load_small_pictures_and_font() {
  Dos& dos = machine().dos;
  const TextpartLayout& t = textpart_layout(graphics.video_kind);
  int h = dos.open_read("TEXTPART");
  read_at(h, t.chip_mask_at, table.pictures.chip_mask.first(t.small_bytes));
  read_at(h, t.ball_at, table.pictures.ball_picture.first(t.small_bytes));
  dos.close(h);
  h = dos.open_read("TEXTPART");
  read_at(h, t.glyphs_at, font.glyph_buffer.first(t.glyph_bytes));
  dos.close(h);
  build_glyph_offsets(graphics.video_kind == VIDEO_EGA ? 36 : 20);
}

void load_wheel() {
  if (graphics.video_kind == VIDEO_EGA) {
    load_rle_image("WHEEL1", table.pictures.wheel_picture, kWheelEgaBudget, kWheelEgaAt);
    Dos& dos = machine().dos;
    const int h = dos.open_read("TORVADAT.EGA");
    // Frame 0 is captured from the screen later; frames 1 and 2 follow it.
    dos.read(h, table.pictures.wheel_frames.data() + kWheelFrameBytes, kWheelFrameBytes);
    dos.read(h, table.pictures.wheel_frames.data() + 2 * kWheelFrameBytes, kWheelFrameBytes);
    dos.close(h);
  } else {
    load_rle_image("WHEEL1", table.pictures.wheel_picture, kWheelCgaBudget, 0);
  }
}

void load_dice() {
  Dos& dos = machine().dos;
  const int h = dos.open_read("DICEPART");
  if (graphics.video_kind == VIDEO_EGA) {
    read_at(h, kDiceEgaAt, table.pictures.dice_pictures.first(kDiceEgaBytes));
    table.pictures.dice_offsets = kDiceOffsetsEga;
  } else {
    read_at(h, 0, table.pictures.dice_pictures.first(kDiceCgaBytes));
    // The CGA masks that end past byte 2,088 are kept after the EGA part; a file without them
    // leaves those bytes as they are.
    read_at(h, kDiceCgaTailAt,
            table.pictures.dice_pictures.subspan(kDiceCgaBytes, kDiceCgaTailBytes));
    table.pictures.dice_offsets = kDiceOffsetsCga;
  }
  dos.close(h);
}

void load_and_show_table() {
  const bool ega = graphics.video_kind == VIDEO_EGA;
  std::span<uint8_t> buffer(startup_state.storage.table_picture);
  load_rle_image(table_file(table.game_kind, graphics.video_kind), buffer,
                 ega ? kHeaderBudget : kCgaScreenBudget, 0);
  if (ega) {
    palette_header = buffer.first(kPaletteHeaderBytes);
    table.pictures.table_picture = buffer.subspan(kPaletteHeaderBytes);
  } else {
    table.pictures.table_picture = buffer;
  }
  put_image(0, 0, table.pictures.table_picture, PUT_PSET);
  put_marked_rack_chips();  // CHIPMARK was checked with the table picture
  get_image(20, 1, 29, 10, table.pictures.puck_picture);
  get_image(0, 0, 319, 199, table.pictures.clean_table);
  if (ega) {
    RGBColor colours[16];
    for (int i = 0; i < 16; ++i) {
      const uint8_t* e = palette_header.data() + 4 * i;
      colours[i] = static_cast<RGBColor>(e[0]) | (static_cast<RGBColor>(e[1]) << 8) |
                   (static_cast<RGBColor>(e[2]) << 16) | (static_cast<RGBColor>(e[3]) << 24);
    }
    remap_all_palette(colours);
  }
}

// The start-up up to the table loop. Returns kExitOk when the table is on the screen, else
// the status of the problem that was reported.
int start_up(const std::vector<std::string>& args) {
  Machine& m = machine();
  Dos& dos = m.dos;

  // The keypad gives the arrow codes until the player switches Num Lock on.
  m.keyboard.set_flags(m.keyboard.flags() & static_cast<uint8_t>(~Keyboard::kFlagNumLock));
  choose_table_game(GAME_CRAPS);
  graphics.video_kind = VIDEO_CGA;
  pointer.pointer_min_y = 0;
  table.start_drive = static_cast<int16_t>(dos.current_drive());

  const CommandLine line = parse_command_line(args);

  // The disk's lock first, before anything is drawn: a second table on the disk goes, and a
  // disk whose SCORES cannot be saved is said before the first bet.
  const DiskLockResult locked = acquire_scores_lock(g_disk_lock);
  if (locked == DiskLockResult::kInUse) {
    return report_problem("Another table is already open on this disk (drive " +
                              drive_name(dos.current_drive()) +
                              "): it plays from the same player's file SCORES. Leave that "
                              "table first, then start this one again.",
                          kExitDiskInUse);
  }
  startup_state.locked = locked == DiskLockResult::kHeld;
  std::optional<std::string> unsaved;
  if (!startup_state.locked) {
    unsaved = "the disk cannot be locked (" + g_disk_lock.problem() + ")";
  } else if (auto why = scores_folder_unwritable()) {
    unsaved = "the disk cannot be written (" + *why + ")";
  }
  if (unsaved) {
    // A SCORES that cannot be played from is said first, for what it is.
    const ScoresRead early = read_scores();
    if (early.status != ScoresStatus::kOk) {
      return report_problem(scores_problem(early, dos.current_drive()), kExitScoresUnusable);
    }
    warn_not_saved(*unsaved);
  }

  choose_table_game(line.game_kind);
  set_video_mode(graphics_mode(line.video_kind));

  pointer.pointer_min_x = 0;
  pointer.pointer_x = 160;
  pointer.pointer_y = 100;
  detect_mouse();

  if (auto problem = check_first_data_files(table.game_kind, graphics.video_kind,
                                            pointer.mouse_present != 0)) {
    return report_problem(*problem, kExitDataFileUnusable);
  }

  if (!pointer.mouse_present) load_pointer_pictures();
  allocate_buffers();
  load_small_pictures_and_font();

  const ScoresRead scores = read_scores();
  if (scores.status != ScoresStatus::kOk) {
    return report_problem(scores_problem(scores, dos.current_drive()), kExitScoresUnusable);
  }
  table.table_level = scores.fields.table_level;
  // A bankroll above what the nine-digit field shows plays (and is saved) as the ceiling.
  table.bankroll = std::min(scores.fields.bankroll, kBankrollCeiling);
  startup_state.scores_at_start = scores.bytes;
  startup_state.scores_read = true;
  m.set_save_handler(answer_save_request);
  startup_state.answers_saves = true;

  if (table.game_kind == GAME_ROULETTE) load_wheel();

  startup_state.seed = seed_from_time_of_day(dos.time_of_day());
  seed_random(startup_state.seed);

  if (table.game_kind == GAME_ROULETTE) {
    prompt_for_disk_two();
    clear_screen();
    if (auto problem = check_second_data_files(graphics.video_kind)) {
      return report_problem(*problem, kExitDataFileUnusable);
    }
    if (graphics.video_kind == VIDEO_CGA) {
      load_rle_image("TORVADAT.CGC", table.pictures.wheel_frames, kCgaWheelFramesBudget, 0);
    }
  } else {
    load_dice();
  }

  load_and_show_table();
  return kExitOk;
}

// The exit after the table loop (or after a quit request at the table, in a box or at a
// prompt): text mode, the menu's disk, the player's file rewritten.
int leave_in_order() {
  Machine& m = machine();
  hide_pointer(pointer.pointer_x, pointer.pointer_y);
  clear_screen();
  set_video_mode(kModeText80);
  if (table.start_drive == 2) m.dos.set_current_drive(2);
  prompt_for_disk_one();
  int status = kExitOk;
  if (!startup_state.locked ||
      !rewrite_scores({table.table_level, table.bankroll}, startup_state.scores_at_start)) {
    status = kExitScoresNotWritten;
    const std::string text = "SCORES could not be written on drive " +
                             drive_name(m.dos.current_drive()) + "; the bankroll of " +
                             std::to_string(table.bankroll) + " was not saved.";
    std::fprintf(stderr, "baize-table: %s\n", text.c_str());
    write_wrapped(text);
    m.dos.write_console("\r\nPress a key to return.\r\n");
    wait_for_one_key();
    log_exit(status, text);
    return status;
  }
  log_exit(status);
  return status;
}

void prompt_until_found(const char* file, const char* text_from_a, const char* text_otherwise) {
  Machine& m = machine();
  while (!m.dos.exists(file)) {
    if (m.quit_requested()) return;
    set_text_position(12, 1);
    m.dos.write_console(table.start_drive == 1 ? text_from_a : text_otherwise);
    wait_for_one_key();
  }
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
  CommandLine c{GAME_CRAPS, VIDEO_EGA};
  if (!args.empty() && !args[0].empty() && (args[0][0] == 'r' || args[0][0] == 'R')) {
    c.game_kind = GAME_ROULETTE;
  }
  if (args.size() >= 3 && !args[2].empty() && (args[2][0] == 'c' || args[2][0] == 'C')) {
    c.video_kind = VIDEO_CGA;
  }
  return c;
}

uint16_t seed_from_time_of_day(const DosTime& t) {
  const uint32_t ms =
      static_cast<uint32_t>(t.hours) * 3600000u + static_cast<uint32_t>(t.minutes) * 60000u +
      static_cast<uint32_t>(t.seconds) * 1000u + static_cast<uint32_t>(t.hundredths) * 10u;
  return static_cast<uint16_t>(ms & 0xFFFFu);
}

void prompt_for_disk_two() {
  if (table.start_drive == 2) machine().dos.set_current_drive(1);
  prompt_until_found("ROULETTE.EGC", "Insert disk two then press a key...",
                     "Put disk two in A then press a key...");
}

void prompt_for_disk_one() {
  prompt_until_found("TITLE.EXE", "Insert disk one then press a key...",
                     "Put disk one in B then press a key...");
  clear_screen();
}

void choose_table_game(GameKind game_kind) {
  table.game_kind = game_kind;
  table.game = game_kind == GAME_ROULETTE ? &roulette_game() : &craps_game();
}

SaveNowResult save_now() {
  Machine& m = machine();
  if (!startup_state.answers_saves) return SaveNowResult::kNothingToSave;
  if (m.saves_held()) {
    m.request_save();
    return SaveNowResult::kAfterTheTurn;
  }
  Dos& dos = m.dos;
  const int drive = dos.current_drive();
  if (table.start_drive == 2) dos.set_current_drive(2);
  const bool written =
      startup_state.locked && dos.exists("TITLE.EXE") &&
      rewrite_scores({table.table_level, table.bankroll}, startup_state.scores_at_start);
  dos.set_current_drive(drive);
  // The status of the save, as the exit's: 0 written, 1 SCORES not written.
  m.events.write(EventLine("save")
                     .number("bankroll", table.bankroll)
                     .number("status", written ? kExitOk : kExitScoresNotWritten));
  return written ? SaveNowResult::kSaved : SaveNowResult::kNotWritten;
}

const TableSession& last_table_session() {
  return g_session;
}

int table_main(const std::vector<std::string>& args) {
  Machine& m = machine();
  m.set_quit_unwinds(true);
  reset_game_state();
  int status = kExitOk;
  bool started = false;
  g_session = TableSession{};
  TableSession session;
  try {
    // Even the first machine call may meet a quit request; it still ends here, in order.
    start_elapsed_clock();
    status = start_up(args);
    if (status == kExitOk) {
      started = true;
      session.played = true;  // kept only when the leave writes SCORES
      session.game = table.game_kind;
      session.table_level = table.table_level;
      session.start_bankroll = table.bankroll;
      m.events.write(EventLine("start")
                         .text("game", game_name(table.game_kind))
                         .text("video", video_name(graphics.video_kind))
                         .number("bankroll", table.bankroll)
                         .number("table_level", table.table_level)
                         .number("seed", startup_state.seed));
      table_loop();
    }
  } catch (const QuitRequest&) {
    // The window was closed or the process was asked to end: leave in order below.
    started = true;
  }
  m.set_quit_unwinds(false);
  // From here on the leave writes SCORES itself.
  m.set_save_handler(nullptr);
  startup_state.answers_saves = false;
  if (started) {
    if (startup_state.scores_read) {
      status = leave_in_order();
      if (status == kExitOk && session.played) {
        session.end_bankroll = table.bankroll;
        session.turns = table_loop_state.turns_settled;
        session.best_turn_win = table_loop_state.best_turn_win;
        g_session = session;
      }
    } else {
      // Nothing of the player's was read yet, so there is nothing to save.
      set_video_mode(kModeText80);
      log_exit(kExitOk);
      status = kExitOk;
    }
  }
  g_disk_lock.release();
  return status;
}

}  // namespace baize
