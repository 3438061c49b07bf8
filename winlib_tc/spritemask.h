// Sprite masks of the true-colour library: one image with its size, hot
// spot and pixel depth, held in an off-screen surface blitted with colour
// key 0, or as an rle_mask block drawn through the span blitters. Every mask
// owns its data: a copy is made with assign and is deep.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/directx/ddraw.h"

namespace winlib_tc {

// Creation flags.
constexpr int mask_make_surface = 2;
constexpr int mask_adopt_rle = 4;

// Modes.
enum : uint8_t { mode_empty = 0, mode_surface = 1, mode_rle = 2 };

struct spritemask {
  void* data = nullptr;   // the surface (mode_surface) or the block (mode_rle, malloc'd)
  uint16_t width = 0;
  uint16_t height = 0;
  int16_t hot_x = 0;
  int16_t hot_y = 0;
  uint8_t mode = mode_empty;
  uint8_t bpp = 1;
  // Surface masks keep their pixels (width x height x bpp), so that a
  // surface the display lost is filled again rather than shown empty.
  std::unique_ptr<uint8_t[]> kept;

  spritemask() = default;
  ~spritemask() { destroy(*this); }
  spritemask(spritemask&& other) noexcept;
  spritemask& operator=(spritemask&& other) noexcept;
  spritemask(const spritemask&) = delete;
  spritemask& operator=(const spritemask&) = delete;

  ddraw::IDirectDrawSurface3* surface() const { return static_cast<ddraw::IDirectDrawSurface3*>(data); }
  const uint8_t* block() const { return static_cast<const uint8_t*>(data); }

  // pixels: raw rows `pitch` pixels apart of `bpp` bytes (mask_make_surface;
  // a depth other than the screen's gets a surface of its own format), or a
  // well-formed rle_mask block that the mask adopts (mask_adopt_rle).
  static int create(spritemask& m, const void* pixels, int width, int height, int hot_x, int hot_y, int pitch,
                    int bpp, int flags);
  static void destroy(spritemask& m);
  // A surface is locked; an RLE mask reports its block and its width as the
  // pitch. 0 for an empty mask.
  static int lock(spritemask& m, ddraw::DDSURFACEDESC* desc);
  static void unlock(spritemask& m, ddraw::DDSURFACEDESC* desc);
  // Fills a surface the display lost and that was restored again from the
  // kept pixels.
  static void refill(spritemask& m);
  // A deep copy of the other mask; a mask assigned to itself is left as it is.
  static spritemask& assign(spritemask& m, const spritemask& other);
  // Every pixel of an 8-bit mask through the 256-byte table.
  static void remap(spritemask& m, const uint8_t* table);
  // The mask from an area of the draw target, clipped to it first, packed at
  // the screen's depth and placed so that drawing it at (hot_x, hot_y) puts
  // it back.
  static int grab(spritemask& m, int x, int y, int width, int height, int hot_x, int hot_y, int enable);
  // 1 when the pixel (x, y) of the mask is opaque.
  static int hit(spritemask& m, int x, int y);
  // Restores the background under the mask drawn with its hot spot at (x, y).
  static void erase(const spritemask& m, int x, int y);
  // Drawing with the hot spot at (x, y) (spriteput.cpp): a surface blitted
  // with its colour key, an RLE mask copied (draw) or through an operation
  // (draw_op) by the span member of its depth and the screen's.
  static void draw(spritemask& m, int x, int y);
  // (The operations that draw through a table take it from spriteput.h's
  // calls; draw_op with one of them draws nothing.)
  static void draw_op(spritemask& m, int x, int y, int op);
};

// Byte size of a well-formed rle_mask block of `rows` rows of `bpp`-byte
// pixels.
size_t rle_size(const uint8_t* block, int bpp, int rows);

// Packs width x height pixels of `bpp` bytes (rows `pitch` bytes apart, 0
// transparent) into a new block (malloc'd) in *out: 1, or 0 with *out null
// for an empty area or exhausted memory.
int pack_area(const uint8_t* pixels, uint8_t** out, int width, int height, int pitch, int bpp);
int pack_area8(const uint8_t* pixels, uint8_t** out, int width, int height, int pitch);
int pack_area16(const uint8_t* pixels, uint8_t** out, int width, int height, int pitch);
int pack_area24(const uint8_t* pixels, uint8_t** out, int width, int height, int pitch);
int pack_area32(const uint8_t* pixels, uint8_t** out, int width, int height, int pitch);

}  // namespace winlib_tc
