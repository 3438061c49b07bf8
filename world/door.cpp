/*
 * Runs a swing door as a state machine stepped by update. A contact on the hinge side starts the
 * opening, the open state waits until nothing touches the door, and closing follows a table of
 * frames. The states share one timer, which counts opening frames, ticks without contact or
 * closing table steps. The cell below is taken during opening and given back before closing
 * starts, so each hold needs its one release.
 */
#include "world/door.h"

#include "world/contacts.h"
#include "world/frames.h"
#include "world/level_map.h"
#include "world/samples.h"
#include "world/scene.h"

#include <algorithm>

namespace world {
namespace {

constexpr int door_group = 4;
constexpr int first_frame[2] = {120, 144};
constexpr int second_first_frame = 184;
constexpr int open_frame = 7;
constexpr int hold_tick = 4;      // the opening frame from which the leaf covers the cell below
constexpr int opening_ticks = 8;
constexpr int open_wait = 16;     // ticks without contact before it swings shut
constexpr int closing_ticks = 35;
constexpr int hinge_margin = 4;   // 16.16 units beyond the door's x
constexpr int door_volume = 20;

// The frame shown at each tick of the damped swing shut.
constexpr uint8_t closing_frame[closing_ticks] = {7, 7, 6, 6, 6, 5, 5, 4, 4, 4, 3, 3, 2, 2, 1, 0, 1, 2,
                                                  2, 2, 3, 3, 3, 3, 3, 2, 2, 2, 1, 1, 0, 1, 1, 1, 0};
// Depth shift of the leaf by frame, per variant.
constexpr int8_t z_shift[2][8] = {{20, 16, 16, 16, 16, 16, 16, 20}, {-10, -6, -6, -6, -6, 0, 10, 20}};

struct thud { int tick, volume; };
constexpr thud closing_thuds[] = {{14, 255}, {29, 127}, {33, 63}};

// The shift moves the depth by half its size: 20 gives 612 - 14 = 598, and -10 gives 612 + 1 =
// 613.
int leaf_z(int px, int py, int shift) { return sprite_z(px, py, 612 - (8 + shift) / 2); }

void set_look(int slot, int mask, int z) {
  sprite_record r = scene_get(slot);
  r.mask = static_cast<uint16_t>(mask);
  r.z = static_cast<int16_t>(z);
  scene_put(slot, r);
}

}  // namespace

door::door(int cx, int cy, uint8_t v) : variant(v ? 1 : 0) {
  kind = kind_door;
  depth = 8;
  const int first = scene_group_first(door_group);
  base_frame = static_cast<uint16_t>(first + first_frame[variant]);
  place_at_cell(*this, cx, cy, first_frame[variant], door_group);
  const int px = resting_x(cx), py = resting_y(cy);
  set_look(sprite, base_frame, leaf_z(px, py, z_shift[variant][0]));
  if (variant == 1) {
    second_base_frame = static_cast<uint16_t>(first + second_first_frame);
    second_sprite = take_sprite(px + 4, py - 2, sprite_z(px, py, 624), second_base_frame);
  }
}

// Both x values are 16.16, so the margin of 4 is a tiny fraction of a pixel and only rules out
// figures level with the door.
bool door::hinge_side(const game_object& o) const {
  return variant == 0 ? x - o.x >= hinge_margin : o.x - x >= hinge_margin;
}

// Must not run twice without a release between: the second call would save door_cell_code itself
// and lose the covered code.
void door::hold_cell_below() {
  saved_cell = cell_code_at(current_map, cell_x, cell_y + 1);
  set_cell_code(current_map, cell_x, cell_y + 1, door_cell_code);
}

void door::release_cell_below() { set_cell_code(current_map, cell_x, cell_y + 1, saved_cell); }

// A figure on the hinge side opens a closed door and reopens a closing one
// from the frame it shows.
void door::reopen_for_contact() {
  for (int k = contact_count - 1; k >= 0; --k) {
    game_object* c = contact(*this, k);
    if (!c || !hinge_side(*c) || !c->message(msg_query, query_opens_doors)) continue;
    // An open door still counts as moving, so this skips doors that are opening or open; only a
    // resting or closing door goes on.
    if (moving && state != door_closing) continue;
    if (moving) {
      // Turns the closing step into an opening frame. Step 5 shows frame 5, already past
      // hold_tick, so the cell is taken at once because update tests for equality only. Step 10
      // shows frame 3, and update takes the cell on reaching 4.
      timer = closing_frame[std::clamp(timer, 0, closing_ticks - 1)];
      if (timer >= hold_tick) hold_cell_below();
    } else {
      timer = 0;
    }
    moving = 1;
    state = door_opening;
    play_sample_vol(sample_door, door_volume);
    return;
  }
}

void door::show(int frame) {
  const int px = resting_x(cell_x), py = resting_y(cell_y);
  set_look(sprite, base_frame + frame, leaf_z(px, py, z_shift[variant][frame]));
  show_frame(second_sprite, door_group, second_first_frame + frame);
}

void door::update() {
  reopen_for_contact();
  if (!moving) return;
  switch (state) {
    case door_opening:
      ++timer;
      if (timer == hold_tick) hold_cell_below();
      if (timer >= opening_ticks) {
        state = door_open;
        timer = 0;
        return show(open_frame);
      }
      return show(timer);
    case door_open:
      if (contact_count) {
        timer = 0;
        return;
      }
      // Contact resets the count above, so the 16 ticks must pass in a row.
      if (++timer < open_wait) return;
      release_cell_below();
      timer = 0;
      state = door_closing;
      moving = 1;
      return;
    case door_closing:
      ++timer;
      if (timer >= closing_ticks) {
        moving = 0;
        return show(0);
      }
      for (const thud& t : closing_thuds)
        if (timer == t.tick) play_sample_vol(sample_dugh, t.volume);
      return show(closing_frame[timer]);
    default:
      return;
  }
}

intptr_t door::message(uint8_t type, intptr_t arg) {
  if (type == msg_hit) return 0;
  // Of the queries in this range only query_blocks_cell gets 1.
  if (type == msg_query && arg >= query_blocks_move && arg <= query_opens_doors)
    return arg == query_blocks_cell;
  return object_message(*this, type, arg);
}

}  // namespace world
