/*
 * Holds a display's pixels together with a hash that is kept up to date piece by piece. A copy
 * compares each row with the source in 64-byte pieces, writes those that differ and, when the
 * frame is hashed, swaps their share of a running sum; frame_hash then folds that sum with size,
 * format and palette without reading the pixels again. frame_init must come first, with `hashed`
 * already set, since it sizes both the pixels and the piece hashes. Indexed pixels meet the
 * palette only on conversion and in frame_hash, so a palette change needs no rehash.
 */
#include "platform/host/detail/frame.h"

#include <algorithm>
#include <cstring>

namespace host::detail {

namespace {

// At this limit a 32-bit frame takes 8192 * 8192 * 4 = 268435456 bytes, which still fits an int.
constexpr int max_side = 8192;
constexpr size_t piece = 64;   // bytes of a row hashed together

// The colour bytes of a word of pixels: the top byte of a 32-bit pixel is
// no colour, and both back ends ignore it.
uint64_t colour_mask(pixel_format f) {
  // Two pixels share a 64-bit word, hence the repeated mask; in an indexed frame each byte counts.
  return f == pixel_format::xrgb32 ? 0x00FFFFFF00FFFFFFull : ~0ull;
}

// Folds the high half of the 128-bit product into the low half: 2^32 times 2^32 gives low 0 and
// high 1, so 1. A zero operand gives 0, which is why the callers mix keys into the words first.
uint64_t mum(uint64_t a, uint64_t b) {
  const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
  return uint64_t(p) ^ uint64_t(p >> 64);
}

uint64_t load_word(const uint8_t* p) {
  // Copied rather than cast, since `p` need not be aligned for a 64-bit read.
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The hash of one piece at position `index`, from 64 readable bytes of
// which `n` belong to it (the rest zero): four independent products of its
// words with position-seeded keys, folded.
uint64_t hash_64(const uint8_t* p, size_t n, uint64_t index, uint64_t mask) {
  const uint64_t seed = (index + 1) * 0x9E3779B97F4A7C15ull;
  auto w = [&](int i) { return load_word(p + 8 * i) & mask; };
  const uint64_t a = mum(w(0) ^ seed ^ 0xA0761D6478BD642Full, w(1) ^ 0xE7037ED1A0B428DBull);
  const uint64_t b = mum(w(2) ^ seed ^ 0x8EBC6AF09C88C6E3ull, w(3) ^ 0x589965CC75374CC3ull);
  const uint64_t c = mum(w(4) ^ seed ^ 0x1D8E4E27C47D124Full, w(5) ^ 0x2D358DCCAA6C78A5ull);
  const uint64_t d = mum(w(6) ^ seed ^ 0x8BB84B93962EACC9ull, w(7) ^ 0x4B33A62ED433D4A3ull);
  // The length is mixed in so that a short piece padded with zeros differs from a full one that
  // ends in zeros.
  return mum(a ^ c ^ seed, b ^ d ^ (n * 0x4D5A2DA51DE1AA47ull));
}

uint64_t piece_hash(const uint8_t* p, size_t n, uint64_t index, uint64_t mask) {
  if (n == piece) return hash_64(p, n, index, mask);
  // The last piece of a row may be short; padding it keeps hash_64 from reading past the row.
  uint8_t padded[piece] = {};
  std::memcpy(padded, p, n);
  return hash_64(padded, n, index, mask);
}

size_t row_bytes(const frame& f) { return size_t(f.width) * bytes_per_pixel(f.format); }
// Rounded up, and no piece spans two rows: 100 pixels of 32 bits are 400 bytes, so 7 pieces, the
// last of 16 bytes.
size_t pieces_per_row(const frame& f) { return (row_bytes(f) + piece - 1) / piece; }

// Rehashes piece `p` of row `y` as the frame holds it now.
void rehash_piece(frame& f, int y, size_t p) {
  const size_t row = row_bytes(f), start = p * piece, index = size_t(y) * pieces_per_row(f) + p;
  const uint64_t h = piece_hash(&f.pixels[size_t(y) * row + start], std::min(piece, row - start), index,
                                colour_mask(f.format));
  // Takes the old hash out of the sum and puts the new one in; unsigned wrap-around keeps this
  // exact. The position seeds each hash, so swapping two different pieces still alters the sum.
  f.piece_sum += h - f.piece_hashes[index];
  f.piece_hashes[index] = h;
}

// Copies [x0, x1) x [y0, y1) piece by piece, skipping what is unchanged,
// and notes the area it changed.
void copy_area(frame& f, const uint8_t* src, size_t pitch, int x0, int y0, int x1, int y1,
               std::vector<rect>* changed) {
  const size_t bpp = size_t(bytes_per_pixel(f.format)), row = row_bytes(f);
  const size_t b0 = size_t(x0) * bpp, b1 = size_t(x1) * bpp;
  // The bounds start inside out, so the first changed piece sets them, and cy1 > cy0 below means
  // that something changed.
  size_t c0 = b1, c1 = b0;
  int cy0 = y1, cy1 = y0;
  for (int y = y0; y < y1; ++y) {
    const uint8_t* s = src + size_t(y) * pitch;
    uint8_t* d = &f.pixels[size_t(y) * row];
    if (std::memcmp(d + b0, s + b0, b1 - b0) == 0) continue;
    // For indexed x 70 to 200 the pieces are 1 to 3, clipped to 70-128, 128-192 and 192-200.
    for (size_t p = b0 / piece; p * piece < b1; ++p) {
      const size_t lo = std::max(b0, p * piece), hi = std::min(b1, p * piece + piece);
      if (std::memcmp(d + lo, s + lo, hi - lo) == 0) continue;
      std::memcpy(d + lo, s + lo, hi - lo);
      // Must follow the copy, as it hashes what the frame now holds.
      if (f.hashed) rehash_piece(f, y, p);
      c0 = std::min(c0, lo);
      c1 = std::max(c1, hi);
      cy0 = std::min(cy0, y);
      cy1 = y + 1;
    }
  }
  if (changed && cy1 > cy0)
    changed->push_back(rect{int(c0 / bpp), cy0, int((c1 - c0) / bpp), cy1 - cy0});
}

}  // namespace

int bytes_per_pixel(pixel_format f) { return f == pixel_format::indexed8 ? 1 : 4; }

bool valid_size(int width, int height) {
  return width > 0 && height > 0 && width <= max_side && height <= max_side;
}

bool valid_scale(int scale_percent) {
  return scale_percent == 50 || scale_percent == 100 || scale_percent == 200;
}

void frame_init(frame& f, int width, int height, pixel_format format) {
  // Only the first set-up writes the grey ramp; a later change of size or format keeps the
  // program's palette.
  bool fresh = f.width == 0;
  f.width = width;
  f.height = height;
  f.format = format;
  f.pixels.assign(size_t(width) * height * bytes_per_pixel(format), 0);
  if (fresh)
    for (int i = 0; i < 256; ++i) f.palette[i] = rgb{uint8_t(i), uint8_t(i), uint8_t(i)};
  f.piece_sum = 0;
  // Zeros match the zero sum, so rehash_piece can subtract the old value even the first time.
  f.piece_hashes.assign(f.hashed ? size_t(height) * pieces_per_row(f) : 0, 0);
  if (f.hashed)
    for (int y = 0; y < height; ++y)
      for (size_t p = 0; p < pieces_per_row(f); ++p) rehash_piece(f, y, p);
}

// `pitch` is the source's row length in bytes, and one shorter than a frame row is refused with
// nothing copied. Rectangles use the same coordinates in source and frame and are clipped to the
// frame; without any, the whole frame is copied.
bool frame_copy(frame& f, const void* pixels, int pitch, const rect* rects, int count,
                std::vector<rect>* changed) {
  const int bpp = bytes_per_pixel(f.format);
  if (!pixels || pitch < f.width * bpp) return false;
  const auto* src = static_cast<const uint8_t*>(pixels);
  if (!rects || count <= 0) {
    copy_area(f, src, size_t(pitch), 0, 0, f.width, f.height, changed);
    return true;
  }
  for (int i = 0; i < count; ++i) {
    const rect& r = rects[i];
    // Wide arithmetic: a caller's rectangle may be anywhere.
    int64_t x0 = std::max<int64_t>(r.x, 0), y0 = std::max<int64_t>(r.y, 0);
    int64_t x1 = std::min<int64_t>(int64_t(r.x) + r.w, f.width);
    int64_t y1 = std::min<int64_t>(int64_t(r.y) + r.h, f.height);
    if (r.w > 0 && r.h > 0 && x0 < x1 && y0 < y1)
      copy_area(f, src, size_t(pitch), int(x0), int(y0), int(x1), int(y1), changed);
  }
  return true;
}

// `area` is not clipped and must lie inside the frame. `out` stands for the frame's top left
// corner, not the area's, and `out_pitch` counts words, not bytes.
void frame_area_to_xrgb(const frame& f, const rect& area, uint32_t* out, int out_pitch) {
  for (int y = area.y; y < area.y + area.h; ++y) {
    uint32_t* d = out + size_t(y) * out_pitch + area.x;
    if (f.format == pixel_format::xrgb32) {
      std::memcpy(d, &f.pixels[(size_t(y) * f.width + area.x) * 4], size_t(area.w) * 4);
      for (int x = 0; x < area.w; ++x) d[x] &= 0x00FFFFFFu;
      continue;
    }
    const uint8_t* s = &f.pixels[size_t(y) * f.width + area.x];
    for (int x = 0; x < area.w; ++x) {
      const rgb& c = f.palette[s[x]];
      d[x] = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    }
  }
}

void frame_to_xrgb(const frame& f, uint32_t* out, int out_pitch) {
  frame_area_to_xrgb(f, rect{0, 0, f.width, f.height}, out, out_pitch);
}

void palette_set(frame& f, int first, int count, const rgb* entries) {
  if (!entries) return;
  // Entries that fall outside 0 to 255 are skipped, not shifted: with first = -2, entries[2] goes
  // to colour 0. The 64-bit sum cannot overflow.
  for (int i = std::max(first, 0); i < 256 && int64_t(i) < int64_t(first) + count; ++i)
    f.palette[i] = entries[i - first];
}

void palette_get(const frame& f, int first, int count, rgb* entries) {
  if (!entries) return;
  for (int i = std::max(first, 0); i < 256 && int64_t(i) < int64_t(first) + count; ++i)
    entries[i - first] = f.palette[i];
}

uint64_t frame_hash(const frame& f) {
  uint64_t h = mum(f.piece_sum ^ 0x9FB21C651E98DF25ull,
                   (uint64_t(f.width) << 32 | uint64_t(f.height)) ^ uint64_t(f.format));
  if (f.format != pixel_format::indexed8) return h;
  static_assert(sizeof(rgb) == 3, "the palette is 768 bytes");
  const auto* bytes = reinterpret_cast<const uint8_t*>(f.palette.data());
  uint64_t palette_sum = 0;
  // Twelve pieces of 64 bytes. Their positions count down from the top of the 64-bit range, far
  // from those of the pixel pieces.
  for (size_t p = 0; p < sizeof f.palette / piece; ++p)
    palette_sum += piece_hash(bytes + p * piece, piece, ~uint64_t(p), ~0ull);
  return mum(h ^ palette_sum, 0xC2B2AE3D27D4EB4Full);
}

}  // namespace host::detail
