// The Windows build's panel_scene: the panels' and timer's `i_session`, its
// free masks, and the caption font for the panel texts.
#pragma once

#include "winlib/i_session.h"
#include "world/panel_scene.h"
#include "world/win/winlib_binding.h"

namespace world::win {

struct panel_binding {
  scene_binding sprites;   // sprites.scene: the panel scene
  panel_scene ops;
};

// Binds `b.sprites.scene` as panel_scene (the level scene stays as it is);
// `b` must outlive the binding. Texts use caption_fonts.
void bind_winlib_panel(panel_binding& b);

}  // namespace world::win
