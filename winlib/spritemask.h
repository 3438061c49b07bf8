// A sprite mask: one image with its size and hot spot, held either in an
// off-screen DirectDraw surface blitted with source colour key 0, or as an
// rle_mask block drawn by the software routines of spriteput.
#pragma once

#include <cstdint>

#include "platform/directx/ddraw.h"
#include "winshared/surface_draw.h"

namespace winlib {

// The explicit pixel format of surfaces holding `bpp`-byte pixels.
using winshared::pixel_format_of;

// Creation flags.
constexpr int mask_make_surface = 2;
constexpr int mask_adopt_rle = 4;

// Storage kinds.
enum : uint8_t { storage_none = 0, storage_surface = 1, storage_rle = 2 };

// Flag bits.
constexpr uint8_t mask_owns_data = 1;

struct spritemask {
  // The surface (storage_surface) or the block (storage_rle, allocated with
  // malloc). A copy of the record without mask_owns_data shares them.
  void* data = nullptr;
  uint16_t width = 0;
  uint16_t height = 0;
  int16_t hot_x = 0;
  int16_t hot_y = 0;
  uint8_t flags = 0;
  uint8_t storage = storage_none;
  uint8_t bpp = 1;
  // Surface masks keep their pixels (malloc'd, width x height x bpp), so that
  // a surface the display lost is filled again rather than shown empty.
  uint8_t* kept = nullptr;

  bool in_use() const { return storage != storage_none; }
  ddraw::IDirectDrawSurface3* surface() const { return static_cast<ddraw::IDirectDrawSurface3*>(data); }
  const uint8_t* block() const { return static_cast<const uint8_t*>(data); }

  // pixels: raw rows `pitch` pixels apart (mask_make_surface), or an
  // rle_mask block checked by the caller that the mask adopts
  // (mask_adopt_rle). Without either flag the record is filled in, storage
  // stays none and the answer is 0.
  static int create(spritemask& m, const void* pixels, int width, int height, int hot_x, int hot_y,
                    int pitch, int bpp, int flags);
  static void destroy(spritemask& m);
  // Direct pixel access: a surface is locked; an RLE mask reports its block
  // as the surface address and its width as the pitch. 0 when not in use.
  static int lock(spritemask& m, ddraw::DDSURFACEDESC* desc);
  static void unlock(spritemask& m, ddraw::DDSURFACEDESC* desc);
  // Every pixel of an 8-bit mask through the 256-byte table.
  static void remap(spritemask& m, const uint8_t* table);
  // The mask from an area of the draw target (clipped to it), placed so that
  // drawing it at (hot_x, hot_y) puts it back where it was taken from.
  static int grab(spritemask& m, int x, int y, int width, int height, int hot_x, int hot_y,
                  int enable);
  // Fills a restored surface again from the kept pixels.
  static void refill(spritemask& m);
  // The plain draw with the hot spot at (x, y) (spriteput.cpp).
  static void draw(spritemask& m, int x, int y);
};

}  // namespace winlib
