// Contact detection, run once a tick before the updates: objects whose
// sprites lie less than 15 pixels apart on both axes touch, at most three
// contacts an object. Objects read their contacts in their own update.
#pragma once

#include "world/game_object.h"

namespace world {

void detect_contacts();

// The object of contact k (0 .. contact count - 1), or null, also when it has
// left play since the contacts were taken (removed or out of the level
// earlier in this tick).
game_object* contact(const game_object& o, int k);

}  // namespace world
