/*
 * Checks, measures, builds and clips rle_mask blocks. rle_pack turns raw rows into a block by
 * writing the row table and the codes front to back into one growing buffer, which passes to the
 * caller at the end. rle_size and rle_row_extent read codes without bounds, so a block from
 * elsewhere has to pass rle_validate first with the same height and depth.
 */
#include "common/rle.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace common {

bool rle_validate(const uint8_t* block, size_t size, int width, int height, int bpp) {
  if (width < 0 || height < 0 || bpp < 1 || bpp > 4) return false;
  const size_t table = 4 * static_cast<size_t>(height);
  if (size < table || (height > 0 && block == nullptr)) return false;
  for (int r = 0; r < height; ++r) {
    size_t p = rle_row_offset(block, r);
    if (p < table) return false;
    int x = 0;
    for (;;) {
      if (p >= size) return false;
      const int c = block[p++];
      if (c == 0) break;
      if (c > rle_max_literal) {
        x += c - rle_max_literal;
      } else {
        const size_t bytes = static_cast<size_t>(c) * bpp;
        // p is at most size here, so the subtraction cannot wrap. A literal run may end exactly at
        // the block's end; the next turn then fails because no end code follows.
        if (size - p < bytes) return false;
        p += bytes;
        x += c;
      }
      if (x > width) return false;
    }
  }
  return true;
}

// The result spans the whole block only if the last row is stored last, as rle_pack lays it out;
// rle_validate accepts rows in any order.
size_t rle_size(const uint8_t* block, int height, int bpp) {
  if (height <= 0) return 0;
  size_t p = rle_row_offset(block, height - 1);
  for (;;) {
    const int c = block[p++];
    if (c == 0) return p;
    if (c <= rle_max_literal) p += static_cast<size_t>(c) * bpp;
  }
}

// The codes 130, 2, two pixels, 0 skip three columns and give left 3, right 5.
row_extent rle_row_extent(const uint8_t* codes, int width, int bpp) {
  row_extent e{width, 0};
  int x = 0;
  for (;;) {
    const int c = *codes++;
    if (c == 0) return e;
    if (c > rle_max_literal) {
      x += c - rle_max_literal;
      continue;
    }
    e.left = std::min(e.left, x);
    x += c;
    e.right = x;
    codes += c * bpp;
  }
}

namespace {

bool transparent(const uint8_t* p, int bpp) {
  for (int i = 0; i < bpp; ++i)
    if (p[i] != 0) return false;
  return true;
}

// The growing output of rle_pack. Before each code or run it makes sure that
// rle_pack_margin pixels of room are free, growing by a sixteenth as often as
// needed: one growth step can be smaller than the margin that was used up.
struct pack_buffer {
  uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
  size_t margin = 0;

  bool reserve() {
    while (size - pos < margin) {
      const size_t grown = size + std::max<size_t>(size / 16, 1);
      auto* p = static_cast<uint8_t*>(std::realloc(data, grown));
      if (p == nullptr) return false;
      data = p;
      size = grown;
    }
    return true;
  }
};

}  // namespace

row_extent raw_row_extent(const uint8_t* pixels, int width, int bpp) {
  int left = 0;
  while (left < width && transparent(pixels + left * bpp, bpp)) ++left;
  if (left == width) return {width, 0};
  // Column left is opaque, so this scan stops there without a bounds test.
  int right = width;
  while (transparent(pixels + (right - 1) * bpp, bpp)) --right;
  return {left, right};
}

bool rle_pack(const uint8_t* pixels, int width, int height, size_t pitch, int bpp, uint8_t** out,
              size_t* out_size) {
  *out = nullptr;
  *out_size = 0;
  if (width <= 0 || height <= 0 || bpp < 1 || bpp > 4) return false;
  pack_buffer b;
  const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
  b.margin = static_cast<size_t>(rle_pack_margin) * bpp;
  // Beyond the pixels each row gets 8 bytes: 4 for its table entry and 4 for codes. Alternating
  // pixels can need more: 8 one-byte pixels, the first transparent, take 4 skips, 4 literal codes,
  // 4 pixels and an end code, 13 bytes against 12, so reserve may still have to grow the buffer.
  b.size = w * h * bpp + h * 8 + b.margin;
  b.pos = 4 * h;
  b.data = static_cast<uint8_t*>(std::malloc(b.size));
  if (b.data == nullptr) return false;
  auto fail = [&] {
    std::free(b.data);
    return false;
  };
  for (int r = 0; r < height; ++r) {
    const uint8_t* row = pixels + r * pitch;
    const uint32_t off = static_cast<uint32_t>(b.pos);
    // Looked up afresh for each row, since reserve may have moved the buffer.
    uint8_t* entry = b.data + 4 * static_cast<size_t>(r);
    entry[0] = off & 0xFF;
    entry[1] = (off >> 8) & 0xFF;
    entry[2] = (off >> 16) & 0xFF;
    entry[3] = off >> 24;
    int x = 0;
    while (x < width) {
      int gap = 0;
      while (x + gap < width && transparent(row + (x + gap) * bpp, bpp)) ++gap;
      if (x + gap == width) break;
      x += gap;
      while (gap > 0) {
        // A gap of 300 becomes skips of 128, 128 and 44, coded 255, 255 and 171.
        const int n = std::min(gap, rle_max_skip);
        if (!b.reserve()) return fail();
        b.data[b.pos++] = static_cast<uint8_t>(n + rle_max_literal);
        gap -= n;
      }
      int run = 0;
      while (x + run < width && !transparent(row + (x + run) * bpp, bpp)) ++run;
      while (run > 0) {
        const int n = std::min(run, rle_max_literal);
        if (!b.reserve()) return fail();
        b.data[b.pos++] = static_cast<uint8_t>(n);
        std::memcpy(b.data + b.pos, row + x * bpp, static_cast<size_t>(n) * bpp);
        b.pos += static_cast<size_t>(n) * bpp;
        x += n;
        run -= n;
      }
    }
    if (!b.reserve()) return fail();
    b.data[b.pos++] = 0;
  }
  auto* trimmed = static_cast<uint8_t*>(std::realloc(b.data, b.pos));
  // A failed realloc leaves the old buffer allocated, so fail still has to free it.
  if (trimmed == nullptr) return fail();
  *out = trimmed;
  *out_size = b.pos;
  return true;
}

sprite_clip clip_image(int left, int top, int width, int height, int x1, int y1, int x2, int y2) {
  sprite_clip c{left, top, 0, 0, 0, 0};
  if (left < x1) {
    c.skip_x = x1 - left;
    c.x = x1;
  }
  if (top < y1) {
    c.skip_y = y1 - top;
    c.y = y1;
  }
  // Measured from the unclipped left edge, so columns cut on the left also leave the width: left
  // -5, width 20 and a clip of 0..10 give skip_x 5, x 0 and width 10.
  const int right = std::min(left + width, x2);
  const int bottom = std::min(top + height, y2);
  c.width = right - c.x;
  c.height = bottom - c.y;
  if (c.empty()) c.width = c.height = 0;
  return c;
}

}  // namespace common
