/*
 * Keeps one caption font and its expanded glass table for all status captions. Binding fills both,
 * and each draw sets only the shadow offset before draw_shadowed does the work.
 */
#include "flow/win/panel_text.h"

#include "flow/glass_rows.h"

namespace flow {
namespace {

uint8_t glass_table[glass_rows_full * glass_row];
shadow_text_font caption;

}  // namespace

void bind_shadow_font(winlib::spriteset* font, winlib::spriteset* shadow, const uint8_t* tables,
                      int table_count) {
  // With either set null both end up null, so half a pair is not kept.
  caption.font = font && shadow ? font : nullptr;
  caption.shadow = caption.font ? shadow : nullptr;
  caption.glass = glass_table;
  fill_glass_rows(glass_table, glass_rows_full, tables, table_count);
  shade_with(caption);
}

void draw_shadow_text(const char* text, int x, int y, int offset) {
  caption.dx = caption.dy = offset;
  draw_shadowed(caption, text, x, y);
}

}  // namespace flow
