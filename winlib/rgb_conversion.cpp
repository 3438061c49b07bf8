#include "winlib/rgb_conversion.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/color_match.h"
#include "winlib/graph_state.h"

C_rgb_conversion rgb_conversion;

namespace {

uint32_t rotl(uint32_t v, int s) { return std::rotl(v, s); }
uint32_t rotr(uint32_t v, int s) { return std::rotr(v, s); }

struct channels {
  uint32_t mask[3];
  uint8_t shift[3];
};

channels screen_channels(const C_rgb_conversion* c) {
  return {{screen_format.red_mask, screen_format.green_mask, screen_format.blue_mask},
          {c->shift_r, c->shift_g, c->shift_b}};
}

// r, g, b as a pixel of 2, 3 or 4 bytes: each component rotated into its
// mask, which puts the byte where the screen keeps that colour.
uint32_t pack(const C_rgb_conversion* c, int r, int g, int b, int bpp) {
  if (bpp == 2 && c->has_tables)
    return uint32_t(c->table_r[r & 255] | c->table_g[g & 255] | c->table_b[b & 255]);
  const channels ch = screen_channels(c);
  const int v[3] = {r & 255, g & 255, b & 255};
  uint32_t p = 0;
  for (int i = 0; i < 3; ++i) p |= rotl(uint32_t(v[i]), ch.shift[i]) & ch.mask[i];
  return p;
}

void store(uint8_t* out, uint32_t v, int bpp) {
  for (int i = 0; i < bpp; ++i) out[i] = uint8_t(v >> (8 * i));
}

// The fixed 3-3-2 palette for true colour on an 8-bit screen without a
// palette of its own.
void fixed_palette(uint8_t* palette) {
  palette[0] = palette[1] = palette[2] = 0;
  for (int i = 1; i < 256; ++i) {
    palette[3 * i] = uint8_t((i & 0xE0) | 0x10);
    palette[3 * i + 1] = uint8_t(((i << 3) & 0xE0) | 0x10);
    palette[3 * i + 2] = uint8_t(((i & 3) << 6) | 0x20);
  }
}

uint8_t fixed_index(int r, int g, int b) { return uint8_t((g / 32) * 4 | (r & 0xE0) | (b >> 6)); }

// A palette entry on true colour that is drawn: it never becomes the
// transparent value 0.
uint32_t opaque_pixel(const C_rgb_conversion* c, const uint8_t* palette, uint8_t index, int bpp) {
  const uint8_t* e = palette + 3 * index;
  const uint32_t v = pack(c, e[0], e[1], e[2], bpp);
  return v ? v : 1;
}

// One pixel of a raw palette image on true colour: entry 0 is its
// transparent colour and stays 0.
uint32_t palette_pixel(const C_rgb_conversion* c, const uint8_t* palette, uint8_t index, int bpp) {
  return index == 0 ? 0 : opaque_pixel(c, palette, index, bpp);
}

uint32_t row_offset(const uint8_t* block, uint32_t row) {
  uint32_t v;
  std::memcpy(&v, block + 4 * row, 4);
  return v;
}

uint32_t converted_block(C_rgb_conversion* c, uint8_t** pixels, const uint8_t* palette,
                         uint32_t size, int target_bpp) {
  const uint8_t* block = *pixels;
  if (size < 4) return 0;
  const uint32_t rows = row_offset(block, 0) / 4;
  uint32_t literal = 0, codes = 0;
  if (rows == 0 || !rle_stats(block, size, rows, &literal, &codes)) return 0;
  const uint64_t out_size = 4ull * rows + codes + uint64_t(target_bpp) * literal;
  if (out_size > UINT32_MAX) return 0;
  uint8_t* out = static_cast<uint8_t*>(std::malloc(size_t(out_size)));
  if (!out) {
    std::free(*pixels);
    *pixels = nullptr;
    return 0;
  }
  uint32_t w = 4 * rows;
  for (uint32_t row = 0; row < rows; ++row) {
    std::memcpy(out + 4 * row, &w, 4);
    uint32_t p = row_offset(block, row);
    for (;;) {
      const uint8_t code = block[p++];
      out[w++] = code;
      if (code == 0) break;
      if (code >= 128) continue;
      for (int i = 0; i < code; ++i, w += uint32_t(target_bpp))
        store(out + w, opaque_pixel(c, palette, block[p++], target_bpp), target_bpp);
    }
  }
  std::free(*pixels);
  *pixels = out;
  return uint32_t(out_size);
}

}  // namespace

uint8_t mask_shift(uint32_t mask) {
  const int top = mask ? 31 - std::countl_zero(mask) : -1;
  return uint8_t((top - 7) & 31);
}

void C_rgb_conversion::init() {
  free();
  bpp = uint8_t(screen_format.bpp);
  shift_r = mask_shift(screen_format.red_mask);
  shift_g = mask_shift(screen_format.green_mask);
  shift_b = mask_shift(screen_format.blue_mask);
  if (bpp == 2) {
    has_tables = 1;
    for (uint32_t v = 0; v < 256; ++v) {
      table_r[v] = uint16_t(rotl(v, shift_r) & screen_format.red_mask);
      table_g[v] = uint16_t(rotl(v, shift_g) & screen_format.green_mask);
      table_b[v] = uint16_t(rotl(v, shift_b) & screen_format.blue_mask);
    }
  }
  valid = 1;
}

void C_rgb_conversion::free() {
  has_tables = 0;
  valid = 0;
}

uint32_t rgb_to_pixel(const C_rgb_conversion* c, int r, int g, int b, int bpp,
                      const uint8_t* palette) {
  if (bpp == 0) bpp = int(screen_format.bpp);
  if (bpp == 1) return palette ? uint32_t(common::nearest_color(palette, 0, 256, r, g, b)) : 0;
  return pack(c, r, g, b, bpp);
}

void pixel_to_rgb(const C_rgb_conversion* c, uint32_t pixel, int* r, int* g, int* b, int bpp,
                  const uint8_t* palette) {
  if (bpp == 0) bpp = int(screen_format.bpp);
  int v[3] = {0, 0, 0};
  if (bpp == 1) {
    if (palette && pixel < 256)
      for (int i = 0; i < 3; ++i) v[i] = palette[3 * pixel + i];
  } else {
    const channels ch = screen_channels(c);
    for (int i = 0; i < 3; ++i) v[i] = int(rotr(pixel & ch.mask[i], ch.shift[i]) & 255);
  }
  *r = v[0];
  *g = v[1];
  *b = v[2];
}

bool rle_stats(const uint8_t* block, uint32_t size, uint32_t rows, uint32_t* literal_pixels,
               uint32_t* code_bytes) {
  uint32_t literal = 0, codes = 0;
  if (uint64_t{rows} * 4 > size) return false;
  for (uint32_t row = 0; row < rows; ++row) {
    uint32_t p = row_offset(block, row);
    for (;;) {
      if (p >= size) return false;
      const uint8_t code = block[p++];
      ++codes;
      if (code == 0) break;
      if (code >= 128) continue;
      if (size - p < code) return false;
      p += code;
      literal += code;
    }
  }
  *literal_pixels = literal;
  *code_bytes = codes;
  return true;
}

void dither16(const C_rgb_conversion* c, const uint8_t* src, uint16_t* dst, int src_pitch,
              int dst_pitch, int width, int rows, int step, const uint8_t* palette) {
  const channels ch = screen_channels(c);
  int quant[3];
  for (int i = 0; i < 3; ++i) quant[i] = int(rotr(ch.mask[i], ch.shift[i]) & 255);
  std::vector<int> above(size_t(width) * 3, 0);
  for (int y = 0; y < rows; ++y) {
    const uint8_t* s = src + size_t(y) * src_pitch;
    uint16_t* d = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(dst) + size_t(y) * dst_pitch);
    int left[3] = {0, 0, 0};
    for (int x = 0; x < width; ++x) {
      const uint8_t* colour = step == 1 ? palette + 3 * s[x] : s + size_t(x) * step;
      int q[3];
      for (int i = 0; i < 3; ++i) {
        int& up = above[size_t(x) * 3 + i];
        int v = colour[i] + (up + left[i]) / 2;
        if (v > 255) v = 255;
        q[i] = v & quant[i];
        left[i] = up = v - q[i];
      }
      d[x] = uint16_t(pack(c, q[0], q[1], q[2], 2));
    }
  }
}

uint32_t convert_pixels(C_rgb_conversion* c, uint8_t** pixels, uint8_t* palette, uint32_t count,
                        int* bpp, int target_bpp, int flags, int row_length) {
  const int from = *bpp;
  if (!pixels || !*pixels || from < 1 || from > 4 || target_bpp < 1 || target_bpp > 4) return 0;
  // Palette indices and 16-bit screen pixels are already right; 24- and
  // 32-bit sources are repacked even for a target of their own size, since
  // the screen keeps red and blue where its masks say.
  if (from == target_bpp && from <= 2) return count * uint32_t(from);
  if (flags & convert_rle) {
    if (from != 1 || !palette) return 0;
    const uint32_t size = converted_block(c, pixels, palette, count, target_bpp);
    if (size) *bpp = target_bpp;
    return size;
  }
  // Palette pixels go to true colour only; true colour goes to 8 bits through
  // the fixed palette, which needs somewhere to be written.
  if (from == 2 || (from == 1 && !palette) || (target_bpp == 1 && !palette)) return 0;
  const uint64_t out_size = uint64_t{count} * uint32_t(target_bpp);
  if (out_size > UINT32_MAX) return 0;
  uint8_t* out = static_cast<uint8_t*>(std::malloc(out_size ? size_t(out_size) : 1));
  if (!out) {
    std::free(*pixels);
    *pixels = nullptr;
    return 0;
  }
  const uint8_t* in = *pixels;
  if (target_bpp == 2 && (flags & convert_dither) && row_length > 0 && count % uint32_t(row_length) == 0) {
    dither16(c, in, reinterpret_cast<uint16_t*>(out), row_length * from, row_length * 2, row_length,
             int(count / uint32_t(row_length)), from, palette);
  } else if (from == 1) {
    for (uint32_t i = 0; i < count; ++i)
      store(out + size_t(i) * target_bpp, palette_pixel(c, palette, in[i], target_bpp), target_bpp);
  } else if (target_bpp == 1) {
    fixed_palette(palette);
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* p = in + size_t(i) * from;
      out[i] = fixed_index(p[0], p[1], p[2]);
    }
  } else {
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* p = in + size_t(i) * from;
      store(out + size_t(i) * target_bpp, pack(c, p[0], p[1], p[2], target_bpp), target_bpp);
    }
  }
  std::free(*pixels);
  *pixels = out;
  *bpp = target_bpp;
  return uint32_t(out_size);
}
