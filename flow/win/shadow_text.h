// Shadowed text: each glyph drawn first as its companion in a shadow set
// (the same glyph order) through a glass table, then plainly. The one way
// the game draws its panel captions, the map's and the ending's titles and
// the title screen's notice.
#pragma once

#include <cstdint>

#include "winlib/spritemask.h"
#include "winlib/spriteset.h"

namespace flow {

// 0 while the shadow pass of a text is drawn, 1 for the plain pass.
extern uint8_t shading_flag;

struct shadow_text_font {
  winlib::spriteset* font = nullptr;
  winlib::spriteset* shadow = nullptr;
  const uint8_t* glass = nullptr;   // 256 rows of 256 (flow/glass_rows.h)
  int dx = 0, dy = 0;               // the shadow's place from its glyph
  int space_width = 4;              // letter gaps (making the font current resets it)
};

// Makes `f` the font whose glyphs shade_glyph shades; its sets and table
// must stay loaded while it is.
void shade_with(const shadow_text_font& f);

// The glyph draw routine of shadowed text: with the shading flag 0 the
// glyph of the same index in the shadow set through the glass table
// (nothing when the mask is no glyph of the font, or the shadow set lacks
// it); with the flag 1 it is the plain draw.
void shade_glyph(winlib::spritemask& mask, int x, int y);

// Makes the font current (with shade_with), installs shade_glyph (it stays
// installed: its plain pass is the default draw) and draws the text at scale
// 1.0 twice: shadowed at (x + dx, y + dy), then plain at (x, y), with the
// font's space width. The text's alignment is the caller's.
void draw_shadowed(const shadow_text_font& f, const char* text, int x, int y);

}  // namespace flow
