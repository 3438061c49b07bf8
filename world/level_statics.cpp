/*
 * Returns what the level module holds, and leaves its globals empty.
 */
#include "world/level_statics.h"

#include "world/level_timer.h"
#include "world/panel_scene.h"
#include "world/pipecols.h"
#include "world/sample_slots.h"
#include "world/zone_remaps.h"

namespace world {

void level_module_release() {
  // Binding null hands back the scene bound so far; binding that again leaves things as they were.
  const panel_scene* scene = bind_panel_scene(nullptr);
  bind_panel_scene(scene);
  if (scene) timer_release(level_timer);
  level_timer = {};
  free_samples();
  free_pipecols(pipe_remaps);
  reset_zone_remaps();
}

}  // namespace world
