#include "startup/startup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "craps/dice_roll.h"
#include "machine/machine.h"
#include "presentation/graphics.h"
#include "presentation/pointer.h"
#include "presentation/sound.h"
#include "presentation/text.h"
#include "startup/disk_lock.h"
#include "startup/picture_files.h"
#include "startup/scores.h"
#include "table/random.h"
#include "table/table_loop.h"
#include "table/table_state.h"

namespace baize {

std::span<uint8_t> palette_header;
std::array<int16_t, 20> dice_offsets = kDiceOffsetsEga;

namespace {

constexpr int16_t kModeEga = 0x0D;
constexpr int16_t kModeCga = 4;
constexpr int16_t kModeText = 3;
constexpr uint16_t kEgaScreenBudget = 32004;
constexpr uint16_t kCgaScreenBudget = 16004;
constexpr int kPaletteBytes = 64;

// Where TEXTPART keeps each small picture, per video kind.
struct TextpartLayout {
  int32_t pointer_at, pointer_bytes;  // mask, then picture, of pointer_bytes each
  int32_t chip_mask_at, ball_at, small_bytes;
  int32_t glyphs_at, glyph_bytes;
};
constexpr TextpartLayout kTextpartEga = {6159, 132, 564, 2187, 84, 3611, 2412};
constexpr TextpartLayout kTextpartCga = {6023, 68, 1715, 2153, 34, 2271, 1340};

const TextpartLayout& textpart_layout(int16_t kind) {
  return kind == VIDEO_EGA ? kTextpartEga : kTextpartCga;
}

// The storage behind every buffer of the run; allocated once per run.
struct Storage {
  std::vector<uint8_t> pointer_mask, pointer_save, pointer_picture;
  std::vector<uint8_t> clean_table, table_picture, spare_screen;
  std::vector<uint8_t> wheel_frames, spin_buffer, wheel_picture;
  std::vector<uint8_t> chip_mask, ball_picture, dice_pictures, dice_work, glyph_buffer;
};
Storage g_storage;

// What the exit needs to know about how far the start-up came.
bool g_scores_read = false;
std::vector<uint8_t> g_scores_at_start;  // the bytes of SCORES read at start, for the exit
uint16_t g_seed = 0;
// Set while the table answers save requests: from the read of SCORES until the leave begins.
bool g_answers_saves = false;
// Held from the read of SCORES until the program ends, so that no second table plays from
// the same player's file meanwhile.
DiskLock g_disk_lock;

std::span<uint8_t> allocate(std::vector<uint8_t>& v, size_t bytes) {
  v.assign(bytes, 0);
  return std::span<uint8_t>(v);
}

// Returns every shared value the start-up sets to its program-start state, so that a run in
// the same process starts as a fresh program does.
void reset_run_state();

// The table's answer to a host's save request (Machine::request_save).
void answer_save_request() {
  save_now();
}

void reset_run_state() {
  reset_table_state();
  g_storage = Storage{};
  pointer_mask = pointer_picture = pointer_save = {};
  glyph_buffer = {};
  palette_header = {};
  dice_offsets = kDiceOffsetsEga;
  palette_shadow = kPaletteShadowInitial;
  pointer_x = pointer_y = button_state = mouse_present = 0;
  video_kind = VIDEO_CGA;
  g_scores_read = false;
  g_answers_saves = false;
  g_scores_at_start.clear();
  g_seed = 0;
  g_disk_lock.release();
}

std::string drive_name(int drive) {
  return std::string(1, static_cast<char>('A' + std::clamp(drive, 1, 26) - 1)) + ":";
}

std::string game_name(int16_t kind) {
  return kind == GAME_ROULETTE ? "roulette" : "craps";
}
std::string video_name(int16_t kind) {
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
  g_answers_saves = false;
  std::fprintf(stderr, "baize-table: %s\n", text.c_str());
  set_video_mode(kModeText);
  write_wrapped(text);
  m.dos.write_console("\r\nPress a key to return.\r\n");
  wait_for_one_key();
  log_exit(status, text);
  return status;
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

// --- Data file checks ---------------------------------------------------------------------------

struct Shape {
  uint16_t width_field;
  uint16_t height;
};

uint16_t word_at(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

std::string where(const char* name) {
  return std::string("The data file ") + name + " on drive " +
         drive_name(machine().dos.current_drive());
}

std::optional<std::vector<uint8_t>> file_bytes(const char* name, std::string& problem) {
  FileRead r = machine().dos.read_prefix(name);
  if (r.ok()) return std::move(r.bytes);
  if (r.problem == FileProblem::kMissing || r.problem == FileProblem::kNoDrive) {
    problem = std::string("The data file ") + name + " is not on drive " +
              drive_name(machine().dos.current_drive()) + ".";
  } else {
    problem = where(name) + " " + describe(r.problem, r.host_error) + ".";
  }
  return std::nullopt;
}

using Problem = std::optional<std::string>;
// Looks at the bytes of a data file that was read whole.
using Inspect = std::function<Problem(std::span<const uint8_t>)>;

Problem check_raw(const char* name, size_t needed, const Inspect& inspect = nullptr) {
  std::string problem;
  auto bytes = file_bytes(name, problem);
  if (!bytes) return problem;
  if (bytes->size() < needed) {
    return where(name) + " is too short: it holds " + std::to_string(bytes->size()) +
           " bytes, at least " + std::to_string(needed) + " are needed.";
  }
  return inspect ? inspect(*bytes) : std::nullopt;
}

Problem check_shape(const char* name, std::span<const uint8_t> picture, Shape want,
                    const std::string& what) {
  const uint16_t w = word_at(picture, 0), h = word_at(picture, 2);
  if (w != want.width_field || h != want.height) {
    return where(name) + " is damaged: " + what + " has the header " + std::to_string(w) + " x " +
           std::to_string(h) + ", not " + std::to_string(want.width_field) + " x " +
           std::to_string(want.height) + ".";
  }
  return std::nullopt;
}

// A picture whose width word the program does not use (it replaces or ignores it): only the
// height is checked.
Problem check_height(const char* name, std::span<const uint8_t> picture, uint16_t want,
                     const std::string& what) {
  const uint16_t h = word_at(picture, 2);
  if (h != want) {
    return where(name) + " is damaged: " + what + " has the height " + std::to_string(h) +
           ", not " + std::to_string(want) + ".";
  }
  return std::nullopt;
}

// A run-length picture: the stream from `at` must give the whole budget, and the picture it
// gives must have the expected header. An EGA table file starts with a palette header whose
// 16 entries must be colours the palette accepts.
Problem check_rle(const char* name, size_t at, bool palette, uint16_t budget,
                  std::optional<Shape> shape, const Inspect& inspect = nullptr) {
  std::string problem;
  auto bytes = file_bytes(name, problem);
  if (!bytes) return problem;
  if (palette) {
    if (bytes->size() < at + kPaletteBytes) {
      return where(name) + " is too short for its palette header.";
    }
    for (int i = 0; i < 16; ++i) {
      const uint8_t* e = bytes->data() + at + 4 * i;
      if (e[0] > 63 || e[1] > 63 || e[2] > 63 || e[3] != 0) {
        return where(name) + " is damaged: palette entry " + std::to_string(i) +
               " is not a colour.";
      }
    }
    at += kPaletteBytes;
  }
  std::vector<uint8_t> decoded;
  decoded.reserve(budget);
  for (size_t p = at; p + 1 < bytes->size() && decoded.size() < budget; p += 2) {
    const int count = static_cast<int8_t>((*bytes)[p]);
    for (int k = 0; k < count && decoded.size() < budget; ++k) decoded.push_back((*bytes)[p + 1]);
  }
  if (decoded.size() < budget) {
    return where(name) + " is damaged: its picture data ends after " +
           std::to_string(decoded.size()) + " of " + std::to_string(budget) + " bytes.";
  }
  if (shape) {
    if (auto p = check_shape(name, decoded, *shape, "its picture")) return p;
  }
  return inspect ? inspect(decoded) : std::nullopt;
}

const char* table_file(int16_t game, int16_t kind) {
  if (game == GAME_ROULETTE) return kind == VIDEO_EGA ? "ROULETTE.EGC" : "ROULETTE.CGC";
  return kind == VIDEO_EGA ? "CRAP.EGC" : "CRAP.CGC";
}

std::optional<std::string> check_table_file(int16_t game, int16_t kind) {
  const bool ega = kind == VIDEO_EGA;
  return check_rle(table_file(game, kind), 0, ega, ega ? kEgaScreenBudget : kCgaScreenBudget,
                   Shape{static_cast<uint16_t>(ega ? 320 : 640), 200});
}

// --- Start-up steps ---------------------------------------------------------------------------

void load_pointer_pictures() {
  Dos& dos = machine().dos;
  const TextpartLayout& t = textpart_layout(video_kind);
  const int h = dos.open_read("TEXTPART");
  pointer_mask = allocate(g_storage.pointer_mask, 132);
  pointer_save = allocate(g_storage.pointer_save, 132);
  pointer_picture = allocate(g_storage.pointer_picture, video_kind == VIDEO_EGA ? 132 : 68);
  read_at(h, t.pointer_at, pointer_mask.first(t.pointer_bytes));
  dos.read(h, pointer_picture.data(), t.pointer_bytes);
  if (video_kind == VIDEO_EGA) {
    // Whatever the file says, the EGA pointer is drawn 10 pixels wide.
    set_width_field(pointer_mask, 10);
    set_width_field(pointer_picture, 10);
  }
  dos.close(h);
}

void allocate_buffers() {
  const size_t k = video_kind == VIDEO_EGA ? 1 : 0;
  table.clean_table = allocate(g_storage.clean_table, 16000 * k + 16004);
  allocate(g_storage.table_picture, 16068 * k + 16004);
  table.table_picture = std::span<uint8_t>(g_storage.table_picture);
  table.spare_screen = allocate(g_storage.spare_screen, 16000 * k + 16004);
  if (table.game_kind == GAME_ROULETTE) {
    table.wheel_frames = allocate(g_storage.wheel_frames, k ? 15000 : 25000);
    table.spin_buffer = allocate(g_storage.spin_buffer, 16010 * k + 16010);
    table.wheel_picture = allocate(g_storage.wheel_picture, 9000 * k + 9000);
  }
  table.chip_mask = allocate(g_storage.chip_mask, 200);
  table.ball_picture = allocate(g_storage.ball_picture, 200);
  table.dice_pictures = allocate(g_storage.dice_pictures, 9000);
  table.dice_work = allocate(g_storage.dice_work, 5000);
  glyph_buffer = allocate(g_storage.glyph_buffer, 4000);
}

void load_small_pictures_and_font() {
  Dos& dos = machine().dos;
  const TextpartLayout& t = textpart_layout(video_kind);
  int h = dos.open_read("TEXTPART");
  read_at(h, t.chip_mask_at, table.chip_mask.first(t.small_bytes));
  read_at(h, t.ball_at, table.ball_picture.first(t.small_bytes));
  dos.close(h);
  h = dos.open_read("TEXTPART");
  read_at(h, t.glyphs_at, glyph_buffer.first(t.glyph_bytes));
  dos.close(h);
  build_glyph_offsets(video_kind == VIDEO_EGA ? 36 : 20);
}

void load_wheel() {
  if (video_kind == VIDEO_EGA) {
    load_rle_image("WHEEL1", table.wheel_picture, kWheelEgaBudget, kWheelEgaAt);
    Dos& dos = machine().dos;
    const int h = dos.open_read("TORVADAT.EGA");
    // Frame 0 is captured from the screen later; frames 1 and 2 follow it.
    dos.read(h, table.wheel_frames.data() + kWheelFrameBytes, kWheelFrameBytes);
    dos.read(h, table.wheel_frames.data() + 2 * kWheelFrameBytes, kWheelFrameBytes);
    dos.close(h);
  } else {
    load_rle_image("WHEEL1", table.wheel_picture, kWheelCgaBudget, 0);
  }
}

void load_dice() {
  Dos& dos = machine().dos;
  const int h = dos.open_read("DICEPART");
  if (video_kind == VIDEO_EGA) {
    read_at(h, kDiceEgaAt, table.dice_pictures.first(kDiceEgaBytes));
  } else {
    read_at(h, 0, table.dice_pictures.first(kDiceCgaBytes));
    // The CGA masks that end past byte 2,088 are kept after the EGA part; a file without them
    // leaves those bytes as they are.
    read_at(h, kDiceCgaTailAt, table.dice_pictures.subspan(kDiceCgaBytes, kDiceCgaTailBytes));
    dice_offsets = kDiceOffsetsCga;
  }
  dos.close(h);
}

void load_and_show_table() {
  const bool ega = video_kind == VIDEO_EGA;
  std::span<uint8_t> buffer(g_storage.table_picture);
  load_rle_image(table_file(table.game_kind, video_kind), buffer,
                 ega ? kEgaScreenBudget : kCgaScreenBudget, 0);
  if (ega) {
    palette_header = buffer.first(kPaletteBytes);
    table.table_picture = buffer.subspan(kPaletteBytes);
  } else {
    table.table_picture = buffer;
  }
  put_image(0, 0, table.table_picture, PUT_PSET);
  get_image(20, 1, 29, 10, table.puck_picture);
  get_image(0, 0, 319, 199, table.clean_table);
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
  table.game_kind = GAME_CRAPS;
  video_kind = VIDEO_CGA;
  table.pointer_min_y = 0;
  table.start_drive = static_cast<int16_t>(dos.current_drive());

  const CommandLine line = parse_command_line(args);
  table.game_kind = line.game_kind;
  if (line.video_kind == VIDEO_CGA) {
    set_video_mode(kModeCga);
    video_kind = VIDEO_CGA;
  } else {
    set_video_mode(kModeEga);
    video_kind = VIDEO_EGA;
  }

  table.pointer_min_x = 0;
  pointer_x = 160;
  pointer_y = 100;
  detect_mouse();

  if (auto problem = check_first_data_files(table.game_kind, video_kind, mouse_present != 0)) {
    return report_problem(*problem, kExitDataFileUnusable);
  }

  if (!mouse_present) load_pointer_pictures();
  allocate_buffers();
  load_small_pictures_and_font();

  if (acquire_scores_lock(g_disk_lock) == DiskLockResult::kInUse) {
    return report_problem("Another table is already open on this disk (drive " +
                              drive_name(dos.current_drive()) +
                              "): it plays from the same player's file SCORES. Leave that "
                              "table first, then start this one again.",
                          kExitDiskInUse);
  }
  const ScoresRead scores = read_scores();
  if (scores.status != ScoresStatus::kOk) {
    return report_problem(scores_problem(scores, dos.current_drive()), kExitScoresUnusable);
  }
  table.table_level = scores.fields.table_level;
  // A bankroll above what the nine-digit field shows plays (and is saved) as the ceiling.
  table.bankroll = std::min(scores.fields.bankroll, BANKROLL_CEILING);
  g_scores_at_start = scores.bytes;
  g_scores_read = true;
  m.set_save_handler(answer_save_request);
  g_answers_saves = true;

  if (table.game_kind == GAME_ROULETTE) load_wheel();

  g_seed = seed_from_time_of_day(dos.time_of_day());
  seed_random(g_seed);

  if (table.game_kind == GAME_ROULETTE) {
    prompt_for_disk_two();
    clear_screen();
    if (auto problem = check_second_data_files(video_kind)) {
      return report_problem(*problem, kExitDataFileUnusable);
    }
    if (video_kind == VIDEO_CGA) {
      load_rle_image("TORVADAT.CGC", table.wheel_frames, kCgaWheelFramesBudget, 0);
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
  hide_pointer(pointer_x, pointer_y);
  clear_screen();
  set_video_mode(kModeText);
  if (table.start_drive == 2) m.dos.set_current_drive(2);
  prompt_for_disk_one();
  int status = kExitOk;
  if (!rewrite_scores({table.table_level, table.bankroll}, g_scores_at_start)) {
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

// The small pictures and the font of TEXTPART. The EGA pointer's width word is replaced by 10
// after loading, so only its height is looked at.
Problem inspect_textpart(std::span<const uint8_t> b, int16_t kind, bool mouse) {
  const bool ega = kind == VIDEO_EGA;
  const TextpartLayout& t = textpart_layout(kind);
  const Shape small{static_cast<uint16_t>(ega ? 11 : 22), 10};
  if (auto p = check_shape("TEXTPART", b.subspan(t.chip_mask_at), small, "the chip mask")) return p;
  if (auto p = check_shape("TEXTPART", b.subspan(t.ball_at), small, "the ball")) return p;
  const Shape glyph{static_cast<uint16_t>(ega ? 8 : 16), 8};
  const int32_t glyph_size = ega ? 36 : 20;
  for (int g = 0; g < t.glyph_bytes / glyph_size; ++g) {
    if (auto p = check_shape("TEXTPART", b.subspan(t.glyphs_at + g * glyph_size), glyph,
                             "glyph " + std::to_string(g + 1) + " of the font")) {
      return p;
    }
  }
  if (mouse) return std::nullopt;
  for (int k = 0; k < 2; ++k) {
    const auto picture = b.subspan(t.pointer_at + k * t.pointer_bytes);
    const std::string what = k == 0 ? "the pointer mask" : "the pointer picture";
    if (auto p = check_height("TEXTPART", picture, 16, what)) return p;
    // CGA: as wide as stored, up to the 4 bytes a row that the picture holds.
    const uint16_t w = word_at(picture, 0);
    if (!ega && (w == 0 || w > 32)) {
      return where("TEXTPART") + " is damaged: " + what + " has the width word " +
             std::to_string(w) + ", not 1 to 32.";
    }
  }
  return std::nullopt;
}

// The twenty dice pictures of DICEPART at their offsets. In CGA the masks that end past the
// first 2,088 bytes are kept behind the EGA part; a file without them still plays (those masks
// are then empty), so their headers are checked only when the file holds them.
Problem inspect_dicepart(std::span<const uint8_t> b, int16_t kind) {
  const bool ega = kind == VIDEO_EGA;
  const auto& offsets = ega ? kDiceOffsetsEga : kDiceOffsetsCga;
  for (int i = 0; i < 2 * kDicePictures; ++i) {
    size_t at = static_cast<size_t>(offsets[i]);
    if (ega) {
      at += kDiceEgaAt;
    } else if (at + 4 > static_cast<size_t>(kDiceCgaBytes)) {
      at = static_cast<size_t>(kDiceCgaTailAt) + (at - kDiceCgaBytes);
      if (at + 4 > b.size()) continue;
    }
    const int k = i % kDicePictures;
    const Shape want{static_cast<uint16_t>(ega ? kDieWidth[k] : 2 * kDieWidth[k]),
                     static_cast<uint16_t>(kDieHeight[k])};
    const std::string what =
        std::string(i < kDicePictures ? "die picture " : "die mask ") + std::to_string(k + 1);
    if (auto p = check_shape("DICEPART", b.subspan(at), want, what)) return p;
  }
  return std::nullopt;
}

// The six CGA wheel frames: two blocks each (the even lines, then the odd ones from byte
// 2,044), whose height words give 30 and 29 lines. Their width words are not used.
Problem inspect_cga_wheel_frames(std::span<const uint8_t> b) {
  constexpr size_t kFrameBytes = 4020, kOddAt = 2044;
  for (size_t f = 0; f < 6; ++f) {
    for (int bank = 0; bank < 2; ++bank) {
      const uint16_t h = word_at(b, f * kFrameBytes + (bank ? kOddAt : 0) + 2);
      const int want_lines = bank ? 29 : 30;
      if (h / 2 != want_lines) {
        return where("TORVADAT.CGC") + " is damaged: frame " + std::to_string(f + 1) +
               " has the height " + std::to_string(h) + " in its " + (bank ? "odd" : "even") +
               " lines, not " + std::to_string(2 * want_lines) + ".";
      }
    }
  }
  return std::nullopt;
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

std::optional<std::string> check_first_data_files(int16_t game, int16_t kind, bool mouse) {
  const bool ega = kind == VIDEO_EGA;
  const TextpartLayout& t = textpart_layout(kind);
  int32_t textpart = std::max(
      {t.chip_mask_at + t.small_bytes, t.ball_at + t.small_bytes, t.glyphs_at + t.glyph_bytes});
  if (!mouse) textpart = std::max(textpart, t.pointer_at + 2 * t.pointer_bytes);
  if (auto p =
          check_raw("TEXTPART", static_cast<size_t>(textpart),
                    [&](std::span<const uint8_t> b) { return inspect_textpart(b, kind, mouse); })) {
    return p;
  }
  if (game == GAME_ROULETTE) {
    if (ega) {
      if (auto p = check_rle("WHEEL1", kWheelEgaAt, false, kWheelEgaBudget, Shape{320, 112})) {
        return p;
      }
      auto frames = [](std::span<const uint8_t> b) -> Problem {
        for (int f = 0; f < 2; ++f) {
          if (auto p = check_shape("TORVADAT.EGA", b.subspan(f * kWheelFrameBytes), Shape{144, 54},
                                   "a wheel frame")) {
            return p;
          }
        }
        return std::nullopt;
      };
      if (auto p = check_raw("TORVADAT.EGA", 2 * kWheelFrameBytes, frames)) return p;
    } else if (auto p = check_rle("WHEEL1", 0, false, kWheelCgaBudget, Shape{640, 112})) {
      return p;
    }
    return std::nullopt;
  }
  if (auto p = check_raw("DICEPART", ega ? kDiceEgaAt + kDiceEgaBytes : kDiceCgaBytes,
                         [&](std::span<const uint8_t> b) { return inspect_dicepart(b, kind); })) {
    return p;
  }
  return check_table_file(game, kind);
}

std::optional<std::string> check_second_data_files(int16_t kind) {
  if (kind == VIDEO_CGA) {
    if (auto p = check_rle("TORVADAT.CGC", 0, false, kCgaWheelFramesBudget, std::nullopt,
                           inspect_cga_wheel_frames)) {
      return p;
    }
  }
  return check_table_file(GAME_ROULETTE, kind);
}

void reset_game_state() {
  reset_run_state();
}

SaveNowResult save_now() {
  Machine& m = machine();
  if (!g_answers_saves) return SaveNowResult::kNothingToSave;
  if (m.saves_held()) {
    m.request_save();
    return SaveNowResult::kAfterTheTurn;
  }
  Dos& dos = m.dos;
  const int drive = dos.current_drive();
  if (table.start_drive == 2) dos.set_current_drive(2);
  const bool written = dos.exists("TITLE.EXE") &&
                       rewrite_scores({table.table_level, table.bankroll}, g_scores_at_start);
  dos.set_current_drive(drive);
  // The status of the save, as the exit's: 0 written, 1 SCORES not written.
  m.events.write(EventLine("save")
                     .number("bankroll", table.bankroll)
                     .number("status", written ? kExitOk : kExitScoresNotWritten));
  return written ? SaveNowResult::kSaved : SaveNowResult::kNotWritten;
}

int table_main(const std::vector<std::string>& args) {
  Machine& m = machine();
  m.set_quit_unwinds(true);
  reset_game_state();
  int status = kExitOk;
  bool started = false;
  try {
    // Even the first machine call may meet a quit request; it still ends here, in order.
    start_elapsed_clock();
    status = start_up(args);
    if (status == kExitOk) {
      started = true;
      m.events.write(EventLine("start")
                         .text("game", game_name(table.game_kind))
                         .text("video", video_name(video_kind))
                         .number("bankroll", table.bankroll)
                         .number("table_level", table.table_level)
                         .number("seed", g_seed));
      table_loop();
    }
  } catch (const QuitRequest&) {
    // The window was closed or the process was asked to end: leave in order below.
    started = true;
  }
  m.set_quit_unwinds(false);
  // From here on the leave writes SCORES itself.
  m.set_save_handler(nullptr);
  g_answers_saves = false;
  if (started) {
    if (g_scores_read) {
      status = leave_in_order();
    } else {
      // Nothing of the player's was read yet, so there is nothing to save.
      set_video_mode(kModeText);
      log_exit(kExitOk);
      status = kExitOk;
    }
  }
  g_disk_lock.release();
  return status;
}

}  // namespace baize
