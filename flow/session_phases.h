// One frame of the session's game logic by its phase: play with the level
// timer, deaths and exits; the paused phases; the scenes' countdown; the
// level's end behind its message; and the fade of picture and sound.
#pragma once

#include "flow/zone_session.h"

namespace flow {

// Runs the phase's part of one frame of `ticks` ticks.
void run_phase(zone_session& s, int ticks);

}  // namespace flow
