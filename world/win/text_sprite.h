// Texts rendered into sprite masks at run time (panel texts, floating texts,
// score popups): drawn centred into an off-screen surface and packed into a
// mask whose hot spot is the drawing point, so the sprite is placed by the
// text's centre and baseline.
#pragma once

#include <cstdint>

#include "winlib/spriteset.h"

namespace world::win {

// The level caption fonts, kept apart from the zone's combined set by the
// zone session: "f7s.spr", its glow counterpart "f7s.shd" (one glow mask
// for each glyph, in the same order) and "g_font.spr". Null while not loaded.
struct caption_fonts_t {
  winlib::spriteset* text = nullptr;
  winlib::spriteset* glow = nullptr;
  winlib::spriteset* title = nullptr;
};
extern caption_fonts_t caption_fonts;

// `text` centred in `font` at a 16.16 scale with a space of `space_width`
// letter gaps, at most the screen width less 80 pixels wide (a longer text is
// cut, centred). An empty drawing makes a 1 x 1 mask. Answers 1.
int text_sprite(const char* text, winlib::spritemask& mask, winlib::spriteset& font, int32_t scale,
                int space_width);
// The glow of `text` in the caption font at scale 1.0: each glyph's glow mask,
// overlapping glows keeping the brighter (higher) palette index. Answers 1.
int text_sprite_glow(const char* text, winlib::spritemask& mask, int space_width);

}  // namespace world::win
