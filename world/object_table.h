// The live level objects of the session ("man" slots): at most 112, each
// owned by the table and deleted through its deleting destructor.
//
// Removal during a tick is deferred: the object leaves play at once (active
// 0) but keeps its slot, and is deleted when the tick ends, so the object
// that asked (often the removed object itself) and every pass over the table
// stay valid for the rest of the tick.
#pragma once

#include "world/game_object.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace world {

constexpr int max_men = 112;

struct object_table_t {
  game_object* slots[max_men] = {};
  uint8_t count = 0;   // one more than the highest slot in use
};
extern object_table_t object_table;

// The lowest free slot; count grows past it. A full table is fatal.
int alloc_man();
// Deletes the object (at the end of the tick while one runs).
void remove_man(game_object* o);
// Deletes every object, from the last slot to the first; count 0.
void clear_men();

// The object in a slot, or null (free or out of range).
game_object* man_at(int slot);
// The object's slot, or -1.
int man_slot(const game_object* o);

// Constructs the object first (it may create others in its constructor),
// then takes the lowest free slot and stores it there.
template <class T, class... Args>
T* spawn(Args&&... args) {
  auto object = std::make_unique<T>(std::forward<Args>(args)...);
  int slot = alloc_man();
  object_table.slots[slot] = object.get();
  return object.release();
}

// Brackets of one tick of the table's passes; the end deletes what was
// removed during it.
void begin_man_tick();
void end_man_tick();

}  // namespace world
