#include "common/pcx.h"

#include <cstring>

namespace common {

namespace {

bool refuse(pcx_image& out, const char** error, const char* why) {
  out = pcx_image{};
  if (error) *error = why;
  return false;
}

// Decodes runs from [p, end) into the stream of plane lines. `put(k, v, n)`
// fills stream positions k..k+n-1 with v; the stream is `total` long.
template <class Put>
void decode_runs(const uint8_t* p, const uint8_t* end, size_t total, Put&& put) {
  size_t k = 0;
  while (k < total && p < end) {
    uint8_t v = *p++;
    size_t n = 1;
    if (v >= 0xC0) {
      if (p == end) return;
      n = v - 0xC0;
      v = *p++;
    }
    if (n > total - k) n = total - k;
    put(k, v, n);
    k += n;
  }
}

}  // namespace

bool pcx_has_magic(const uint8_t* data, size_t size) {
  static const uint8_t mark[4] = {0x0A, 0x05, 0x01, 0x08};
  return size >= 4 && std::memcmp(data, mark, 4) == 0;
}

bool pcx_decode(const uint8_t* data, size_t size, pcx_image& out, const char** error) {
  out = pcx_image{};
  if (size < pcx_header_size) return refuse(out, error, "short header");
  const int height = (data[10] | (data[11] << 8)) + 1;
  const int planes = data[65];
  const int width = data[66] | (data[67] << 8);
  if (planes != 1 && planes != 3) return refuse(out, error, "plane count not 1 or 3");
  if (width == 0 || width > pcx_max_side || height > pcx_max_side)
    return refuse(out, error, "picture size out of range");
  const uint8_t* end = data + size;
  if (planes == 1) {
    if (size < pcx_header_size + pcx_palette_size) return refuse(out, error, "no palette");
    end -= pcx_palette_size;  // the palette is not picture data
    out.palette.assign(end, end + pcx_palette_size);
  }
  out.width = width;
  out.height = height;
  out.planes = planes;
  const size_t line = static_cast<size_t>(width);
  const size_t total = line * height * planes;
  out.pixels.assign(total, 0);
  uint8_t* px = out.pixels.data();
  if (planes == 1) {
    // One plane: the line stream is the picture itself.
    decode_runs(data + pcx_header_size, end, total,
                [px](size_t k, uint8_t v, size_t n) { std::memset(px + k, v, n); });
  } else {
    // Stream position k is column k % width of plane line k / width.
    decode_runs(data + pcx_header_size, end, total, [&](size_t k, uint8_t v, size_t n) {
      size_t l = k / line, col = k % line;
      while (n > 0) {
        uint8_t* d = px + (l / 3) * 3 * line + (l % 3);
        const size_t stop = n < line - col ? col + n : line;
        n -= stop - col;
        for (; col < stop; ++col) d[col * 3] = v;
        col = 0;
        ++l;
      }
    });
  }
  return true;
}

}  // namespace common
