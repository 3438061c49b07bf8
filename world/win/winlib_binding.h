// The Windows build's bindings of the world to the Windows library: the
// level area's `i_session` as level_scene and the zone's `sample_slots` as
// the sample player.
#pragma once

#include "winlib/i_session.h"
#include "winlib/sample.h"
#include "world/samples.h"
#include "world/scene.h"

namespace world::win {

// The scene and the drawing routines the world installs, by drawer_kind
// (pal_remap, light_remap, pal_glass, fog_glass).
struct scene_binding {
  winlib::i_session* scene = nullptr;
  winlib::drawer_fn routines[5] = {};
  sprite_scene ops;
};

// Binds `b.scene` as level_scene; `b` must outlive the binding.
void bind_winlib_scene(scene_binding& b);

struct sample_binding {
  sample* slots = nullptr;
  int count = 0;
  sample_player player;
};

// Binds the slots as the sample player (slot k plays slots[k] on a new voice).
void bind_winlib_samples(sample_binding& b);

}  // namespace world::win
