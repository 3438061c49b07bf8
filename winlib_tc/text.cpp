#include "winlib_tc/text.h"

#include <vector>

#include "common/rle.h"
#include "winlib_tc/spriteput.h"

namespace winlib_tc {

font_state_t font_state;
glyph_draw_fn glyph_draw_hook = spritemask::draw;
glyph_zoom_fn glyph_zoom_hook = spriteput_zoom;

namespace {

// The opaque extent of every row of a glyph, from its block or its locked
// surface.
void measure(spritemask& m, std::vector<common::row_extent>& out) {
  if (m.mode == mode_rle) {
    for (int y = 0; y < m.height; ++y)
      out.push_back(common::rle_row_extent(common::rle_row(m.block(), y), m.width, m.bpp));
    return;
  }
  ddraw::DDSURFACEDESC desc;
  if (!spritemask::lock(m, &desc)) {
    out.insert(out.end(), m.height, common::row_extent{m.width, 0});
    return;
  }
  for (int y = 0; y < m.height; ++y)
    out.push_back(
        common::raw_row_extent(static_cast<const uint8_t*>(desc.lpSurface) + y * desc.lPitch, m.width, m.bpp));
  spritemask::unlock(m, &desc);
}

void draw_glyph(void*, int glyph, int x, int y, int32_t scale) {
  spritemask& m = font_state.glyphs[glyph];
  if (scale == common::scale_one)
    glyph_draw_hook(m, x, y);
  else
    glyph_zoom_hook(m, x, y, scale);
}

}  // namespace

int setfont(spriteset* set) {
  font_state.glyphs = nullptr;
  const bool set_up =
      set && common::font_set(
                 font_state, set->count(),
                 [&](int i) {
                   const spritemask& m = set->masks[size_t(i)];
                   return common::glyph_info{m.width, m.height, m.hot_x, m.hot_y, nullptr};
                 },
                 [&](int i, std::vector<common::row_extent>& out) { measure(set->masks[size_t(i)], out); });
  if (!set) common::font_set(font_state, 0, nullptr, nullptr);
  if (set_up) font_state.glyphs = set->masks.data();
  return set_up ? 1 : 0;
}

void text_align(int mode) { font_state.cursor.align = uint8_t(mode); }

void text_pos(int x, int y) {
  font_state.cursor.x = x;
  font_state.cursor.y = y;
}

void text_print(const char* text, int32_t scale) {
  common::font_print(font_state, text, scale, draw_glyph, nullptr);
}

void text_print_at(const char* text, int x, int y, int32_t scale) {
  text_pos(x, y);
  text_print(text, scale);
}

int text_width(const char* text) { return common::font_width(font_state, text); }

int text_height(const char* text) { return common::text_height(font_state.layout, text); }

}  // namespace winlib_tc
