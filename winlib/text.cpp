/*
 * Connects the shared text front end to this library's sprite masks. Font, alignment and text
 * position live in the one font_state, so setfont, text_align and text_pos affect the calls that
 * follow them. Drawing runs from the shared layout code through draw_glyph to whichever hooks are
 * installed.
 */
#include "winlib/text.h"

#include "winlib/graph_state.h"
#include "winlib/spriteput.h"

namespace winlib {

font_state_t font_state;
glyph_draw_fn glyph_draw_hook = spritemask::draw;
glyph_zoom_fn glyph_zoom_hook = spriteput_zoom;

namespace {

// Reads both hooks anew for each glyph, so a replaced hook takes effect with the next glyph drawn.
void draw_glyph(void*, int glyph, int x, int y, int32_t scale) {
  winshared::draw_font_glyph(font_state, glyph, x, y, scale, glyph_draw_hook, glyph_zoom_hook);
}

}  // namespace

int setfont(spriteset& set) {
  const auto is_rle = [](const spritemask& m) { return m.storage == storage_rle; };
  return winshared::set_glyph_font(font_state, &set, is_rle) ? 1 : 0;
}

void text_align(int mode) { winshared::set_text_align(font_state, mode); }

void text_pos(int x, int y) { winshared::set_text_pos(font_state, x, y); }

int text_draw(const char* text, int32_t scale, int draw) {
  // With draw 0 no callback is passed, so no glyph reaches the hooks.
  return common::font_print(font_state, text, scale, draw ? draw_glyph : nullptr, nullptr);
}

void text_print(const char* text, int32_t scale) { text_draw(text, scale, 1); }

// Overwrites the shared text position and does not put the old one back.
void text_print_at(const char* text, int x, int y, int32_t scale) {
  text_pos(x, y);
  text_draw(text, scale, 1);
}

int text_width(const char* text) { return common::font_width(font_state, text); }

int text_height(const char* text) { return common::text_height(font_state.layout, text); }

int* text_caret(const char* text, int* positions, size_t n) {
  return common::text_caret(font_state.layout, text, positions, n);
}

int text_line(const char* line, size_t n, int32_t scale, int draw) {
  return common::font_line(font_state, line, n, scale, draw ? draw_glyph : nullptr, nullptr);
}

int glyph_kern(uint8_t a, uint8_t b, int dy) { return common::glyph_kern(font_state.layout, a, b, dy); }

}  // namespace winlib
