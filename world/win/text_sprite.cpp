#include "world/win/text_sprite.h"

#include <algorithm>

#include "winlib/draw_state.h"
#include "winlib/graph_state.h"
#include "winlib/text.h"
#include "world/win/drawers.h"

namespace world::win {

caption_fonts_t caption_fonts;

namespace {

constexpr int32_t scale_one = 0x10000;

int32_t scaled(int64_t v, int32_t scale) { return static_cast<int32_t>((v * scale + 0x8000) >> 16); }
int round_up4(int v) { return std::max((v + 3) & ~3, 4); }

int first_glyph_height(const winlib::spriteset& font) { return font.masks.empty() ? 0 : font.masks[0].height; }

void use_font(winlib::spriteset& font, int space_width) {
  winlib::setfont(font);
  winlib::text_align(1);
  winlib::font_state.layout.space_width = space_width;
}

// Draws the text at (x, y) on `target` and packs what it drew into the mask
// with the hot spot at (x, y); an empty drawing packs a 1 x 1 box at (0, 0).
void draw_and_grab(::rd* target, const char* text, int x, int y, int32_t scale, winlib::spritemask& mask) {
  savegpxstate();
  select_rd(target);
  dirty_capture_begin();
  winlib::text_print_at(text, x, y, scale);
  int16_t bx, by, bw, bh;
  dirty_capture_end(&bx, &by, &bw, &bh);
  if (bw <= 0 || bh <= 0) bx = by = 0, bw = bh = 1;
  winlib::spritemask::grab(mask, bx, by, bw, bh, x, y, 1);
  restgpxstate();
}

// While a glowing text is built: the text surface, the glyph scratch surface
// and the glow masks.
struct glow_job {
  ::rd* text = nullptr;
  ::rd* scratch = nullptr;
  winlib::spriteset* glows = nullptr;
};
glow_job glow;

bool lock(::rd* r, ddraw::DDSURFACEDESC& d) { return r->surface->Lock(nullptr, &d, ddraw::DDLOCK_WAIT, nullptr) == ddraw::DD_OK; }

// Keeps in each pixel of the box the larger of the text's and the scratch's
// palette index: the glow palettes order indices by brightness.
void merge_brighter(int x, int y, int w, int h) {
  ddraw::DDSURFACEDESC to, from;
  if (!lock(glow.text, to)) return;
  if (lock(glow.scratch, from)) {
    for (int row = y; row < y + h; ++row) {
      uint8_t* d = static_cast<uint8_t*>(to.lpSurface) + row * to.lPitch + x;
      const uint8_t* s = static_cast<const uint8_t*>(from.lpSurface) + row * from.lPitch + x;
      for (int i = 0; i < w; ++i) d[i] = std::max(d[i], s[i]);
    }
    glow.scratch->surface->Unlock(nullptr);
  }
  glow.text->surface->Unlock(nullptr);
}

// The glyph hook: the glyph's glow, drawn alone on the scratch surface, is
// merged into the text.
void glow_glyph(winlib::spritemask& glyph, int x, int y) {
  const ptrdiff_t index = &glyph - winlib::font_state.glyphs;
  if (index < 0 || index >= static_cast<ptrdiff_t>(glow.glows->masks.size())) return;
  savegpxstate();
  select_rd(glow.scratch);
  clear_screen();
  dirty_capture_begin();
  winlib::spritemask::draw(glow.glows->masks[static_cast<size_t>(index)], x, y);
  int16_t bx, by, bw, bh;
  dirty_capture_end(&bx, &by, &bw, &bh);
  restgpxstate();
  // Both surfaces are the same size; the box lies on them.
  if (bw <= 0 || bh <= 0) return;
  merge_brighter(bx, by, bw, bh);
  add_dirty(bx, by, bw, bh);
}

}  // namespace

int text_sprite(const char* text, winlib::spritemask& mask, winlib::spriteset& font, int32_t scale,
                int space_width) {
  use_font(font, space_width);
  const int limit = std::max(static_cast<int>(graph_state.width) - 80, 0);
  // text width x scale x 1.1, rounded
  const int w = std::min(static_cast<int>((int64_t{winlib::text_width(text)} * scale * 11 / 10 + 0x8000) >> 16), limit);
  const int h = std::max(scaled(int64_t{winlib::text_height(text)} * 2, scale), 1);
  ::rd* target = create_rd(round_up4(w), h, 1);
  draw_and_grab(target, text, w / 2, scaled(first_glyph_height(font) + 9, scale), scale, mask);
  free_rd(target);
  return 1;
}

int text_sprite_glow(const char* text, winlib::spritemask& mask, int space_width) {
  winlib::spriteset empty;
  winlib::spriteset& font = caption_fonts.text ? *caption_fonts.text : empty;
  use_font(font, space_width);
  const int w = round_up4(winlib::text_width(text) * 3 / 2);
  const int h = std::max(2 * first_glyph_height(font), 1);
  glow = {create_rd(w, h, 1), create_rd(w, h, 1), caption_fonts.glow ? caption_fonts.glow : &empty};
  winlib::glyph_draw_hook = glow_glyph;
  draw_and_grab(glow.text, text, w / 2, first_glyph_height(font) - 1, scale_one, mask);
  winlib::glyph_draw_hook = draw_plain;
  free_rd(glow.text);
  free_rd(glow.scratch);
  glow = {};
  return 1;
}

}  // namespace world::win
