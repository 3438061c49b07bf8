// The fonts of the sample set: sprite sets of exactly 102 glyphs for the
// codes 0x20-0x85 (0x7F the i with acute, 0x80-0x85 the six accents),
// rendered from the system's DejaVu Sans at each font's size. Glyph 0, the
// space, is transparent and gives the metrics (its width the letter gap, its
// height the line height); every other glyph stands on the baseline at x 0,
// the accents on their bottom centre.
#pragma once

#include "fixtures/bytes.h"
#include "tools/sample-data/canvas.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace sample {

constexpr int font_glyphs = 102;

struct font_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The sets a font file can be: its colours (with a palette) or index art
// (no palette) of a given range.
enum class font_kind {
  captions,        // "f7s.spr": gold letters with a dark rim
  caption_glow,    // "f7s.shd": a glow round those letters, pixels 2..16
  titles,          // "g_font.spr": big letters
  title_shadow,    // "g_font.shd": their shadows, pixels 2..16
  launcher,        // "f7s1.spr": at most 16 palette entries in use
  logo,            // "logofont.spr"
  shell,           // "font.spr"
  notice,          // "i_font.spr"
  notice_shadow,   // "i_font.shd": pixels 2..16
  menu,            // "i_font1.spr": no palette, pixels are blend rows 2..17
};

// Plain ASCII text drawn into a picture at `size`, its baseline at y, from x
// (or centred on x); each glyph takes its rendered width plus one pixel.
void draw_text(canvas& c, std::string_view text, int size, int x, int y, uint8_t colour, bool centred);

// The file of one font. Throws font_error when DejaVu Sans cannot be found
// or rendered (the set cannot be made without it).
fixtures::bytes font_file(font_kind kind);

}  // namespace sample
