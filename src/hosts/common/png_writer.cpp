// SPDX-License-Identifier: MIT
#include "hosts/common/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace baize {

namespace {

// Encodes 0x00RRGGBB pixels as PNG files through libpng. Both public functions check their
// arguments, build a pixel buffer and a table of pointers to its rows, and end in write_rows,
// which opens the file, runs encode and closes it. The compact form tries a palette first and
// falls back to the RGB path when the colours do not fit. A libpng error leaves its text in the
// PngFailure owned by write_rows and jumps back into encode, which then returns false.
struct PngFailure {
  std::string message;
};

// libpng requires that an error handler does not return. The text is therefore copied first, and
// the jump then resumes at the setjmp in encode.
void on_png_error(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  if (failure) failure->message = message ? message : "libpng error";
  png_longjmp(png, 1);
}

// Without a handler of its own, libpng would print warnings to standard error; here they are
// dropped and do not fail the write.
void on_png_warning(png_structp, png_const_charp) {}

// The part that may long-jump back; kept free of objects with destructors. A palette of
// `colours` entries (0: none) makes the rows one index a pixel, else they are RGB.
bool encode(std::FILE* file, const std::vector<png_bytep>& rows, int w, int h, PngFailure& failure,
            const png_color* palette = nullptr, int colours = 0, int level = 6) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, on_png_error, on_png_warning);
  if (!png) {
    failure.message = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    failure.message = "out of memory";
    return false;
  }
  // Has to come before the calls below, since an error in one of them jumps here. Both pointers
  // are still valid then, as neither is changed between setjmp and such a jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               colours ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (colours) {
    png_set_PLTE(png, info, palette, colours);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);  // indices do not predict
  }
  png_set_compression_level(png, level);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool write_rows(const std::string& path, const std::vector<png_bytep>& rows, int w, int h,
                const png_color* palette, int colours, int level, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = path + ": cannot create the file (" + std::strerror(errno) + ")";
    return false;
  }
  PngFailure failure;
  const bool encoded = encode(file, rows, w, h, failure, palette, colours, level);
  // The file is closed whether or not encoding worked. The result counts too, because buffered
  // bytes may reach the disk only now, and a full disk can show up here first. In that case
  // failure.message is empty and the error has no bracketed detail.
  const bool closed = std::fclose(file) == 0;
  if (!encoded || !closed) {
    error = path + ": cannot write the PNG file" +
            (failure.message.empty() ? std::string() : " (" + failure.message + ")");
    return false;
  }
  return true;
}

// The picture as 8-bit RGB rows, each pixel repeated `scale` x `scale` times.
bool write_rgb(const std::string& path, const uint32_t* rgb, int w, int h, int scale, int level,
               std::string& error) {
  const int ow = w * scale;
  const int oh = h * scale;
  std::vector<png_byte> pixels(static_cast<size_t>(ow) * oh * 3);
  for (int y = 0; y < oh; ++y) {
    // Whole-number division repeats the source: at scale 3, output rows 0 to 2 read source row 0
    // and row 3 reads row 1. Columns work the same way below.
    const uint32_t* src = rgb + static_cast<size_t>(y / scale) * w;
    png_byte* dst = pixels.data() + static_cast<size_t>(y) * ow * 3;
    for (int x = 0; x < ow; ++x) {
      const uint32_t p = src[x / scale];
      // The cast keeps the low eight bits, so 0x00123456 is stored as the bytes 0x12, 0x34, 0x56.
      dst[3 * x] = static_cast<png_byte>(p >> 16);
      dst[3 * x + 1] = static_cast<png_byte>(p >> 8);
      dst[3 * x + 2] = static_cast<png_byte>(p);
    }
  }
  std::vector<png_bytep> rows(static_cast<size_t>(oh));
  // These point into pixels, which must not be resized or released until write_rows returns.
  for (int y = 0; y < oh; ++y) rows[y] = pixels.data() + static_cast<size_t>(y) * ow * 3;
  return write_rows(path, rows, ow, oh, nullptr, 0, level, error);
}

}  // namespace

bool write_png(const std::string& path, const uint32_t* rgb, int w, int h, int scale,
               std::string& error) {
  if (!rgb || w <= 0 || h <= 0 || scale < 1 || scale > 64) {
    error = path + ": bad picture size for a PNG file";
    return false;
  }
  return write_rgb(path, rgb, w, h, scale, 6, error);
}

bool write_compact_png(const std::string& path, const uint32_t* rgb, int w, int h,
                       std::string& error) {
  if (!rgb || w <= 0 || h <= 0) {
    error = path + ": bad picture size for a PNG file";
    return false;
  }
  const size_t n = static_cast<size_t>(w) * h;
  std::vector<png_color> palette;
  std::map<uint32_t, png_byte> index;
  std::vector<png_byte> indices(n);
  for (size_t i = 0; i < n; ++i) {
    // The top byte is masked off so that pixels differing only there share one palette entry.
    const uint32_t p = rgb[i] & 0xFFFFFFu;
    auto it = index.find(p);
    if (it == index.end()) {
      // A one-byte index reaches 255 at most, so another new colour abandons the palette and
      // starts again from the original pixels.
      if (palette.size() == 256) return write_rgb(path, rgb, w, h, 1, 9, error);  // a 257th
      // The size before the push is the new entry's index, so this must precede push_back. Pixels
      // red, blue, red give the palette red, blue and the indices 0, 1, 0.
      it = index.emplace(p, static_cast<png_byte>(palette.size())).first;
      palette.push_back({static_cast<png_byte>(p >> 16), static_cast<png_byte>(p >> 8),
                         static_cast<png_byte>(p)});
    }
    indices[i] = it->second;
  }
  std::vector<png_bytep> rows(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) rows[y] = indices.data() + static_cast<size_t>(y) * w;
  return write_rows(path, rows, w, h, palette.data(), static_cast<int>(palette.size()), 9, error);
}

}  // namespace baize
