#include "platform/host/detail/frame.h"

#include <algorithm>
#include <cstring>

namespace host::detail {

namespace {
constexpr int max_side = 8192;
}

int bytes_per_pixel(pixel_format f) { return f == pixel_format::indexed8 ? 1 : 4; }

bool valid_size(int width, int height) {
  return width > 0 && height > 0 && width <= max_side && height <= max_side;
}

bool valid_scale(int scale_percent) {
  return scale_percent == 50 || scale_percent == 100 || scale_percent == 200;
}

void frame_init(frame& f, int width, int height, pixel_format format) {
  bool fresh = f.width == 0;
  f.width = width;
  f.height = height;
  f.format = format;
  f.pixels.assign(size_t(width) * height * bytes_per_pixel(format), 0);
  if (fresh)
    for (int i = 0; i < 256; ++i) f.palette[i] = rgb{uint8_t(i), uint8_t(i), uint8_t(i)};
}

bool frame_copy(frame& f, const void* pixels, int pitch, const rect* rects, int count) {
  const int bpp = bytes_per_pixel(f.format);
  if (!pixels || pitch < f.width * bpp) return false;
  const auto* src = static_cast<const uint8_t*>(pixels);
  const size_t dst_pitch = size_t(f.width) * bpp;
  auto copy_area = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      std::memcpy(&f.pixels[y * dst_pitch + size_t(x0) * bpp],
                  src + size_t(y) * pitch + size_t(x0) * bpp, size_t(x1 - x0) * bpp);
  };
  if (!rects || count <= 0) {
    copy_area(0, 0, f.width, f.height);
    return true;
  }
  for (int i = 0; i < count; ++i) {
    const rect& r = rects[i];
    // Wide arithmetic: a caller's rectangle may be anywhere.
    int64_t x0 = std::max<int64_t>(r.x, 0), y0 = std::max<int64_t>(r.y, 0);
    int64_t x1 = std::min<int64_t>(int64_t(r.x) + r.w, f.width);
    int64_t y1 = std::min<int64_t>(int64_t(r.y) + r.h, f.height);
    if (r.w > 0 && r.h > 0 && x0 < x1 && y0 < y1) copy_area(int(x0), int(y0), int(x1), int(y1));
  }
  return true;
}

void frame_to_xrgb(const frame& f, uint32_t* out, int out_pitch) {
  if (f.format == pixel_format::xrgb32) {
    // The top byte is no colour; masking it keeps both back ends alike.
    for (int y = 0; y < f.height; ++y) {
      uint32_t* d = out + size_t(y) * out_pitch;
      std::memcpy(d, &f.pixels[size_t(y) * f.width * 4], size_t(f.width) * 4);
      for (int x = 0; x < f.width; ++x) d[x] &= 0x00FFFFFFu;
    }
    return;
  }
  uint32_t lut[256];
  for (int i = 0; i < 256; ++i)
    lut[i] = uint32_t(f.palette[i].r) << 16 | uint32_t(f.palette[i].g) << 8 | f.palette[i].b;
  for (int y = 0; y < f.height; ++y) {
    const uint8_t* s = &f.pixels[size_t(y) * f.width];
    uint32_t* d = out + size_t(y) * out_pitch;
    for (int x = 0; x < f.width; ++x) d[x] = lut[s[x]];
  }
}

void palette_set(frame& f, int first, int count, const rgb* entries) {
  if (!entries) return;
  for (int i = std::max(first, 0); i < 256 && int64_t(i) < int64_t(first) + count; ++i)
    f.palette[i] = entries[i - first];
}

void palette_get(const frame& f, int first, int count, rgb* entries) {
  if (!entries) return;
  for (int i = std::max(first, 0); i < 256 && int64_t(i) < int64_t(first) + count; ++i)
    entries[i - first] = f.palette[i];
}

// FNV-1a over words in four interleaved lanes, folded at the end: the
// lanes' multiplies overlap, which matters at a hash per present.
uint64_t hash_words(const uint32_t* words, size_t n) {
  constexpr uint64_t prime = 0x100000001b3ull;
  uint64_t a = 0xcbf29ce484222325ull, b = a ^ 1, c = a ^ 2, d = a ^ 3;
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    a = (a ^ words[i]) * prime;
    b = (b ^ words[i + 1]) * prime;
    c = (c ^ words[i + 2]) * prime;
    d = (d ^ words[i + 3]) * prime;
  }
  for (; i < n; ++i) a = (a ^ words[i]) * prime;
  uint64_t h = n;
  for (uint64_t l : {a, b, c, d}) h = (h ^ l) * prime;
  return h;
}

}  // namespace host::detail
