/*
 * Defines the class lists and applies clearing and forgetting to them through each_list(). A new
 * list has to be named there too, or its pointers would outlive their objects and levels.
 */
#include "world/class_lists.h"

namespace world {

class_list<10> lift_list;
class_list<20> sphere_hole_list;
class_list<20> lever_list;
class_list<12> exit_list;
class_list<20> cage_list;
class_list<20> gate_list;
class_list<16> pushable_list;
class_list<20> heavy_door_list;
class_list<20> isle_list;
class_list<20> transport_list;
class_list<20> rotator_list;
class_list<16> vent_list;
class_list<16> balloons_list;
class_list<16> magic_box_list;
class_list<48> flow_list;

namespace {

// A template because lists of different capacity are different types, so they cannot be walked as
// one array.
template <class F>
void each_list(F f) {
  f(lift_list), f(sphere_hole_list), f(lever_list), f(exit_list), f(cage_list);
  f(gate_list), f(pushable_list), f(heavy_door_list), f(isle_list), f(transport_list);
  f(rotator_list), f(vent_list), f(balloons_list), f(magic_box_list), f(flow_list);
}

}  // namespace

void clear_class_lists() {
  each_list([](auto& list) { list.clear(); });
}

void forget_in_class_lists(const game_object* o) {
  each_list([o](auto& list) { list.forget(o); });
}

}  // namespace world
