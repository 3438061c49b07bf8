/*
 * Carries the behaviour shared by creatures: walking, riding, shading, and the ways of dying.
 * creature_message() picks a state, and creature_update() plays it tick by tick until it clears
 * moving or takes the creature out of the level; what neither handles goes to the object
 * functions. The timer means something different by state: a tick count in shading, a vertical
 * speed in the death flight, a first-tick mark in crush(). Lifts and balloons refer to their
 * rider, so those ties are undone through creature_leave_rides().
 */
#include "world/creature.h"

#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/level_map.h"
#include "world/lift.h"
#include "world/motion.h"
#include "world/policy.h"
#include "world/samples.h"
#include "world/scene.h"

namespace world {
namespace {

constexpr int32_t flight_step = 19660;   // 0.3
constexpr int32_t flight_lift = 32767;   // 0.5
constexpr int32_t drop_cap = 30 << 16;
constexpr int drop_floor = 560;

// Installs (drawing slot from register_drawer) or removes (slot 0) the
// creature's remap routine; answers the record for further changes.
sprite_record set_drawer(creature& c, sprite_record r, bool on, drawer_kind kind) {
  r.drawer = on ? static_cast<uint8_t>(scene_register_drawer(kind)) : 0;
  // Remembers that a routine is installed, so callers do not register another each tick. The
  // changed record takes effect when the caller puts it back.
  c.shade_drawer = on ? 1 : 0;
  return r;
}

void apply_shade(creature& c, int value) {
  if (value == c.shade) return;
  c.shade = static_cast<uint8_t>(value);
  // Depth follows the shade, from 8 at shade 0 to 15 at shade 15.
  c.depth = static_cast<int8_t>(8 + c.shade / 2);
  if (c.sprite < 0) return;
  sprite_record r = scene_get(c.sprite);
  if (c.shade && !c.shade_drawer) r = set_drawer(c, r, true, drawer_kind::pal_remap);
  else if (!c.shade) r = set_drawer(c, r, false, drawer_kind::pal_remap);
  if (r.user != c.shade) {
    r.user = c.shade;
    r.flags |= policy::sprite_flags.redraw;
  }
  scene_put(c.sprite, r);
}

// The death flight blinks along alternate 16-pixel stretches.
void flicker(creature& c) {
  if (c.sprite < 0) return;
  sprite_record r = scene_get(c.sprite);
  // Where bit 16 of x is set, the routine goes on at one call and off at the next, because a
  // drawer already on falls through to the second branch. Elsewhere it is taken off.
  if ((pixels(c.x) & 16) && !c.shade_drawer) {
    r = set_drawer(c, r, true, drawer_kind::light_remap);
    r.user = 15;
  } else if (c.shade_drawer) {
    r = set_drawer(c, r, false, drawer_kind::light_remap);
  }
  scene_put(c.sprite, r);
}

void shading(creature& c) {
  anim_step(c);
  bool in = c.state == shade_in || c.state == dim_in;
  bool full = c.state == shade_in || c.state == shade_out;
  int limit = full ? 24 : 13;
  ++c.timer;
  if (c.timer < limit) {
    // The ramp is two thirds of the tick count and ends on the full shade: tick 23 gives 15 for
    // the full kinds, tick 12 gives 8 for the dim ones. Fading out subtracts it from that same
    // value.
    int ramp = c.timer * 2 / 3;
    apply_shade(c, in ? ramp : (full ? 15 : 8) - ramp);
  } else {
    c.moving = 0;
    // Fading in skips this, so its last shade stays on the creature.
    if (!in) apply_shade(c, 0);
  }
  sprite_sync(c);
}

void leave(creature& c) {
  leave_level(c);
  c.moving = 0;
}

void crush(creature& c) {
  // The first tick places the body and later ones play the animation, so the timer has to be 0
  // when the crushed state begins.
  if (c.timer == 0) {
    c.depth = 0;
    int rx = resting_x(c.cell_x);
    int off = pixels(c.x) - rx;
    // Less than 10 pixels off centre snaps to the creature's own column, more to the neighbour on
    // that side: an offset of -12 gives the column to the left.
    int snap = off > -10 && off < 10 ? rx : off < 0 ? rx - cell_width : rx + cell_width;
    c.x = fix(snap);
    ++c.cell_y;
    c.y = fix(resting_y(c.cell_y));
    sprite_sync(c);
    anim_step(c);
    c.timer = 1;
    play_sample(sample_die_bld);
    return;
  }
  if (!anim_step(c)) leave(c);
  sprite_sync(c);
}

// The balloons find out they lost their rider; the figure forgets them.
void let_go_of_balloons(creature& c) {
  for (int i = balloons_list.count - 1; i >= 0; --i) {
    game_object* b = balloons_list.items[i];
    // msg_raise 4 is answered with the rider, compared here as an address; 3 then tells the
    // balloons to let go. Entries can be null because deleted objects leave gaps.
    if (b && b->message(msg_raise, 4) == reinterpret_cast<intptr_t>(&c)) {
      b->message(msg_raise, 3);
      break;
    }
  }
  c.balloons_held = nullptr;
}

}  // namespace

void creature_leave_rides(creature& c) {
  if (c.in_lift) {
    // The cast gives null for a list entry that is gone, and in_lift is cleared all the same.
    if (auto* l = dynamic_cast<lift*>(lift_list.at(c.lift_index))) lift_forget_rider(*l, c);
    c.in_lift = 0;
  }
  let_go_of_balloons(c);
}

creature::creature() = default;
// Without this a lift or balloons could keep a pointer to the deleted creature.
creature::~creature() { creature_leave_rides(*this); }
void creature::update() { creature_update(*this); }
intptr_t creature::message(uint8_t type, intptr_t arg) { return creature_message(*this, type, arg); }

void creature_update(creature& c) {
  if (!c.moving) return;
  switch (c.state) {
    case walk_left: case walk_right:
      anim_step(c);
      if (approach(c.x, fix(resting_x(c.cell_x)), c.speed / 2)) c.moving = 0;
      return sprite_sync(c);
    case shade_in: case shade_out: case dim_in: case dim_out:
      return shading(c);
    case ride_up: case ride_down:
      anim_step(c);
      if (approach(c.y, fix(resting_y(c.cell_y)), c.move_speed)) c.moving = 0;
      sprite_sync(c);
      if (c.state == ride_down && c.sprite >= 0) {
        // Read after sprite_sync(), so the step in z is added to the record as the sync left it.
        sprite_record r = scene_get(c.sprite);
        ++r.z;
        scene_put(c.sprite, r);
      }
      return;
    case fly_off:
      anim_step(c);
      c.depth = static_cast<int8_t>(c.depth - 2);
      // The timer is the upward speed and loses 0.3 pixels a tick. Once it is down to about 0.5
      // the state turns to fly_drop, where the remainder grows again and is added to y instead.
      c.timer -= flight_step;
      if (c.timer > flight_lift) {
        c.x += fix(c.direction * 3);
        c.y -= c.timer;
        flicker(c);
        return sprite_sync(c);
      }
      c.state = fly_drop;
      return;
    case fly_drop:
      anim_step(c);
      if (pixels(c.y) >= drop_floor) return leave(c);
      // The cap is tested before adding, so the speed can end up to one step above 30 pixels a
      // tick.
      if (c.timer < drop_cap) c.timer += flight_step;
      c.x += fix(c.direction * 3);
      c.y += c.timer;
      flicker(c);
      return sprite_sync(c);
    case crushed:
      return crush(c);
    case wilt: case wilt_other:
      if (!anim_step(c)) leave(c);
      return sprite_sync(c);
    default:
      return object_update(c);
  }
}

intptr_t creature_message(creature& c, uint8_t type, intptr_t arg) {
  switch (type) {
    case msg_hit:
      if (arg == hit_crush) {
        uint32_t below = cell_flags_at(c.cell_x, c.cell_y + 1);
        // Crushing needs solid ground below without the no-crush flag. Over code 252, whose word
        // is 0x1012, the creature is thrown off instead.
        if (!(below & cell_solid) || (below & cell_no_crush)) return object_message(c, msg_hit, hit_fly_off);
        if (c.last_state == step_up) ++c.cell_y;
        set_state(c, crushed);
        return 1;
      }
      if (arg == hit_wilt || arg == hit_wilt_other) {
        uint8_t s = arg == hit_wilt ? wilt : wilt_other;
        // Repeating the same wilt is refused, so the animation and sound do not start over; the
        // other kind still takes effect.
        if (c.state == s) return 0;
        set_state(c, s);
        play_sample(sample_flwrdie);
        return 1;
      }
      break;
    case msg_lift:
      // The sign of the argument gives the direction and its size the speed that creature_update()
      // uses for the ride.
      set_state(c, arg > 0 ? ride_down : ride_up);
      c.move_speed = magnitude(arg);
      return 1;
    case msg_query:
      // A teleporting creature answers 0 to each question, before the fixed answers below are
      // reached.
      if (teleporting(c)) return 0;
      switch (arg) {
        case 300: return c.in_lift && (!c.moving || c.state == 20);
        case query_blocks_move: case query_body: case query_opens_doors: case query_sets_off: return 1;
        case query_blocks_cell: case query_counts_inside: return 0;
        case query_snappable: return c.active && c.state != wilt;
        default: break;
      }
      break;
    case msg_raise:
      if (arg == 1) break;
      if (arg != 2 && arg != 5) return 0;
      // Both arguments release the balloons first. After 2 the creature falls within the level,
      // while 5 starts the drop that ends with it leaving.
      let_go_of_balloons(c);
      if (arg == 2) {
        c.depth = 8;
        set_state(c, fall);
      } else {
        set_state(c, fly_drop);
      }
      return 1;
    default:
      break;
  }
  return object_message(c, type, arg);
}

}  // namespace world
