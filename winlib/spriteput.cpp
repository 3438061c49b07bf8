#include "winlib/spriteput.h"

#include <cstdlib>
#include <type_traits>

#include "common/fixed.h"
#include "common/rle.h"
#include "winlib/ddraw_error.h"
#include "winlib/draw_state.h"
#include "winlib/app_frame.h"
#include "winlib/graph_state.h"

namespace winlib {

namespace {

// Clips the mask placed with its hot spot at (x, y) to clip_rect and records
// the visible rectangle as dirty; false when nothing is visible.
bool place(const spritemask& m, int x, int y, common::sprite_clip& c) {
  c = common::clip_image(x - m.hot_x, y - m.hot_y, m.width, m.height, clip_rect.x1, clip_rect.y1,
                         clip_rect.x2, clip_rect.y2);
  if (c.empty()) return false;
  if (dirty_mode != dirty_off) add_dirty(c.x, c.y, c.width, c.height);
  return true;
}

// Walks the visible part of an RLE mask over the locked vscreen: op(dst, src,
// n) for each opaque span, dst at the span's first screen pixel.
template <class Op>
void put_rle(const spritemask& m, const common::sprite_clip& c, int bpp, Op&& op) {
  uint8_t* const base = vscreen_ptr();
  const int32_t pitch = vscreen_pitch();
  uint8_t* row = nullptr;
  common::rle_walk(
      m.block(), m.width, bpp, c, [&](int r) { row = base + (c.y + r) * pitch + c.x * bpp; },
      [&](int dx, const uint8_t* p, int n) { op(row + dx * bpp, p, n); });
}

// An 8-bit effect on an RLE mask; other storages draw nothing, deeper masks
// end the program with the routine's text.
template <class Op>
void put_effect(spritemask& m, int x, int y, const char* deep_text, Op&& op) {
  common::sprite_clip c;
  if (!place(m, x, y, c) || m.storage != storage_rle) return;
  if (m.bpp != 1) fatal_error(deep_text);
  lock_vscreen();
  put_rle(m, c, 1, op);
  unlock_vscreen();
}

// Blits the visible part of a surface mask with its colour key. A busy
// surface is tried again; a lost one is restored, filled again from the
// mask's kept pixels and tried once more.
void blit_surface(spritemask& m, const common::sprite_clip& c) {
  ddraw::RECT src{c.skip_x, c.skip_y, c.skip_x + c.width, c.skip_y + c.height};
  bool refilled = false;
  for (;;) {
    const win32::HRESULT hr =
        graph_state.draw_target->BltFast(static_cast<ddraw::DWORD>(c.x), static_cast<ddraw::DWORD>(c.y), m.surface(),
                                         &src, ddraw::DDBLTFAST_SRCCOLORKEY | ddraw::DDBLTFAST_WAIT);
    if (hr == ddraw::DD_OK) return;
    if (hr == ddraw::DDERR_SURFACEBUSY) continue;
    if (hr == ddraw::DDERR_SURFACELOST) {
      if (refilled) return;  // the draw target itself is lost: the frame output restores it
      refilled = true;
      if (m.surface()->IsLost() == ddraw::DDERR_SURFACELOST) {
        m.surface()->Restore();
        spritemask::refill(m);
      }
      continue;
    }
    ddraw_fatal("spritemask::draw", hr);
  }
}

}  // namespace

void spritemask::draw(spritemask& m, int x, int y) {
  common::sprite_clip c;
  if (m.storage == storage_none || !place(m, x, y, c)) return;
  if (m.storage == storage_surface) {
    blit_surface(m, c);
    return;
  }
  if (m.bpp == 3) fatal_error("spritemask::draw 24-bit true color not implemented");
  // A mask deeper than the screen would write past the rows.
  if (m.bpp > screen_format.bpp) return;
  lock_vscreen();
  // One decoder for each depth, so that the run lengths scale by a constant.
  auto copy_runs = [&](auto depth) {
    constexpr int bpp = decltype(depth)::value;
    put_rle(m, c, bpp, [](uint8_t* d, const uint8_t* p, int n) { common::rle_copy(d, p, static_cast<size_t>(n) * bpp); });
  };
  if (m.bpp == 1) copy_runs(std::integral_constant<int, 1>{});
  else if (m.bpp == 2) copy_runs(std::integral_constant<int, 2>{});
  else if (m.bpp == 4) copy_runs(std::integral_constant<int, 4>{});
  unlock_vscreen();
}

void spriteput_remap(spritemask& m, int x, int y, const uint8_t* table) {
  put_effect(m, x, y, "spriteput_remap true color not implemented", [table](uint8_t* d, const uint8_t* p, int n) {
    for (int i = 0; i < n; ++i) d[i] = table[p[i]];
  });
}

void spriteput_shadow(spritemask& m, int x, int y, const uint8_t* table) {
  put_effect(m, x, y, "spriteput_shadow true color not implemented", [table](uint8_t* d, const uint8_t*, int n) {
    for (int i = 0; i < n; ++i) d[i] = table[d[i]];
  });
}

void spriteput_glass(spritemask& m, int x, int y, const uint8_t* table) {
  put_effect(m, x, y, "spriteput_glass true color not implemented", [table](uint8_t* d, const uint8_t* p, int n) {
    for (int i = 0; i < n; ++i) d[i] = table[p[i] * 256 + d[i]];
  });
}

void spriteput_zoom(spritemask& m, int x, int y, int32_t scale) {
  if (scale <= 0) return;
  const int left = x - common::fix_mul(m.hot_x, scale), top = y - common::fix_mul(m.hot_y, scale);
  const int w = common::fix_mul(m.width, scale), h = common::fix_mul(m.height, scale);
  const common::sprite_clip c =
      common::clip_image(left, top, w, h, clip_rect.x1, clip_rect.y1, clip_rect.x2, clip_rect.y2);
  if (c.empty()) return;
  if (dirty_mode != dirty_off) add_dirty(c.x, c.y, c.width, c.height);
  if (m.storage != storage_rle) return;
  if (m.bpp != 1) fatal_error("spriteput_zoom true color not implemented");
  // Source pixels per destination pixel, 16.16.
  const uint64_t step64 = (uint64_t{1} << 32) / static_cast<uint32_t>(scale);
  const uint64_t step = step64;
  uint64_t row_pos = static_cast<uint64_t>(c.skip_y) * step;
  const uint64_t col_start = static_cast<uint64_t>(c.skip_x) * step;
  lock_vscreen();
  uint8_t* const base = vscreen_ptr();
  const int32_t pitch = vscreen_pitch();
  for (int r = 0; r < c.height; ++r, row_pos += step) {
    const uint64_t src_row = row_pos >> 16;
    if (src_row >= m.height || (col_start >> 16) >= m.width) break;
    uint8_t* out = base + (c.y + r) * pitch + c.x;
    common::rle_zoom_row(common::rle_row(m.block(), static_cast<int>(src_row)), 1, col_start, step, c.width,
                         [out](int i, const uint8_t* p) { out[i] = *p; });
  }
  unlock_vscreen();
}

int pack_area(const uint8_t* pixels, uint8_t** out, int width, int height, int pitch, int bpp) {
  *out = nullptr;
  if (width <= 0 || height <= 0) return 0;
  if (bpp != 1) fatal_error("pack_area true color not implemented");
  size_t size = 0;
  return common::rle_pack(pixels, width, height, static_cast<size_t>(pitch), 1, out, &size) ? 1 : 0;
}

}  // namespace winlib
