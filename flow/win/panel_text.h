// The shadowed captions of the status area: the zone's caption font and its
// shadow companion through the zone's remap tables.
#pragma once

#include <cstdint>

#include "flow/win/shadow_text.h"
#include "winlib/spriteset.h"

namespace flow {

// Binds the caption font ("f7s.spr"), its shadow companion ("f7s.shd", the
// same glyph order) and the zone's remap tables: `tables` holds
// `table_count` 256-byte tables from pal_remaps on. A shadow pixel of value
// k darkens the screen through table k - 1; values beyond the tables given
// leave the screen as it is. The sets and tables must stay loaded while
// bound; null sets unbind.
void bind_shadow_font(winlib::spriteset* font, winlib::spriteset* shadow, const uint8_t* tables,
                      int table_count);

// The caption: the bound font drawn with draw_shadowed, the shadow `offset`
// pixels right and below.
void draw_shadow_text(const char* text, int x, int y, int offset);

}  // namespace flow
