/*
 * Each object here is one cell of a growing plank together with its own sparkle. The constructor
 * takes over the map cell and places both sprites; update() then steps the sparkle and moves the
 * state from growing through standing to vanishing, with timer counting both slides. A cell that
 * has finished growing spawns its neighbour if the way is open, and each cell later writes back
 * its own saved map code and removes itself.
 */
#include "world/bridge.h"

#include "world/cell_flags.h"
#include "world/cell_search.h"
#include "world/frames.h"
#include "world/level_map.h"
#include "world/motion.h"
#include "world/object_table.h"
#include "world/policy.h"
#include "world/random.h"
#include "world/scene.h"

namespace world {

namespace {

constexpr uint8_t standing = 20, growing = idle, vanishing = sink;
constexpr int plank_group = 8, plank_first = 17, plank_last = 23;
constexpr int sparkle_group = 4, sparkle_first = 160;
constexpr int slide_ticks = 21;
constexpr int cell_back = 10;       // tick of the vanishing that frees the cell
constexpr int slide_offset[7] = {12, 10, 8, 6, 4, 2, 0};
constexpr int32_t sparkle_top = 0x70000;
constexpr uint8_t sparkle_rising = 0, sparkle_falling = 1;

void move_sprite_x(int slot, int x) {
  sprite_record r = scene_get(slot);
  r.x = static_cast<int16_t>(x);
  scene_put(slot, r);
}

// The plank's frame and its place `offset` pixels from the cell along the
// growing direction.
void show_plank(bridge& b, int frame, int offset) {
  show_frame(b.sprite, plank_group, frame);
  if (b.sprite >= 0) move_sprite_x(b.sprite, pixels(b.x) + b.direction * offset);
}

// The sparkle's frame position (move speed) rises by its step (speed) to 7
// frames, falls back below 0, and then jumps elsewhere.
void sparkle(bridge& b) {
  if (b.partner == sparkle_rising) {
    b.move_speed += b.speed;
    // The overshoot is smaller than one step, so the first step down lands below 7 again and the
    // frame stays within 160 to 166.
    if (b.move_speed >= sparkle_top) {
      b.partner = sparkle_falling;
      return;
    }
  } else {
    b.move_speed -= b.speed;
    if (b.move_speed < 0) {
      b.partner = sparkle_rising;
      b.message(msg_nudge, 0);
      return;
    }
  }
  show_frame(b.sparkle_sprite, sparkle_group, sparkle_first + pixels(b.move_speed));
}

// Whether the way into (x, y) is open: no solid or floor cell and no object
// there that blocks movement.
bool open_way(int x, int y) {
  return !(cell_flags_at(x, y) & (cell_solid | cell_floor)) && !object_answering(x, y, query_blocks_move);
}

// timer / 3 holds a frame for three ticks: at tick 10 it is 3, which shows frame 20 six pixels
// short of the cell; from tick 18 the offset is 0.
void grow(bridge& b) {
  if (++b.timer < slide_ticks) {
    show_plank(b, plank_first + b.timer / 3, -slide_offset[b.timer / 3]);
    return;
  }
  set_state(b, standing);
  int nx = b.cell_x + b.direction;
  // The neighbour gets the full lifetime, as this cell has not begun to count down, so cells
  // vanish in the order they were built.
  if (b.length_left != 0 && open_way(nx, b.cell_y))
    spawn<bridge>(nx, b.cell_y, b.direction, b.length_left - 1, b.lifetime);
}

// Plays the frames backwards but moves onward, 0 to 12 pixels in the growing direction. The map
// cell is given back at tick 10, while the plank is still showing.
void vanish(bridge& b) {
  ++b.timer;
  if (b.timer == cell_back) set_cell_code(current_map, b.cell_x, b.cell_y, b.saved_cell);
  if (b.timer < slide_ticks) {
    show_plank(b, plank_last - b.timer / 3, slide_offset[6 - b.timer / 3]);
    return;
  }
  release_sprite(b);
  if (b.sparkle_sprite >= 0) scene_freei(b.sparkle_sprite);
  b.sparkle_sprite = -1;
  remove_man(&b);
}

}  // namespace

bridge::bridge(int cx, int cy, int dir, int length, int32_t life)
    : length_left(static_cast<uint8_t>(length)), lifetime(life) {
  depth = 0;
  direction = static_cast<int8_t>(dir < 0 ? -1 : 1);
  place_at_cell(*this, cx, cy, sparkle_first, sparkle_group);
  // Kept before the second place_at_cell puts the plank's slot into sprite.
  sparkle_sprite = sprite;
  partner = sparkle_rising;
  message(msg_nudge, 0);

  place_at_cell(*this, cx, cy, plank_first, plank_group);
  int px = pixels(x), py = pixels(y);
  sprite_record r = scene_get(sprite);
  r.x = static_cast<int16_t>(px - direction * slide_offset[0]);
  r.z = static_cast<int16_t>((px + 612 - py) * 16);
  r.drawer = static_cast<uint8_t>(scene_register_drawer(drawer_kind::fog_glass));
  r.flags |= policy::sprite_flags.translucent;
  scene_put(sprite, r);

  // Has to be read before the next line, or vanish() would write 254 back.
  saved_cell = cell_code_at(current_map, cx, cy);
  set_cell_code(current_map, cx, cy, bridge_code);
  state = growing;
}

void bridge::update() {
  // Stepped first, because vanish() may free the sparkle's sprite on this tick.
  sparkle(*this);
  switch (state) {
    case growing:
      grow(*this);
      break;
    case standing:
      // A lifetime of 0 or less still gives one standing tick.
      if (--lifetime <= 0) {
        state = vanishing;
        timer = 0;
      }
      break;
    case vanishing:
      vanish(*this);
      break;
    default:
      break;
  }
}

intptr_t bridge::message(uint8_t type, intptr_t arg) {
  switch (type) {
    case msg_hit:
      return 0;
    case msg_nudge:
      if (sparkle_sprite >= 0) {
        sprite_record r = scene_get(sparkle_sprite);
        r.x = static_cast<int16_t>(pixels(x) - 10 + static_cast<int>(rnd(20)));
        r.y = static_cast<int16_t>(pixels(y) - 12 - static_cast<int>(rnd(20)));
        scene_put(sparkle_sprite, r);
      }
      move_speed = 0;
      speed = 0x4CCC + static_cast<int32_t>(rnd(0x1999));
      break;
    case msg_query:
      if (arg == query_blocks_move || arg == query_blocks_cell) return 1;
      if (arg >= query_body && arg <= query_snappable) return 0;
      break;
    default:
      break;
  }
  return object_message(*this, type, arg);
}

}  // namespace world
