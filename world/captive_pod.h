// A pushable pod holding a captive. It is pushed, falls and rides transports
// like a push block, and when liquid of the first pipe colour reaches it
// from above it hatches: after 32 ticks a captive stands in its place and
// runs the pod's block of the order list from where the pod left it.
#pragma once

#include "world/game_object.h"
#include "world/orders.h"

#include <cstdint>

namespace world {

// The object code of a pod in the object layer.
constexpr int captive_pod_code = 122;
// Layer-A codes the pod writes into the map.
constexpr uint8_t captive_pod_rest_code = 253;
constexpr uint8_t captive_pod_moving_code = 254;
// The state and length of the hatching.
constexpr uint8_t captive_pod_hatch = 33;
constexpr int32_t captive_pod_hatch_ticks = 32;
// msg_open argument of liquid of colour 0 standing above it.
constexpr intptr_t open_pod_liquid = 1300;

class captive_pod : public game_object {
 public:
  captive_pod(int cell_x, int cell_y);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  order_cursor orders;        // handed to the captive; the pod never reads it
  uint8_t under = 0;          // code of the cell it holds, put back when it leaves
  uint8_t left_behind = 0;    // code of the cell it is leaving, put back when the move ends
  int8_t push_direction = 1;  // -1 or +1: the current step

 private:
  intptr_t nudge(int dir);
  intptr_t push(intptr_t speed);
  intptr_t wake();
  void enter_cell();
  void mark_rest();
  void crush_contacts();
  // Each answers true when the tick ends there.
  bool run_motion();
  bool fall_step();
  bool hatch_step();
  void finish_teleport();
  void settle(bool motion_ended);
};

}  // namespace world
