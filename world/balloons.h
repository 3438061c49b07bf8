// A bunch of one to four balloons swaying on its cell. A figure under it takes
// one balloon and is carried up by it; the rest stay behind as a new, smaller
// bunch. A taken balloon rises straight or drifts diagonally as its rider
// asks, hovers under a ceiling and bursts, and is removed once it leaves the
// top of the level.
//
// The figure hanging on a balloon writes itself into `rider` and takes over
// the balloon's move speed; msg_raise 4 answers the rider as a pointer.
#pragma once

#include "world/game_object.h"

#include <cstdint>

namespace world {

constexpr int balloons_max = 4;
// Object codes 106-109 place a bunch of code - 105 balloons.
constexpr int balloons_first_code = 106;
constexpr int balloons_last_code = 109;

// States of the class.
enum : uint8_t {
  balloons_swaying = 20,
  balloons_rising = pushed_up,      // 29
  balloons_up_left = hop_left,      // 30
  balloons_up_right = hop_right,    // 31
  balloons_hovering = 32,
  balloons_burst = 35,
};

// The arguments the class answers.
enum : intptr_t {
  hit_balloons_remove = 1323,   // msg_hit: leave the list and delete
  raise_let_go = 2,             // msg_raise sent to a rider: let go and fall
  raise_released = 3,           // msg_raise: the rider has let go
  raise_rider = 4,              // msg_raise: answers the rider (0 none)
  raise_take = 20,              // msg_raise: take one balloon of the bunch
  raise_free_to_ride = 21,      // msg_raise: 1 when rising without a rider
  raise_rise = 29,              // msg_raise: rise straight, or hover under a ceiling
  raise_up_left = 30,           // msg_raise: drift up-left if the way is clear
  raise_up_right = 31,          // msg_raise: drift up-right if the way is clear
};

class balloons : public game_object {
 public:
  // `count` is kept within 1-4.
  balloons(int cell_x, int cell_y, int count);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  int32_t sway_speed[balloons_max] = {};   // 16.16 frames a tick
  int32_t sway_phase[balloons_max] = {};   // 16.16, 0 to 8.0; the burst's frame count
  uint8_t colour[balloons_max] = {};       // 0-3, all different within a bunch
  int16_t sprites[balloons_max] = {-1, -1, -1, -1};   // level_scene slots; the first is `sprite`
  uint8_t count = 0;
  game_object* rider = nullptr;

 private:
  void sway();
  void rise();
  void hover();
  void burst();
  void drop_rider();
  intptr_t take();
  intptr_t drift(uint8_t to, int side);
  void remove();
  void show(int balloon, int frame);
};

}  // namespace world
