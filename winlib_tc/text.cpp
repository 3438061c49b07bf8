/*
 * Binds the shared text front end to this library's sprite masks. One font state serves the calls
 * here, and glyphs to be drawn come back through draw_glyph to the two hooks.
 */
#include "winlib_tc/text.h"

#include "winlib_tc/spriteput.h"

namespace winlib_tc {

font_state_t font_state;
glyph_draw_fn glyph_draw_hook = spritemask::draw;
glyph_zoom_fn glyph_zoom_hook = spriteput_zoom;

namespace {

// The hooks are read at each glyph, so a replaced one takes effect from the next glyph drawn.
void draw_glyph(void*, int glyph, int x, int y, int32_t scale) {
  winshared::draw_font_glyph(font_state, glyph, x, y, scale, glyph_draw_hook, glyph_zoom_hook);
}

}  // namespace

int setfont(spriteset* set) {
  return winshared::set_glyph_font(font_state, set, [](const spritemask& m) { return m.mode == mode_rle; }) ? 1 : 0;
}

void text_align(int mode) { winshared::set_text_align(font_state, mode); }

void text_pos(int x, int y) { winshared::set_text_pos(font_state, x, y); }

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
