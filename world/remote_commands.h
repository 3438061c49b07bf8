// The commands that levers and switches run from their order blocks: lines
// addressed to the lifts, sphere holes, heavy doors, isles, rotators and
// vents by class-list index, or building ladders, moving cells, bridges and
// hint hands at given cells. A run reads commands until one gives an answer;
// a non-zero result moves the cursor to the next line, a zero result leaves
// it on the command that answered so that the next run tries it again.
#pragma once

#include "world/game_object.h"
#include "world/orders.h"

#include <cstdint>

namespace world {

enum remote_command : uint8_t {
  rc_none, rc_move_lift, rc_open_hole, rc_ball_out, rc_hand, rc_heavy_door, rc_ladder,
  rc_move_cell, rc_move_isle, rc_back_cell, rc_next_line, rc_bridge, rc_rotate, rc_hand_off,
  rc_turn_vent, rc_nop,
};

// One class's reading of its vocabulary: the command of each word index.
struct remote_vocabulary {
  const char* words;
  const remote_command* commands;
  int count;
  // Whether "BackCell" asks only the moving cells on its cell whether they
  // are held (a switch) or every object there (a lever).
  bool back_cell_asks_moving_cells_only;
};

// Runs commands once for `self` (its cell names it to the sphere holes).
// Answers the result byte; the cursor has moved to the next line when it is
// not zero.
uint8_t run_remote_commands(game_object& self, order_cursor& cursor, const remote_vocabulary& vocabulary);

// A question of these commands.
constexpr intptr_t query_hole_ball = 10;    // whether a sphere hole holds its sphere

}  // namespace world
