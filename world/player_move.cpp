// The player's decisions at rest and the motions of its states.
#include "world/balloons.h"
#include "world/bridge.h"
#include "world/cell_flags.h"
#include "world/level_map.h"
#include "world/level_timer.h"
#include "world/lift.h"
#include "world/magic_box.h"
#include "world/moving_cell.h"
#include "world/object_table.h"
#include "world/player.h"
#include "world/random.h"
#include "world/samples.h"
#include "world/scene.h"
#include "world/score_popup.h"

namespace world {
namespace {

constexpr int last_column = 37;
constexpr control_bits no_fire = static_cast<control_bits>(~control_fire);
constexpr uint32_t something_to_stand_on = cell_ladder | cell_floor;
constexpr int deadly_fall = 5;          // the cell of a fall that kills on landing
constexpr int charm_effect_tick = 26;
constexpr int landing_mask[2] = {12, 705};

uint32_t flags(int x, int y) { return cell_flags_at(x, y); }
bool on_cell(const game_object* o, int x, int y) { return o && o->cell_x == x && o->cell_y == y; }

// The last entry of a class list standing on the cell (optionally active).
template <int N>
game_object* last_on_cell(const class_list<N>& list, int x, int y, bool need_active = false) {
  for (int i = list.count - 1; i >= 0; --i) {
    game_object* o = list.items[i];
    // on_cell rejects null entries first, so active is not read through a null pointer.
    if (on_cell(o, x, y) && (!need_active || o->active)) return o;
  }
  return nullptr;
}

// The object of the highest slot on the cell that `match` accepts.
template <class F>
game_object* highest_on_cell(int x, int y, F match) {
  for (int s = object_table.count - 1; s >= 0; --s) {
    game_object* o = man_at(s);
    if (on_cell(o, x, y) && match(*o)) return o;
  }
  return nullptr;
}


}  // namespace

bool player::decide(control_bits c) {
  // The exit is tested before the border, so an exit cell at the edge of the map counts as an exit
  // and not as a death.
  if (leave_through_exit() || leave_at_border()) return false;
  if (in_lift) lift_decision(c);
  else if (house_depth) house_decision(c);
  else standing_decision(c);
  return true;
}

bool player::leave_through_exit() {
  if (!(flags(cell_x, cell_y) & exit_flag())) return false;
  leave_level(*this);
  play_sample(sample_manout);
  outcome = outcome_exit;
  // Rounds up to whole seconds: 1 tick left gives 1 second and 5 points, 0 ticks give 0 and no
  // popup.
  int32_t seconds = (level_timer.remaining + ticks_per_second - 1) / ticks_per_second;
  if (seconds > 0) {
    player_add_score(*this, 5 * seconds);
    spawn<score_popup>(cell_x, cell_y, 5 * seconds);
  }
  return true;
}

bool player::leave_at_border() {
  if (cell_x != 0 && cell_x != last_column && cell_y != 0 && cell_y != bottom_row) return false;
  leave_level(*this);
  outcome = outcome_dead;
  return true;
}

void player::lift_decision(control_bits c) {
  if (!(c & (control_left | control_right | control_down))) return;
  auto* l = dynamic_cast<lift*>(lift_list.at(lift_index));
  // The lift may refuse to let its rider go. The player then stays inside, and a held key asks
  // again at the next decision.
  if (l && lift_remove_rider(*l, *this)) {
    set_state(*this, shade_out);
    --in_lift;
  }
}

// The cell beside a house cell can be walked into when it is a house cell
// too, or a push-stop cell whose pushable stands on a house code.
bool player::house_walkable(int side) const {
  int nx = cell_x + side;
  uint32_t f = flags(nx, cell_y);
  if (f & cell_house) return true;
  if (!(f & cell_blocks_push)) return false;
  game_object* p = last_on_cell(pushable_list, nx, cell_y, true);
  if (!p) return false;
  intptr_t code = p->message(msg_query, 10001);
  // The answer is an index into cell_flags, so a code outside 0 to 255 has to be ruled out first
  // and counts as not walkable.
  return code >= 0 && code < 256 && (cell_flags[code] & cell_house);
}

void player::house_decision(control_bits c) {
  if (!(c & control_down)) {
    // Left wins when both sides are held.
    int side = c & control_left ? -1 : c & control_right ? 1 : 0;
    if (!side) return;
    if (house_walkable(side)) {
      uint8_t facing = side < 0 ? step_left : step_right;
      // A key toward the other side turns the figure first. Walking starts at a later decision,
      // once last_state matches the side.
      if (last_state == facing) set_state(*this, facing);
      else turn(side);
      return;
    }
  }
  // Down, or a side that cannot be walked: step out in front of the house.
  if (!(flags(cell_x, cell_y) & cell_solid)) {
    set_state(*this, shade_out);
    --house_depth;
  }
}

void player::standing_decision(control_bits c) {
  uint32_t below = flags(cell_x, cell_y + 1);
  // Falling comes before the controls, so a player without footing cannot steer. land can itself
  // start a death or a teleport, which is why moving is tested before the controls are used.
  if (fall_decision(below)) return;
  land();
  if (!moving) control_decision(c, below);
}

void player::fall_by_last_state() {
  uint8_t s = last_state == step_left ? fall_2 : last_state == step_right ? fall_3 : fall;
  // A fall over several cells keeps the variant it began with. The range test relies on fall to
  // fall_3 being consecutive values.
  if (last_state >= fall && last_state <= fall_3) s = last_state;
  set_state(*this, s);
}

bool player::fall_decision(uint32_t below) {
  if (below & something_to_stand_on) return false;
  bool deadly = last_state == fall_on;
  // Counts one cell for each decision without footing. With fall_count at 4, the next one makes it
  // 5 and the fall deadly. Once last_state is fall_on, the short circuit stops the count and the
  // sound does not play again.
  if (!deadly && ++fall_count >= deadly_fall) {
    deadly = true;
    play_sample(sample_fall_dth);
  }
  if (deadly) set_state(*this, fall_on);
  else fall_by_last_state();
  return true;
}

void player::land() {
  // Each landing starts the count afresh, so two drops of 3 cells with a floor between them do not
  // add up to a deadly fall.
  fall_count = 0;
  if (last_state == fall_on) {
    outcome = outcome_dead;
    set_state(*this, trodden);
    return;
  }
  if (!(flags(cell_x, cell_y) & cell_transport)) {
    partner = 255;
    return;
  }
  // While a partner is set no new teleport starts. The player must first rest on a cell without
  // cell_transport, where partner goes back to 255, meaning none.
  if (partner != 255) return;
  game_object* t = last_on_cell(transport_list, cell_x, cell_y);
  if (!t) return;
  intptr_t answer = t->message(msg_query, 0);
  partner = answer >= 0 && answer < 255 ? static_cast<uint8_t>(answer) : 255;
  if (partner != 255) set_state(*this, teleport);
}

void player::control_decision(control_bits& c, uint32_t below) {
  // One control is acted on per decision, in this order, so fire does nothing while a direction is
  // held.
  if (c & control_up) up_decision();
  else if (c & control_down) down_decision(below);
  else if (c & control_left) side_decision(-1);
  else if (c & control_right) side_decision(1);
  else if (c & control_fire) fire_decision(c);
}

void player::up_decision() {
  uint32_t here = flags(cell_x, cell_y), above = flags(cell_x, cell_y - 1);
  // An exit above the ladder may be climbed into even where its cell is solid.
  if ((here & cell_ladder) && (!(above & cell_solid) || (above & exit_flag()))) {
    set_state(*this, step_up);
    return;
  }
  if (here & cell_house) {
    last_state = front_pose;
    set_state(*this, shade_in);
    ++house_depth;
    return;
  }
  // Raising in_lift ends the loop at the first lift that accepts the rider. The list index is kept
  // because lift_decision needs it to find the same lift again.
  for (int i = lift_list.count - 1; i >= 0 && !in_lift; --i) {
    auto* l = dynamic_cast<lift*>(lift_list.items[i]);
    if (!on_cell(l, cell_x, cell_y) || (l->moving && l->state != lift_waiting)) continue;
    if (!lift_add_rider(*l, *this)) continue;
    set_state(*this, shade_in);
    lift_index = static_cast<uint8_t>(i);
    ++in_lift;
  }
  if (!in_lift) set_state(*this, front_pose);
}

void player::down_decision(uint32_t below) {
  if (below & cell_ladder) set_state(*this, step_down);
  else if (below & exit_flag()) set_state(*this, fall);
}

void player::turn(int side) {
  // The turn starts its move by hand. The cap keeps moving from wrapping round to 0, which would
  // mean at rest. anim_select takes the old facing, so it has to run before last_state is
  // overwritten.
  if (moving < 255) ++moving;
  timer = 6;
  uint8_t s = side < 0 ? turn_left : turn_right;
  anim_select(*this, s, last_state);
  last_state = side < 0 ? step_left : step_right;
  state = s;
}

void player::side_decision(int side) {
  uint8_t facing = side < 0 ? step_left : step_right;
  if (last_state != facing) return turn(side);
  int nx = cell_x + side;
  uint32_t f = flags(nx, cell_y);
  // Transport and exit cells may be entered although they are solid.
  if (!(f & cell_solid) || (f & cell_transport) || (f & exit_flag())) {
    set_state(*this, facing);
  } else if (f & cell_blocks_push) {
    game_object* p = last_on_cell(pushable_list, nx, cell_y, true);
    // The first nudge carries -1 or 1 and its answer decides between walking and straining. It is
    // not sent when the cell above the block has cell_blocks_push too, so a block with another on
    // top stays put.
    bool moves = p && !(flags(nx, cell_y - 1) & cell_blocks_push) && p->message(msg_nudge, side) == 1;
    // The block takes its speed from the argument, the way from the step.
    if (moves) p->message(msg_nudge, speed / 2);
    uint8_t walk = side < 0 ? walk_left : walk_right;
    uint8_t strain = side < 0 ? strain_left : strain_right;
    set_state(*this, moves ? walk : strain);
  }
  last_state = facing;
}

void player::fire_decision(control_bits& c) {
  // The lock is taken before the tests below, so a press that finds nothing to act on is used up
  // as well.
  ++fire_lock;
  int side = facing_left_state(last_state) ? -1 : facing_right_state(last_state) ? 1 : 0;
  if (side) {
    if (!(flags(cell_x + side, cell_y) & cell_charm_target)) return;
    target_x = static_cast<uint16_t>(cell_x + side);
    target_y = static_cast<uint16_t>(cell_y);
    set_state(*this, side < 0 ? charm_left : charm_right);
    play_sample(sample_charm);
    return;
  }
  if (last_state != step_up && last_state != front_pose) return;
  // A lever or padlock on the cell ends the search even when it does not open. Balloons are tried
  // when neither is there.
  if (!pull_lever() && !open_padlock()) take_balloons(c);
}

bool player::pull_lever() {
  game_object* l = last_on_cell(lever_list, cell_x, cell_y);
  if (!l) return false;
  if (l->message(msg_open, 0)) {
    last_state = front_pose;
    set_state(*this, l->message(msg_query, 0) ? lever_forth : lever_back);
    last_state = front_pose;
  }
  return true;
}

bool player::open_padlock() {
  game_object* lock = highest_on_cell(cell_x, cell_y, [](game_object& o) { return o.kind == kind_padlock; });
  if (!lock) return false;
  intptr_t colour = lock->message(msg_query, 0);
  if (!panel_has(panel, panel_key, static_cast<int32_t>(colour))) return true;
  panel_remove(panel, panel_key, static_cast<int32_t>(colour));
  lock->message(msg_open, 0);
  game_object* cage = last_on_cell(cage_list, cell_x, cell_y);
  // The key is spent by now, whether or not a cage opens. The points and the captive's release
  // depend on the cage.
  if (!cage || !cage->message(msg_open, 0)) return true;
  player_add_score(*this, 40);
  game_object* captive = highest_on_cell(cell_x, cell_y, [](game_object& o) {
    return o.kind == kind_inert && o.moving && o.state == 11;
  });
  // The query number tells who opened the cage: 870 for player 0, 871 for player 1.
  if (captive) captive->message(msg_query, 870 + number);
  return true;
}

void player::take_balloons(control_bits& c) {
  game_object* b = last_on_cell(balloons_list, cell_x, cell_y - 1);
  // Both messages must be accepted, and 21 is sent after 20 has succeeded. Player and balloons
  // then point to each other and share one speed, so that they rise together.
  if (!b || !b->message(msg_raise, 20) || !b->message(msg_raise, 21)) return;
  static_cast<balloons*>(b)->rider = this;
  balloons_held = b;
  move_speed = b->move_speed;
  set_state(*this, pushed_up);
  c &= no_fire;
  player_add_score(*this, 30);
}

void player::run_move(control_bits c) {
  switch (state) {
    case step_up:
      creature_update(*this);
      if (!moving && !(flags(cell_x, cell_y) & cell_ladder)) set_state(*this, front_pose);
      return;
    case strain_left: case strain_right: {
      control_bits held = state == strain_left ? control_left : control_right;
      // Letting go of the key toward the block ends the strain before its animation is over.
      if (!(c & held) || !anim_step(*this)) moving = 0;
      return;
    }
    case front_pose: case turn_left: case turn_right: case lever_back: case lever_forth:
      if (!anim_step(*this)) moving = 0;
      return;
    case fall: case fall_2: case fall_3:
      return fall_tick();
    case charm_left: case charm_right:
      return charm_tick();
    case ride_balloons: case balloons_left: case balloons_right: case hover:
      return balloon_tick(c);
    case caught:
      if (++timer >= 108) set_state(*this, trodden);
      return;
    case trodden: case burnt: case sphere_death:
      return death_tick();
    case waiting:
      return;
    default:
      return creature_update(*this);
  }
}

void player::fall_tick() {
  creature_update(*this);
  if (!active) {
    // Out through row 23: an exit there takes the player next tick.
    if (flags(cell_x, cell_y) & exit_flag()) {
      active = 1;
      moving = 0;
    }
    return;
  }
  // A plain fall that has reached footing gets its landing picture at once, without waiting for
  // the next decision. A deadly fall is left out, so that land still finds fall_on in last_state.
  if (moving || state != fall || !(flags(cell_x, cell_y + 1) & something_to_stand_on)) return;
  last_state = front_pose;
  if (sprite < 0) return;
  sprite_record r = scene_get(sprite);
  r.mask = static_cast<uint16_t>(scene_group_first(4) + landing_mask[number]);
  scene_put(sprite, r);
}

void player::charm_tick() {
  if (!anim_step(*this)) moving = 0;
  // The equality fires the effect on a single tick as the timer counts past it.
  if (++timer == charm_effect_tick) charm_effect();
}

// The charm works on the cell below the target: a player on (10, 8) facing right has target (11,
// 8) and changes (11, 9). A charm spot comes first, then a magic box already there, and on a free
// cell a bridge or a new box from the panel. Target row 22 and the outer columns are left alone.
void player::charm_effect() {
  if (target_y == 22 || target_x == 0 || target_x == last_column) return;
  int bx = target_x, by = target_y + 1;
  uint32_t t = flags(bx, by);
  if ((t & cell_charm_spot) && (!current_map.has_b() || cell_code_at(current_map, bx, by) == 0)) {
    spawn<move_cell>(bx, by, number, 1, 240);
    return;
  }
  if (t & (cell_solid | cell_floor)) {
    game_object* box = t & cell_magic_box ? last_on_cell(magic_box_list, bx, by) : nullptr;
    // The argument points from the target back to the player: -1 when the player faces right, 1
    // when it faces left.
    if (box) box->message(msg_nudge, cell_x - target_x);
    return;
  }
  if (flags(cell_x, cell_y + 1) & cell_ladder) return;
  // An object on the cell with a depth below 16 keeps it from being filled, and nothing is taken
  // from the panel.
  if (highest_on_cell(bx, by, [](game_object& o) { return o.depth < 16; })) return;
  // A bridge is used up before any charge. The removal is itself the test, so the bridge appears
  // when one was really taken.
  if (panel_remove(panel, panel_bridge, -1)) {
    spawn<bridge>(bx, by, target_x - cell_x, 10, 300);
    play_sample(sample_bridge);
    return;
  }
  // The highest charge goes first, and the return spends one per charm: with values 4 and 1 on the
  // panel, 4 is used.
  for (int value = 5; value >= 0; --value) {
    if (!panel_has(panel, panel_charge, value)) continue;
    panel_remove(panel, panel_charge, value);
    spawn<magic_box>(bx, by, value);
    play_sample(sample_mbox_use);
    return;
  }
}

void player::balloon_tick(control_bits c) {
  creature_update(*this);
  // Fire acts between two cells or while hovering. During a step from cell to cell it is ignored.
  if ((c & control_fire) && (!moving || state == hover)) {
    message(msg_raise, 2);
    return;
  }
  if (moving || !balloons_held) return;
  auto clear = [this](int side) {
    // The balloons hang one cell above the player, so both the cell beside the player and the one
    // above that must be free.
    return !(flags(cell_x + side, cell_y) & cell_solid) && !(flags(cell_x + side, cell_y - 1) & cell_solid);
  };
  uint8_t want = ride_balloons;
  if ((c & control_left) && clear(-1)) want = balloons_left;
  else if ((c & control_right) && clear(1)) want = balloons_right;
  // The balloons have the last word: if they refuse the wanted way, going on with ride_balloons is
  // tried, and if that fails too the player hovers until a later tick.
  if (balloons_held->message(msg_raise, want)) set_state(*this, want);
  else if (balloons_held->message(msg_raise, ride_balloons)) set_state(*this, ride_balloons);
  else set_state(*this, hover);
}

void player::death_tick() {
  // For sphere_death a non-zero timer means the animation is over. It is set to 1 at the end of
  // the animation and counts to 120 before the player leaves the level; the other deaths leave at
  // once.
  if (state == sphere_death && timer) {
    if (++timer >= 120) leave_level(*this);
    return;
  }
  if (!anim_step(*this)) {
    if (state == sphere_death) timer = 1;
    else leave_level(*this);
    return;
  }
  int32_t rest = resting_y(cell_y) << 16;
  if (state != sphere_death && y < rest) {
    // The body sinks to its resting height without passing it. From 1 pixel above, 65536 units,
    // five ticks of 13107 cover 65535 and the sixth is cut to the last unit.
    y = y + player_sink < rest ? y + player_sink : rest;
    sprite_sync(*this);
  }
}

}  // namespace world
