// The title screen: the intro picture and music, menu pages sliding in and
// fading out, a swarm of stars round the selected item; a new game, a
// password, the volumes and control devices, the hall of fame, the credits,
// or leaving the game. After a game that entered the hall of fame it greets
// the players first.
#pragma once

#include "flow/game_records.h"
#include "flow/zone_session.h"

#include <cstdint>

namespace flow {

// `fame_flag` 1 greets the players of `fame_result` (what fame_insert
// answered) first; 0 shows the main menu. Answers 1 to start a game (the
// settings filled: kind of game, zone, level, lives, names and devices) or 0
// to leave the game. The names, devices and volumes keep their changes
// either way. The caller has opened the screen (800 x 600, 8 bits), the
// sound and the keyboard.
int intro(game_records& records, lang_texts texts, int fame_flag, uint32_t fame_result);

}  // namespace flow
