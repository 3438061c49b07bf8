// A pushable pod holding a captive. It is pushed, falls and rides transports
// like a push block, and when liquid of the first pipe colour reaches it
// from above it hatches: after 32 ticks a captive stands in its place and
// runs the pod's block of the order list from where the pod left it.
#pragma once

#include "world/pushable.h"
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

class captive_pod : public pushable {
 public:
  captive_pod(int cell_x, int cell_y);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  order_cursor orders;  // handed to the captive; the pod never reads it

 private:
  intptr_t wake();
  void hatch_step();
};

}  // namespace world
