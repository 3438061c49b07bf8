/*
 * Drives a creature that clings to a surface and moves in whole steps. Each update handles
 * contacts, advances the running state and, once that state has finished, lets decide choose the
 * next from the solid cells around. Directions and surfaces share the numbers 0 to 3, so turning
 * is arithmetic modulo 4. A flame sprite, when present, follows the creature and counts rounds;
 * after enough of them decide switches to burning up, which ends in removal.
 */
#include "world/fire_creature.h"

#include "world/cell_flags.h"
#include "world/contacts.h"
#include "world/frames.h"
#include "world/level_map.h"
#include "world/object_table.h"
#include "world/random.h"
#include "world/samples.h"
#include "world/scene.h"

namespace world {

namespace {

enum : uint8_t {
  edge_back = 13,     // around an outer edge, the surface turning back (-1)
  edge_on = 14,       // around an outer edge, the surface turning on (+1)
  corner_on = 18,     // onto a wall or ceiling in front, the surface turning on
  corner_back = 19,   // likewise, turning back
  pausing = 20,
  burning_up = 40,
};

constexpr int own_group = 5;
constexpr int rest_frame = 25;
constexpr int flame_group = 4;
constexpr int flame_first = 152;
// 152 + 1015 = 1167, so the first round shows frames 1167 to 1174. burn_up counts down through the
// same range from burn_up_last.
constexpr int flare_extra = 1015;        // the first round shows the flare-up frames
constexpr int burn_up_last = 1174;
constexpr int32_t flame_step = 19660;    // 0.3 frames a tick
// Eight frames at 0.3 a tick, so a round lasts about 27 ticks.
constexpr int32_t flame_round = 8 << 16;
constexpr int burn_rounds_to_end = 4;
constexpr int crawl_ticks = 48;
constexpr int turn_ticks = 32;
constexpr int edge_shift_px = 10;

// One cell in direction d, and the cell a surface s lies in: the same table.
constexpr int off_x[4] = {-1, 0, 1, 0};
constexpr int off_y[4] = {0, -1, 0, 1};

// Pixels still to go to the cell's resting point, indexed by timer / 8. The 48 ticks of a crawl
// give indexes 0 to 5, so it ends at 0.
constexpr int crawl_h[6] = {17, 13, 10, 7, 3, 0};
constexpr int crawl_v[6] = {20, 16, 12, 8, 4, 0};
constexpr int crawl_frame[6] = {1, 2, 3, 2, 1, 0};

// Turn frames by 4 x surface + timer / 8.
constexpr uint8_t frames_corner_back[16] = {43, 42, 41, 33, 46, 45, 44, 29, 50, 51, 52, 37, 47, 48, 49, 25};
// In these tables the surface is the new one, and the fourth frame of its group is the one crawl
// ends on there: 33, 29, 37 or 25.
constexpr uint8_t frames_corner_on[16] = {49, 48, 47, 33, 41, 42, 43, 29, 44, 45, 46, 37, 52, 51, 50, 25};
constexpr uint8_t frames_edge_on[16] = {53, 54, 55, 33, 55, 56, 57, 29, 57, 58, 59, 37, 59, 60, 53, 25};
constexpr uint8_t frames_edge_back[16] = {57, 56, 55, 33, 59, 58, 57, 29, 53, 60, 59, 37, 55, 54, 53, 25};

uint8_t turn_frame(uint8_t state, int index) {
  switch (state) {
    case corner_back: return frames_corner_back[index];
    case corner_on: return frames_corner_on[index];
    case edge_on: return frames_edge_on[index];
    default: return frames_edge_back[index];
  }
}

// Also wraps downwards: -1 becomes 3.
uint8_t wrap4(int v) { return static_cast<uint8_t>(v & 3); }
bool solid(int x, int y) { return (cell_flags_at(x, y) & cell_solid) != 0; }

uint8_t travel(const fire_creature& f) { return wrap4(f.frame_position); }
void set_travel(fire_creature& f, int d) { f.frame_position = wrap4(d); }

// The direction the next decision follows: that of the crawl just finished,
// the one a finished turn leads on in, or the stored travel direction.
uint8_t current_direction(const fire_creature& f) {
  switch (f.state) {
    // The step states have the same values as the directions, which is why decide can pass a
    // direction to set_state.
    case step_left: case step_up: case step_right: case step_down: return f.state;
    // The surface is already the new one here. A creature going left on the floor (3) that meets a
    // wall turns to surface 0, and 0 + 1 gives direction 1, up.
    case edge_back: case corner_on: return wrap4(f.surface + 1);
    case edge_on: case corner_back: return wrap4(f.surface - 1);
    default: return travel(f);
  }
}

// A solid cell below is enough, even when the surface it clings to is gone.
bool holds(const fire_creature& f) {
  return solid(f.cell_x + off_x[f.surface], f.cell_y + off_y[f.surface]) ||
         solid(f.cell_x, f.cell_y + 1);
}

void fall_off(fire_creature& f) {
  // Picks left (0) or right (2), never up or down.
  set_travel(f, 2 * static_cast<int>(rnd(2)));
  set_state(f, fall);
}

void pause(fire_creature& f, int32_t ticks) {
  set_state(f, pausing);
  f.timer = ticks;
}

void put_out(fire_creature& f) {
  if (f.flame_sprite < 0) return;
  scene_freei(f.flame_sprite);
  f.flame_sprite = -1;
}

void ignite(fire_creature& f) {
  // The flame takes its place and depth from the creature's own sprite, so without one it cannot
  // start.
  if (f.flame_sprite >= 0 || f.sprite < 0) return;
  play_sample(sample_fire);
  sprite_record own = scene_get(f.sprite);
  f.flame_sprite = take_sprite(own.x, own.y, own.z + 1, scene_group_first(flame_group) + flame_first);
  f.flame_position = 0;
  f.burn_rounds = 0;
}

void show(fire_creature& f, int frame) {
  show_frame(f.sprite, own_group, frame);
  sprite_sync(f);
}

void crawl(fire_creature& f) {
  int i = f.timer / 8;
  bool low = (f.surface & 2) != 0;   // on the floor or the right-hand wall
  if (f.state == step_left || f.state == step_right) {
    // cell_x already names the target cell: a step left starts 17 px to the right of its resting
    // point.
    f.x = (resting_x(f.cell_x) + (f.state == step_left ? crawl_h[i] : -crawl_h[i])) << 16;
    show(f, 29 + crawl_frame[i] - (low ? 4 : 0));
  } else {
    f.y = (resting_y(f.cell_y) + (f.state == step_up ? crawl_v[i] : -crawl_v[i])) << 16;
    show(f, 33 + crawl_frame[i] + (low ? 4 : 0));
  }
  if (++f.timer >= crawl_ticks) f.moving = 0;
}

void rest_on_cell(fire_creature& f, int shift_x) {
  f.x = (resting_x(f.cell_x) + shift_x) << 16;
  f.y = resting_y(f.cell_y) << 16;
}

// Around an outer edge: first one cell on in the direction of travel, then
// one cell toward the old surface, whose cell the new surface now names.
// The surface holds the new one from the start of the turn.
void turn_edge(fire_creature& f) {
  // Undoes the change decide made to the surface. From the floor (3) going left, the new surface
  // is 2 and the old one 3, so the cell moves one left at tick 8 and one down at tick 16.
  uint8_t old_surface = wrap4(f.state == edge_back ? f.surface + 1 : f.surface - 1);
  if (f.timer == 8) {
    f.cell_x = static_cast<int16_t>(f.cell_x - off_x[f.surface]);
    f.cell_y = static_cast<int16_t>(f.cell_y - off_y[f.surface]);
    rest_on_cell(f, 0);
  } else if (f.timer == 16) {
    f.cell_x = static_cast<int16_t>(f.cell_x + off_x[old_surface]);
    f.cell_y = static_cast<int16_t>(f.cell_y + off_y[old_surface]);
    // Applies only when the new surface is a wall. crawl writes just y on walls, so it leaves this
    // offset in place.
    bool shifted = f.edge_shift && !(f.surface & 1);
    rest_on_cell(f, shifted ? off_x[f.surface] * edge_shift_px : 0);
  }
  show(f, turn_frame(f.state, 4 * f.surface + f.timer / 8));
  if (++f.timer >= turn_ticks) f.moving = 0;
}

void turn_corner(fire_creature& f) {
  show(f, turn_frame(f.state, 4 * f.surface + f.timer / 8));
  if (++f.timer >= turn_ticks) {
    f.moving = 0;
    if (f.surface & 1) {
      f.x = resting_x(f.cell_x) << 16;
      sprite_sync(f);
    }
  }
}

void falling(fire_creature& f) {
  creature_update(f);
  if (!f.active) {
    // Sent as a message so that an accepted hit also makes the creature inert and puts out its
    // flame.
    if (f.cell_y >= bottom_row) f.message(msg_hit, hit_remove);
    return;
  }
  if (f.moving) return;
  if (solid(f.cell_x, f.cell_y + 1)) {
    f.surface = fire_creature::floor;
    show_frame(f.sprite, own_group, rest_frame);
  } else {
    set_state(f, fall);
  }
}

void pausing_tick(fire_creature& f) {
  if (--f.timer > 0) {
    if (!holds(f)) fall_off(f);
    return;
  }
  // Clearing moving lets decide run in the same update, unless the creature drops from the ceiling
  // here.
  f.moving = 0;
  if (f.surface == fire_creature::ceiling && !(cell_flags_at(f.cell_x, f.cell_y + 1) & cell_floor) &&
      rnd(4) == 0)
    fall_off(f);
}

void burn_up(fire_creature& f) {
  f.flame_position += flame_step;
  if (f.flame_position >= flame_round) {
    // The flame's slot is freed before the object is removed; the creature's own sprite went when
    // burning up began.
    put_out(f);
    remove_man(&f);
    return;
  }
  show_frame(f.flame_sprite, flame_group, burn_up_last - (f.flame_position >> 16));
}

void advance(fire_creature& f) {
  switch (f.state) {
    case step_left: case step_up: case step_right: case step_down: return crawl(f);
    case edge_back: case edge_on: return turn_edge(f);
    case corner_on: case corner_back: return turn_corner(f);
    case fall: return falling(f);
    case pausing: return pausing_tick(f);
    case burning_up: return burn_up(f);
    default:
      creature_update(f);
      if (!f.moving) leave_level(f);
      return;
  }
}

void take_edge_shift(fire_creature& f, int x, int y) {
  f.edge_shift = (f.surface & 1) && (cell_flags_at(x, y) & cell_fire_edge) ? 1 : 0;
}

void decide(fire_creature& f) {
  // Checked only between moves, so a creature may burn somewhat beyond the fourth round before it
  // burns up.
  if (f.flame_sprite >= 0 && f.burn_rounds >= burn_rounds_to_end) {
    set_state(f, burning_up);
    release_sprite(f);
    return;
  }
  if (!holds(f)) return fall_off(f);
  uint8_t d = current_direction(f);
  if (--f.moves_left == 0) {
    // Stored because the pausing state has no direction of its own; current_direction reads it
    // back afterwards.
    set_travel(f, d);
    pause(f, 40 + static_cast<int32_t>(rnd(50)));
    f.moves_left = static_cast<uint8_t>(4 + rnd(6));
    return;
  }
  uint8_t s = f.surface;
  // Whether the surface lies a quarter turn on from the direction of travel
  // (floor and heading left, ceiling and heading right, ...): corners then
  // turn the surface on, edges back.
  bool turning_on = wrap4(d - s) == 1;
  int ax = f.cell_x + off_x[d], ay = f.cell_y + off_y[d];
  if (solid(ax, ay)) {
    f.x = resting_x(f.cell_x) << 16;
    take_edge_shift(f, ax, ay);
    f.surface = wrap4(turning_on ? s + 1 : s - 1);
    set_state(f, turning_on ? corner_on : corner_back);
    return;
  }
  // The cell that would carry the creature after one step. If it is solid the surface goes on,
  // otherwise there is an edge to turn around.
  int bx = ax + off_x[s], by = ay + off_y[s];
  if (solid(bx, by)) {
    bool horizontal = (d & 1) == 0;
    // On a ceiling, a next cell without cell_casts_shadow sends the creature back the way it came
    // after a one-tick pause.
    if (horizontal && !(s & 2) && !(cell_flags_at(bx, by) & cell_casts_shadow)) {
      pause(f, 1);
      set_travel(f, d + 2);
      return;
    }
    set_state(f, d);
    return;
  }
  // Must come before the surface changes, since it tests for leaving a floor or ceiling.
  take_edge_shift(f, bx, by);
  f.surface = wrap4(turning_on ? s - 1 : s + 1);
  set_state(f, turning_on ? edge_back : edge_on);
}

// The flame rides 2 px above the creature; its first round flares up.
void flame_follows(fire_creature& f) {
  if (f.flame_sprite < 0 || f.sprite < 0) return;
  sprite_record own = scene_get(f.sprite);
  sprite_record flame = scene_get(f.flame_sprite);
  flame.x = own.x;
  flame.y = static_cast<int16_t>(own.y - 2);
  flame.z = static_cast<int16_t>(own.z + 1);
  scene_put(f.flame_sprite, flame);
  f.flame_position += flame_step;
  if (f.flame_position >= flame_round) {
    // Subtracting keeps the fraction, so the animation runs evenly across rounds.
    f.flame_position -= flame_round;
    // Stops at 255, since wrapping to 0 would show the flare-up frames again.
    if (f.burn_rounds < 255) ++f.burn_rounds;
  }
  int frame = flame_first + (f.flame_position >> 16) + (f.burn_rounds == 0 ? flare_extra : 0);
  show_frame(f.flame_sprite, flame_group, frame);
}

}  // namespace

fire_creature::fire_creature(int cx, int cy, int variant) {
  kind = kind_deadly;
  sprite_group = own_group;
  place_at_cell(*this, cx, cy, rest_frame, own_group);
  // A pause of one tick makes the first update go straight to decide.
  pause(*this, 1);
  set_travel(*this, variant ? 2 : 0);
  moves_left = static_cast<uint8_t>(4 + rnd(6));
}

void fire_creature::update() {
  // The kind is tested again each time because a boulder's hit can make the creature inert, which
  // ends the scan.
  for (int k = 0; k < contact_count && kind == kind_deadly; ++k) {
    game_object* c = contact(*this, k);
    if (!c) continue;
    if (c->kind == kind_boulder) message(msg_hit, hit_fly_off);
    else if (c->kind == kind_deadly && flame_sprite < 0 && c->message(msg_query, 200) == 1) ignite(*this);
  }
  if (moving) advance(*this);
  if (!moving && active) decide(*this);
  if (!active) put_out(*this);
  else if (state != burning_up) flame_follows(*this);
}

intptr_t fire_creature::message(uint8_t type, intptr_t arg) {
  if (type == msg_hit) {
    // After the first accepted hit the kind is no longer deadly, so later hits have no effect.
    if (kind != kind_deadly) return 0;
    intptr_t result = creature_message(*this, type, arg);
    if (result) {
      kind = kind_inert;
      if (arg == hit_remove) put_out(*this);
    }
    return result;
  }
  if (type == msg_query) {
    if (kind != kind_deadly) return 0;
    switch (arg) {
      case 200: return 4;
      case query_blocks_move: case query_blocks_cell: return 0;
      case query_body: case query_opens_doors: case query_sets_off: case query_snappable: return 1;
      default: break;
    }
  }
  return creature_message(*this, type, arg);
}

}  // namespace world
