// Small level objects for tests: a plain game_object and a creature, placed
// at a cell, whose update and message can be scripted per test, and a
// wrapper that logs every message a class receives.
#pragma once

#include "world/creature.h"
#include "world/game_object.h"

#include <functional>
#include <vector>

namespace kit {

// Places itself at a cell in its constructor. `on_update` (when set) runs
// first in each update and answers true to skip the base update (for
// example after deleting itself); `on_message` (when set) answers every
// message instead of the base handler.
template <class Base>
class scripted : public Base {
 public:
  scripted(int cell_x, int cell_y, uint8_t kind = world::kind_inert, int first_sprite = 0, int group = 4) {
    this->kind = kind;
    this->sprite_group = static_cast<uint8_t>(group);
    world::place_at_cell(*this, cell_x, cell_y, first_sprite, group);
  }

  void update() override {
    ++updates;
    if (on_update && on_update(*this)) return;
    Base::update();
  }
  intptr_t message(uint8_t type, intptr_t arg) override {
    if (on_message) return on_message(*this, type, arg);
    return Base::message(type, arg);
  }

  std::function<bool(scripted&)> on_update;
  std::function<intptr_t(scripted&, uint8_t, intptr_t)> on_message;
  int updates = 0;
};

using test_object = scripted<world::game_object>;
using test_creature = scripted<world::creature>;

// One message an object received.
struct received {
  const void* receiver;
  uint8_t type;
  intptr_t arg;
  intptr_t answer;
};

// Every message received by `recording` objects since the last clear, kept
// outside the objects so that it outlives them.
std::vector<received>& message_log();

template <class T>
class recording : public T {
 public:
  using T::T;
  intptr_t message(uint8_t type, intptr_t arg) override {
    const void* self = this;
    intptr_t answer = T::message(type, arg);
    message_log().push_back({self, type, arg, answer});
    return answer;
  }
};

}  // namespace kit
