// The level module's program-wide state and its release. Nothing here is
// freed by a static destructor: at program exit the sound device and the
// scenes may already be gone, so the session releases them explicitly, in
// this order, while they still exist:
//   1. timer_release (level_timer.h) before it destroys panel_scene, then
//      it unbinds the scene;
//   2. free_samples (sample_slots.h) before the sound system stops;
//   3. free_pipecols (pipecols.h) and reset_zone_remaps (zone_remaps.h)
//      when the zone ends.
// level_module_release does all of it for the paths that leave a zone
// early (an error or the end of the program).
#pragma once

namespace world {

// Releases the timer's sprites (when a panel scene is bound), the samples,
// the pipe rows and the zone's tables; doing it again does nothing.
void level_module_release();

}  // namespace world
