/*
 * Holds the live objects in slots and deletes a removed one at once outside a tick, or at the
 * tick's end inside one. in_tick and the removed list carry that choice between calls, so
 * begin_man_tick needs a matching end_man_tick.
 */
#include "world/object_table.h"

#include "world/class_lists.h"
#include "world/fatal.h"

#include <algorithm>
#include <vector>

namespace world {

object_table_t object_table;

namespace {

bool in_tick = false;
std::vector<game_object*> removed;   // deleted when the tick ends

// With slots 0, 1 and 5 in use, emptying slot 5 takes count from 6 to 2.
void lower_count() {
  while (object_table.count > 0 && !object_table.slots[object_table.count - 1]) --object_table.count;
}

void destroy(game_object* o) {
  forget_in_class_lists(o);
  delete o;
}

}  // namespace

// The slot stays null until the caller fills it, so a second call before that returns the same
// slot.
int alloc_man() {
  for (int slot = 0; slot < max_men; ++slot) {
    if (object_table.slots[slot]) continue;
    if (slot >= object_table.count) object_table.count = static_cast<uint8_t>(slot + 1);
    return slot;
  }
  fatal("unable to allocate man");
}

game_object* man_at(int slot) {
  return slot >= 0 && slot < object_table.count ? object_table.slots[slot] : nullptr;
}

int man_slot(const game_object* o) {
  if (!o) return -1;
  for (int slot = object_table.count - 1; slot >= 0; --slot)
    if (object_table.slots[slot] == o) return slot;
  return -1;
}

void remove_man(game_object* o) {
  if (!o) return;
  if (in_tick) {
    // An object listed twice would be deleted twice.
    if (std::find(removed.begin(), removed.end(), o) == removed.end()) {
      o->active = 0;
      removed.push_back(o);
    }
    return;
  }
  int slot = man_slot(o);
  if (slot >= 0) object_table.slots[slot] = nullptr;
  destroy(o);
  lower_count();
}

void clear_men() {
  end_man_tick();
  for (int slot = object_table.count - 1; slot >= 0; --slot) {
    game_object* o = object_table.slots[slot];
    object_table.slots[slot] = nullptr;
    if (o) destroy(o);
  }
  object_table.count = 0;
}

void begin_man_tick() { in_tick = true; }

void end_man_tick() {
  // Cleared first, or remove_man would merely defer the objects again.
  in_tick = false;
  std::vector<game_object*> now;
  now.swap(removed);
  for (game_object* o : now) remove_man(o);
}

}  // namespace world
