// The front end of the text module that both Windows libraries share: the
// current font with its row profiles, the text cursor, and the calls that
// lay out and draw through the library's own glyph routines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "common/text_layout.h"

namespace common {

struct font_front {
  font_layout layout;     // metrics, profiles and space width (4 after font_set)
  text_cursor cursor;     // text x, text y and alignment
  uint8_t loaded = 0;     // 2 while a font is set
  std::vector<row_extent> profiles;   // every glyph row, for all glyphs
};

// Glyph i's size and hot spot.
using glyph_shape_fn = std::function<glyph_info(int glyph)>;
// Appends glyph i's row extents (one per row).
using glyph_rows_fn = std::function<void(int glyph, std::vector<row_extent>& out)>;

// Makes a font of `count` glyphs current; any count but 102 clears the font
// and answers false.
bool font_set(font_front& f, int count, const glyph_shape_fn& shape, const glyph_rows_fn& rows);

// Draws at the cursor (draw null: lays out only); the widest line.
int font_print(font_front& f, const char* text, int32_t scale, glyph_draw_fn draw, void* context);
// The widest line at scale 1.0; the cursor does not move.
int font_width(const font_front& f, const char* text);
int font_line(font_front& f, const char* line, size_t n, int32_t scale, glyph_draw_fn draw, void* context);

}  // namespace common
