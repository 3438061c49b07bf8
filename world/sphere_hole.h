// A two-by-two hatch in the level. A lever or switch opens it ajar for a
// while; a second, different opener pulled while it stands ajar opens it
// fully and releases a sphere, after which it stays open for good.
#pragma once

#include "world/game_object.h"
#include "world/orders.h"

#include <cstdint>

namespace world {

// Object code of sphere holes in the object layer and the order list.
constexpr int sphere_hole_code = 35;

enum sphere_hole_state : uint8_t { hole_held = 20, hole_opening = 47, hole_closing = 48 };

class sphere_hole : public game_object {
 public:
  sphere_hole(int cell_x, int cell_y);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  order_cursor orders;
  uint16_t base_frame;
  // Top-left, top-right, bottom-left, bottom-right.
  int16_t quarter_sprites[4];
  int32_t opener = 0;          // cell index of the lever or switch that opened it first
  uint8_t full_opening = 0;
  int32_t open_time = 0;       // ticks it stays ajar
  uint8_t ball_out = 0;

 private:
  intptr_t open(intptr_t arg);
  void show(int k);
  void opened();
  void release_ball();
};

}  // namespace world
