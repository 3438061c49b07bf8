// The drawing routines the world installs on level and panel sprites, over
// the Windows library's sprite output: remapped, lit and glass sprites
// through the zone's tables, the row chosen by the sprite's user value.
#pragma once

#include "winlib/i_session.h"
#include "winlib/spritemask.h"
#include "world/win/winlib_binding.h"

namespace world::win {

// spriteput_remap through pal_remaps[user]: the shading of figures, spheres
// and moving cells (user values 0 to 31).
void draw_pal_remap(winlib::spritemask& m, int x, int y, winlib::i_sprite& s);
// spriteput_remap through light_remaps[user]: the flicker of the death
// flight, keys and bonuses.
void draw_light_remap(winlib::spritemask& m, int x, int y, winlib::i_sprite& s);
// spriteput_glass: sprite pixel k (1-32) turns the screen pixel under it
// through pal_remaps[k - 1]; translucent shadows of the level, panels and timer.
void draw_pal_glass(winlib::spritemask& m, int x, int y, winlib::i_sprite& s);
// spriteput_glass: pixel k (1-16) through fog_remaps[k - 1]; the glows.
void draw_fog_glass(winlib::spritemask& m, int x, int y, winlib::i_sprite& s);
// spriteput_remap through pipe_remaps[user]: liquid in the pipes and streams.
void draw_pipe_remap(winlib::spritemask& m, int x, int y, winlib::i_sprite& s);
// The plain mask draw, as a glyph hook.
void draw_plain(winlib::spritemask& m, int x, int y);

// The routines by drawer_kind, as a scene binding takes them.
void set_drawers(scene_binding& b);

}  // namespace world::win
