// Pictures: full-screen or background images read from PCX files into an
// off-screen DirectDraw surface with their palette, drawn with one blit; and
// pcx_read, which decodes a PCX file into memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/pcx.h"
#include "data/archive.h"
#include "platform/directx/ddraw.h"

namespace winlib {

using data::arc_read_whole;

// Decodes a PCX file read through the archive layer: 1 with the picture in
// `out`; 0 (out empty) for a missing, short or undecodable file.
int pcx_read(const char* name, common::pcx_image& out);

// Flags of picture::open. Without the first two the pixels are converted to
// the screen's format; a 24-bit file has no conversion onto an 8-bit screen
// and is refused there, and so is a 24-bit file asked to keep its own
// palette. Whatever the flags, the surface has the depth of the pixels it
// holds (a picture of another depth than the screen's is for lock, not draw).
constexpr int picture_own_palette = 1;  // keep 8 bits with the picture's own palette
constexpr int picture_file_format = 2;  // keep the file's pixel format
constexpr int picture_dither = 4;       // dither to 16 bits when converting

// States.
enum : uint8_t { picture_closed = 0, picture_screen_format = 1, picture_palette8 = 2 };

struct picture {
  uint8_t bpp = 0;
  uint8_t state = picture_closed;
  ddraw::IDirectDrawSurface3* surface = nullptr;
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint8_t> palette;  // 768 bytes, or empty
  // The surface's pixels (height rows of width x bpp bytes), kept so that a
  // surface the display lost is filled again rather than shown empty.
  std::vector<uint8_t> kept;

  picture() = default;
  ~picture() { close(*this); }
  picture(const picture&) = delete;
  picture& operator=(const picture&) = delete;

  static int open(picture& p, const char* name, int flags);
  static void close(picture& p);
  static void draw(picture& p, int x, int y);
  static int remap(picture& p);
  static int release_shared(picture& p);
  static void remap_range(picture& p, const uint8_t* palette);
  // Direct access to the pixels; the handle (a surface description) is freed
  // by unlock. Each out argument may be null.
  static ddraw::DDSURFACEDESC* lock(picture& p, uint8_t** address, int32_t* pitch, int* bpp);
  static void unlock(picture& p, ddraw::DDSURFACEDESC* handle);
  static bool is_open(const picture& p) { return p.state != picture_closed; }
};

}  // namespace winlib
