// The window view of the text screen: the cells in the host's monospace
// font, in the display the graphics modes use, with the sixteen text
// colours as its palette.
#include <map>

#include "platform/host/text_font.h"
#include "platform/pc/cp437.h"
#include "platform/pc/text_views.h"

namespace pc {

namespace {

constexpr int columns = text_screen::columns, rows = text_screen::rows;

}  // namespace

// Bit 0 of the index is blue, bit 1 green, bit 2 red and bit 3 bright. Colour 6 has its green
// halved, which makes it brown rather than dark yellow. Higher bits are ignored.
host::rgb text_colour(int index) {
  static const host::rgb colours[16] = {
      {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
      {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
      {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
      {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};
  return colours[index & 15];
}

text_screen::window::~window() = default;

void text_screen::window::draw(const uint8_t* cells, uint16_t cursor, bool cursor_shown, bool blink) {
  if (!vga_.mode().text) return;   // the graphics modes show themselves
  const size_t bytes = size_t(columns) * rows * 2;
  const int cursor_cell = cursor_shown && cursor < columns * rows ? cursor : -1;
  if (shown_.size() == bytes && std::equal(shown_.begin(), shown_.end(), cells) && cursor_cell == shown_cursor_)
    return;
  const host::size cell = host::text_cell_size();
  const int width = columns * cell.width, height = rows * cell.height;
  // One byte a pixel, holding an index into the sixteen-colour palette.
  std::vector<uint8_t> pixels(size_t(width) * height);
  // Each distinct character is fetched from the host once per draw, however many cells show it.
  std::map<uint8_t, host::glyph_mask> glyphs;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const uint8_t ch = cells[size_t(r * columns + c) * 2], attribute = cells[size_t(r * columns + c) * 2 + 1];
      const uint8_t fg = attribute & 15;
      // With blinking on, bit 7 is no part of the background: attribute 9Fh has background 1 then,
      // and 9 with it off.
      const uint8_t bg = uint8_t((attribute >> 4) & (blink ? 7 : 15));
      auto found = glyphs.find(ch);
      if (found == glyphs.end()) found = glyphs.emplace(ch, host::text_glyph(cp437_to_unicode(ch))).first;
      const host::glyph_mask& g = found->second;
      const bool under = r * columns + c == cursor_cell;
      for (int y = 0; y < cell.height; ++y) {
        uint8_t* row = pixels.data() + size_t(r * cell.height + y) * width + size_t(c) * cell.width;
        for (int x = 0; x < cell.width; ++x) {
          // A glyph smaller than the cell is filled out with background and a larger one is cut
          // off. The cursor is the cell's bottom two lines in the foreground colour.
          const bool on = (y < g.height && x < g.width && g.on[size_t(y) * g.width + x]) ||
                          (under && y >= cell.height - 2);
          row[x] = on ? fg : bg;
        }
      }
    }
  host::rgb palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = text_colour(i);
  const host::display_id id = vga_.show_text(width, height, palette);
  // Leaves shown_ as it was, so the same cells are tried again at the next draw.
  if (!id) return;
  host::display_present(id, pixels.data(), width);
  shown_.assign(cells, cells + bytes);
  shown_cursor_ = cursor_cell;
}

}  // namespace pc
