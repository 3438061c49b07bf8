// fuzz-deps: common
// Decodes arbitrary bytes as a PCX picture: a refused file leaves nothing, an
// accepted one has exactly the pixels and palette its header promises.
#include "common/pcx.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  common::pcx_image img;
  if (!common::pcx_decode(data, size, img)) {
    if (!img.pixels.empty() || !img.palette.empty()) std::abort();
    return 0;
  }
  const size_t want = static_cast<size_t>(img.width) * img.height * img.planes;
  if (img.pixels.size() != want) std::abort();
  if (img.palette.size() != (img.planes == 1 ? common::pcx_palette_size : 0)) std::abort();
  return 0;
}
