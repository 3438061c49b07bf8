// The push a scripted figure (captive, patroller) makes at the pushable
// beside it.
#pragma once

#include "world/game_object.h"
#include "world/orders.h"

namespace world {

// Pushes the pushable on the cell beside `figure` (`side` -1 left, +1
// right). One that moves is shoved at half the figure's speed and the script
// goes on to its next line; against one that cannot move the figure pushes
// in place, and the same word runs again when the push animation ends.
void script_push(game_object& figure, order_cursor& orders, int side);

}  // namespace world
