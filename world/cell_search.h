// Finding the level objects that stand on a cell.
#pragma once

#include "world/game_object.h"

#include <cstdint>

namespace world {

// The first object in play on (x, y), other than `except`, that answers
// msg_query `question` with non-zero; null when none does.
game_object* object_answering(int x, int y, intptr_t question, const game_object* except = nullptr);

// The transport on (x, y), searched from the list's end; null when none.
game_object* transport_at(int x, int y);

}  // namespace world
