#include "winlib_tc/spriteput.h"

#include <algorithm>

#include "common/fixed.h"
#include "common/rle.h"
#include "winlib_tc/app_frame.h"
#include "winlib_tc/ddraw_error.h"
#include "winlib_tc/draw_state.h"
#include "winlib_tc/graph_state.h"
#include "winlib_tc/rgb_conversion.h"
#include "winlib_tc/rle_span.h"

namespace winlib_tc {

namespace {

// Clips the mask placed with its hot spot at (x, y) to clip_rect and records
// the visible rectangle as dirty; false when nothing is visible.
bool place(const spritemask& m, int x, int y, common::sprite_clip& c) {
  if (m.mode == mode_empty) return false;
  c = common::clip_image(x - m.hot_x, y - m.hot_y, m.width, m.height, clip_rect.x1, clip_rect.y1, clip_rect.x2,
                         clip_rect.y2);
  if (c.empty()) return false;
  if (dirty_mode != dirty_off) add_dirty(c.x, c.y, c.width, c.height);
  return true;
}

// The visible part of an RLE mask through the span member of its depth and
// the draw target's, the clipping variant chosen once for the whole mask.
void put_spans(const spritemask& m, const common::sprite_clip& c, int op, const uint8_t* param) {
  const int screen_bpp = int(target_size.bpp);
  const int member = span_member(m.bpp, screen_bpp);
  if (member == 0 || !span_has(member, op)) return;
  // Remap, glass and light draw through a table: without one, nothing.
  if (op != span_copy && op != span_half && !param) return;
  lock_vscreen();
  // The checkerboard of operation 4 keeps to the screen's rows and columns.
  const uint8_t phase = uint8_t(c.y & 1);
  span_args a;
  a.op = op;
  a.block = m.block();
  a.row = a.block + 4 * size_t(c.skip_y);
  a.dest = vscreen_ptr() + size_t(c.y) * vscreen_pitch() + size_t(c.x) * screen_bpp;
  a.rows = c.height;
  a.pitch = vscreen_pitch();
  a.param = op == span_half ? &phase : param;
  a.left_skip = c.skip_x;
  a.width = c.width;
  a.format = &rgb_conversion;
  const int variant = (c.skip_x > 0 ? clip_left : 0) | (c.skip_x + c.width < m.width ? clip_right : 0);
  rle_span[member - 1][variant](a);
  unlock_vscreen();
}

// Blits the visible part of a surface mask of the draw target's own depth
// with its colour key. Busy is tried again; a lost mask surface is restored
// and filled again from the kept pixels.
void blit_surface(spritemask& m, const common::sprite_clip& c) {
  if (m.bpp != target_size.bpp) return;   // never a blit across formats
  ddraw::RECT src{c.skip_x, c.skip_y, c.skip_x + c.width, c.skip_y + c.height};
  bool restored = false;
  for (;;) {
    const win32::HRESULT hr = graph_state.draw_target->BltFast(
        ddraw::DWORD(c.x), ddraw::DWORD(c.y), m.surface(), &src, ddraw::DDBLTFAST_SRCCOLORKEY | ddraw::DDBLTFAST_WAIT);
    if (hr == ddraw::DD_OK) return;
    if (hr == ddraw::DDERR_SURFACEBUSY) continue;
    if (hr != ddraw::DDERR_SURFACELOST) ddraw_fatal("spritemask::Draw", hr);
    if (restored) return;   // the draw target itself is lost: the frame output restores it
    restored = true;
    if (m.surface()->IsLost() == ddraw::DDERR_SURFACELOST) {
      m.surface()->Restore();
      spritemask::refill(m);
    }
  }
}

void put_rle_op(spritemask& m, int x, int y, int op, const uint8_t* param) {
  common::sprite_clip c;
  if (m.mode != mode_rle || !place(m, x, y, c)) return;
  put_spans(m, c, op, param);
}

}  // namespace

void spritemask::draw(spritemask& m, int x, int y) {
  common::sprite_clip c;
  if (!place(m, x, y, c)) return;
  if (m.mode == mode_surface)
    blit_surface(m, c);
  else
    put_spans(m, c, span_copy, nullptr);
}

void spritemask::draw_op(spritemask& m, int x, int y, int op) { put_rle_op(m, x, y, op, nullptr); }

void spriteput_remap(spritemask& m, int x, int y, const uint8_t* table) { put_rle_op(m, x, y, span_remap, table); }

void spriteput_glass(spritemask& m, int x, int y, const uint8_t* table) { put_rle_op(m, x, y, span_glass, table); }

void spriteput_light16(spritemask& m, int x, int y, const uint8_t* table) {
  put_rle_op(m, x, y, span_light, table);
}

void spriteput_zoom(spritemask& m, int x, int y, int32_t scale) {
  if (scale <= 0 || m.mode == mode_empty) return;
  if (m.bpp != 1) fatal_error("spriteput_zoom RGB not implemented");
  const int left = x - common::fix_mul(m.hot_x, scale), top = y - common::fix_mul(m.hot_y, scale);
  const int w = common::fix_mul(m.width, scale), h = common::fix_mul(m.height, scale);
  const common::sprite_clip c =
      common::clip_image(left, top, w, h, clip_rect.x1, clip_rect.y1, clip_rect.x2, clip_rect.y2);
  if (c.empty()) return;
  if (dirty_mode != dirty_off) add_dirty(c.x, c.y, c.width, c.height);
  if (m.mode != mode_rle || target_size.bpp != 1) return;
  const uint64_t step = (uint64_t{1} << 32) / uint32_t(scale);   // source pixels per screen pixel, 16.16
  const uint64_t col_start = uint64_t(c.skip_x) * step;
  uint64_t row_pos = uint64_t(c.skip_y) * step;
  lock_vscreen();
  for (int r = 0; r < c.height; ++r, row_pos += step) {
    const uint64_t src_row = row_pos >> 16;
    if (src_row >= m.height || (col_start >> 16) >= m.width) break;
    uint8_t* out = vscreen_ptr() + size_t(c.y + r) * vscreen_pitch() + c.x;
    common::rle_zoom_row(common::rle_row(m.block(), int(src_row)), 1, col_start, step, c.width,
                         [out](int i, const uint8_t* p) { out[i] = *p; });
  }
  unlock_vscreen();
}

void spriteput_texture(spritemask& m, spritemask& texture, int x, int y) {
  if (m.mode != mode_rle || m.bpp != 1 || texture.mode != mode_surface || texture.bpp != 1 || !texture.kept ||
      target_size.bpp != 1)
    return;
  // The texture's rectangle within clip_rect bounds the shape.
  const int tx = x - texture.hot_x, ty = y - texture.hot_y;
  const int x1 = std::max<int>(clip_rect.x1, tx), y1 = std::max<int>(clip_rect.y1, ty);
  const int x2 = std::min<int>(clip_rect.x2, tx + texture.width), y2 = std::min<int>(clip_rect.y2, ty + texture.height);
  const common::sprite_clip c = common::clip_image(x - m.hot_x, y - m.hot_y, m.width, m.height, x1, y1, x2, y2);
  if (c.empty()) return;
  if (dirty_mode != dirty_off) add_dirty(c.x, c.y, c.width, c.height);
  lock_vscreen();
  uint8_t* row = nullptr;
  const uint8_t* fill = nullptr;
  common::rle_walk(
      m.block(), m.width, 1, c,
      [&](int r) {
        row = vscreen_ptr() + size_t(c.y + r) * vscreen_pitch() + c.x;
        fill = texture.kept.get() + size_t(c.y + r - ty) * texture.width + (c.x - tx);
      },
      [&](int dx, const uint8_t*, int n) { std::copy(fill + dx, fill + dx + n, row + dx); });
  unlock_vscreen();
}

}  // namespace winlib_tc
