// The set-up of each pass of the zone session's level loop: the music, the
// level's files, the static picture, the objects, and the play, password or
// game-over screen.
#pragma once

#include "flow/zone_session.h"

namespace flow {

// Sets up the level of the session's zone, level and phase. False when
// there is nothing to play in this pass: the level's file is missing (the
// session has moved on to the next level or ended).
bool set_up_level(zone_session& s);

// The pieces of the set-up, in their order.
void set_up_players(zone_session& s);
void draw_static_picture(zone_session& s);
void set_up_play(zone_session& s);
void set_up_scene(zone_session& s);

// What every level start and end clears: the objects, the class lists, the
// players, and the hooks the players bind.
void reset_level(zone_session& s);

}  // namespace flow
