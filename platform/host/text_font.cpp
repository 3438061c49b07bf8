// Chooses the monospace font of the running back end.
#include "platform/host/text_font.h"

namespace host {

namespace {

constexpr size headless_cell{8, 16};

}  // namespace

size text_cell_size() { return current_backend() == backend::sdl ? sdl::text_cell_size() : headless_cell; }

glyph_mask text_glyph(char32_t ch) {
  if (current_backend() == backend::sdl) return sdl::text_glyph(ch);
  glyph_mask empty;
  empty.width = headless_cell.width;
  empty.height = headless_cell.height;
  empty.on.assign(size_t(empty.width) * empty.height, 0);
  return empty;
}

}  // namespace host
