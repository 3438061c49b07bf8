// The Windows build takes picture palettes through the library's PCX reader
// and matches colours within the screen's palette range.
#include "world/policy.h"

#include <cstring>

#include "common/pcx.h"
#include "winlib/picture.h"
#include "winlib/remap.h"

namespace world::policy {

bool picture_palette(const char* name, uint8_t* palette) {
  common::pcx_image image;
  if (!winlib::pcx_read(name, image) || image.palette.size() != 768) return false;
  std::memcpy(palette, image.palette.data(), 768);
  return true;
}

int nearest_color(const uint8_t* palette, int r, int g, int b) { return winlib::nearest_color(palette, r, g, b); }

}  // namespace world::policy
