// Proportional text with a font that is a sprite set of exactly 102 glyphs
// (codes 0x20-0x85): kerned row by row, code page 852 letters composed of a
// base glyph and an accent, lines aligned on the text position and drawn
// through two hooks that game code may replace around its calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/text_front.h"
#include "winshared/glyph_font.h"
#include "common/text_layout.h"
#include "winlib/spriteset.h"

namespace winlib {

// The shared front end's state (common/text_front.h) and the font's glyphs.
using font_state_t = winshared::glyph_font<spritemask>;
extern font_state_t font_state;

using glyph_draw_fn = void (*)(spritemask& mask, int x, int y);
using glyph_zoom_fn = void (*)(spritemask& mask, int x, int y, int32_t scale);
extern glyph_draw_fn glyph_draw_hook;  // default spritemask::draw
extern glyph_zoom_fn glyph_zoom_hook;  // default spriteput_zoom

// Makes a 102-glyph set the current font (the set must stay loaded while it
// is); any other set clears the font and answers 0.
int setfont(spriteset& set);
void text_align(int mode);
void text_pos(int x, int y);
void text_print(const char* text, int32_t scale);
void text_print_at(const char* text, int x, int y, int32_t scale);
// The widest line at scale 1.0; nothing is drawn.
int text_width(const char* text);
int text_height(const char* text);
// The x offset after each character (see common::text_caret); the last
// position written, or null.
int* text_caret(const char* text, int* positions, size_t n);
int text_draw(const char* text, int32_t scale, int draw);
int text_line(const char* line, size_t n, int32_t scale, int draw);
int glyph_kern(uint8_t a, uint8_t b, int dy);

}  // namespace winlib
