/*
 * Copies the X root window into an image of 0xRRGGBB values, row by row from the top. Each call
 * opens its own connection and gives up with an empty image at the first step that fails.
 */
#include "tests/platform/host_sdl/screen/x_screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <memory>

namespace x_screen {

namespace {

// A pixel's component under its mask, as 8 bits.
uint32_t component(unsigned long pixel, unsigned long mask) {
  // Without a mask the shift would be the type's full width, which is undefined.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const uint32_t v = uint32_t((pixel & mask) >> shift);
  // Narrow components are only shifted up: five bits of 0x1F give 0xF8, not 0xFF.
  return bits >= 8 ? v >> (bits - 8) : v << (8 - bits);
}

}  // namespace

e2e::image shot() {
  std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  if (!display) return {};
  const Window root = DefaultRootWindow(display.get());
  XWindowAttributes a;
  if (!XGetWindowAttributes(display.get(), root, &a)) return {};
  // XDestroyImage is a macro, so it needs a wrapper to serve as a deleter.
  auto destroy = [](XImage* i) { XDestroyImage(i); };
  std::unique_ptr<XImage, decltype(destroy)> img(
      XGetImage(display.get(), root, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap), destroy);
  if (!img) return {};
  e2e::image out;
  out.width = a.width;
  out.height = a.height;
  out.rgb.reserve(size_t(a.width) * a.height);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const unsigned long p = XGetPixel(img.get(), x, y);
      out.rgb.push_back(component(p, img->red_mask) << 16 | component(p, img->green_mask) << 8 |
                        component(p, img->blue_mask));
    }
  return out;
}

}  // namespace x_screen
