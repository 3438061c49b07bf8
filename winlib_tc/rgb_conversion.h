// Pixel-format conversion of the true-colour library: colours and pixel
// data of the file formats into the pixel format of the open screen, at 8
// (palettized or not), 16, 24 and 32 bits with a fourth channel, raw rows or
// rle_mask blocks. The conversion itself is the one both Windows libraries
// share (common/pixel_convert.h); this object keeps the screen's masks, its
// per-channel tables and, on a palettized screen given a palette, the
// palette sorted by green for matching true colour.
#pragma once

#include <cstdint>

#include "common/color_match.h"
#include "common/pixel_convert.h"
#include "common/radix_sort.h"

namespace winlib_tc {

// Flag bits of convert.
constexpr int convert_rle = 1;      // the data are rle_mask blocks
constexpr int convert_dither = 2;   // error-diffusion dithering

class C_rgb_conversion {
 public:
  // Frees the object, then sets it up for a screen of `bpp` bytes per pixel
  // with these masks; on a palettized 8-bit screen given its palette, the
  // palette is kept and sorted.
  void init(int bpp, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha, int palettized,
            const uint8_t* palette);
  // Not valid afterwards.
  void free();

  // Converts `rows` rows of `width` pixels (source rows `src_pitch` bytes
  // apart, destination rows `dst_pitch`, 0 meaning width x bytes per pixel)
  // from a source format (1 palette indices, 2 16-bit screen pixels, 3 RGB,
  // 4 RGB and a fourth byte) into the screen's format. With convert_rle the
  // data are one rle_mask block of palette indices: `width` counts its rows
  // and `src_pitch` gives its size in bytes, so that no row is walked past
  // its end. A null *dst is given a new buffer (malloc'd). 1 on success; 0
  // for a conversion that does not exist, a block that is not well formed
  // or exhausted memory. 16-bit pixels onto another depth, and palette
  // indices without their palette onto 32 bits, end the program.
  int convert(const uint8_t* src, uint8_t** dst, int width, int rows, int src_pitch, int dst_pitch,
              int source_format, uint8_t* palette, int flags) const;

  // The conversion's view of the screen.
  common::pixel_target target() const;

  uint8_t valid = 0;
  uint8_t palettized = 0;
  uint8_t bpp = 0;
  uint32_t masks[4] = {};   // red, green, blue, fourth channel
  uint8_t shifts[4] = {};
  uint16_t tables16[4][256] = {};   // 2 bytes per pixel
  uint8_t tables8[3][256] = {};     // 1 byte per pixel, not palettized
  uint8_t has_palette = 0;          // a palettized screen's palette, sorted
  uint8_t palette[768] = {};
  common::sorted_palette sorted{};
};

extern C_rgb_conversion rgb_conversion;

// A colour as a screen pixel; 0 on a palettized 8-bit screen.
uint32_t rgb_to_pixel(const C_rgb_conversion* c, int r, int g, int b);
// A pixel's colour at `bpp` bytes (0: the screen's): 1 byte the palette
// entry (black at 256 or more, or without a palette), deeper pixels each
// component through its mask.
void pixel_to_rgb(const C_rgb_conversion* c, uint32_t pixel, int* r, int* g, int* b, int bpp,
                  const uint8_t* palette);

using common::radix_sort32;
using common::rle_stats;

// Error-diffusion dithering onto 16 bits: source pixels are palette entries
// (step 1, through `palette`) or RGB bytes (step 3 or 4).
void dither16(const C_rgb_conversion* c, const uint8_t* src, uint16_t* dst, int src_pitch, int dst_pitch, int width,
              int rows, int step, const uint8_t* palette);

// Flag bit of grey_to_alpha: the grey inverted.
constexpr int alpha_invert = 4;

// Replaces the fourth channel of each destination pixel (of the screen's
// depth) by the grey of the source pixel (formats 1, 3 and 4; 2 does
// nothing): (green x 153 + red x 77 + blue x 26) >> 8.
void grey_to_alpha(const C_rgb_conversion* c, uint8_t* dst, const uint8_t* src, const uint8_t* palette, int width,
                   int rows, int src_pitch, int dst_pitch, int source_format, int flags);
// Sets the fourth channel of each pixel whose other channels are not the key
// colour and clears it on those that are; 0 when the screen has no fourth
// channel.
int key_to_alpha(const C_rgb_conversion* c, uint8_t* pixels, int width, int rows, int pitch, uint32_t key);

}  // namespace winlib_tc
