// SPDX-License-Identifier: MIT
#include "hosts/common/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace baize {

namespace {

struct PngFailure {
  std::string message;
};

void on_png_error(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  if (failure) failure->message = message ? message : "libpng error";
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// The part that may long-jump back; kept free of objects with destructors.
bool encode(std::FILE* file, const std::vector<png_bytep>& rows, int w, int h,
            PngFailure& failure) {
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
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_png(const std::string& path, const uint32_t* rgb, int w, int h, int scale,
               std::string& error) {
  if (!rgb || w <= 0 || h <= 0 || scale < 1 || scale > 64) {
    error = path + ": bad picture size for a PNG file";
    return false;
  }
  const int ow = w * scale;
  const int oh = h * scale;
  std::vector<png_byte> pixels(static_cast<size_t>(ow) * oh * 3);
  for (int y = 0; y < oh; ++y) {
    const uint32_t* src = rgb + static_cast<size_t>(y / scale) * w;
    png_byte* dst = pixels.data() + static_cast<size_t>(y) * ow * 3;
    for (int x = 0; x < ow; ++x) {
      const uint32_t p = src[x / scale];
      dst[3 * x] = static_cast<png_byte>(p >> 16);
      dst[3 * x + 1] = static_cast<png_byte>(p >> 8);
      dst[3 * x + 2] = static_cast<png_byte>(p);
    }
  }
  std::vector<png_bytep> rows(static_cast<size_t>(oh));
  for (int y = 0; y < oh; ++y) rows[y] = pixels.data() + static_cast<size_t>(y) * ow * 3;

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = path + ": cannot create the file (" + std::strerror(errno) + ")";
    return false;
  }
  PngFailure failure;
  const bool encoded = encode(file, rows, ow, oh, failure);
  const bool closed = std::fclose(file) == 0;
  if (!encoded || !closed) {
    error = path + ": cannot write the PNG file" +
            (failure.message.empty() ? std::string() : " (" + failure.message + ")");
    return false;
  }
  return true;
}

}  // namespace baize
