// Proportional text layout over a 102-glyph font (codes 0x20-0x85): per-row
// kerning from each glyph's opaque extents, code page 852 letters composed of
// a base glyph and an accent glyph, lines aligned left, centred or right and
// optionally scaled by a 16.16 factor. Drawing goes through a callback, so the
// libraries that share this keep their own blitters.
#pragma once

#include "common/fixed.h"
#include "common/rle.h"

#include <cstddef>
#include <cstdint>

namespace common {

constexpr int font_glyphs = 102;
constexpr uint8_t font_first_code = 0x20;
constexpr int32_t scale_one = fix_one;

// Accent glyph codes.
constexpr uint8_t accent_acute = 0x80;
constexpr uint8_t accent_caron = 0x81;
constexpr uint8_t accent_apostrophe = 0x82;  // a caron written beside the letter
constexpr uint8_t accent_diaeresis = 0x83;
constexpr uint8_t accent_circumflex = 0x84;
constexpr uint8_t accent_ring = 0x85;

struct glyph_info {
  int width = 0;
  int height = 0;
  int hot_x = 0;
  int hot_y = 0;
  const row_extent* rows = nullptr;  // height entries
};

struct font_layout {
  glyph_info glyphs[font_glyphs];
  int count = 0;        // glyphs with profiles; 0 while no font is set
  int letter_gap = 0;   // width of glyph 0 (the space)
  int line_height = 0;  // height of glyph 0
  int space_width = 0;  // a space's advance, in letter gaps
};

enum text_alignment : uint8_t { align_left = 0, align_centre = 1, align_right = 2 };

// The text position and alignment; drawing moves the position.
struct text_cursor {
  int x = 0;
  int y = 0;
  uint8_t align = align_left;
};

// The code page 852 letter's base glyph code and accent code (0 for none).
// False for a byte with bit 7 set that the table lacks (it is dropped).
bool accent_lookup(uint8_t letter, uint8_t* base, uint8_t* accent);

// How close glyph b may follow glyph a, b lowered by dy: the largest overlap
// (right of a's row - left of b's row) over the rows both glyphs have, aligned
// on their hot spots, never below 0; without a shared row, the largest right
// extent of a. A code whose glyph index is at or above the count gives 0.
int glyph_kern(const font_layout& f, uint8_t a, uint8_t b, int dy);

// One glyph placed on a line: its x from the line's left edge, unscaled.
struct glyph_place {
  int x;
  uint8_t base;
  uint8_t accent;  // 0 for none
};

// Places n bytes of one line; `places` receives up to n entries and *placed
// their number. Returns the line's width at scale 1.0.
int layout_line(const font_layout& f, const uint8_t* text, size_t n, glyph_place* places,
                size_t* placed);

// Draws one glyph (by index) at (x, y); scale is scale_one for a plain draw.
using glyph_draw_fn = void (*)(void* context, int glyph, int x, int y, int32_t scale);

// Lays out and, with `draw` set, draws one line at the cursor by its
// alignment. Returns the scaled width.
int text_line(const font_layout& f, const text_cursor& at, const uint8_t* text, size_t n,
              int32_t scale, glyph_draw_fn draw, void* context);

// Every line of a NUL-terminated text ('\n' ends a line): each line below the
// last by the scaled line height, and with left alignment the cursor then
// follows the last line when it was not ended by '\n'. Returns the widest
// line's scaled width; 0 while no font is set.
int text_draw(const font_layout& f, text_cursor& at, const char* text, int32_t scale,
              glyph_draw_fn draw, void* context);

// Lines x line height; a final '\n' starts no line and an empty text has none.
int text_height(const font_layout& f, const char* text);

// The x offset after each of the first n - 1 characters, then the offset past
// the last glyph: positions[i] for i < n - 1 as long as the text lasts, the
// final entry after them. Returns the last entry written, or null for n = 0
// (nothing is written) or no font.
int* text_caret(const font_layout& f, const char* text, int* positions, size_t n);

}  // namespace common
