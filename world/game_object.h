// The base of everything that lives in a level: a position on the cell grid
// and in 16.16 pixels, a state driving a built-in one-cell motion, an
// animation drawn through one level_scene sprite, a kind other objects test,
// and the three virtual operations: update, deleting destructor, message.
//
// A level class fills its fields and calls place_at_cell in its constructor;
// it is entered with spawn<T>(...) (object_table.h), which constructs before
// it takes a slot. Its update reads the tick's contacts through contact()
// (contacts.h), starts moves with set_state and waits for moving to drop to
// 0; it ends with the base update for the motions. msg_hit 100 removes an
// object: during a tick it stays valid, inactive, until the tick ends.
#pragma once

#include "world/messages.h"

#include <cstdint>

namespace world {

// Cells are 20 x 24 pixels; the resting position of cell (x, y) is
// (20x + 30, 24y + 11).
constexpr int cell_width = 20;
constexpr int cell_height = 24;
constexpr int resting_x(int cell_x) { return cell_x * cell_width + 30; }
constexpr int resting_y(int cell_y) { return cell_y * cell_height + 11; }
constexpr int bottom_row = 23;

// The draw order of a sprite at pixel (x, y): one further right or one higher
// draws over it; `lift` moves it in front of or behind its neighbours.
constexpr int sprite_z(int x, int y, int lift) { return (x - y + lift) * 16 + 150; }

enum object_state : uint8_t {
  step_left = 0, step_up = 1, step_right = 2, step_down = 3,
  walk_left = 4, walk_right = 5,
  fall = 8, fall_2 = 9, fall_3 = 10,
  shade_in = 21, shade_out = 22,
  ride_up = 23, ride_down = 24,
  dim_in = 25, dim_out = 26,
  pushed_left = 27, pushed_right = 28, pushed_up = 29,
  hop_left = 30, hop_right = 31,
  sink = 35, fall_on = 36,
  fly_off = 41, fly_drop = 42,
  crushed = 44, wilt = 45, wilt_other = 46,
  teleport = 52,
  idle = 58,
};

enum object_kind : uint8_t {
  kind_inert = 0, kind_player, kind_deadly, kind_lift, kind_key, kind_padlock, kind_gate,
  kind_ladder, kind_door, kind_exit_door, kind_captive, kind_bonus, kind_push_block,
  kind_boulder, kind_switch, kind_hint_hand, kind_moving_cell, kind_balloons, kind_magic_box,
  kind_captive_pod, kind_pipe_flow, kind_isle, kind_vent_puff,
};

// One animation: `frames` masks from `first` (backwards when negative) at
// `step` frames a tick, for state `action` entered from state `key`.
struct anim_record {
  uint8_t action;
  int16_t first;
  int8_t frames;
  int32_t step;
  uint8_t key;
};
constexpr uint8_t anim_end = 0xFF;   // action of the record that ends a table

class game_object {
 public:
  game_object();
  virtual void update();
  virtual ~game_object();
  virtual intptr_t message(uint8_t type, intptr_t arg);

  game_object(const game_object&) = delete;
  game_object& operator=(const game_object&) = delete;

  int32_t timer = 0;             // state-local: ticks, a 16.16 progress or speed
  int32_t speed = 0x10000;       // 16.16 pixels a tick of the one-cell steps
  uint8_t last_state = idle;
  uint8_t partner = 255;         // transport_list index of a teleport's destination
  uint8_t source = 0;            // transport_list index a teleport starts from
  int32_t frame_position = 0;    // 16.16 frames into the current animation
  const anim_record* anim_table;
  const anim_record* anim = nullptr;
  uint8_t sprite_group = 4;
  int8_t direction = 1;
  int32_t move_speed = 0;        // 16.16 pixels a tick of falls, pushes, hops, rides
  uint8_t state = 0;
  uint8_t moving = 0;            // non-zero while the state's motion runs
  int32_t x = 0, y = 0;          // 16.16 pixels
  int8_t depth = 8;
  uint8_t kind = kind_inert;
  uint8_t active = 1;
  int16_t sprite = -1;           // level_scene slot
  int16_t cell_x = 0, cell_y = 0;
  uint16_t contacts[3] = {0, 0, 0};   // object_table slots touching it this tick
  uint8_t contact_count = 0;
};

// The table that holds just the end record.
extern const anim_record empty_anim_table[1];

int place_at_cell(game_object& o, int cell_x, int cell_y, int first_sprite, int group);
void sprite_sync(game_object& o);
const anim_record* anim_select(game_object& o, uint8_t state, uint8_t key);
int anim_step(game_object& o);
void set_state(game_object& o, uint8_t state);
void object_update(game_object& o);
intptr_t object_message(game_object& o, uint8_t type, intptr_t arg);

// Frees the object's sprite when it has one.
void release_sprite(game_object& o);
// Takes the object out of play: sprite freed, active 0 (it keeps its slot).
void leave_level(game_object& o);
// Whether the object is in its teleport flight.
inline bool teleporting(const game_object& o) { return o.moving && o.state == teleport; }

}  // namespace world
