#include "flow/win/panel_text.h"

#include "winlib/palette.h"
#include "winlib/remap.h"
#include "winlib/spriteput.h"
#include "winlib/text.h"

#include <algorithm>
#include <cstring>

namespace flow {

uint8_t shading_flag = 1;

namespace {

constexpr int table_size = 256;
constexpr int32_t scale_one = 1 << 16;

winlib::spriteset* caption_font = nullptr;
winlib::spriteset* caption_shadow = nullptr;
// Row k is the table a shadow pixel of value k darkens through: tables[k - 1]
// where one was given, the identity elsewhere (row 0 too), so no pixel value
// reads outside the zone's tables.
uint8_t glass_table[table_size * table_size];

void fill_glass(const uint8_t* tables, int table_count) {
  for (int k = 0; k < table_size; ++k)
    for (int s = 0; s < table_size; ++s) glass_table[k * table_size + s] = static_cast<uint8_t>(s);
  int given = tables ? std::clamp(table_count, 0, table_size - 1) : 0;
  for (int k = 1; k <= given; ++k)
    std::memcpy(glass_table + k * table_size, tables + (k - 1) * table_size, table_size);
}

}  // namespace

void bind_shadow_font(winlib::spriteset* font, winlib::spriteset* shadow, const uint8_t* tables,
                      int table_count) {
  caption_font = font && shadow ? font : nullptr;
  caption_shadow = caption_font ? shadow : nullptr;
  fill_glass(tables, table_count);
}

void shade_glyph(winlib::spritemask& mask, int x, int y) {
  if (shading_flag) {
    winlib::spritemask::draw(mask, x, y);
    return;
  }
  if (!caption_font || caption_font->masks.empty()) return;
  const winlib::spritemask* first = caption_font->masks.data();
  if (&mask < first || &mask >= first + caption_font->masks.size()) return;
  size_t glyph = static_cast<size_t>(&mask - first);
  if (glyph >= caption_shadow->masks.size()) return;
  winlib::spriteput_glass(caption_shadow->masks[glyph], x, y, glass_table);
}

void draw_shadow_text(const char* text, int x, int y, int offset) {
  if (caption_font) winlib::setfont(*caption_font);
  winlib::glyph_draw_hook = shade_glyph;
  shading_flag = 0;
  winlib::text_print_at(text, x + offset, y + offset, scale_one);
  shading_flag = 1;
  winlib::text_print_at(text, x, y, scale_one);
}

}  // namespace flow
