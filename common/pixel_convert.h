// Pixel-format conversion shared by the two Windows libraries: colours and
// pixel data of the file formats (8-bit palette images, 16-bit screen
// pixels, 24- and 32-bit RGB) into the pixel layout of a screen of 1 to 4
// bytes per pixel, raw rows or rle_mask blocks.
//
// Screens name each channel by a mask; a channel's shift is the left
// rotation that brings an 8-bit value's top bit onto the mask's top bit, so
// a colour lands where the screen keeps it whatever the byte order.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace common {

struct sorted_palette;

// (index of the mask's highest set bit - 7) mod 32; a mask of 0 gives 24.
uint8_t mask_shift(uint32_t mask);

// An 8-bit channel value placed in its mask.
inline uint32_t channel_bits(uint32_t value, uint32_t mask, uint8_t shift) {
  return std::rotl(value & 255u, shift) & mask;
}

// A pixel's channel, aligned to 8 bits.
inline int channel_of(uint32_t pixel, uint32_t mask, uint8_t shift) {
  return static_cast<int>(std::rotr(pixel & mask, shift) & 255u);
}

// The channels: red, green, blue and the fourth (alpha) channel.
enum : int { chan_red = 0, chan_green = 1, chan_blue = 2, chan_fourth = 3 };

// The pixel layout of a screen, as the conversion targets it.
struct pixel_layout {
  int bpp = 1;               // bytes per pixel, 1..4
  bool palettized = false;   // 8 bits through a palette; the masks then play no part
  uint32_t masks[4] = {};
  uint8_t shifts[4] = {24, 24, 24, 24};
};

pixel_layout layout_of(int bpp, uint32_t red, uint32_t green, uint32_t blue, uint32_t fourth,
                       bool palettized);

// The colour (and fourth channel) as a pixel of the layout's masks.
uint32_t pack_rgb(const pixel_layout& l, int r, int g, int b, int fourth = 0);
// A pixel's red, green and blue through the layout's masks.
void unpack_rgb(const pixel_layout& l, uint32_t pixel, int* r, int* g, int* b);

// A channel's table: entry v = channel_bits(v, mask, shift).
void fill_channel_table(uint16_t* table, uint32_t mask, uint8_t shift);
void fill_channel_table(uint8_t* table, uint32_t mask, uint8_t shift);

// The fixed 3-3-2 palette that true colour uses on an 8-bit screen without a
// palette of its own: entry 0 black, entry i red (i & 0xE0) | 0x10, green
// ((i << 3) & 0xE0) | 0x10, blue ((i & 3) << 6) | 0x20; and a colour's entry.
void fixed_palette(uint8_t* palette);
inline uint8_t fixed_index(int r, int g, int b) {
  return static_cast<uint8_t>((g / 32) * 4 | (r & 0xE0) | (b >> 6));
}

// Pixel value 0 is transparent: a drawn pixel that comes out as 0 is 1.
inline uint32_t opaque_pixel(uint32_t v) { return v ? v : 1; }

// Walks every row of an rle_mask block of `size` bytes: literal pixels (of
// `bpp` bytes) and code bytes, end codes included. False when a row table
// entry or a run leaves the block.
bool rle_stats(const uint8_t* block, size_t size, uint32_t rows, uint32_t* literal_pixels,
               uint32_t* code_bytes, int bpp = 1);

// What a conversion needs of its screen: the layout and, when the library
// keeps them, the per-channel tables (bpp 2: four u16 tables; bpp 1 and not
// palettized: three byte tables) and the green-sorted palette of a
// palettized screen. Without tables the masks serve.
struct pixel_target {
  pixel_layout layout;
  const uint16_t* tables16[4] = {};
  const uint8_t* tables8[3] = {};
  const sorted_palette* sorted = nullptr;
};

// Source formats: 1 palette indices with a 768-byte palette, 2 pixels
// already in the screen's 16-bit layout, 3 bytes R, G, B, 4 bytes R, G, B
// and a fourth byte.
enum : int { source_palette = 1, source_screen16 = 2, source_rgb24 = 3, source_rgb32 = 4 };

enum class convert_result {
  done,
  refused,            // a conversion that does not exist, or no palette to convert through
  no_16bit_target,    // 16-bit pixels go nowhere but a 16-bit screen
  no_palette_32bit,   // palette indices without their palette onto 32 bits
};

// The fatal text of a conversion the libraries do not offer; null for the
// others.
const char* convert_result_text(convert_result r);

// Converts `rows` rows of `width` pixels. Palette indices keep their
// transparency: entry 0 stays 0 and any other entry that would come out as
// 0 becomes 1. True colour onto an 8-bit screen without a sorted palette
// goes through the fixed palette, which is written to `palette` when the
// screen is palettized (a palettized screen then needs one). `dither`
// diffuses the error onto 16-bit and 8-bit screens whose tables quantise.
convert_result convert_raw(const pixel_target& t, const uint8_t* src, size_t src_pitch, uint8_t* dst,
                           size_t dst_pitch, int width, int rows, int source_format, uint8_t* palette,
                           bool dither);

// The size of a block of `rows` rows converted to `bpp` bytes per pixel;
// false when the block of `size` bytes is not well formed.
bool rle_converted_size(const uint8_t* block, size_t size, uint32_t rows, int bpp, size_t* out_size);

// Converts the literal pixels of an rle_mask block of palette indices into
// `out` (rle_converted_size bytes), the codes and a rebuilt row table
// copied, so skips keep their meaning; a literal that comes out as 0 is 1.
// Only palette images are coded so; on a palettized screen the block is
// copied as it stands, and an 8-bit screen of its own colours has no such
// conversion. The block must be well formed (rle_converted_size said so).
convert_result convert_rle(const pixel_target& t, const uint8_t* block, uint32_t rows, uint8_t* out,
                           int source_format, const uint8_t* palette);

// Error diffusion of `width` x `rows` colours: source pixels are palette
// entries (step 1, through `palette`) or RGB bytes (step 3 or 4). Each
// component becomes component + (error above + error left) / 2, capped at
// 255, quantised by its mask; out(x, y, r, g, b) receives the quantised
// colour, which the caller turns into a pixel.
template <class Out>
void error_diffuse(const uint8_t* src, size_t src_pitch, int width, int rows, int step,
                   const uint8_t* palette, const int quant[3], int* above, Out&& out) {
  for (int i = 0; i < 3 * width; ++i) above[i] = 0;
  for (int y = 0; y < rows; ++y) {
    const uint8_t* s = src + static_cast<size_t>(y) * src_pitch;
    int left[3] = {0, 0, 0};
    for (int x = 0; x < width; ++x) {
      const uint8_t* colour = step == 1 ? palette + 3 * s[x] : s + static_cast<size_t>(x) * step;
      int q[3];
      for (int c = 0; c < 3; ++c) {
        int& up = above[3 * x + c];
        int v = colour[c] + (up + left[c]) / 2;
        if (v > 255) v = 255;
        q[c] = v & quant[c];
        left[c] = up = v - q[c];
      }
      out(x, y, q[0], q[1], q[2]);
    }
  }
}

}  // namespace common
