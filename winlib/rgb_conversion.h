// Pixel-format conversion: colours and pixel data of the file formats (8-bit
// palette images, 24- and 32-bit RGB) into the pixel format of the open
// screen (screen_format), for 8-, 16-, 24- and 32-bit displays.
#pragma once

#include <cstdint>

#include "common/pixel_convert.h"

// Source formats, by bytes per pixel: 1 palette indices with a 768-byte
// palette, 2 pixels already in the screen's 16-bit format, 3 bytes R, G, B,
// 4 bytes R, G, B and a fourth byte.
// Plain data, so that a clean-up at program end may free it in any order.
class C_rgb_conversion {
 public:
  // Takes bytes per pixel and masks from screen_format; the per-channel
  // tables are filled for 2 bytes per pixel only.
  void init();
  void free();

  uint16_t table_r[256], table_g[256], table_b[256];
  uint8_t has_tables = 0;
  uint8_t valid = 0;
  uint8_t bpp = 0;
  // (index of the mask's highest set bit - 7) mod 32, a left rotation.
  uint8_t shift_r = 0, shift_g = 0, shift_b = 0;
};

extern C_rgb_conversion rgb_conversion;

// The channel shift of a mask (a mask of 0 gives 24).
using common::mask_shift;

// The conversion's view of the open screen at `bpp` bytes per pixel (0: the
// screen's): its masks, its tables, palettized at 1 byte.
common::pixel_target conversion_target(const C_rgb_conversion* c, int bpp);

// A colour as a pixel of `bpp` bytes (0: the screen's). 1 byte: the nearest
// entry of the 768-byte palette (0 without one).
uint32_t rgb_to_pixel(const C_rgb_conversion* c, int r, int g, int b, int bpp,
                      const uint8_t* palette);
// A pixel's colour. 1 byte: the palette entry (black for a pixel of 256 or
// more, or without a palette); otherwise each component is taken through its
// mask, so that red is red whatever byte the screen keeps it in.
void pixel_to_rgb(const C_rgb_conversion* c, uint32_t pixel, int* r, int* g, int* b, int bpp,
                  const uint8_t* palette);

// Flag bits of convert_pixels.
constexpr int convert_rle = 1;      // the pixels are one rle_mask block
constexpr int convert_dither = 2;   // error-diffusion dithering onto 16 bits

// Converts a pixel buffer (allocated with malloc) to `target_bpp` bytes per
// pixel and replaces it by the converted one, freeing the old; *bpp becomes
// the target's. `count` is the number of pixels of raw data (rows of
// `row_length` pixels) or the size in bytes of an rle_mask block. Answers the
// new size in bytes. A source already in a screen's form (palette indices
// onto 8 bits, 16-bit pixels) is left as it is and its size answered.
// Answers 0 for a conversion that does not exist or a block that is not well
// formed (the buffer is then kept), and for a failed allocation (the old
// buffer is then freed and *pixels is null); palette indices without their
// palette onto 32 bits end the program ("... not implemented").
// Palette pixels onto true colour keep transparency: in raw data entry 0
// stays 0 and any other entry that would come out as 0 becomes 1; in an
// rle_mask block, where the skips are the transparent pixels, every literal
// that would come out as 0 becomes 1.
uint32_t convert_pixels(C_rgb_conversion* c, uint8_t** pixels, uint8_t* palette, uint32_t count,
                        int* bpp, int target_bpp, int flags, int row_length);

// Walks every row of an rle_mask block: literal pixels and code bytes.
using common::rle_stats;

// Error-diffusion dithering of `width` x `rows` pixels onto 16 bits: source
// pixels are palette indices (step 1, through `palette`) or RGB bytes (step 3
// or 4).
void dither16(const C_rgb_conversion* c, const uint8_t* src, uint16_t* dst, int src_pitch,
              int dst_pitch, int width, int rows, int step, const uint8_t* palette);
