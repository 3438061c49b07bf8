// The shadowed captions of the status area and the screens.
#pragma once

#include <cstdint>

#include "winlib/spritemask.h"
#include "winlib/spriteset.h"

namespace flow {

// 0 while the shadow pass of a caption is drawn, 1 for the plain pass.
extern uint8_t shading_flag;

// Binds the caption font ("f7s.spr"), its shadow companion ("f7s.shd", the
// same glyph order) and the zone's remap tables: `tables` holds
// `table_count` 256-byte tables from pal_remaps on. A shadow pixel of value
// k darkens the screen through table k - 1; values beyond the tables given
// leave the screen as it is. The sets and tables must stay loaded while
// bound; null sets unbind.
void bind_shadow_font(winlib::spriteset* font, winlib::spriteset* shadow, const uint8_t* tables,
                      int table_count);

// The glyph draw routine of the captions: with the shading flag 0 the glyph
// of the same index in the shadow set is drawn through the remap tables
// (nothing when the mask is no glyph of the bound font); with the flag 1 it
// is the plain draw.
void shade_glyph(winlib::spritemask& mask, int x, int y);

// Makes the bound font current, installs shade_glyph (it stays installed:
// its plain pass is the default draw) and draws the text at scale 1.0 twice:
// shadowed at (x + offset, y + offset), then plain at (x, y).
void draw_shadow_text(const char* text, int x, int y, int offset);

}  // namespace flow
