/*
 * Holds the current font and passes text to the shared layout code, with the cursor kept between
 * calls. A font must be set before text has any width.
 */
#include "common/text_front.h"

namespace common {

bool font_set(font_front& f, int count, const glyph_shape_fn& shape, const glyph_rows_fn& rows) {
  f.profiles.clear();
  f.layout = font_layout{};
  f.loaded = 0;
  if (count != font_glyphs) return false;
  size_t start[font_glyphs];
  for (int i = 0; i < font_glyphs; ++i) {
    // Notes an index instead of a pointer, because appending later rows can move the vector's
    // storage. For the same reason the profiles must not grow while the font is current.
    start[i] = f.profiles.size();
    rows(i, f.profiles);
  }
  // The profiles are complete before any glyph points into them.
  for (int i = 0; i < font_glyphs; ++i) {
    f.layout.glyphs[i] = shape(i);
    f.layout.glyphs[i].rows = f.profiles.data() + start[i];
  }
  f.layout.count = font_glyphs;
  f.layout.letter_gap = f.layout.glyphs[0].width;
  f.layout.line_height = f.layout.glyphs[0].height;
  f.layout.space_width = 4;
  f.loaded = 2;
  return true;
}

int font_print(font_front& f, const char* text, int32_t scale, glyph_draw_fn draw, void* context) {
  return text_draw(f.layout, f.cursor, text, scale, draw, context);
}

int font_width(const font_front& f, const char* text) {
  // Layout moves the cursor it is given, even without drawing, so measuring works on a copy.
  text_cursor scratch = f.cursor;
  return text_draw(f.layout, scratch, text, scale_one, nullptr, nullptr);
}

int font_line(font_front& f, const char* line, size_t n, int32_t scale, glyph_draw_fn draw, void* context) {
  if (f.loaded == 0 || line == nullptr) return 0;
  return text_line(f.layout, f.cursor, reinterpret_cast<const uint8_t*>(line), n, scale, draw, context);
}

}  // namespace common
