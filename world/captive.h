// A captive: the figure the players lead out of a level. Its block of the
// order list moves it (walking, climbing, houses, lifts, balloons, pushing,
// levers); the players clear its way and free it from its cage, and when it
// leaves through an exit door the player who freed it earns 250 points.
//
// Placed on a cage's cell it starts caged: hidden, now and then animating
// behind the bars, harmless and unharmed until the cage has lifted away.
#pragma once

#include "world/creature.h"
#include "world/orders.h"

#include <cstdint>

namespace world {

// Object codes of captives in the object layer (the second starts inside a
// house); their order blocks are those of captive_code.
constexpr int captive_code = 16;
constexpr int captive_house_code = 23;

enum : uint8_t { captive_caged = 11, captive_pause = 20, captive_burning = 40 };
// Pulling a lever over and back.
enum : uint8_t { captive_pull = 49, captive_pull_back = 50 };

// Questions the class answers and asks.
enum : intptr_t {
  query_free_by_player0 = 870,   // 871 for the second player: 1 when freed now
  query_captive_out = 21,        // asked of the freeing player: add its 250 points
  query_flame = 200,             // asked of deadly objects: 1 a flame, 3 a thrower
  hit_burn = 3,
  hit_throw = 2,
  hit_pipe_flow = 105,
};

// The words of a captive's block; a captive pod reads the same ones.
extern const char captive_words[];

class captive : public creature {
 public:
  // `house_depth` 1 starts it inside a house (object code 23).
  captive(int cell_x, int cell_y, int house_depth);
  // The same, carrying on the block another reader has already found.
  captive(int cell_x, int cell_y, int house_depth, const order_cursor& orders);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  order_cursor orders;
  int8_t exit_index = -1;        // exit_list index of the door it walks into
  game_object* cage = nullptr;   // the cage it sits in
  uint8_t cage_show = 0;         // 0 hidden, 1 or 2 animating, 3 behind an opening cage
  uint8_t lifted = 0;            // set by msg_lift, cleared by "ForgetLift"
  int8_t freeing_player = -1;

 private:
  void set_up(int cell_x, int cell_y, int house_depth);
  void touch_contacts();
  void burn();
  bool starts_fall();
  bool waits_on_transport();
  void leave_by_exit();
  void state_tick();
  void idle_tick();
  // Caged.
  void caged_tick();
  void show_behind_cage();
  void start_cage_animation();
  void cage_animation_tick();
  void set_cage_z(int offset);
  // Orders (captive_orders.cpp).
  void read_orders();
  bool run_word(int word);
  bool condition(bool holds);
  void walk(int d);
  void walk_side(int side);
  void walk_up();
  void walk_down();
  bool leave_lift();
  void walk_on();
  void pause();
  void push_lever();
  void baloon();
  void grab_balloons();
  void steer_balloons();
  bool can_go(int d) const;
  bool ladder_up_free() const;
  bool ladder_down_free() const;
  bool listed_here(int which);
  void hand_off(int x, int y);
};

}  // namespace world
