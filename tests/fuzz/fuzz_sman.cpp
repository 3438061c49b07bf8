// fuzz-deps: winlib fixtures
// Loads arbitrary bytes as a sprite file and, when the set is accepted, draws
// every mask with every output routine at positions that need each clipping
// variant: nothing a file can hold may make them read or write outside their
// buffers. A set of 102 masks is also set as the font and printed with.
#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/temp_folder.h"
#include "platform/directx/ddraw.h"
#include "winlib/draw_state.h"
#include "winlib/graph_state.h"
#include "winlib/spriteput.h"
#include "winlib/spriteset.h"
#include "winlib/text.h"

namespace {

constexpr int target_w = 96, target_h = 64;

bool start() {
  setenv("KORVA_HOST", "headless", 1);
  if (!host::init()) return false;
  static ddraw::IDirectDraw* dd = nullptr;
  if (ddraw::DirectDrawCreate(nullptr, &dd, nullptr) != ddraw::DD_OK) return false;
  ddraw::DDSURFACEDESC desc;
  desc.dwFlags = ddraw::DDSD_CAPS | ddraw::DDSD_WIDTH | ddraw::DDSD_HEIGHT | ddraw::DDSD_PIXELFORMAT;
  desc.ddsCaps.dwCaps = ddraw::DDSCAPS_OFFSCREENPLAIN;
  desc.dwWidth = target_w;
  desc.dwHeight = target_h;
  desc.ddpfPixelFormat = winlib::pixel_format_of(1);
  ddraw::IDirectDrawSurface* target = nullptr;
  if (dd->CreateSurface(&desc, &target, nullptr) != ddraw::DD_OK) return false;
  graph_state.ddraw = dd;
  graph_state.draw_target = target;
  screen_format.bpp = 1;
  set_target_size(target_w, target_h);
  dirty_mode = dirty_merge;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static temp_folder dir;
  static const bool started = start();
  if (!started) abort();
  static std::vector<uint8_t> glass(65536, 7);
  static uint8_t table[256] = {};
  const std::string path = dir / "fuzz.spr";
  if (!fixtures::write_file(path, fixtures::bytes(data, data + size))) abort();
  winlib::spriteset set;
  if (!winlib::spriteset::load(set, path.c_str())) return 0;
  for (winlib::spritemask& m : set.masks) {
    for (int x : {-m.width / 2, 10, target_w - m.width / 3}) {
      for (int y : {-m.height / 2, 5, target_h - 2}) {
        dirty_reset();
        winlib::spritemask::draw(m, x + m.hot_x, y + m.hot_y);
        winlib::spriteput_remap(m, x, y, table);
        winlib::spriteput_shadow(m, x, y, table);
        winlib::spriteput_glass(m, x, y, glass.data());
        for (int32_t scale : {0x4000, 0x10000, 0x28000}) winlib::spriteput_zoom(m, x, y, scale);
      }
    }
  }
  if (winlib::setfont(set)) {
    dirty_reset();
    winlib::text_print_at("AV T\xD4\xA0\x80x\nq", 10, 20, 0x10000);
    winlib::text_print_at("HH", 40, 40, 0x18000);
    int caret[8];
    winlib::text_caret("A\xD4V", caret, 8);
    winlib::spriteset none;
    winlib::setfont(none);
  }
  return 0;
}
