/*
 * Converts pictures to a screen's pixel format, either as plain rows (convert_raw) or as
 * run-length coded blocks (convert_rle). The pixel_target supplies the channel layout, optional
 * lookup tables and an optional sorted palette. Undithered palette pictures go through a 256-entry
 * table of ready pixels, while true-colour pixels are packed or matched one at a time. For a coded
 * block, rle_converted_size checks the input and gives the output size before convert_rle writes
 * it.
 */
#include "common/pixel_convert.h"

#include <cstring>
#include <vector>

#include "common/color_match.h"
#include "common/rle.h"

namespace common {

namespace {

// Writes the low byte first, whatever the machine's byte order, and exactly `bpp` bytes, so a
// 3-byte pixel leaves its neighbour alone. 0x1234 at 2 bytes becomes 34 12.
void store(uint8_t* out, uint32_t v, int bpp) {
  for (int i = 0; i < bpp; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool true_colour(int source_format) { return source_format == source_rgb24 || source_format == source_rgb32; }

// Only the first table pointer is tested, so the four tables must be set together or not at all.
// packed8 treats its three the same way.
uint32_t packed16(const pixel_target& t, int r, int g, int b, int fourth) {
  if (t.tables16[0] == nullptr) return pack_rgb(t.layout, r, g, b, fourth);
  return uint32_t(t.tables16[0][r & 255] | t.tables16[1][g & 255] | t.tables16[2][b & 255] |
                  t.tables16[3][fourth & 255]);
}

uint32_t packed8(const pixel_target& t, int r, int g, int b) {
  if (t.tables8[0] == nullptr) return pack_rgb(t.layout, r, g, b) & 255u;
  return uint32_t(t.tables8[0][r & 255] | t.tables8[1][g & 255] | t.tables8[2][b & 255]);
}

// A palette entry's pixel on the screen (not a palettized 8-bit one).
uint32_t entry_pixel(const pixel_target& t, const uint8_t* e) {
  switch (t.layout.bpp) {
    case 1: return packed8(t, e[0], e[1], e[2]);
    case 2: return packed16(t, e[0], e[1], e[2], 0);
    default: return pack_rgb(t.layout, e[0], e[1], e[2]);
  }
}

// A true-colour pixel (RGB bytes and, for 32-bit sources, a fourth) on the
// screen; 8-bit screens without a sorted palette take the fixed palette's entry.
uint32_t colour_pixel(const pixel_target& t, const uint8_t* p, int fourth) {
  switch (t.layout.bpp) {
    case 1:
      if (t.layout.palettized && t.sorted) return nearest_sorted(*t.sorted, p[0], p[1], p[2]);
      return fixed_index(p[0], p[1], p[2]);
    case 2: return packed16(t, p[0], p[1], p[2], fourth);
    default: return pack_rgb(t.layout, p[0], p[1], p[2], fourth);
  }
}

// The quantisation of each colour channel: its mask brought to the top of a
// byte, or the fixed palette's 3-3-2.
void quantisation(const pixel_target& t, bool fixed, int quant[3]) {
  for (int c = 0; c < 3; ++c)
    quant[c] = fixed ? (c == chan_blue ? 0xC0 : 0xE0) : channel_of(t.layout.masks[c], t.layout.masks[c], t.layout.shifts[c]);
}

convert_result dithered(const pixel_target& t, const uint8_t* src, size_t src_pitch, uint8_t* dst, size_t dst_pitch,
                        int width, int rows, int source_format, const uint8_t* palette) {
  // convert_raw sends true colour for 8-bit screens here only when no sorted palette applies, so
  // the fixed palette fits each such picture.
  const bool fixed = t.layout.bpp == 1 && true_colour(source_format);
  int quant[3];
  quantisation(t, fixed, quant);
  std::vector<int> above(3 * static_cast<size_t>(width));
  const int bpp = t.layout.bpp;
  error_diffuse(src, src_pitch, width, rows, source_format == source_palette ? 1 : source_format, palette, quant,
                above.data(), [&](int x, int y, int r, int g, int b) {
                  uint32_t v;
                  if (fixed) {
                    v = fixed_index(r, g, b);
                  } else {
                    const uint8_t q[3] = {uint8_t(r), uint8_t(g), uint8_t(b)};
                    v = entry_pixel(t, q);
                    // Tests the source index, not the diffused colour: index 0 must stay pixel 0
                    // even when its neighbours' error has changed its colour.
                    if (source_format == source_palette)
                      v = src[static_cast<size_t>(y) * src_pitch + x] == 0 ? 0 : opaque_pixel(v);
                  }
                  store(dst + static_cast<size_t>(y) * dst_pitch + static_cast<size_t>(x) * bpp, v, bpp);
                });
  return convert_result::done;
}

}  // namespace

// The distance from bit 7 up to the mask's top bit, modulo 32. Mask 0xF800 has top bit 15 and
// gives 8; mask 0x001F has top bit 4 and gives -3, kept as 29. An empty mask gives 24.
uint8_t mask_shift(uint32_t mask) {
  const int top = mask ? 31 - std::countl_zero(mask) : -1;
  return static_cast<uint8_t>((top - 7) & 31);
}

pixel_layout layout_of(int bpp, uint32_t red, uint32_t green, uint32_t blue, uint32_t fourth, bool palettized) {
  pixel_layout l;
  l.bpp = bpp;
  l.palettized = palettized;
  const uint32_t masks[4] = {red, green, blue, fourth};
  for (int c = 0; c < 4; ++c) {
    l.masks[c] = masks[c];
    l.shifts[c] = mask_shift(masks[c]);
  }
  return l;
}

uint32_t pack_rgb(const pixel_layout& l, int r, int g, int b, int fourth) {
  const int v[4] = {r, g, b, fourth};
  uint32_t p = 0;
  for (int c = 0; c < 4; ++c) p |= channel_bits(static_cast<uint32_t>(v[c]), l.masks[c], l.shifts[c]);
  return p;
}

void unpack_rgb(const pixel_layout& l, uint32_t pixel, int* r, int* g, int* b) {
  *r = channel_of(pixel, l.masks[chan_red], l.shifts[chan_red]);
  *g = channel_of(pixel, l.masks[chan_green], l.shifts[chan_green]);
  *b = channel_of(pixel, l.masks[chan_blue], l.shifts[chan_blue]);
}

// With one table filled per channel, OR-ing an entry from each gives the pixel that pack_rgb would
// compute, which packed16 relies on.
void fill_channel_table(uint16_t* table, uint32_t mask, uint8_t shift) {
  for (uint32_t v = 0; v < 256; ++v) table[v] = static_cast<uint16_t>(channel_bits(v, mask, shift));
}

void fill_channel_table(uint8_t* table, uint32_t mask, uint8_t shift) {
  for (uint32_t v = 0; v < 256; ++v) table[v] = static_cast<uint8_t>(channel_bits(v, mask, shift));
}

// Index bits 7-5 are red, 4-2 green and 1-0 blue; the added 0x10 or 0x20 puts each channel in the
// middle of its step. Index 0x49 gives 0x50, 0x50, 0x60. Entry 0 is exact black instead.
void fixed_palette(uint8_t* palette) {
  palette[0] = palette[1] = palette[2] = 0;
  for (int i = 1; i < 256; ++i) {
    palette[3 * i] = static_cast<uint8_t>((i & 0xE0) | 0x10);
    palette[3 * i + 1] = static_cast<uint8_t>(((i << 3) & 0xE0) | 0x10);
    palette[3 * i + 2] = static_cast<uint8_t>(((i & 3) << 6) | 0x20);
  }
}

bool rle_stats(const uint8_t* block, size_t size, uint32_t rows, uint32_t* literal_pixels, uint32_t* code_bytes,
               int bpp) {
  // Rows may point at the same bytes, so the totals are not bounded by `size`; they are summed in
  // 64 bits and checked before narrowing.
  uint64_t literal = 0, codes = 0;
  // The block starts with a 4-byte offset for each row, which must fit before any offset is read.
  if (uint64_t{rows} * 4 > size) return false;
  for (uint32_t row = 0; row < rows; ++row) {
    size_t p = rle_row_offset(block, static_cast<int>(row));
    for (;;) {
      if (p >= size) return false;
      const uint8_t code = block[p++];
      ++codes;
      if (code == 0) break;
      // Codes above the literal limit carry no pixel bytes, so the next code follows directly.
      if (code > rle_max_literal) continue;
      const size_t bytes = static_cast<size_t>(code) * static_cast<size_t>(bpp);
      // Compares with the bytes left, as p <= size holds here and the subtraction cannot wrap.
      if (size - p < bytes) return false;
      p += bytes;
      literal += code;
    }
  }
  if (literal > UINT32_MAX || codes > UINT32_MAX) return false;
  *literal_pixels = static_cast<uint32_t>(literal);
  *code_bytes = static_cast<uint32_t>(codes);
  return true;
}

const char* convert_result_text(convert_result r) {
  switch (r) {
    case convert_result::no_16bit_target: return "conversion 16-bit to... not implemented";
    case convert_result::no_palette_32bit: return "conversion 8-bit rgb into 32-bit not implemented";
    default: return nullptr;
  }
}

convert_result convert_raw(const pixel_target& t, const uint8_t* src, size_t src_pitch, uint8_t* dst,
                           size_t dst_pitch, int width, int rows, int source_format, uint8_t* palette, bool dither) {
  const int bpp = t.layout.bpp;
  if (width < 0 || rows < 0 || bpp < 1 || bpp > 4) return convert_result::refused;
  const size_t row_bytes = static_cast<size_t>(width) * static_cast<size_t>(bpp);
  auto copy_rows = [&](size_t bytes) {
    for (int y = 0; y < rows; ++y)
      std::memmove(dst + static_cast<size_t>(y) * dst_pitch, src + static_cast<size_t>(y) * src_pitch, bytes);
    return convert_result::done;
  };
  switch (source_format) {
    case source_palette: {
      // The indices are copied unchanged, so this case comes before the null test and needs no
      // palette.
      if (bpp == 1 && t.layout.palettized) return copy_rows(row_bytes);
      if (palette == nullptr) return bpp == 4 ? convert_result::no_palette_32bit : convert_result::refused;
      if (dither && bpp <= 2) return dithered(t, src, src_pitch, dst, dst_pitch, width, rows, source_format, palette);
      uint32_t pixel[256];
      pixel[0] = 0;
      for (int i = 1; i < 256; ++i) pixel[i] = opaque_pixel(entry_pixel(t, palette + 3 * i));
      for (int y = 0; y < rows; ++y) {
        const uint8_t* s = src + static_cast<size_t>(y) * src_pitch;
        uint8_t* d = dst + static_cast<size_t>(y) * dst_pitch;
        for (int x = 0; x < width; ++x) store(d + static_cast<size_t>(x) * bpp, pixel[s[x]], bpp);
      }
      return convert_result::done;
    }
    case source_screen16:
      return bpp == 2 ? copy_rows(row_bytes) : convert_result::no_16bit_target;
    case source_rgb24:
    case source_rgb32: {
      const bool fixed = bpp == 1 && !(t.layout.palettized && t.sorted);
      if (fixed && t.layout.palettized) {
        if (palette == nullptr) return convert_result::refused;
        // Here `palette` is an output: its 768 bytes are replaced by the colours that the indices
        // written below refer to.
        fixed_palette(palette);
      }
      // Targets of 3 or 4 bytes and screens with a sorted palette ignore `dither` and take the
      // plain loop.
      if (dither && (bpp == 2 || fixed))
        return dithered(t, src, src_pitch, dst, dst_pitch, width, rows, source_format, palette);
      // The format's value doubles as the bytes per source pixel.
      const int step = source_format;
      for (int y = 0; y < rows; ++y) {
        const uint8_t* s = src + static_cast<size_t>(y) * src_pitch;
        uint8_t* d = dst + static_cast<size_t>(y) * dst_pitch;
        for (int x = 0; x < width; ++x) {
          const uint8_t* p = s + static_cast<size_t>(x) * step;
          // A fourth byte is read only from 4-byte pixels; in a 3-byte row p[3] would belong to
          // the next pixel or lie past the end.
          store(d + static_cast<size_t>(x) * bpp, colour_pixel(t, p, step == 4 ? p[3] : 0), bpp);
        }
      }
      return convert_result::done;
    }
    default:
      return convert_result::refused;
  }
}

// Only literal pixels grow; offsets and codes keep their size. One row with a single literal of 3
// pixels and its end code needs 4 + 2 + 2 * 3 = 12 bytes at 2 bytes per pixel.
bool rle_converted_size(const uint8_t* block, size_t size, uint32_t rows, int bpp, size_t* out_size) {
  uint32_t literal = 0, codes = 0;
  if (rows == 0 || !rle_stats(block, size, rows, &literal, &codes)) return false;
  *out_size = 4 * static_cast<size_t>(rows) + codes + static_cast<size_t>(bpp) * literal;
  return true;
}

// Nothing is bounds-checked here: the block must have passed rle_converted_size with the same
// `rows` and `bpp`, and `out` must hold the size it gave.
convert_result convert_rle(const pixel_target& t, const uint8_t* block, uint32_t rows, uint8_t* out,
                           int source_format, const uint8_t* palette) {
  const int bpp = t.layout.bpp;
  if (source_format != source_palette || bpp < 1 || bpp > 4) return convert_result::refused;
  if (bpp == 1 && !t.layout.palettized) return convert_result::refused;
  if (bpp > 1 && palette == nullptr) return convert_result::refused;
  uint32_t pixel[256];
  // Unlike convert_raw, index 0 is converted like the others, because a literal run draws every
  // pixel it holds.
  if (bpp > 1)
    for (int i = 0; i < 256; ++i) pixel[i] = opaque_pixel(entry_pixel(t, palette + 3 * i));
  // Row data starts behind the offset table, at byte 40 for 10 rows. Each row's offset is stored
  // anew, since wider pixels move the rows that follow.
  uint32_t w = 4 * rows;
  for (uint32_t row = 0; row < rows; ++row) {
    store(out + 4 * row, w, 4);
    const uint8_t* p = rle_row(block, static_cast<int>(row));
    for (;;) {
      const uint8_t code = *p++;
      out[w++] = code;
      if (code == 0) break;
      if (code > rle_max_literal) continue;
      for (int i = 0; i < code; ++i, w += static_cast<uint32_t>(bpp))
        store(out + w, bpp == 1 ? p[i] : pixel[p[i]], bpp);
      p += code;
    }
  }
  return convert_result::done;
}

}  // namespace common
