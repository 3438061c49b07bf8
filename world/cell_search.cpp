/*
 * Finds objects by cell with linear scans. object_answering() takes the lowest matching slot and
 * sends its question just to active objects on that cell, while transport_at() compares positions
 * alone and does not look at active.
 */
#include "world/cell_search.h"

#include "world/class_lists.h"
#include "world/object_table.h"

namespace world {

game_object* object_answering(int x, int y, intptr_t question, const game_object* except) {
  for (int slot = 0; slot < object_table.count; ++slot) {
    game_object* o = object_table.slots[slot];
    if (o && o != except && o->active && o->cell_x == x && o->cell_y == y &&
        o->message(msg_query, question))
      return o;
  }
  return nullptr;
}

game_object* transport_at(int x, int y) {
  for (int i = transport_list.count - 1; i >= 0; --i) {
    game_object* t = transport_list.at(i);
    if (t && t->cell_x == x && t->cell_y == y) return t;
  }
  return nullptr;
}

}  // namespace world
