// The font of both Windows libraries' text modules: a sprite set of 102
// glyph masks made the current font of the shared text front end
// (common/text_front.h), its row profiles measured from each mask's block or
// its locked surface. The masks and sets are each library's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/rle.h"
#include "common/text_front.h"
#include "platform/directx/ddraw.h"

namespace winshared {

template <class Mask>
struct glyph_font : common::font_front {
  Mask* glyphs = nullptr;   // the font set's masks (not owned)
};

// The opaque extent of every row of a glyph, from its block (`rle`) or its
// locked surface; a surface that cannot be locked counts as full rows.
template <class Mask>
void measure_glyph(Mask& m, bool rle, std::vector<common::row_extent>& out) {
  if (rle) {
    for (int y = 0; y < m.height; ++y)
      out.push_back(common::rle_row_extent(common::rle_row(m.block(), y), m.width, m.bpp));
    return;
  }
  ddraw::DDSURFACEDESC desc;
  if (!Mask::lock(m, &desc)) {
    out.insert(out.end(), m.height, common::row_extent{m.width, 0});
    return;
  }
  for (int y = 0; y < m.height; ++y)
    out.push_back(
        common::raw_row_extent(static_cast<const uint8_t*>(desc.lpSurface) + y * desc.lPitch, m.width, m.bpp));
  Mask::unlock(m, &desc);
}

// Makes the masks of `set` the current font; a set of any other size, or
// null, clears the font and answers false. `is_rle(mask)` tells a mask kept
// as a block from one kept in a surface.
template <class Mask, class Set, class IsRle>
bool set_glyph_font(glyph_font<Mask>& font, Set* set, IsRle is_rle) {
  font.glyphs = nullptr;
  if (!set) {
    common::font_set(font, 0, nullptr, nullptr);
    return false;
  }
  const bool set_up = common::font_set(
      font, set->count(),
      [&](int i) {
        const Mask& m = set->masks[size_t(i)];
        return common::glyph_info{m.width, m.height, m.hot_x, m.hot_y, nullptr};
      },
      [&](int i, std::vector<common::row_extent>& out) {
        Mask& m = set->masks[size_t(i)];
        measure_glyph(m, is_rle(m), out);
      });
  if (set_up) font.glyphs = set->masks.data();
  return set_up;
}

// Draws glyph `glyph` of the font at its size or at a 16.16 scale, through
// the library's two hooks.
template <class Mask, class Draw, class Zoom>
void draw_font_glyph(const glyph_font<Mask>& font, int glyph, int x, int y, int32_t scale, Draw draw, Zoom zoom) {
  Mask& m = font.glyphs[glyph];
  if (scale == common::scale_one)
    draw(m, x, y);
  else
    zoom(m, x, y, scale);
}

// The cursor and alignment of the text that the next print starts at.
inline void set_text_pos(common::font_front& font, int x, int y) {
  font.cursor.x = x;
  font.cursor.y = y;
}
inline void set_text_align(common::font_front& font, int mode) { font.cursor.align = uint8_t(mode); }

}  // namespace winshared
