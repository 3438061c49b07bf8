/*
 * Converts palette or RGB pixels into one described pixel format, and sets the alpha bits of
 * pixels already in that format. init works out shifts and lookup tables from the channel masks
 * once, and target gathers them for common's converters, which do the actual conversion. init must
 * come first: convert checks `valid`, but the functions outside the class use the object as they
 * find it.
 */
#include "winlib_tc/rgb_conversion.h"

#include <cstdlib>
#include <cstring>

#include "winlib_tc/app_frame.h"

namespace winlib_tc {

C_rgb_conversion rgb_conversion;

namespace {

// Builds the value byte by byte, lowest first, so a 3-byte pixel is read without touching a fourth
// byte: 0x11, 0x22, 0x33 give 0x332211.
uint32_t read_pixel(const uint8_t* p, int bpp) {
  uint32_t v = 0;
  for (int i = 0; i < bpp; ++i) v |= uint32_t(p[i]) << (8 * i);
  return v;
}

void write_pixel(uint8_t* p, int bpp, uint32_t v) {
  for (int i = 0; i < bpp; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

void C_rgb_conversion::init(int bytes, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha, int pal,
                            const uint8_t* screen_palette) {
  // Clears has_palette, which would otherwise survive from an earlier init with a palette. No
  // memory is involved.
  free();
  bpp = uint8_t(bytes);
  palettized = pal ? 1 : 0;
  const uint32_t given[4] = {red, green, blue, alpha};
  for (int c = 0; c < 4; ++c) {
    masks[c] = given[c];
    shifts[c] = common::mask_shift(given[c]);
  }
  // A palettized format without a screen palette falls to the next branch and has_palette stays 0.
  // Formats of three and four bytes get no tables.
  if (bpp == 1 && palettized && screen_palette) {
    std::memcpy(palette, screen_palette, sizeof palette);
    common::sort_palette(palette, sorted);
    has_palette = 1;
  } else if (bpp == 1) {
    for (int c = 0; c < 3; ++c) common::fill_channel_table(tables8[c], masks[c], shifts[c]);
  } else if (bpp == 2) {
    for (int c = 0; c < 4; ++c) common::fill_channel_table(tables16[c], masks[c], shifts[c]);
  }
  valid = 1;
}

void C_rgb_conversion::free() {
  valid = 0;
  has_palette = 0;
}

// The result points at this object's tables and sorted palette, so it must not outlive the object
// or be kept across another init.
common::pixel_target C_rgb_conversion::target() const {
  common::pixel_target t;
  t.layout = common::layout_of(bpp, masks[0], masks[1], masks[2], masks[3], palettized);
  if (bpp == 2)
    for (int c = 0; c < 4; ++c) t.tables16[c] = tables16[c];
  if (bpp == 1 && !palettized)
    for (int c = 0; c < 3; ++c) t.tables8[c] = tables8[c];
  if (has_palette) t.sorted = &sorted;
  return t;
}

int C_rgb_conversion::convert(const uint8_t* src, uint8_t** dst, int width, int rows, int src_pitch, int dst_pitch,
                              int source_format, uint8_t* pal, int flags) const {
  if (!valid || !src || !dst || width < 0 || rows < 0) return 0;
  const common::pixel_target t = target();
  size_t size = 0;
  const bool rle = flags & convert_rle;
  // For rle data the output size comes from the data itself; `rows` and dst_pitch play no part
  // beyond the check above.
  if (rle) {
    if (source_format != common::source_palette || src_pitch < 0 ||
        !common::rle_converted_size(src, size_t(src_pitch), uint32_t(width), bpp, &size))
      return 0;
  } else {
    // A dst_pitch of 0 means rows without padding: 100 pixels of 2 bytes give 200. A smaller pitch
    // would make rows overlap, so it is refused.
    if (dst_pitch == 0) dst_pitch = width * bpp;
    if (dst_pitch < width * bpp || src_pitch < 0) return 0;
    size = size_t(dst_pitch) * size_t(rows);
  }
  // A null *dst asks for a buffer, which the caller then owns and releases with free. At least 1
  // byte is requested, because malloc(0) may answer null and look like a failure.
  const bool allocated = *dst == nullptr;
  if (allocated && !(*dst = static_cast<uint8_t*>(std::malloc(size ? size : 1)))) return 0;
  const common::convert_result r =
      rle ? common::convert_rle(t, src, uint32_t(width), *dst, source_format, pal)
          : common::convert_raw(t, src, size_t(src_pitch), *dst, size_t(dst_pitch), width, rows, source_format, pal,
                                (flags & convert_dither) != 0);
  if (const char* text = common::convert_result_text(r)) fatal_error(text);
  if (r == common::convert_result::done) return 1;
  // Only a buffer made here is freed; one the caller supplied stays the caller's.
  if (allocated) {
    std::free(*dst);
    *dst = nullptr;
  }
  return 0;
}

uint32_t rgb_to_pixel(const C_rgb_conversion* c, int r, int g, int b) {
  // A palettized pixel is an index, which cannot be packed from components, so the answer is 0.
  if (c->bpp == 1 && c->palettized) return 0;
  const uint32_t p = common::pack_rgb(c->target().layout, r, g, b);
  return c->bpp == 1 ? p & 255u : p;
}

void pixel_to_rgb(const C_rgb_conversion* c, uint32_t pixel, int* r, int* g, int* b, int bpp, const uint8_t* pal) {
  // The depth only chooses between a palette index (1) and a packed pixel, which is unpacked by
  // the object's own layout. An index without a palette, or above 255, gives black.
  if (bpp == 0) bpp = c->bpp;
  *r = *g = *b = 0;
  if (bpp != 1) {
    common::unpack_rgb(c->target().layout, pixel, r, g, b);
  } else if (pal && pixel < 256) {
    *r = pal[3 * pixel];
    *g = pal[3 * pixel + 1];
    *b = pal[3 * pixel + 2];
  }
}

void dither16(const C_rgb_conversion* c, const uint8_t* src, uint16_t* dst, int src_pitch, int dst_pitch, int width,
              int rows, int step, const uint8_t* pal) {
  common::pixel_target t = c->target();
  // The output is 16-bit whatever the object's depth. init fills tables16 only for two-byte
  // formats, so for others no table is offered to the converter.
  t.layout.bpp = 2;
  if (c->bpp != 2)
    for (const uint16_t*& table : t.tables16) table = nullptr;
  common::convert_raw(t, src, size_t(src_pitch), reinterpret_cast<uint8_t*>(dst), size_t(dst_pitch), width, rows,
                      step, const_cast<uint8_t*>(pal), true);
}

void grey_to_alpha(const C_rgb_conversion* c, uint8_t* dst, const uint8_t* src, const uint8_t* pal, int width,
                   int rows, int src_pitch, int dst_pitch, int source_format, int flags) {
  const bool through_palette = source_format == common::source_palette;
  if (!through_palette && source_format != common::source_rgb24 && source_format != common::source_rgb32) return;
  if (through_palette && !pal) return;
  const int bpp = c->bpp;
  const uint32_t mask = c->masks[common::chan_fourth];
  for (int y = 0; y < rows; ++y) {
    const uint8_t* s = src + size_t(y) * src_pitch;
    uint8_t* d = dst + size_t(y) * dst_pitch;
    for (int x = 0; x < width; ++x, d += bpp) {
      // For the two RGB sources the format's value also serves as the bytes per pixel.
      const uint8_t* colour = through_palette ? pal + 3 * s[x] : s + size_t(x) * source_format;
      // The weights 77, 153 and 26 add up to 256, so the shift by 8 keeps the result in 0..255.
      // Components 200, 100, 50 give 32000 >> 8 = 125.
      uint32_t grey = (colour[1] * 153u + colour[0] * 77u + colour[2] * 26u) >> 8;
      if (flags & alpha_invert) grey = 255 - grey;
      const uint32_t v = read_pixel(d, bpp);
      // Only the bits under the alpha mask are replaced; the colour already in the destination
      // stays.
      write_pixel(d, bpp, (v & ~mask) | common::channel_bits(grey, mask, c->shifts[common::chan_fourth]));
    }
  }
}

int key_to_alpha(const C_rgb_conversion* c, uint8_t* pixels, int width, int rows, int pitch, uint32_t key) {
  const uint32_t mask = c->masks[common::chan_fourth];
  // A format without alpha bits has nowhere to put the result, so the pixels are left alone and
  // the answer is 0.
  if (mask == 0) return 0;
  const int bpp = c->bpp;
  // Shifting a 32-bit value by 32 is undefined, so four-byte pixels take the full mask directly.
  // Two bytes with alpha mask 0x8000 give 0x7FFF, the bits compared with the key.
  const uint32_t rest = ~mask & (bpp >= 4 ? 0xFFFFFFFFu : (1u << (8 * bpp)) - 1);
  for (int y = 0; y < rows; ++y) {
    uint8_t* p = pixels + size_t(y) * pitch;
    for (int x = 0; x < width; ++x, p += bpp) {
      const uint32_t v = read_pixel(p, bpp) & ~mask;
      // Pixels that match the key end with alpha 0 and others with all alpha bits set, whatever
      // alpha they had before. Alpha bits in the key are ignored.
      write_pixel(p, bpp, (v & rest) == (key & rest) ? v : v | mask);
    }
  }
  return 1;
}

}  // namespace winlib_tc
