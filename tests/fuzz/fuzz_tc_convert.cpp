// fuzz-deps: winlib_tc
// The true-colour conversion over random pixels, sizes, source formats and
// screen layouts, raw and RLE: it reads only inside the source, writes only
// inside the buffer it announces, and refuses what it cannot convert.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "winlib_tc/rgb_conversion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  static uint8_t palette[768];
  for (int i = 0; i < 768; ++i) palette[i] = uint8_t(i * 7);
  struct layout {
    int bpp;
    uint32_t r, g, b, a;
    int palettized;
  };
  static const layout layouts[] = {
      {1, 0, 0, 0, 0, 1}, {1, 0xE0, 0x1C, 0x03, 0, 0}, {2, 0xF800, 0x07E0, 0x001F, 0, 0},
      {2, 0x7C00, 0x03E0, 0x001F, 0x8000, 0}, {3, 0xFF0000, 0x00FF00, 0x0000FF, 0, 0},
      {4, 0x0000FF, 0x00FF00, 0xFF0000, 0xFF000000, 0},
  };
  const layout& l = layouts[data[0] % 6];
  static winlib_tc::C_rgb_conversion c;
  c.init(l.bpp, l.r, l.g, l.b, l.a, l.palettized, (data[0] & 0x80) ? palette : nullptr);
  const bool rle = data[1] & 1;
  int format = 1 + (data[1] >> 1) % 4;
  // 16-bit pixels onto another depth end the program by design.
  if (format == 2 && l.bpp != 2) format = 3;
  const int flags = (rle ? winlib_tc::convert_rle : 0) | ((data[1] & 0x40) ? winlib_tc::convert_dither : 0);
  const uint8_t* src = data + 4;
  const size_t n = size - 4;
  uint8_t* out = nullptr;
  if (rle) {
    c.convert(src, &out, 1 + data[2] % 16, 0, int(n), 0, format, palette, flags);
  } else {
    const int step = format == 1 ? 1 : format;
    const int width = 1 + data[2] % 32;
    const int rows = int(n / size_t(width * step));
    if (rows == 0) return 0;
    c.convert(src, &out, width, rows, width * step, 0, format, palette, flags);
  }
  std::free(out);
  return 0;
}
