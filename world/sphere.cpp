/*
 * Drives a two-by-two ball from its top-left quarter, whose update asks choose for a move while
 * moving is 0 and then lets run_state carry it on until the move clears moving. After each tick
 * the leader draws itself and sends a follow message down the chain, where each later quarter
 * takes its place from the one before. timer is a tick count while appearing, rolling and
 * dropping, but a 16.16 speed while falling and bouncing, so a change of state must leave the
 * right kind of value in it. After gone, the leader's update must stop at once.
 */
#include "world/sphere.h"

#include "world/cell_flags.h"
#include "world/knocked_cell.h"
#include "world/level_map.h"
#include "world/motion.h"
#include "world/object_table.h"
#include "world/policy.h"
#include "world/random.h"
#include "world/samples.h"
#include "world/scene.h"

#include <algorithm>

namespace world {
namespace {

constexpr int sphere_group = 4;
constexpr int sphere_first = 496;
constexpr int roll_ticks = 20;
constexpr int drop_tick_at = 10;
constexpr int32_t gravity = 0x4CCC;          // 0.3 pixels a tick a tick
// Speeds are 16.16 fixed point, so this is 3 pixels a tick. A fall that follows a drop runs at
// 3.3, 3.6, 3.9 and 4.2, passing smash_speed on its fourth tick.
constexpr int32_t drop_fall_speed = 0x30000;
constexpr int32_t smash_speed = 0x40000;
constexpr int32_t bounce_speed = 0x40000;
constexpr int32_t bounce_top = 0x8000;
constexpr int32_t fall_away_cap = 30 << 16;
constexpr int gone_below = 560;
constexpr int appear_ticks = 64;
constexpr int off_map_left = -1, off_map_right = 37;

constexpr intptr_t nudge_shade = 0, nudge_follow = 0x10000, nudge_harmless = 0x20000,
                   nudge_cells = 0x30000;

// Pixels below the resting height at each tick of a roll without support: deepest at ticks 9 and
// 10, level again from tick 18.
constexpr int dip[roll_ticks] = {0, 0, 1, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 2, 2, 1, 1, 1, 0, 0};
// Indexed by timer - drop_tick_at: entry 0 is used by roll_tick as it hands over, entries 1 to 9
// by drop_tick at ticks 11 to 19.
constexpr int drop[roll_ticks - drop_tick_at] = {5, 6, 8, 10, 12, 14, 16, 18, 21, 24};

// Offsets of each quarter from the one before it, in cells.
constexpr int offset_x[4] = {0, 1, -1, 1};
constexpr int offset_y[4] = {0, 0, 1, 0};

bool solid(int cx, int cy) { return (cell_flags_at(cx, cy) & cell_solid) != 0; }

}  // namespace

sphere::sphere(int cx, int cy, sphere* prev, int q)
    : previous(prev), quarter(static_cast<uint8_t>(q)) {
  // The chain is built by recursion, and the spawned quarter's constructor fills in this one's
  // next. Offsets add up along it: quarter 2 lies at (1, 0) + (-1, 1) = (0, 1) from the leader.
  if (q < 3) spawn<sphere>(cx + offset_x[q + 1], cy + offset_y[q + 1], this, q + 1);
  if (previous) {
    previous->next = this;
  } else {
    state = sphere_appear;
    moving = 1;
  }
  kind = kind_deadly;
  sprite_group = sphere_group;
  place_at_cell(*this, cx, cy, sphere_first + 4 * q, sphere_group);
  base_frame = static_cast<uint16_t>(scene_group_first(sphere_group) + sphere_first + 4 * q);
  depth = static_cast<int8_t>(shade / 2 + 8);
  sprite_sync(*this);
}

void sphere::tell_next(intptr_t arg) {
  if (next) next->message(msg_nudge, arg);
}

void sphere::gone() { message(msg_hit, hit_sphere_gone); }

void sphere::update() {
  if (quarter != 0) return;
  // With both sides blocked choose leaves moving at 0; the ball rests and tries again on the next
  // update.
  if (!moving) choose();
  if (!moving || !run_state()) return;
  ++step;
  step &= 7;
  draw();
  tell_next(nudge_follow);
}

void sphere::roll(bool right) { set_state(*this, right ? step_right : step_left); }

// Looks at the row under the ball, cell_y + 2, and at both rows beside it. Without floor under
// either column it falls; otherwise it keeps its last direction while that side is open, and turns
// back with a sound when only the other side is.
void sphere::choose() {
  const bool below_left = solid(cell_x, cell_y + 2), below_right = solid(cell_x + 1, cell_y + 2);
  if (!below_left && !below_right) {
    set_state(*this, fall);
    stop_sample(sample_sphere1);
    play_sample(sample_sphere1);
  } else {
    const bool left_blocked = solid(cell_x - 1, cell_y) || solid(cell_x - 1, cell_y + 1);
    const bool right_blocked = solid(cell_x + 2, cell_y) || solid(cell_x + 2, cell_y + 1);
    const uint8_t last = last_state;
    if (last == step_left && !left_blocked) {
      roll(false);
    } else if (last == step_right && !right_blocked) {
      roll(true);
    } else if (!left_blocked && !right_blocked) {
      // Towards the unsupported side, or either way on a flat floor.
      roll(below_left && below_right ? rnd(2) != 0 : below_left);
    } else if (!right_blocked) {
      if (last == step_left) play_sample(sample_sphere2);
      roll(true);
    } else if (!left_blocked) {
      if (last == step_right) play_sample(sample_sphere2);
      roll(false);
    }
  }
  if (moving) tell_next(nudge_cells);
}

// Runs the leader's state for one tick; false when the sphere is gone.
bool sphere::run_state() {
  switch (state) {
    case step_right: return roll_tick(true);
    case step_left: return roll_tick(false);
    case fall_3: return drop_tick(true);
    case fall_2: return drop_tick(false);
    case fall: return fall_tick();
    case sphere_bounce: return bounce_tick();
    case sphere_fall_away: return fall_away_tick();
    case sphere_appear: appear_tick(); return true;
    default: return true;
  }
}

// Moves one pixel a tick. support is sampled at tick 0 and holds for the whole roll; without it
// the ball sinks by dip, and tick 10 decides whether floor under the far column carries it on or
// the roll becomes a drop.
bool sphere::roll_tick(bool right) {
  const int lead = right ? cell_x : cell_x + 1;
  const int far = right ? cell_x + 1 : cell_x;
  const int t = timer;
  if (t == 0) support = solid(lead, cell_y + 2);
  bool dropped = false;
  if (t == drop_tick_at && !support) {
    if (solid(far, cell_y + 2)) {
      play_sample(sample_sphere2);
    } else {
      // Written directly so that timer runs on and drop_tick starts at tick 11. y is worked out
      // before cell_y goes up, which is why drop_tick measures from cell_y - 1.
      state = right ? fall_3 : fall_2;
      y = fix(resting_y(cell_y) + drop[0]);
      ++cell_y;
      tell_next(nudge_cells);
      dropped = true;
    }
  }
  x += fix(right ? 1 : -1);
  if (!support && !dropped) y = fix(resting_y(cell_y) + dip[t]);
  if (++timer < roll_ticks || dropped) return true;
  moving = 0;
  if (cell_x != (right ? off_map_right : off_map_left)) return true;
  gone();
  return false;
}

bool sphere::drop_tick(bool right) {
  x += fix(right ? 1 : -1);
  y = fix(resting_y(cell_y - 1) + drop[std::clamp(timer - drop_tick_at, 0, roll_ticks - drop_tick_at - 1)]);
  if (++timer < roll_ticks) return true;
  if (cell_x == (right ? off_map_right : off_map_left) || cell_y >= bottom_row) {
    gone();
    return false;
  }
  if (solid(cell_x, cell_y + 2) || solid(cell_x + 1, cell_y + 2)) {
    moving = 0;
    play_sample(sample_sphere2);
    return true;
  }
  set_state(*this, fall);
  // Loaded after set_state, because timer is the fall speed from here on.
  timer = drop_fall_speed;
  stop_sample(sample_sphere1);
  play_sample(sample_sphere1);
  tell_next(nudge_cells);
  return true;
}

// Nothing is tested until y reaches the resting height of cell_y. Then the ball leaves from the
// bottom row, goes on to the next row with its overshoot kept, or lands; a soft landing puts y
// back to the exact resting height.
bool sphere::fall_tick() {
  timer += gravity;
  y += timer;
  if (y < fix(resting_y(cell_y))) return true;
  if (cell_y >= bottom_row) {
    gone();
    return false;
  }
  if (!solid(cell_x, cell_y + 2) && !solid(cell_x + 1, cell_y + 2)) {
    ++cell_y;
    tell_next(nudge_cells);   // the other quarters fall into their next row with it
    return true;
  }
  if (timer < smash_speed) {
    stop_sample(sample_sphere1);
    play_sample(sample_sphere2);
    y = fix(resting_y(cell_y));
    moving = 0;
    return true;
  }
  smash();
  return true;
}

// The two floor cells under the sphere fly apart, unless a push block
// stands on one and shields it; the sphere turns harmless and bounces.
void sphere::smash() {
  const int floor_row = cell_y + 2;
  bool shielded[2] = {false, false};
  for (int slot = 0; slot < object_table.count; ++slot) {
    const game_object* o = man_at(slot);
    if (!o || !o->active || o->kind != kind_push_block || o->cell_y != floor_row) continue;
    const int column = o->cell_x - cell_x;
    if (column == 0 || column == 1) shielded[column] = true;
  }
  for (int c = 0; c < 2; ++c)
    if (!shielded[c] && solid(cell_x + c, floor_row)) spawn<knocked_cell>(cell_x + c, floor_row, c);
  // Sent to itself, so that one message disarms the leader and runs down the chain; the quarters
  // then answer 0 to the queries that return deadly.
  message(msg_nudge, nudge_harmless);
  play_sample(sample_sphere);
  set_state(*this, sphere_bounce);
  drift = -1;
  timer = bounce_speed;
}

// timer is an upward speed here: 3.7 down to 0.7 over eleven rising ticks. The twelfth brings it
// to 0.4, below bounce_top, and that remainder is kept as the downward speed fall_away_tick builds
// on. Lowering depth raises the value draw hands to sprite_z.
bool sphere::bounce_tick() {
  depth = static_cast<int8_t>(depth - 3);
  timer -= gravity;
  if (timer < bounce_top) {
    state = sphere_fall_away;
    play_sample(sample_sphere1);
    return true;
  }
  x += fix(drift);
  y -= timer;
  tell_next(nudge_follow);
  return true;
}

bool sphere::fall_away_tick() {
  if (y >= fix(gone_below)) {
    gone();
    return false;
  }
  timer = std::min(timer + gravity, fall_away_cap);
  x += fix(drift);
  y += timer;
  return true;
}

// Shade drops one step every four ticks: tick 4 gives 14 and tick 63 gives 0. Tick 64 clears
// moving, so the next update makes the first choice.
void sphere::appear_tick() {
  if (++timer >= appear_ticks) moving = 0;
  else message(msg_nudge, nudge_shade + 15 - timer / 4);
}

void sphere::draw() {
  if (sprite < 0) return;
  sprite_sync(*this);
  sprite_record r = scene_get(sprite);
  r.mask = static_cast<uint16_t>(base_frame + step / 2);
  r.z = static_cast<int16_t>(sprite_z(pixels(x), pixels(y), 612 - (depth - 32) / 2));
  scene_put(sprite, r);
}

void sphere::set_shade(int value) {
  shade = static_cast<uint8_t>(std::clamp(value, 0, 15));
  depth = static_cast<int8_t>(shade / 2 + 8);
  if (sprite < 0) return;
  sprite_record r = scene_get(sprite);
  // The drawer is registered only on the change from no shade to some, and taken off only on the
  // change back to 0.
  if (shade && !shade_drawer) {
    r.drawer = static_cast<uint8_t>(scene_register_drawer(drawer_kind::pal_remap));
    shade_drawer = 1;
  } else if (!shade && shade_drawer) {
    r.drawer = 0;
    shade_drawer = 0;
  }
  if (r.user != 2 * shade) {
    r.user = 2 * shade;
    r.flags |= policy::sprite_flags.redraw;
  }
  scene_put(sprite, r);
  sprite_sync(*this);
}

intptr_t sphere::message(uint8_t type, intptr_t arg) {
  switch (type) {
    case msg_nudge:
      switch (arg >> 16) {
        case 0:
          tell_next(arg);
          set_shade(static_cast<int>(arg));
          break;
        case 1:
          // A follower takes its new values before it tells the next one, which reads them from
          // it. The leader has no previous and just passes the message on.
          if (previous) {
            x = previous->x + fix(offset_x[quarter] * cell_width);
            y = previous->y + fix(offset_y[quarter] * cell_height);
            depth = previous->depth;
            step = previous->step;
            draw();
          }
          tell_next(nudge_follow);
          break;
        case 2:
          tell_next(nudge_harmless);
          kind = kind_inert;
          deadly = 0;
          break;
        case 3:
          if (previous) {
            cell_x = static_cast<int16_t>(previous->cell_x + offset_x[quarter]);
            cell_y = static_cast<int16_t>(previous->cell_y + offset_y[quarter]);
          }
          tell_next(nudge_cells);
          break;
        default:
          break;
      }
      return 0;
    case msg_hit:
      if (arg != hit_sphere_gone) return 0;
      // The rest of the chain goes first, since next has to be read before this quarter is
      // removed.
      if (next) next->message(msg_hit, hit_sphere_gone);
      release_sprite(*this);
      remove_man(this);
      return 0;
    case msg_query:
      // The snapper asks its deadly contacts this, and the answer 3 makes it fly off.
      if (arg == 200) return 3;
      if (arg == 201) return quarter;
      if (arg == query_blocks_cell || arg == query_body || arg == query_sets_off || arg == query_snappable)
        return deadly;
      return object_message(*this, type, arg);
    default:
      return 0;
  }
}

}  // namespace world
