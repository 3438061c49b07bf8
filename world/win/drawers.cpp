/*
 * Adapts the Windows library's sprite output to the routine type a scene binding stores, and
 * enters the routines in its table by drawer_kind. The remap routines look up their row from the
 * sprite's user value at each draw, so changing that value recolours the sprite.
 */
#include "world/win/drawers.h"

#include "winlib/spriteput.h"
#include "world/pipecols.h"
#include "world/zone_remaps.h"

namespace world::win {

void draw_pipe_remap(winlib::spritemask& m, int x, int y, winlib::i_sprite& s) {
  winlib::spriteput_remap(m, x, y, pipe_remap_row(pipe_remaps, s.user));
}

void draw_pal_remap(winlib::spritemask& m, int x, int y, winlib::i_sprite& s) {
  winlib::spriteput_remap(m, x, y, pal_remap_row(s.user));
}

void draw_light_remap(winlib::spritemask& m, int x, int y, winlib::i_sprite& s) {
  winlib::spriteput_remap(m, x, y, light_remap_row(s.user));
}

// The sprite's user value plays no part: the table is passed from its first row, and the pixels
// choose among the rows.
void draw_pal_glass(winlib::spritemask& m, int x, int y, winlib::i_sprite&) {
  winlib::spriteput_glass(m, x, y, zone_remaps.pal_glass[0]);
}

void draw_fog_glass(winlib::spritemask& m, int x, int y, winlib::i_sprite&) {
  winlib::spriteput_glass(m, x, y, zone_remaps.fog_glass[0]);
}

// text_sprite_glow sets this hook again after its own, so later texts get ordinary glyphs.
void draw_plain(winlib::spritemask& m, int x, int y) { winlib::spritemask::draw(m, x, y); }

void set_drawers(scene_binding& b) {
  b.routines[int(drawer_kind::pal_remap)] = draw_pal_remap;
  b.routines[int(drawer_kind::light_remap)] = draw_light_remap;
  b.routines[int(drawer_kind::pal_glass)] = draw_pal_glass;
  b.routines[int(drawer_kind::fog_glass)] = draw_fog_glass;
  b.routines[int(drawer_kind::pipe_remap)] = draw_pipe_remap;
}

}  // namespace world::win
