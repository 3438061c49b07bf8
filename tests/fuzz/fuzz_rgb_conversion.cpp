// fuzz-deps: winlib
// Sprite blocks from files pass through the pixel-format conversion before any
// blitter checks them: whatever the block holds, the conversion reads only
// inside it and either refuses it or gives a block of the announced size.
#include <cstdlib>
#include <cstring>

#include "winlib/graph_state.h"
#include "winlib/rgb_conversion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static uint8_t palette[768];
  for (int i = 0; i < 768; ++i) palette[i] = uint8_t(i * 7);
  const int target = 2 + data[0] % 3;   // 2, 3 or 4 bytes per pixel
  const bool rle = data[1] & 1;
  screen_format = target == 2 ? screen_format_t{2, 0xF800, 0x07E0, 0x001F}
                              : screen_format_t{uint32_t(target), 0xFF0000, 0x00FF00, 0x0000FF};
  rgb_conversion.init();
  const size_t n = size - 2;
  auto* pixels = static_cast<uint8_t*>(std::malloc(n ? n : 1));
  if (n) std::memcpy(pixels, data + 2, n);
  int bpp = rle ? 1 : 1 + data[1] / 2 % 4;
  const uint32_t count = rle ? uint32_t(n) : uint32_t(n / size_t(bpp));
  convert_pixels(&rgb_conversion, &pixels, palette, count, &bpp, target, rle ? convert_rle : 0,
                 int(count ? count : 1));
  std::free(pixels);
  return 0;
}
