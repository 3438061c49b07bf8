// An 8-bit draw target of 64 x 48 pixels and its background surface on the
// headless host, with the drawing state pointed at them, for the tests of the
// sprite scene, masks, output routines, pictures and text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/dirty_rects.h"
#include "fixtures/bytes.h"
#include "platform/directx/ddraw.h"
#include "platform/host/headless.h"
#include "winlib/draw_state.h"
#include "winlib/graph_state.h"
#include "winlib/palette.h"
#include "winlib/spritemask.h"
#include "winlib/spriteput.h"

using namespace winlib;

class SpriteTest : public ::testing::Test {
 protected:
  static constexpr int W = 64, H = 48;

  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
    ASSERT_EQ(ddraw::DirectDrawCreate(nullptr, &dd, nullptr), ddraw::DD_OK);
    target = surface(W, H);
    bgnd = surface(W, H);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(bgnd, nullptr);
    graph_state.ddraw = dd;
    graph_state.draw_target = target;
    graph_state.bgnd = bgnd;
    screen_format.bpp = 1;
    no_screen();
    set_target_size(W, H);
    set_palrange(1, 255);   // as at load; a screen opened before leaves its own
    fill(bgnd, [](int x, int y) { return background(x, y); });
    fill(target, [](int x, int y) { return background(x, y); });
    dirty_mode = dirty_append;
    dirty_reset();
  }

  void TearDown() override {
    no_screen();
    draw_state_reset();
    graph_state.draw_target = graph_state.bgnd = nullptr;
    graph_state.ddraw = nullptr;
    if (target) target->Release();
    if (bgnd) bgnd->Release();
    if (dd) dd->Release();
  }

  // No screen is open: colour matching may use every entry but 0, whatever
  // range an earlier screen left behind.
  static void no_screen() {
    graph_open = false;
    graph_state.fullscreen = 0;
    graph_state.first_usable = graph_state.usable_count = 0;
    set_palrange(1, 255);
  }

  // An 8-bit window as initgraph leaves it: only entries 10-245 are shown.
  static void window_screen() {
    graph_open = true;
    graph_state.fullscreen = 0;
    graph_state.first_usable = 10;
    graph_state.usable_count = 236;
    set_palrange(10, 236);
  }

  static uint8_t background(int x, int y) { return static_cast<uint8_t>(200 + (x + 3 * y) % 50); }

  ddraw::IDirectDrawSurface3* surface(int w, int h) {
    ddraw::DDSURFACEDESC desc;
    desc.dwFlags = ddraw::DDSD_CAPS | ddraw::DDSD_WIDTH | ddraw::DDSD_HEIGHT | ddraw::DDSD_PIXELFORMAT;
    desc.ddsCaps.dwCaps = ddraw::DDSCAPS_OFFSCREENPLAIN;
    desc.dwWidth = static_cast<ddraw::DWORD>(w);
    desc.dwHeight = static_cast<ddraw::DWORD>(h);
    desc.ddpfPixelFormat = pixel_format_of(1);
    ddraw::IDirectDrawSurface* s = nullptr;
    if (dd->CreateSurface(&desc, &s, nullptr) != ddraw::DD_OK) return nullptr;
    return s;
  }

  template <class F>
  static void fill(ddraw::IDirectDrawSurface3* s, F&& f) {
    ddraw::DDSURFACEDESC desc;
    ASSERT_EQ(s->Lock(nullptr, &desc, ddraw::DDLOCK_WAIT, nullptr), ddraw::DD_OK);
    for (int y = 0; y < s->height(); ++y)
      for (int x = 0; x < s->width(); ++x) static_cast<uint8_t*>(desc.lpSurface)[y * desc.lPitch + x] = f(x, y);
    s->Unlock(nullptr);
  }

  // What a display does to a surface it loses: the pixels go, and the
  // surface answers DDERR_SURFACELOST until it is restored.
  static void lose_pixels(ddraw::IDirectDrawSurface3* s) {
    fill(s, [](int, int) { return 0; });
    s->lose();
  }

  uint8_t px(int x, int y) const { return target->bytes()[static_cast<size_t>(y) * target->pitch() + x]; }

  // The target as rows, for comparing whole pictures.
  std::vector<uint8_t> screen() const {
    std::vector<uint8_t> out;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) out.push_back(px(x, y));
    return out;
  }

  static std::vector<uint8_t> backdrop() {
    std::vector<uint8_t> out;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) out.push_back(background(x, y));
    return out;
  }

  std::vector<common::dirty_rect> dirty() const {
    return {dirty_list.entries + dirty_list.start, dirty_list.entries + dirty_list.end};
  }

  // An RLE mask of the given 8-bit pixels, packed by pack_area.
  static void rle_mask(spritemask& m, const std::vector<uint8_t>& pixels, int w, int h, int hot_x, int hot_y) {
    uint8_t* block = nullptr;
    ASSERT_EQ(pack_area(pixels.data(), &block, w, h, w, 1), 1);
    ASSERT_EQ(spritemask::create(m, block, w, h, hot_x, hot_y, w, 1, mask_adopt_rle), 1);
  }

  // What the target must show after drawing the pixels with their top-left
  // corner at (left, top), clipped to clip_rect, through f(sprite, screen).
  template <class F>
  std::vector<uint8_t> expect(const std::vector<uint8_t>& pixels, int w, int h, int left, int top, F&& f) const {
    std::vector<uint8_t> out = screen();
    for (int v = 0; v < h; ++v)
      for (int u = 0; u < w; ++u) {
        const int x = left + u, y = top + v;
        const uint8_t p = pixels[v * w + u];
        if (p == 0 || x < clip_rect.x1 || x >= clip_rect.x2 || y < clip_rect.y1 || y >= clip_rect.y2) continue;
        out[y * W + x] = f(p, out[y * W + x]);
      }
    return out;
  }

  // A dirty entry as add_dirty keeps it (x widened to multiples of 4).
  static common::dirty_rect aligned(int x1, int y1, int x2, int y2) {
    return {static_cast<int16_t>(x1 & ~3), static_cast<int16_t>(y1), static_cast<int16_t>((x2 + 3) & ~3),
            static_cast<int16_t>(y2)};
  }

  ddraw::IDirectDraw* dd = nullptr;
  ddraw::IDirectDrawSurface3* target = nullptr;
  ddraw::IDirectDrawSurface3* bgnd = nullptr;
};

// A palette of distinct colours in entries 1-150 and black above them. Fitted
// into a window, entries 10-150 stay and entries 1-9 move to the first black
// entries, 151-159; window_index(p) says where colour p ends up.
inline std::vector<uint8_t> window_test_palette() {
  std::vector<uint8_t> pal(768, 0);
  for (int i = 1; i <= 150; ++i) {
    pal[3 * i] = static_cast<uint8_t>(i);
    pal[3 * i + 1] = static_cast<uint8_t>(255 - i);
    pal[3 * i + 2] = 7;
  }
  return pal;
}
inline uint8_t window_index(uint8_t p) { return p == 0 ? 0 : p < 10 ? static_cast<uint8_t>(150 + p) : p; }

// A mask pattern: opaque pixels of distinct values with holes (0) in it.
inline std::vector<uint8_t> sprite_pixels(int w, int h, int seed = 0) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[y * w + x] = ((x * 7 + y * 3 + seed) % 5 == 0) ? 0 : static_cast<uint8_t>(1 + (x + y * w + seed) % 150);
  return px;
}
