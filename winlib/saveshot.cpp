/*
 * Writes the draw target out as a PCX file, or answers for a single pixel's plane value through
 * the same shared routine and channel layout. A save checks the depth of the surface first, then
 * fetches the palette if pixels are one byte, and holds the screen lock only around the write.
 */
#include "winlib/saveshot.h"

#include "winlib/draw_state.h"
#include "winlib/graph_state.h"
#include "winlib/palette.h"
#include "winlib/rgb_conversion.h"
#include "winshared/screen_menu.h"

namespace {

// Pixels are read bpp bytes at a time: no more than the draw target holds.
bool depth_fits(int bpp) {
  ddraw::DDPIXELFORMAT format;
  // A 16-bit target gives 16 / 8 = 2, so bpp 1 and 2 pass and 3 is refused.
  return bpp >= 1 && bpp <= 4 && graph_state.draw_target &&
         graph_state.draw_target->GetPixelFormat(&format) == ddraw::DD_OK &&
         int(format.dwRGBBitCount / 8) >= bpp;
}

}  // namespace

uint8_t pcx_pixel(const uint8_t* p, int bpp, int plane) {
  return winshared::pcx_pixel(p, bpp, plane, conversion_target(&rgb_conversion, bpp).layout);
}

int save_pcx(const char* name, int bpp) {
  if (!depth_fits(bpp)) return 0;
  uint8_t palette[768] = {};
  if (bpp == 1) {
    winlib::push_palrange(0, 256);
    winlib::getpal(palette);
    winlib::pop_palrange();
  }
  lock_vscreen();
  const int written = winshared::write_pcx(name, vscreen_ptr(), vscreen_pitch(), target_size.width,
                                           target_size.height, bpp, conversion_target(&rgb_conversion, bpp).layout,
                                           palette);
  unlock_vscreen();
  return written;
}

int save_pcx_default(const char* name) { return save_pcx(name, int(screen_format.bpp)); }
