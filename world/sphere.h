// A deadly ball two cells wide and two high, released by a sphere hole. It
// rolls along floors, drops off edges and falls; a hard enough landing
// smashes the floor under it and it bounces away off the screen.
//
// One sphere is four objects, one per quarter, chained top-left (the leader)
// -> top-right -> bottom-left -> bottom-right. Only the leader decides; it
// tells the others through msg_nudge, whose argument's high 16 bits say what:
// 0 shade (the low bits), 1 follow the position, 2 become harmless, 3 follow
// the cells. msg_hit 820 removes the whole chain.
#pragma once

#include "world/game_object.h"

#include <cstdint>

namespace world {

constexpr intptr_t hit_sphere_gone = 820;

enum sphere_state : uint8_t { sphere_bounce = 35, sphere_fall_away = 36, sphere_appear = 22 };

class sphere : public game_object {
 public:
  // Creates the quarters after `quarter` first, then links itself.
  sphere(int cell_x, int cell_y, sphere* previous, int quarter);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  sphere* next = nullptr;
  sphere* previous;
  uint8_t quarter;
  uint16_t base_frame;
  int8_t drift = 0;         // pixels a tick sideways while bouncing away
  uint8_t shade = 15;       // 0-15
  uint8_t shade_drawer = 0; // 1 while the remap routine is installed
  uint8_t support = 0;      // the cell under the leading half was solid when the roll began
  uint8_t deadly = 1;
  uint8_t step = 0;         // animation step 0-7, two ticks a frame

 private:
  void choose();
  void roll(bool right);
  bool run_state();
  bool roll_tick(bool right);
  bool drop_tick(bool right);
  bool fall_tick();
  void smash();
  bool bounce_tick();
  bool fall_away_tick();
  void appear_tick();
  void draw();
  void set_shade(int value);
  void tell_next(intptr_t arg);
  void gone();
};

}  // namespace world
