// The rle_mask block and the walkers every sprite routine decodes it with.
//
// A block holds one u32 offset per row (from the block start), then per row a
// sequence of codes: 0 ends the row, 1-127 that many opaque pixels follow
// (bytes-per-pixel bytes each), 128-255 skip (code - 127) transparent pixels.
// Blocks come from files, so a block is checked once with rle_validate before
// any walker sees it; the walkers trust what was validated and test nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace common {

constexpr int rle_max_literal = 127;
constexpr int rle_max_skip = 128;
// Free room the packer keeps ahead of its write position: one code and the
// longest literal run, so a run never needs a check of its own.
constexpr int rle_pack_margin = 129;

inline uint32_t rle_row_offset(const uint8_t* block, int row) {
  const uint8_t* p = block + 4 * static_cast<size_t>(row);
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline const uint8_t* rle_row(const uint8_t* block, int row) {
  return block + rle_row_offset(block, row);
}

// True when every row offset lies inside the block behind the row table,
// every row's codes (and literal pixels) end inside the block with a 0, and
// every row's skips and literals add up to at most `width`.
bool rle_validate(const uint8_t* block, size_t size, int width, int height, int bpp);

// Bytes of a validated block: the last row's offset plus its codes up to and
// including the end code; 0 for a block of no rows.
size_t rle_size(const uint8_t* block, int height, int bpp);

// The opaque extent of one row: left = first opaque column, right = one past
// the last; a row without opaque pixels gives left = width, right = 0.
struct row_extent {
  int left;
  int right;
};
row_extent rle_row_extent(const uint8_t* codes, int width, int bpp);
// The same for a raw row of `width` pixels, 0 (all bytes) being transparent.
row_extent raw_row_extent(const uint8_t* pixels, int width, int bpp);

// Packs width x height pixels (rows `pitch` bytes apart) into a new block
// allocated with malloc (the caller frees it with free): skips of at most 128
// transparent pixels, literal runs of at most 127, trailing transparent pixels
// not coded. A pixel whose bytes are all 0 is transparent. Returns false for
// an empty area, a bad depth or exhausted memory, with *out left null.
bool rle_pack(const uint8_t* pixels, int width, int height, size_t pitch, int bpp,
              uint8_t** out, size_t* out_size);

namespace detail {
template <size_t N>
inline void move_bytes(uint8_t* dst, const uint8_t* src) {
  uint8_t v[N];
  std::memcpy(v, src, N);
  std::memcpy(dst, v, N);
}
}  // namespace detail

// Copies a literal run (source and destination apart). Runs are short, so
// word moves beat a block copy that has to start up for every run; the tail
// is one more move of the same size ending at the run's end, overlapping
// what the moves before it wrote.
inline void rle_copy(uint8_t* dst, const uint8_t* src, size_t n) {
  using detail::move_bytes;
  if (n >= 16) {
    const size_t tail = n - 16;
    for (size_t i = 0; i < tail; i += 16) move_bytes<16>(dst + i, src + i);
    move_bytes<16>(dst + tail, src + tail);
  } else if (n >= 8) {
    move_bytes<8>(dst, src);
    move_bytes<8>(dst + n - 8, src + n - 8);
  } else if (n >= 4) {
    move_bytes<4>(dst, src);
    move_bytes<4>(dst + n - 4, src + n - 4);
  } else if (n > 0) {
    // 1 to 3 bytes: first, middle and last (some of them the same byte).
    dst[0] = src[0];
    dst[n / 2] = src[n / 2];
    dst[n - 1] = src[n - 1];
  }
}

// Where a sprite lands once clipped: destination origin, the source columns
// and rows skipped on the left and top, and the visible size.
struct sprite_clip {
  int x, y;        // destination of the first visible pixel
  int skip_x, skip_y;
  int width, height;  // visible size; both > 0 unless empty()
  bool empty() const { return width <= 0 || height <= 0; }
};

// Places a width x height image with its top-left corner at (left, top) and
// clips it to the rectangle x1..x2, y1..y2 (right and bottom exclusive).
sprite_clip clip_image(int left, int top, int width, int height, int x1, int y1, int x2, int y2);

// Walks one row of codes, visiting each opaque span that falls in source
// columns [skip, skip + visible): span(dx, pixels, n) with dx counted from the
// first visible column. The two flags pick the clipping variant so that the
// unclipped loop carries no tests: without ClipLeft skip must be 0, without
// ClipRight the row must end within `visible`.
template <bool ClipLeft, bool ClipRight, class Span>
inline void rle_walk_row(const uint8_t* codes, int bpp, int skip, int visible, Span&& span) {
  int x = ClipLeft ? -skip : 0;
  for (;;) {
    const int c = *codes++;
    if (c == 0) return;
    if (c > rle_max_literal) {
      x += c - rle_max_literal;
      if (ClipRight && x >= visible) return;
      continue;
    }
    const uint8_t* p = codes;
    codes += c * bpp;
    int at = x, n = c;
    x += c;
    if (ClipLeft && at < 0) {
      if (x <= 0) continue;
      p += -at * bpp;
      n = x;
      at = 0;
    }
    if (ClipRight && x >= visible) {
      if (at < visible) span(at, p, visible - at);
      return;
    }
    span(at, p, n);
  }
}

// Walks `clip.height` rows of a validated block starting at source row
// clip.skip_y, choosing the clipping variant once: row(r) is called before
// row r's spans (r counted from the first visible row), then span(dx, p, n).
template <class Row, class Span>
inline void rle_walk(const uint8_t* block, int width, int bpp, const sprite_clip& clip, Row&& row,
                     Span&& span) {
  const bool left = clip.skip_x > 0;
  const bool right = clip.skip_x + clip.width < width;
  auto rows = [&](auto walk_row) {
    for (int r = 0; r < clip.height; ++r) {
      row(r);
      walk_row(rle_row(block, clip.skip_y + r));
    }
  };
  const int skip = clip.skip_x, vis = clip.width;
  if (left && right)
    rows([&](const uint8_t* c) { rle_walk_row<true, true>(c, bpp, skip, vis, span); });
  else if (left)
    rows([&](const uint8_t* c) { rle_walk_row<true, false>(c, bpp, skip, vis, span); });
  else if (right)
    rows([&](const uint8_t* c) { rle_walk_row<false, true>(c, bpp, 0, vis, span); });
  else
    rows([&](const uint8_t* c) { rle_walk_row<false, false>(c, bpp, 0, vis, span); });
}

// Samples one row of codes for a scaled draw: destination pixel i (0 based,
// i < visible) reads source column (pos + i x step) >> 16 with 16.16 values
// (kept in 64 bits, so no position wraps back into the row).
// pixel(i, p) is called for each destination pixel over an opaque source pixel.
template <class Pixel>
inline void rle_zoom_row(const uint8_t* codes, int bpp, uint64_t pos, uint64_t step, int visible,
                         Pixel&& pixel) {
  int i = 0;
  int run_start = 0;  // source column of the current code
  for (;;) {
    const int c = *codes++;
    if (c == 0) return;
    const int n = c > rle_max_literal ? c - rle_max_literal : c;
    const int run_end = run_start + n;
    if (c <= rle_max_literal) {
      while (i < visible && (pos >> 16) < static_cast<uint64_t>(run_end)) {
        pixel(i, codes + (static_cast<int>(pos >> 16) - run_start) * bpp);
        ++i;
        pos += step;
      }
      codes += n * bpp;
    } else {
      while (i < visible && (pos >> 16) < static_cast<uint64_t>(run_end)) {
        ++i;
        pos += step;
      }
    }
    if (i >= visible) return;
    run_start = run_end;
  }
}

}  // namespace common
