// Proportional text of the true-colour library: a sprite set of exactly 102
// glyphs made the current font of the text front end both Windows libraries
// share (common/text_front.h), its glyphs drawn through two hooks.
#pragma once

#include <cstdint>

#include "common/text_front.h"
#include "winshared/glyph_font.h"
#include "winlib_tc/spriteset.h"

namespace winlib_tc {

// The shared front end's state (common/text_front.h) and the font's glyphs.
using font_state_t = winshared::glyph_font<spritemask>;
extern font_state_t font_state;

using glyph_draw_fn = void (*)(spritemask& mask, int x, int y);
using glyph_zoom_fn = void (*)(spritemask& mask, int x, int y, int32_t scale);
extern glyph_draw_fn glyph_draw_hook;   // default spritemask::draw
extern glyph_zoom_fn glyph_zoom_hook;   // default spriteput_zoom

// Makes a 102-glyph set the current font (the set must stay loaded while it
// is); any other set, or null, clears the font and answers 0.
int setfont(spriteset* set);
void text_align(int mode);
void text_pos(int x, int y);
void text_print(const char* text, int32_t scale);
void text_print_at(const char* text, int x, int y, int32_t scale);
// The widest line at scale 1.0; nothing is drawn.
int text_width(const char* text);
int text_height(const char* text);

}  // namespace winlib_tc
