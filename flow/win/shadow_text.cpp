/*
 * Draws a text twice through one glyph hook. draw_shadowed sets the flag to 0 for the shadow pass
 * and back to 1 for the plain one, and shade_glyph reads it to choose the drawing. Flag and font
 * are shared by all callers, so texts are drawn one at a time.
 */
#include "flow/win/shadow_text.h"

#include "winlib/spriteput.h"
#include "winlib/text.h"

namespace flow {

uint8_t shading_flag = 1;

namespace {

constexpr int32_t scale_one = 1 << 16;

shadow_text_font shading;

}  // namespace

// An incomplete font is replaced by an empty one, which leaves the shadow pass without effect.
void shade_with(const shadow_text_font& f) { shading = f.font && f.shadow && f.glass ? f : shadow_text_font{}; }

void shade_glyph(winlib::spritemask& mask, int x, int y) {
  if (shading_flag) {
    winlib::spritemask::draw(mask, x, y);
    return;
  }
  if (!shading.font || shading.font->masks.empty()) return;
  const winlib::spritemask* first = shading.font->masks.data();
  if (&mask < first || &mask >= first + shading.font->masks.size()) return;
  // The distance from the first mask is the glyph's number.
  const size_t glyph = static_cast<size_t>(&mask - first);
  if (glyph >= shading.shadow->masks.size()) return;
  winlib::spriteput_glass(shading.shadow->masks[glyph], x, y, shading.glass);
}

void draw_shadowed(const shadow_text_font& f, const char* text, int x, int y) {
  shade_with(f);
  if (f.font) winlib::setfont(*f.font);
  // Set after setfont, which resets it.
  winlib::font_state.layout.space_width = f.space_width;
  winlib::glyph_draw_hook = shade_glyph;
  shading_flag = 0;
  winlib::text_print_at(text, x + f.dx, y + f.dy, scale_one);
  shading_flag = 1;
  winlib::text_print_at(text, x, y, scale_one);
}

}  // namespace flow
