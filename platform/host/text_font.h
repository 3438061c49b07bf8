// The system's monospace font, for text screens the stand-ins draw
// themselves: its cell size and each character's pixels, as the SDL back
// end renders them with SDL2_ttf. Headless there is no font: cells are
// 8 x 16 and glyphs empty. Call from the thread that called init().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/host.h"

namespace host {

// One character cell: `on` is set (1) where the glyph's pixels are, row
// after row, width x height of the font's cell.
struct glyph_mask {
  int width = 0, height = 0;
  std::vector<uint8_t> on;
};

size text_cell_size();
glyph_mask text_glyph(char32_t ch);

// KORVA_MONO_FONT when it names a readable file, else the font
// configuration's match for DejaVu Sans Mono; "" when neither gives one.
std::string system_monospace_font_path();

namespace sdl {
size text_cell_size();
glyph_mask text_glyph(char32_t ch);
}  // namespace sdl

}  // namespace host
