// The deadly walker. With a block of its own in the order list it follows
// that script; without one it patrols by itself, choosing its way at every cell:
// it chases the nearest player character at junctions and remembers recent
// junctions and edges so that it does not run the same loop or drop from the
// same edge again and again. Killed, an unscripted one hands itself to a
// random gate, which lets it out again later.
#pragma once

#include "world/creature.h"
#include "world/orders.h"

#include <cstdint>

namespace world {

// The memories of recent junction moves and edge cells, shared by all
// patrollers. They name cells of the running level's map, so every level
// starts with them empty (reset_level_state).
struct patrol_record {
  int16_t cell_x = 0, cell_y = 0;
  uint8_t bits = 0;   // a move bit (turns) or an option mask (drops)
};
struct patrol_memory {
  patrol_record records[2];
  uint8_t cursor = 0;
  void write(int cell_x, int cell_y, uint8_t bits);
};
extern patrol_memory patrol_turns;
extern patrol_memory patrol_drops;

// Object codes of the two variants in the object layer; the blocks of both
// are those of patroller_code.
constexpr int patroller_code = 24;
constexpr int patroller_code_2 = 27;

// Patroller states beyond the shared ones.
enum : uint8_t {
  patroller_waiting = 11, patroller_pause = 20, patroller_stunned = 38, patroller_recovering = 39,
  patroller_burning = 40, patroller_beating = 51,
};

class patroller : public creature {
 public:
  // variant 0 for object code 24, 1 for code 27.
  patroller(int cell_x, int cell_y, int variant);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  order_cursor orders;
  uint8_t stun_direction = 0;
  uint8_t variant = 0;

 private:
  void meet_contacts();
  void read_orders();
  bool run_word(int word);
  void walk(int d);
  void walk_side(int side);
  bool can_go(int d) const;
  void pause_tick();
  void push_tick();
  void handle_state();
  void wait_tick();
  void stun_tick();
  void recover_tick();
  void burn_tick();
  void beat_tick();
  intptr_t answer_message(uint8_t type, intptr_t arg);
  intptr_t hit(intptr_t arg);
  void stun();
  void to_gate();
};

}  // namespace world
