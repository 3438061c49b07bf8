// Creates the level objects that the map's object layer names: one factory
// entry per object code, each entering what it makes in object_table.
#pragma once

#include <cstdint>

namespace flow {

// What placing a level's objects needs from the session, and what it tells
// back about the players it placed.
struct placement {
  int players = 1;                  // 1 or 2 in the game
  uint8_t lives[2] = {0, 0};        // a player without lives is not placed
  int zone_index = 0;
  bool scene = false;               // a password or game-over scene level
  uint8_t player_state[2] = {0, 0}; // 1 once the player is placed
  int players_in_play = 0;
};

// Creates the objects of one object-layer code at cell (c, r): answers how
// many were created (0 for the codes that name nothing).
int place_object(placement& p, uint8_t code, int c, int r);

}  // namespace flow
