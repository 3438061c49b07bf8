// A portal through which creatures come back into the level (object code
// 32). A creature queues itself with msg_nudge, passing a pointer to itself;
// the gate shows itself, lets the first waiting creature out (msg_wake 0 on
// the gate's cell) and vanishes, coming back for the next one 240 ticks later.
#pragma once

#include "world/game_object.h"

#include <cstdint>

namespace world {

constexpr int gate_queue_size = 4;

// States of the gate's cycle; 20 is both the wait before it shows and its
// open time.
enum : uint8_t { gate_waiting = 20, gate_appearing = 47, gate_vanishing = 48 };

class gate : public game_object {
 public:
  gate(int cell_x, int cell_y);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  uint8_t open = 0;   // 1 while it stands open
  game_object* queue[gate_queue_size] = {};
  uint8_t queue_count = 0;

 private:
  intptr_t enqueue(intptr_t arg);
  void let_out();
  void appear_tick();
  void open_tick();
  void vanish_tick();
};

}  // namespace world
