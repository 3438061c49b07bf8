// The level-wide class lists: objects of one class in creation order,
// addressed by index from the order lists. The session clears them at each
// level's start; a deleted object's entries become null (indices stay).
#pragma once

#include "world/game_object.h"

#include <cstdint>

namespace world {

template <int N>
struct class_list {
  static constexpr int capacity = N;
  game_object* items[N] = {};
  uint8_t count = 0;

  // The new entry's index, or -1 when the list is full.
  int add(game_object* o) {
    if (count >= N) return -1;
    items[count] = o;
    return count++;
  }
  // The entry at `index`, or null.
  game_object* at(int index) const { return index >= 0 && index < count && index < N ? items[index] : nullptr; }
  void clear() { *this = class_list(); }
  void forget(const game_object* o) {
    for (int i = 0; i < count; ++i)
      if (items[i] == o) items[i] = nullptr;
  }
};

extern class_list<10> lift_list;
extern class_list<20> sphere_hole_list;
extern class_list<20> lever_list;
extern class_list<12> exit_list;
extern class_list<20> cage_list;
extern class_list<20> gate_list;
extern class_list<16> pushable_list;
extern class_list<20> heavy_door_list;
extern class_list<20> isle_list;
extern class_list<20> transport_list;
extern class_list<20> rotator_list;
extern class_list<16> vent_list;
extern class_list<16> balloons_list;
extern class_list<16> magic_box_list;
extern class_list<48> flow_list;

void clear_class_lists();
void forget_in_class_lists(const game_object* o);

}  // namespace world
