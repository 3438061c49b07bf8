/*
 * Implements the shared motions, animation and default message replies of level objects. set_state
 * moves the cell to the destination at once and raises moving; object_update then brings the pixel
 * position there tick by tick, and most motions clear moving on arrival. anim_step draws the
 * current record and sprite_sync copies position and depth to the sprite. The timer field changes
 * meaning with the state, so set_state zeroes it first.
 */
#include "world/game_object.h"

#include "common/fixed.h"
#include "common/sin16.h"
#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/level_map.h"
#include "world/motion.h"
#include "world/object_table.h"
#include "world/policy.h"
#include "world/samples.h"
#include "world/scene.h"

#include <cstdlib>

namespace world {

const anim_record empty_anim_table[1] = {{anim_end, 0, 0, 0, 0}};

namespace {

constexpr int32_t restart_speed = 19660;   // 0.3 pixels a tick
constexpr int32_t fall_gain = 9830;        // 0.15
constexpr int32_t fall_cap = 0x40000;      // 4.0
constexpr int32_t sink_gain = 6553;        // 0.1
constexpr int32_t sink_cap = 0x60000;      // 6.0
constexpr int32_t sink_dive = 26214;       // 0.4
constexpr int32_t teleport_gain = 655;     // the flight lasts 101 ticks

void settle_step(game_object& o, int32_t& v, int32_t target, int32_t step) {
  anim_step(o);
  if (approach(v, target, step)) o.moving = 0;
  sprite_sync(o);
}

// The transport standing on the object's cell, searched from the list's end.
int transport_at_cell(const game_object& o) {
  for (int i = transport_list.count - 1; i >= 0; --i) {
    const game_object* t = transport_list.items[i];
    if (t && t->cell_x == o.cell_x && t->cell_y == o.cell_y) return i;
  }
  return -1;
}

// Speed grows before it is applied. A one-cell fall from rest covers 22.5 of its 24 pixels in 15
// ticks and lands on the 16th at 2.7 pixels a tick, which gives a thud of volume 16. The cap is
// tested before adding, so speed can end slightly above 4.0.
void fall_motion(game_object& o) {
  anim_step(o);
  if (o.move_speed < fall_cap) o.move_speed += fall_gain;
  o.y += o.move_speed;
  int32_t target = fix(resting_y(o.cell_y));
  if (o.y >= target) {
    if (o.cell_y >= bottom_row) return leave_level(o);
    o.y = target;
    o.moving = 0;
    if (cell_flags_at(o.cell_x, o.cell_y + 1) & cell_floor) {
      int volume = (o.move_speed * 6 + 0x8000) >> 16;
      if (volume > 64) volume = 64;
      if (volume >= 8) play_sample_vol(sample_sphere, volume);
    }
  }
  sprite_sync(o);
}

// The cell is already the destination, so x is derived from the height still to climb: with 12
// pixels left, a hop is 10 pixels short of its column. move_speed must be positive beforehand, as
// set_state does not set it for hops and at 0 the hop would not end.
void hop_motion(game_object& o, int side) {
  anim_step(o);
  o.y -= o.move_speed;
  int ry = resting_y(o.cell_y);
  if (o.y > fix(ry)) {
    o.x = fix(resting_x(o.cell_x) + side * cell_width * (ry - pixels(o.y)) / cell_height);
  } else {
    o.x = fix(resting_x(o.cell_x));
    o.y = fix(ry);
    o.moving = 0;
  }
  sprite_sync(o);
}

// Here timer is the downward speed. In the first four ticks depth goes from 8 to 3, -3, -9 and
// -15, then stays. moving is not cleared: each resting height passed advances the cell by one row,
// until the object leaves the level below the bottom row.
void sink_motion(game_object& o) {
  anim_step(o);
  if (o.timer < sink_cap) o.timer += sink_gain;
  o.y += o.timer;
  if (o.timer <= sink_dive) o.depth = static_cast<int8_t>(8 - o.timer * 24 / sink_dive);
  sprite_sync(o);
  if (o.y >= fix(resting_y(o.cell_y))) {
    if (o.cell_y >= bottom_row) return leave_level(o);
    ++o.cell_y;
  }
}

// Here timer is the progress from 0 to 1.0. The path is a straight line between the two cells plus
// a spiral whose radius follows s, the same value that changes the depth. If the starting
// transport is gone, the line shrinks to the destination point.
void teleport_motion(game_object& o) {
  anim_step(o);
  o.timer += teleport_gain;
  int32_t x1 = fix(resting_x(o.cell_x)), y1 = fix(resting_y(o.cell_y));
  if (o.timer < 0x10000) {
    const game_object* from = transport_list.at(o.source);
    int32_t x0 = from ? fix(resting_x(from->cell_x)) : x1;
    int32_t y0 = from ? fix(resting_y(from->cell_y)) : y1;
    int32_t s = common::sin16(static_cast<uint16_t>(o.timer / 2));
    o.depth = static_cast<int8_t>(8 - ((s * 32 + 0x8000) >> 16));
    uint16_t spin = static_cast<uint16_t>(4 * o.timer);
    int32_t rx = (common::sin16(spin) * 32 + 0x8000) >> 16;
    int32_t ry = (common::cos16(spin) * 32 + 0x8000) >> 16;
    o.x = x0 + round_to_pixel(common::fix_mul(o.timer, x1 - x0)) + round_to_pixel(s * rx);
    o.y = y0 + round_to_pixel(common::fix_mul(o.timer, y1 - y0)) + round_to_pixel(s * ry);
  } else {
    o.x = x1;
    o.y = y1;
    o.moving = 0;
    // The destination lost its transport during the flight, so the object is sent back. set_state
    // may refuse when no listed transport matches; moving is already 0, so the object then stays
    // where it landed.
    if (!(cell_flags_at(o.cell_x, o.cell_y) & cell_transport)) {
      uint8_t back = o.source;
      o.source = o.partner;
      o.partner = back;
      set_state(o, teleport);
    }
  }
  sprite_sync(o);
}

}  // namespace

game_object::game_object() : anim_table(empty_anim_table) {}
game_object::~game_object() = default;
void game_object::update() { object_update(*this); }
intptr_t game_object::message(uint8_t type, intptr_t arg) { return object_message(*this, type, arg); }

void release_sprite(game_object& o) {
  if (o.sprite < 0) return;
  scene_freei(o.sprite);
  // With -1 stored, a second release does nothing and the drawing helpers skip the object.
  o.sprite = -1;
}

void leave_level(game_object& o) {
  release_sprite(o);
  o.active = 0;
}

// Takes a new scene slot without freeing an old one, so an object that is placed again must
// release its sprite first. Depth should be set before the call, because sprite_sync uses it here.
int place_at_cell(game_object& o, int cx, int cy, int first_sprite, int group) {
  o.cell_x = static_cast<int16_t>(cx);
  o.cell_y = static_cast<int16_t>(cy);
  o.x = fix(resting_x(cx));
  o.y = fix(resting_y(cy));
  o.sprite = static_cast<int16_t>(scene_geti());
  sprite_record r = scene_get(o.sprite);
  r.x = r.y = r.z = 0;
  r.mask = static_cast<uint16_t>(scene_group_first(group) + first_sprite);
  const policy::sprite_flag_bits& f = policy::sprite_flags;
  r.flags |= f.allocated | f.visible | f.redraw;
  scene_put(o.sprite, r);
  sprite_sync(o);
  return 1;
}

void sprite_sync(game_object& o) {
  if (o.sprite < 0) return;
  int d = o.depth & ~1;
  int px = pixels(o.x), py = pixels(o.y);
  // Depth above 8 counts fourfold, pushing such objects well behind: depth 8 gives a lift of 608,
  // depth 16 gives 580.
  int e = o.depth > 8 ? o.depth * 4 : o.depth;
  sprite_record r = scene_get(o.sprite);
  r.x = static_cast<int16_t>(px + d * 40 / 80);
  r.y = static_cast<int16_t>(py - d * 24 / 80);
  r.z = static_cast<int16_t>(sprite_z(px, py, 612 - e / 2));
  scene_put(o.sprite, r);
}

// Prefers the record for the exact previous state and falls back to the one keyed by the state
// itself. With neither, anim becomes null and anim_step leaves the picture alone.
const anim_record* anim_select(game_object& o, uint8_t s, uint8_t key) {
  const anim_record* chosen = nullptr;
  for (const anim_record* a = o.anim_table; a && a->action != anim_end; ++a)
    if (a->action == s && a->key == key) {
      chosen = a;
      break;
    }
  for (const anim_record* a = o.anim_table; !chosen && a && a->action != anim_end; ++a)
    if (a->action == s && a->key == s) chosen = a;
  // Position restarts only for a different record, so repeated steps the same way keep their
  // animation running smoothly.
  if (chosen != o.anim) {
    o.frame_position = 0;
    o.anim = chosen;
  }
  return chosen;
}

// Draws first, then advances. Answers 1 while the pass has frames left and 0 when it ends or there
// is no record; callers use the 0 to notice the end. Negative counts run backwards: first 53 with
// -16 frames shows 53 down to 38.
int anim_step(game_object& o) {
  const anim_record* a = o.anim;
  if (!a) return 0;
  int sign = a->frames < 0 ? -1 : 1;
  if (o.sprite >= 0) {
    sprite_record r = scene_get(o.sprite);
    r.mask = static_cast<uint16_t>(scene_group_first(o.sprite_group) + a->first +
                                   sign * pixels(o.frame_position));
    scene_put(o.sprite, r);
  }
  int32_t length = fix(std::abs(a->frames));
  o.frame_position += a->step;
  if (o.frame_position < length) return 1;
  if (!o.moving) {
    o.anim = nullptr;
    return 0;
  }
  // A record without frames ends at once instead of looping on nothing.
  o.frame_position = length > 0 ? o.frame_position % length : 0;
  // last_state normally equals state by now, so an entry record gives way to the looping record
  // keyed by the state itself.
  anim_select(o, o.state, o.last_state);
  return 0;
}

void set_state(game_object& o, uint8_t s) {
  int source = -1;
  if (s == teleport) {
    source = transport_at_cell(o);
    // Refused before any field changes, so the object keeps its current state and motion.
    if (source < 0 || !transport_list.at(o.partner)) return;
  }
  o.timer = 0;
  o.state = s;
  // Stops at 255 because wrapping to 0 would read as having no motion.
  if (o.moving < 255) ++o.moving;
  switch (s) {
    case step_left: case walk_left: case pushed_left: --o.cell_x; break;
    case step_right: case walk_right: case pushed_right: ++o.cell_x; break;
    case step_up: case ride_up: case pushed_up: --o.cell_y; break;
    case step_down: case fall: case fall_2: case fall_3: case ride_down:
      ++o.cell_y;
      // Falling on in the same state keeps the speed gained in the cell above.
      if (s != o.last_state) o.move_speed = restart_speed;
      break;
    case sink: case fall_on: ++o.cell_y; break;
    case hop_left: --o.cell_x, --o.cell_y; break;
    case hop_right: ++o.cell_x, --o.cell_y; break;
    case fly_off:
      o.direction = pixels(o.x) < 400 ? 1 : -1;
      o.timer = 0x70000;
      play_sample(sample_die_fly);
      break;
    case teleport: {
      o.source = static_cast<uint8_t>(source);
      const game_object* to = transport_list.at(o.partner);
      o.cell_x = to->cell_x;
      o.cell_y = to->cell_y;
      play_sample(sample_teleport);
      break;
    }
    default: break;
  }
  // Must come before last_state is overwritten, since the state being left is the lookup key.
  anim_select(o, s, o.last_state);
  o.last_state = s;
}

void object_update(game_object& o) {
  if (!o.moving) return;
  int32_t rx = fix(resting_x(o.cell_x)), ry = fix(resting_y(o.cell_y));
  switch (o.state) {
    case step_left: case step_right: return settle_step(o, o.x, rx, o.speed);
    case step_up: case step_down: return settle_step(o, o.y, ry, o.speed);
    case pushed_left: case pushed_right: return settle_step(o, o.x, rx, o.move_speed);
    case pushed_up: return settle_step(o, o.y, ry, o.move_speed);
    case fall: case fall_2: case fall_3: case fall_on: return fall_motion(o);
    case hop_left: return hop_motion(o, -1);
    case hop_right: return hop_motion(o, 1);
    case sink: return sink_motion(o);
    case teleport: return teleport_motion(o);
    case idle: return;
    // States without a built-in motion only have their sprite synced; the owning class must move
    // them.
    default: return sprite_sync(o);
  }
}

intptr_t object_message(game_object& o, uint8_t type, intptr_t arg) {
  switch (type) {
    case msg_hit:
      if (arg == hit_remove) {
        release_sprite(o);
        remove_man(&o);
        return 1;
      }
      if (arg == hit_fly_off) {
        o.kind = kind_inert;
        set_state(o, fly_off);
        return 1;
      }
      // A second sink would move the cell down another row.
      if (o.state == sink) return 0;
      set_state(o, sink);
      return 1;
    case msg_query:
      if (teleporting(o)) return 0;
      return arg == query_blocks_move || arg == query_opens_doors;
    case msg_push:
      // The sign of arg picks the side and its magnitude becomes the speed in 16.16 pixels a tick.
      set_state(o, arg > 0 ? pushed_right : pushed_left);
      o.move_speed = magnitude(arg);
      return 1;
    case msg_raise:
      set_state(o, pushed_up);
      return 1;
    default:
      return 0;
  }
}

}  // namespace world
