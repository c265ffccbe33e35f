// SPDX-License-Identifier: MIT
#include "dataset/builder.h"

#include <fstream>

#include "craps/craps_layout.h"
#include "dataset/canvas.h"
#include "dataset/dice.h"
#include "dataset/pictures.h"
#include "dataset/review.h"
#include "dataset/tables.h"
#include "dataset/wheel.h"
#include "machine/machine.h"
#include "presentation/graphics.h"
#include "startup/picture_files.h"

namespace baize::art {

namespace fs = std::filesystem;

namespace {

bool write_file(const fs::path& path, std::span<const uint8_t> bytes, std::string& error) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  f.close();
  if (!f) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

void append(std::vector<uint8_t>& to, std::span<const uint8_t> bytes) {
  to.insert(to.end(), bytes.begin(), bytes.end());
}

constexpr size_t kWheelEgaOffset = 4890;

const uint8_t* cga_registers() {
  static const uint8_t none[16] = {};
  return none;
}

// The table with every hit region outlined and every chip position marked, for review.
Sheet overlay(const Sheet& table, const std::vector<Spot>& spots) {
  Sheet s = table;
  const uint32_t region_colours[3] = {0xFFFF00, 0xFF00FF, 0x00FFFF};
  int n = 0;
  for (const Spot& spot : spots) {
    const uint32_t rc = region_colours[n++ % 3];
    for (const Rect& b : spot.regions) {
      for (int x = b.left; x <= b.right; ++x) {
        if ((x & 1) == 0) {
          s.set(x, b.top, rc);
          s.set(x, b.bottom, rc);
        }
      }
      for (int y = b.top; y <= b.bottom; ++y) {
        if ((y & 1) == 0) {
          s.set(b.left, y, rc);
          s.set(b.right, y, rc);
        }
      }
    }
  }
  for (const Spot& spot : spots) {
    s.set(spot.chip_x, spot.chip_y, 0xFF0000);
    s.set(spot.chip_x - 1, spot.chip_y, 0xFF8080);
    s.set(spot.chip_x + 1, spot.chip_y, 0xFF8080);
    s.set(spot.chip_x, spot.chip_y - 1, 0xFF8080);
    s.set(spot.chip_x, spot.chip_y + 1, 0xFF8080);
  }
  return s;
}

// The craps table tinted by the spot the game's own hit test finds at each pixel (spots in
// turn take one of six tints; pixels that take no bet are left as they are), for review.
Sheet craps_hits(const Sheet& table) {
  Sheet s = table;
  const uint32_t tints[6] = {0xFF4040, 0x40A0FF, 0xFFFF40, 0xFF40FF, 0x40FFFF, 0xFF9020};
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const CrapsSpot spot = find_craps_spot(static_cast<int16_t>(x), static_cast<int16_t>(y));
      if (spot.kind == CrapsSpotKind::kNoSpot) continue;
      const uint32_t t = tints[(spot.row * 5 + spot.i * 7 + spot.j * 11) % 6];
      const uint32_t c = table.get(x, y);
      uint32_t mixed = 0;
      for (int b = 0; b < 24; b += 8) mixed |= ((((c >> b) & 0xFF) + ((t >> b) & 0xFF)) / 2) << b;
      s.set(x, y, mixed);
    }
  }
  return s;
}

// One table picture in both kinds: the EGA file carries the palette header in front.
bool build_table(Game game, const fs::path& out, std::string& error) {
  const bool roulette = game == Game::kRoulette;
  const std::string stem = roulette ? "ROULETTE" : "CRAP";
  for (bool ega : {true, false}) {
    begin_picture(ega);
    set_palette_mapping(game, ega);
    if (roulette) {
      draw_roulette_table();
    } else {
      draw_craps_table();
    }
    const std::vector<uint8_t> picture = capture(0, 0, 319, 199);
    std::vector<uint8_t> file;
    if (ega) {
      for (uint8_t reg : ega_palette(game)) {
        const uint32_t rgb = rgb_for_register(reg);
        for (int b = 0; b < 4; ++b) file.push_back(static_cast<uint8_t>(rgb >> (8 * b)));
      }
    }
    append(file, encode_rle(picture));
    if (!write_file(out / (stem + (ega ? ".EGC" : ".CGC")), file, error)) return false;
    const Sheet sheet = capture_screen(ega, ega ? ega_palette(game).data() : cga_registers());
    write_sheet(out / "review" / (stem + (ega ? "-ega.png" : "-cga.png")), sheet, 3);
    write_sheet(out / "review" / (stem + (ega ? "-ega-spots.png" : "-cga-spots.png")),
                overlay(sheet, roulette ? roulette_spots() : craps_spots()), 3);
    if (!roulette) {
      write_sheet(out / "review" / (stem + (ega ? "-ega-hits.png" : "-cga-hits.png")),
                  craps_hits(sheet), 3);
    }
  }
  return true;
}

constexpr double kDegree = 3.14159265358979323846 / 180.0;

// Marks the ball's visible places on a review sheet.
void mark_ball_path(Sheet& sheet, bool ega, int y_offset) {
  for (const auto& [x, y] : visible_ball_positions(ega)) {
    for (int r = 0; r < 10; ++r) {
      for (int c = 0; c < 11; ++c) {
        if (ball_covers(c, r)) sheet.set(x + c, y - y_offset + r, 0xFFFFFF);
      }
    }
  }
}

// WHEEL1 (the CGA picture first, the EGA one from byte 4,890), TORVADAT.EGA (frames 1 and 2 of
// the EGA centre) and TORVADAT.CGC (six CGA frames).
bool build_wheel(const fs::path& out, std::string& error) {
  // EGA: the turret turns 30 degrees a frame; the frames are shown in the order 1, 0, 2, and
  // frame 0 is taken from the wheel picture itself.
  begin_picture(true);
  set_palette_mapping(Game::kRoulette, true);
  const uint8_t* regs = ega_palette(Game::kRoulette).data();
  std::vector<uint8_t> frames_ega;
  for (int frame : {1, 2}) {
    draw_wheel((frame == 1 ? 0 : 60) * kDegree, false);
    append(frames_ega, capture(88, 70, 231, 123));
  }
  draw_wheel(30 * kDegree, false);
  const std::vector<uint8_t> wheel_ega = capture(0, 62, 319, 173);
  Sheet wheel_sheet(320, 112 * 2 + 8);
  {
    Sheet part = crop(capture_screen(true, regs), 0, 62, 320, 112);
    mark_ball_path(part, true, 62);
    blit(wheel_sheet, part, 0, 0);
  }
  if (!write_file(out / "TORVADAT.EGA", frames_ega, error)) return false;

  // CGA: six frames in the order 4, 2, 3, 1, 5, 0; each turns the turret 15 degrees and
  // exchanges the red and black pockets, as the EGA palette exchange does.
  begin_picture(false);
  set_palette_mapping(Game::kRoulette, false);
  const int step_of_frame[6] = {5, 3, 1, 2, 0, 4};
  std::vector<uint8_t> frames_cga;
  Sheet frame_sheet(272 * 2 + 8, 59 * 3 + 16);
  for (int f = 0; f < 6; ++f) {
    const int step = step_of_frame[f];
    draw_wheel(15 * step * kDegree, step % 2 == 1);
    const std::vector<uint8_t> area = capture(24, 70, 295, 128);  // 272 x 59, 68 bytes a row
    for (int bank = 0; bank < 2; ++bank) {
      const int lines = bank == 0 ? 30 : 29;
      const uint16_t height = static_cast<uint16_t>(lines * 2);
      frames_cga.push_back(static_cast<uint8_t>(544 & 0xFF));
      frames_cga.push_back(static_cast<uint8_t>(544 >> 8));
      frames_cga.push_back(static_cast<uint8_t>(height & 0xFF));
      frames_cga.push_back(static_cast<uint8_t>(height >> 8));
      for (int l = 0; l < lines; ++l) {
        const size_t row = static_cast<size_t>(2 * l + bank);
        append(frames_cga, std::span<const uint8_t>(area).subspan(4 + row * 68, 68));
      }
    }
    blit(frame_sheet, crop(capture_screen(false, cga_registers()), 24, 70, 272, 59), (f % 2) * 280,
         (f / 2) * 64);
  }
  draw_wheel(15 * 5 * kDegree, true);
  const std::vector<uint8_t> wheel_cga = capture(0, 62, 319, 173);
  {
    Sheet part = crop(capture_screen(false, cga_registers()), 0, 62, 320, 112);
    mark_ball_path(part, false, 62);
    blit(wheel_sheet, part, 0, 120);
  }
  if (!write_file(out / "TORVADAT.CGC", encode_rle(frames_cga), error)) return false;

  std::vector<uint8_t> wheel_file = encode_rle(wheel_cga);
  if (wheel_file.size() > kWheelEgaOffset) {
    error = "the CGA wheel picture needs " + std::to_string(wheel_file.size()) +
            " bytes, more than the " + std::to_string(kWheelEgaOffset) + " it may take";
    return false;
  }
  wheel_file.resize(kWheelEgaOffset, 0);  // pairs of count 0 produce nothing
  append(wheel_file, encode_rle(wheel_ega));
  if (!write_file(out / "WHEEL1", wheel_file, error)) return false;

  // The EGA frames on their own.
  begin_picture(true);
  set_palette_mapping(Game::kRoulette, true);
  Sheet ega_frames(144 * 3 + 16, 54);
  for (int k = 0; k < 3; ++k) {
    draw_wheel(k == 0 ? 30 * kDegree : k == 1 ? 0 : 60 * kDegree, false);
    blit(ega_frames, crop(capture_screen(true, regs), 88, 70, 144, 54), k * 152, 0);
  }
  write_sheet(out / "review" / "WHEEL1.png", wheel_sheet, 3);
  write_sheet(out / "review" / "TORVADAT-cga-frames.png", frame_sheet, 3);
  write_sheet(out / "review" / "TORVADAT-ega-frames-0-1-2.png", ega_frames, 3);
  return true;
}

// One kind's dice: set 1 the ten pictures, set 2 their masks, end to end.
std::vector<uint8_t> dice_set(bool ega, Sheet& sheet, int sheet_y) {
  begin_picture(ega);
  set_palette_mapping(Game::kCraps, ega);
  const int top = ega ? 15 : 3;
  std::vector<uint8_t> pictures, masks;
  const uint8_t* regs = ega_palette(Game::kCraps).data();
  for (int i = 0; i < kDicePoses; ++i) {
    const int w = kDiceWidth[i], h = kDiceHeight[i];
    const int x = 8, y = 8;
    fill_rect(0, 0, 63, 63, raw(0));
    draw_die_pose(i, x, y, true);
    std::vector<std::vector<bool>> covered(h, std::vector<bool>(w));
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) covered[r][c] = get_pixel(x + c, y + r) != 0;
    fill_rect(0, 0, 63, 63, raw(0));
    draw_die_pose(i, x, y, false);
    // Nothing of the picture may lie outside its mask.
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c)
        if (!covered[r][c]) pixel(x + c, y + r, raw(0));
    append(pictures, capture(x, y, x + w - 1, y + h - 1));
    // The review shows each pose laid on the cloth the way the roll draws it.
    Sheet pose = capture_screen(ega, ega ? regs : cga_registers());
    const uint32_t cloth = ega ? Video::ega_register_rgb(regs[0])
                               : Video::cga_colour_rgb(static_cast<uint8_t>(colour_of(kFelt)));
    for (int r = -2; r < h + 2; ++r) {
      for (int c = -2; c < w + 2; ++c) {
        const bool in = r >= 0 && c >= 0 && r < h && c < w && covered[r][c];
        sheet.set(4 + i * 34 + c, sheet_y + r, in ? pose.get(x + c, y + r) : cloth);
      }
    }
    fill_rect(0, 0, 63, 63, raw(top));
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c)
        if (covered[r][c]) pixel(x + c, y + r, raw(0));
    append(masks, capture(x, y, x + w - 1, y + h - 1));
  }
  append(pictures, masks);
  return pictures;
}

// DICEPART: the CGA dice (the first 2,088 bytes), the EGA dice at 2,088, and the rest of the
// CGA masks (CGA bytes 2,088 to 2,475) at 7,176, behind the EGA part, so that a CGA table can
// read every mask the roll draws.
bool build_dice(const fs::path& out, std::string& error) {
  Sheet sheet(34 * kDicePoses + 8, 70);
  const std::vector<uint8_t> ega = dice_set(true, sheet, 4);
  const std::vector<uint8_t> cga = dice_set(false, sheet, 38);
  if (ega.size() != 5088 || cga.size() != 2476) {
    error = "the dice came out at " + std::to_string(ega.size()) + " (EGA) and " +
            std::to_string(cga.size()) + " (CGA) bytes";
    return false;
  }
  std::vector<uint8_t> file(cga.begin(), cga.begin() + 2088);
  append(file, ega);
  file.insert(file.end(), cga.begin() + 2088, cga.end());
  if (!write_file(out / "DICEPART", file, error)) return false;
  write_sheet(out / "review" / "DICEPART.png", sheet, 3);
  return true;
}

// The five chips of each kind, large: on the rack's lining, on the cloth and on a line of
// each table, to see that every chip reads against what it is put on.
void build_chip_sheet(const fs::path& out) {
  Sheet sheet(6 + 17 * 5 * 2, 6 + 14 * 6);
  int band = 0;
  for (bool ega : {true, false}) {
    for (Game game : {Game::kCraps, Game::kRoulette}) {
      begin_picture(ega);
      set_palette_mapping(game, ega);
      const int grounds[3] = {0, colour_of(kFelt), colour_of(kLine)};
      for (int g = 0; g < 3; ++g) {
        fill_rect(0, 14 * g, 319, 14 * g + 13, raw(grounds[g]));
        for (int k = 0; k < 5; ++k) draw_chip(3 + 17 * k, 14 * g + 2, k);
      }
      const uint8_t* regs = ega_palette(game).data();
      blit(sheet, crop(capture_screen(ega, ega ? regs : cga_registers()), 0, 0, 85, 42),
           3 + 85 * (band % 2), 3 + 42 * (band / 2));
      ++band;
    }
  }
  write_sheet(out / "review" / "CHIPS-craps-roulette-ega-cga.png", sheet, 6);
}

// The chips with their marks beside the plain chips, large, on the rack's lining, the cloth and
// a line of each table: one band a table and video kind, the plain chips left, the marked right.
void build_chip_marks_sheet(const fs::path& out) {
  Sheet sheet(6 + 85 * 2 + 8, 6 + 46 * 4);
  int band = 0;
  for (bool ega : {true, false}) {
    for (Game game : {Game::kCraps, Game::kRoulette}) {
      begin_picture(ega);
      set_palette_mapping(game, ega);
      const int grounds[3] = {0, colour_of(kFelt), colour_of(kLine)};
      for (int g = 0; g < 3; ++g) {
        fill_rect(0, 14 * g, 319, 14 * g + 13, raw(grounds[g]));
        for (int k = 0; k < 5; ++k) {
          draw_chip(3 + 17 * k, 14 * g + 2, k);
          draw_marked_chip(93 + 17 * k, 14 * g + 2, k);
        }
      }
      const uint8_t* regs = ega_palette(game).data();
      const Sheet screen = capture_screen(ega, ega ? regs : cga_registers());
      blit(sheet, crop(screen, 0, 0, 85, 42), 3, 3 + 46 * band);
      blit(sheet, crop(screen, 90, 0, 85, 42), 3 + 85 + 8, 3 + 46 * band);
      ++band;
    }
  }
  write_sheet(out / "review" / "CHIPMARK-plain-and-marked.png", sheet, 6);
}

// CHIPMARK: the five marked chips (1, 5, 25, 100, 500), each as the table's 11 x 10 picture
// with colour 0 outside the chip: the EGA roulette chips at 0, the EGA craps chips at 420 (84
// bytes each), the CGA chips (the same for both tables) at 840 (34 bytes each); 1,010 bytes.
bool build_chip_marks(const fs::path& out, std::string& error) {
  std::vector<uint8_t> file;
  auto chips = [&](Game game, bool ega) {
    begin_picture(ega);
    set_palette_mapping(game, ega);
    for (int k = 0; k < 5; ++k) {
      fill_rect(0, 0, 15, 15, raw(0));
      draw_marked_chip(0, 0, k);
      append(file, capture(0, 0, 10, 9));
    }
  };
  chips(Game::kRoulette, true);
  chips(Game::kCraps, true);
  chips(Game::kRoulette, false);
  if (file.size() != 1010) {
    error = "the marked chips came out at " + std::to_string(file.size()) + " bytes, not 1010";
    return false;
  }
  if (!write_file(out / "CHIPMARK", file, error)) return false;
  build_chip_marks_sheet(out);
  return true;
}

// TEXTPART: chip mask, ball, font and pointer of both kinds at their offsets.
bool build_textpart(const fs::path& out, std::string& error) {
  std::vector<uint8_t> file(6423, 0);
  auto place = [&](size_t offset, const std::vector<uint8_t>& bytes, size_t length) {
    for (size_t k = 0; k < length && k < bytes.size(); ++k) file[offset + k] = bytes[k];
  };
  Sheet sheet(8 * 9 * 2 + 8, 8 * 8 + 40);
  for (bool ega : {true, false}) {
    begin_picture(ega);
    set_palette_mapping(Game::kRoulette, ega);
    const int top = ega ? 15 : 3;
    // The chip mask: clear (0) where a chip covers the table.
    for (int r = 0; r < 10; ++r)
      for (int c = 0; c < 11; ++c) pixel(c, r, raw(chip_covers(c, r) ? 0 : top));
    place(ega ? 564 : 1715, capture(0, 0, 10, 9), ega ? 84 : 34);
    // The ball.
    fill_rect(0, 0, 15, 15, raw(0));
    for (int r = 0; r < 10; ++r)
      for (int c = 0; c < 11; ++c)
        if (ball_covers(c, r)) pixel(c, r, raw(top));
    place(ega ? 2187 : 2153, capture(0, 0, 10, 9), ega ? 84 : 34);
    // The font: 67 glyphs in the highest colour on colour 0.
    const std::string& chars = font_characters();
    std::vector<uint8_t> font;
    fill_rect(0, 0, 319, 199, raw(0));
    for (size_t g = 0; g < chars.size(); ++g) {
      const int gx = static_cast<int>(g % 18) * 8, gy = 20 + static_cast<int>(g / 18) * 8;
      bitmap(gx + 1, gy, large_glyph(chars[g]), raw(top));
      append(font, capture(gx, gy, gx + 7, gy + 7));
    }
    place(ega ? 3611 : 2271, font, ega ? 2412 : 1340);
    // The review: the font as the table shows it, white on black.
    {
      const uint8_t regs[16] = {0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x17};
      blit(sheet, crop(capture_screen(ega, ega ? regs : cga_registers()), 0, 20, 144, 32), 4,
           4 + (ega ? 0 : 36));
    }
    // The pointer: mask clear under the arrow, picture white with a black edge.
    const auto& rows = pointer_rows();
    const int black = ega ? 6 : 0;
    fill_rect(0, 0, 31, 31, raw(top));
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 10; ++c)
        if (rows[r][c] != '.') pixel(c, r, raw(0));
    place(ega ? 6159 : 6023, capture(0, 0, 9, 15), ega ? 132 : 68);
    fill_rect(0, 0, 31, 31, raw(0));
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 10; ++c)
        if (rows[r][c] != '.') pixel(c, r, raw(rows[r][c] == 'W' ? top : black));
    place(ega ? 6291 : 6091, capture(0, 0, 9, 15), ega ? 132 : 68);
  }
  if (!write_file(out / "TEXTPART", file, error)) return false;
  write_sheet(out / "review" / "TEXTPART-font-ega-cga.png", sheet, 3);
  return true;
}

}  // namespace

void begin_picture(bool ega) {
  set_video_mode(ega ? 0x0D : 0x04);
  graphics.video_kind = ega ? VIDEO_EGA : VIDEO_CGA;
  set_active_page(0);
  clear_screen(0);
}

std::vector<uint8_t> capture(int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> buffer(
      static_cast<size_t>(image_size(static_cast<int16_t>(x1), static_cast<int16_t>(y1),
                                     static_cast<int16_t>(x2), static_cast<int16_t>(y2))));
  get_image(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
            static_cast<int16_t>(y2), buffer);
  return buffer;
}

bool build_data_set(const fs::path& out, std::string& error) {
  if (!build_table(Game::kRoulette, out, error)) return false;
  if (!build_table(Game::kCraps, out, error)) return false;
  if (!build_wheel(out, error)) return false;
  if (!build_dice(out, error)) return false;
  if (!build_textpart(out, error)) return false;
  build_chip_sheet(out);
  return build_chip_marks(out, error);
}

}  // namespace baize::art
