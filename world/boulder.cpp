/*
 * Moves boulders from cell to cell: rolling, tipping over edges, falling, crumbling, sinking and
 * flying between transports. update() handles touching objects first, then advances the running
 * motion, and once that stops settle() chooses what follows from the cell below. While a boulder
 * occupies a cell its own code stands in the map and the covered code waits in saved_cell, so that
 * code must be written back before another cell is entered. Setting `kind` to kind_inert takes a
 * boulder out of this: it no longer settles and answers messages as a mere body.
 */
#include "world/boulder.h"

#include "common/sin16.h"
#include "world/cell_flags.h"
#include "world/cell_search.h"
#include "world/class_lists.h"
#include "world/contacts.h"
#include "world/level_map.h"
#include "world/motion.h"
#include "world/object_table.h"
#include "world/push_block.h"
#include "world/samples.h"
#include "world/scene.h"

#include <cstdlib>

namespace world {

namespace {

constexpr int stone_group = 5;
constexpr int rest_mask = 13;
constexpr int arrival_mask = 1;
constexpr uint8_t rest_code = 248, rest_ladder_code = 247;
constexpr uint8_t roll_code = 246, roll_ladder_code = 245;
constexpr uint8_t fall_code = 245;
constexpr uint8_t crumbled_code = 254;
constexpr uint8_t edge_left = 9, edge_right = 10;
constexpr uint8_t wobble = 17, bump_left = 18, bump_right = 19;
constexpr uint8_t crumble = 20, waiting = 53;

constexpr int32_t roll_gain = 0xA3D;       // 0.04
constexpr int32_t roll_cap = 0x1C000;      // 1.75
// roll_over_edge() divides by 80, so the full length gives 1310720 / 80 = 0x4000, a quarter turn.
constexpr int32_t edge_length = 0x140000;  // 20.0
constexpr int32_t fall_gain = 0x4CCC;      // 0.3
constexpr int32_t fall_cap = 0x40000;      // 4.0
constexpr int32_t sink_cap = 0x80000;      // 8.0
constexpr int32_t sink_dive = 0x6666;      // 0.4
constexpr int32_t drop_start = 0x6666;     // 0.4
constexpr int32_t bump_speed = 0x8000;     // 0.5 px a tick for the boulder it bumps
constexpr int gone_y = 600;
constexpr int movecell_volume = 32;

constexpr intptr_t query_partner = 0;
constexpr intptr_t query_saved_cell = 10001;
constexpr intptr_t query_cover_hole = 10500;
constexpr intptr_t hit_crumble = 1, hit_drop_in = 2, hit_sink_self = 0;
constexpr uint8_t hole_code = 249;

const anim_record boulder_anims[] = {
    {step_left, 1111, 9, 0x8000, step_left},
    {step_right, 1119, -9, 0x8000, step_right},
    {edge_left, 1111, 9, 0x6666, edge_left},
    {edge_right, 1119, -9, 0x6666, edge_right},
    {crumble, 1099, 3, 0x4CCC, crumble},
    {fall_on, 1099, 3, 0xC000, fall_on},
    {teleport, 643, 8, 0x3333, teleport},
    {anim_end, 0, 0, 0, 0},
};

// Both sequences end on 13, the rest mask, because show_sequence() leaves the last mask on the
// sprite when it finishes.
constexpr uint8_t wobble_masks[] = {1, 2, 3, 4, 3, 2, 1, 13};
constexpr uint8_t bump_masks[] = {5, 6, 7, 6, 5, 13};
constexpr int8_t bump_offsets[] = {1, 2, 3, 2, 1, 0};

bool coming_down(const game_object& o) {
  return o.moving && (o.state == step_down || o.state == fall || o.state == fall_2 || o.state == fall_3);
}

// Whether an object other than `self` on (x, y) answers that it blocks moves.
bool occupied(int x, int y, const game_object* self) {
  return object_answering(x, y, query_blocks_move, self);
}

// Matches on kind as well as cell, so a boulder that has turned inert is not found; empty list
// slots are skipped.
game_object* boulder_on(int x, int y) {
  for (int i = 0; i < pushable_list.count; ++i) {
    game_object* o = pushable_list.at(i);
    if (o && o->kind == kind_boulder && o->cell_x == x && o->cell_y == y) return o;
  }
  return nullptr;
}

void show_mask(const game_object& o, int mask) {
  if (o.sprite < 0) return;
  sprite_record r = scene_get(o.sprite);
  r.mask = static_cast<uint16_t>(scene_group_first(stone_group) + mask);
  scene_put(o.sprite, r);
}

}  // namespace

boulder::boulder(int cx, int cy) {
  kind = kind_boulder;
  enlist_pushable(*this);
  depth = 8;
  place_at_cell(*this, cx, cy, rest_mask, stone_group);
  // The covered code must be read before mark_rest() overwrites it in the map, and mark_rest()
  // itself needs it to choose between the plain and ladder codes.
  saved_cell = cell_code_at(current_map, cx, cy);
  mark_rest();
  anim_table = boulder_anims;
}

void boulder::mark_rest() {
  bool ladder = cell_flags[saved_cell] & cell_ladder;
  set_cell_code(current_map, cell_x, cell_y, ladder ? rest_ladder_code : rest_code);
}

// Keeps the code of the cell it enters and marks the cell as being entered.
void boulder::enter_cell(int cx, int cy, uint8_t plain, uint8_t ladder) {
  saved_cell = cell_code_at(current_map, cx, cy);
  set_cell_code(current_map, cx, cy, (cell_flags[saved_cell] & cell_ladder) ? ladder : plain);
}

// The covered code returns at once, so the map cell is released while the sprite is still on its
// way down.
void boulder::sink_in() {
  set_cell_code(current_map, cell_x, cell_y, saved_cell);
  set_state(*this, sink);
  kind = kind_inert;
}

// Solid cells stop a roll except for transports, which a boulder may enter; an object that blocks
// moves stops it in either case.
bool boulder::can_roll(int dir) const {
  uint32_t t = cell_flags_at(cell_x + dir, cell_y);
  return (!(t & cell_solid) || (t & cell_transport)) && !occupied(cell_x + dir, cell_y, this);
}

// ---- messages

intptr_t boulder::hit(intptr_t arg) {
  switch (arg) {
    case hit_crumble:
      if (!active || moving) return can_roll(1);
      set_cell_code(current_map, cell_x, cell_y, crumbled_code);
      state = last_state = crumble;
      moving = 1;
      timer = 0;
      kind = kind_inert;
      ++cell_y;
      anim_select(*this, crumble, crumble);
      return 1;
    case hit_drop_in:
      set_cell_code(current_map, cell_x, cell_y, saved_cell);
      set_state(*this, fall_on);
      // Set after the state change, as timer is the downward speed in this state and the drop
      // begins at 0.4 rather than from rest.
      timer = drop_start;
      kind = kind_inert;
      return 1;
    case hit_crush:
      sink_in();
      return answer_boulder_gives_way;
    default:
      sink_in();
      return 1;
  }
}

// Answers 0 when refused, 1 when this boulder rolls, and 2 when it merely bumped the one ahead.
// The request travels along a row: of three touching boulders with free floor beyond, the far one
// answers 1 and the other two answer 2.
intptr_t boulder::nudge(int dir) {
  if (moving) return 0;
  roll_direction = static_cast<int8_t>(dir);
  int tx = cell_x + dir;
  uint32_t t = cell_flags_at(tx, cell_y);
  if (t & cell_blocks_push) {
    game_object* next = boulder_on(tx, cell_y);
    if (!next || !next->message(msg_nudge, dir)) return 0;
    // Remembered for keep_rolling(), which gives that boulder its slow speed.
    set_going_ = next;
    set_state(*this, dir < 0 ? bump_left : bump_right);
    frame_position = 0;
    return 2;
  }
  if ((t & cell_solid) && !(t & cell_transport)) return 0;
  if (occupied(tx, cell_y, this)) return 0;
  // Written back before set_state(), since afterwards cell_x and cell_y may already name the cell
  // being entered, and before enter_cell() replaces saved_cell.
  set_cell_code(current_map, cell_x, cell_y, saved_cell);
  // Solid ground beyond means a level roll; without it the boulder tips over the edge, and cell_x
  // is moved by hand for that case.
  if (cell_flags_at(tx, cell_y + 1) & cell_solid) {
    set_state(*this, dir < 0 ? step_left : step_right);
  } else {
    set_state(*this, dir < 0 ? edge_left : edge_right);
    cell_x = static_cast<int16_t>(tx);
  }
  play_sample_vol(sample_movecell, movecell_volume);
  enter_cell(cell_x, cell_y, roll_code, roll_ladder_code);
  return 1;
}

// A push during an earlier push first brings the boulder to rest in its present cell, so a refused
// second push leaves it stopped with the map marked correctly.
intptr_t boulder::push(intptr_t arg) {
  bool pushed = state == pushed_left || state == pushed_right;
  if (moving && !pushed) return 0;
  if (moving) {
    mark_rest();
    moving = 0;
  }
  intptr_t result = object_message(*this, msg_push, arg);
  if (result) {
    roll_direction = state == pushed_left ? -1 : 1;
    // cell_x is the new cell by now, so the one left lies a step back; its code must be restored
    // before enter_cell() overwrites saved_cell.
    set_cell_code(current_map, cell_x - roll_direction, cell_y, saved_cell);
    enter_cell(cell_x, cell_y, roll_code, roll_ladder_code);
  }
  return result;
}

intptr_t boulder::message(uint8_t type, intptr_t arg) {
  // An inert or flying boulder answers 1 to query_body and 0 to everything else, so another
  // boulder touching it does not send it the crushing hit.
  if (kind != kind_boulder || teleporting(*this)) return type == msg_query && arg == query_body;
  switch (type) {
    case msg_hit:
      return hit(arg);
    case msg_nudge:
      if (arg == 1 || arg == -1) return nudge(static_cast<int>(arg));
      // An argument other than 1 or -1 is taken as a speed, not a direction; keep_rolling() relies
      // on this to slow the boulder it bumps.
      speed = static_cast<int32_t>(arg);
      return 0;
    case msg_query:
      if (arg == 1 || arg == -1) return can_roll(static_cast<int>(arg));
      if (arg >= query_blocks_cell && arg <= query_sets_off) return 1;
      if (arg == query_saved_cell) return saved_cell;
      if (arg == query_cover_hole) {
        // The hole becomes the covered code, so it is what reappears in the map when the boulder
        // moves off.
        saved_cell = hole_code;
        set_cell_code(current_map, cell_x, cell_y, rest_ladder_code);
        return 1;
      }
      if (arg == query_push_block_reread) {
        saved_cell = cell_code_at(current_map, cell_x, cell_y);
        set_cell_code(current_map, cell_x, cell_y, push_block_rest_code);
        return 1;
      }
      return object_message(*this, type, arg);
    case msg_push:
      return push(arg);
    default:
      return object_message(*this, type, arg);
  }
}

// ---- update

// Crushable things below a moving boulder are hit; a figure coming down onto
// it makes it sink under them.
void boulder::crush_contacts() {
  for (int k = 0; k < contact_count; ++k) {
    game_object* c = contact(*this, k);
    if (!c) continue;
    if (!c->message(msg_query, query_body)) {
      c->message(msg_hit, hit_crush);
      continue;
    }
    int32_t dy = c->y - y, dx = std::abs(c->x - x);
    // y grows downwards, so this picks things at least 4 pixels below and no further sideways than
    // down. With dx 6, a dy of 10 is hit, while 5 counts as beside and is left alone.
    if (moving && dy >= fix(4) && dy >= dx) {
      c->message(msg_hit, 0);
    } else if (dy <= fix(4) && dy <= -dx && coming_down(*c) && kind == kind_boulder) {
      message(msg_hit, hit_sink_self);
      // Sent after the hit because sinking has just changed the code of the boulder's cell.
      if (c->kind == kind_push_block) c->message(msg_query, query_push_block_reread);
      if (sprite >= 0) {
        sprite_record r = scene_get(sprite);
        // Refreshed now because sink_step() preserves whatever z the sprite holds from here on.
        r.z = static_cast<int16_t>(sprite_z(pixels(x), pixels(y), 608));
        scene_put(sprite, r);
      }
    }
  }
}

void boulder::roll_over_edge() {
  anim_step(*this);
  if (speed < roll_cap) speed += roll_gain;
  timer += speed;
  int32_t rx = fix(resting_x(cell_x)), ry = fix(resting_y(cell_y));
  if (timer < edge_length) {
    // The angle runs from 0 to a quarter turn. At 0 the offsets are a full cell width back and a
    // cell height up; at 0x4000 both reach 0, so the boulder follows an arc into its resting
    // place.
    auto a = static_cast<uint16_t>(timer / 80);
    x = rx - roll_direction * cell_width * (0x10000 + common::cos16(static_cast<uint16_t>(a + 0x4000)));
    y = ry - cell_height * common::cos16(a);
  } else {
    x = rx;
    y = ry;
    mark_rest();
    moving = 0;
    last_state = fall;
    // The fall inherits one and a half times the rolling speed, 2.625 from a roll of 1.75. Setting
    // last_state to fall makes start_fall() continue without set_state(), which keeps this value.
    timer = speed + speed / 2;
  }
  sprite_sync(*this);
}

void boulder::fall_step() {
  // timer is the fall speed here. The cap is tested before the gain is added, so the speed may end
  // slightly above it.
  if (timer < fall_cap) timer += fall_gain;
  y += timer;
  if (y >= fix(resting_y(cell_y))) {
    y = fix(resting_y(cell_y));
    moving = 0;
    fell_ = true;
    // Below the bottom row there is nothing to land on, so the boulder goes out of play; the early
    // return avoids syncing a sprite just released.
    if (cell_y >= bottom_row) {
      release_sprite(*this);
      active = 0;
      kind = kind_inert;
      return;
    }
  }
  sprite_sync(*this);
}

// Its sprite keeps the depth order it was given when it started sinking.
void boulder::sink_step() {
  if (timer < sink_cap) timer += fall_gain;
  y += timer;
  // Depth drops during the first moments only: at timer 0x4CCC, 19660 * 24 / 26214 truncates to
  // 17, giving -9. Once timer passes sink_dive the depth stays as it is.
  if (timer <= sink_dive) depth = static_cast<int8_t>(8 - timer * 24 / sink_dive);
  if (pixels(y) >= gone_y) return leave_level(*this);
  if (sprite < 0) return;
  int16_t z = scene_get(sprite).z;
  sprite_sync(*this);
  sprite_record r = scene_get(sprite);
  r.z = z;
  scene_put(sprite, r);
}

// One of the short group-5 sequences, `gain` frames a tick, `length` long.
void boulder::show_sequence(const uint8_t* masks, int32_t gain, int32_t length, const int8_t* offsets) {
  frame_position += gain;
  int i = pixels(frame_position);
  x = fix(resting_x(cell_x));
  if (frame_position >= length) {
    moving = 0;
  } else {
    show_mask(*this, masks[i]);
    if (offsets) x += fix(offsets[i] * roll_direction);
  }
  sprite_sync(*this);
}

// At the far transport it rolls off the way it came, else the other way,
// else it waits there.
void boulder::finish_teleport() {
  // Must come before the nudges, as message() refuses them while the boulder is inert.
  kind = kind_boulder;
  show_mask(*this, arrival_mask);
  saved_cell = cell_code_at(current_map, cell_x, cell_y);
  // takes_transport() left the heading from before the flight in last_state.
  int dir = last_state == step_left ? -1 : 1;
  if (message(msg_nudge, dir) || message(msg_nudge, -dir)) return;
  mark_rest();
  state = last_state = waiting;
}

void boulder::run_motion() {
  switch (state) {
    case step_left:
    case step_right:
      if (speed < roll_cap) speed += roll_gain;
      object_update(*this);
      if (!moving) {
        // Lets settle_on_floor() carry the roll on in this same tick; a boulder at rest never has
        // it set, so it does not start by itself.
        rolled_ = true;
        mark_rest();
      }
      return;
    case edge_left:
    case edge_right:
      return roll_over_edge();
    case fall:
      return fall_step();
    case wobble:
      return show_sequence(wobble_masks, 0xCCCC, fix(8), nullptr);
    case bump_left:
    case bump_right:
      return show_sequence(bump_masks, 0xB333, fix(6), bump_offsets);
    case crumble:
      if (!anim_step(*this)) moving = 0;
      return;
    case pushed_left:
    case pushed_right:
      object_update(*this);
      if (!moving) mark_rest();
      return;
    case sink:
      return sink_step();
    case fall_on:
      timer += speed;
      y += timer;
      // The dropping boulder crumbles in turn. moving is left set, so the next updates play the
      // crumble animation.
      if (y >= fix(cell_y * cell_height - 1)) {
        state = crumble;
        anim_select(*this, crumble, last_state);
        last_state = crumble;
      }
      return sprite_sync(*this);
    case teleport:
      object_update(*this);
      if (!moving) finish_teleport();
      return;
    default:
      object_update(*this);
      if (!moving) active = 0;
      return;
  }
}

void boulder::start_fall() {
  set_cell_code(current_map, cell_x, cell_y, saved_cell);
  // A fall through several cells keeps its state and timer, so the speed carries over from row to
  // row; a new fall goes through set_state().
  if (last_state == fall) {
    state = fall;
    ++cell_y;
    if (moving < 255) ++moving;
  } else {
    set_state(*this, fall);
  }
  enter_cell(cell_x, cell_y, fall_code, fall_code);
}

// A roll that only set the boulder ahead going (answer 2) ends in a bump
// too, and that boulder rolls on slowly.
void boulder::keep_rolling() {
  // Cleared first because nudge() fills it in just one case, and a stale pointer would send the
  // bump to the wrong boulder.
  set_going_ = nullptr;
  if (message(msg_nudge, roll_direction) == 1) return;
  set_state(*this, roll_direction < 0 ? bump_left : bump_right);
  frame_position = 0;
  // A boulder already set going may count as being in its next cell, where a lookup would miss it,
  // so the remembered pointer takes precedence.
  game_object* next = set_going_ ? set_going_ : boulder_on(cell_x + roll_direction, cell_y);
  set_going_ = nullptr;
  if (next) {
    next->message(msg_nudge, roll_direction);
    next->message(msg_nudge, bump_speed);
  }
}

// Asks the pad it stands on where it leads and flies there; answers whether
// it is flying.
bool boulder::takes_transport() {
  game_object* t = transport_at(cell_x, cell_y);
  if (!t) return false;
  partner = static_cast<uint8_t>(t->message(msg_query, query_partner));
  if (partner == 255) return false;
  set_cell_code(current_map, cell_x, cell_y, saved_cell);
  // finish_teleport() needs the direction of arrival, so last_state is saved across set_state()
  // and put back.
  uint8_t heading = last_state;
  set_state(*this, teleport);
  last_state = heading;
  if (moving) {
    kind = kind_inert;
    return true;
  }
  // A partner that names no transport starts no flight.
  mark_rest();
  return false;
}

void boulder::settle_on_floor() {
  // A landing wobbles first. When the wobble ends, the next settle() finds fell_ false and goes on
  // to the transport and rest handling below.
  if (fell_) {
    play_sample(sample_sphere);
    set_state(*this, wobble);
    frame_position = 0;
    return;
  }
  if (cell_flags[saved_cell] & cell_transport) {
    // Only a boulder that has not flown from here asks where the pad leads;
    // one that arrived rolls on or rests.
    if (partner == 255 && takes_transport()) return;
  } else {
    // Forgetting the partner away from a pad lets the next transport it reaches be asked afresh.
    partner = 255;
    mark_rest();
  }
  if (rolled_) keep_rolling();
}

void boulder::settle() {
  uint32_t below = cell_flags_at(cell_x, cell_y + 1);
  // Floor that is also ladder does not hold a boulder up; it falls through unless another boulder
  // is resting there.
  if ((below & cell_floor) && !(below & cell_ladder)) return settle_on_floor();
  if (below & cell_blocks_push) {
    if (game_object* under = boulder_on(cell_x, cell_y + 1)) {
      // The lower boulder has to accept the crumbling before this one drops into it. If it
      // refuses, this one stays and asks again on the next update.
      if (under->message(msg_hit, hit_crumble)) message(msg_hit, hit_drop_in);
      return;
    }
  }
  start_fall();
}

void boulder::update() {
  // Both flags describe this tick alone; left set, they would repeat the wobble or restart a
  // finished roll.
  rolled_ = fell_ = false;
  if (kind == kind_boulder && !teleporting(*this)) crush_contacts();
  if (moving) run_motion();
  // Tested afresh, since contacts or the motion just run may have stopped the boulder, turned it
  // inert or taken it out of play.
  if (!moving && active && kind == kind_boulder) {
    // Waiting on a transport it must not fly back: it only tries to roll off.
    if (state == waiting) {
      if (!message(msg_nudge, -1)) message(msg_nudge, 1);
      return;
    }
    settle();
  }
}

}  // namespace world
