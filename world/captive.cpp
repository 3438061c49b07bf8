/*
 * Runs the captive outside its order words: being caged, falling, teleporting, burning, idling and
 * leaving. Each update() handles dangerous contacts first; a captive at rest then leaves, falls,
 * waits on a transport or reads its orders, in that order, and a motion begun there gets its first
 * tick at once. The moving flag decides between the two halves: while it is set, state_tick() owns
 * the figure and no order is read. kind and depth together decide whether a hit counts, so code
 * that hides or shades the figure has to keep both right.
 */
#include "world/captive.h"

#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/contacts.h"
#include "world/level_map.h"
#include "world/motion.h"
#include "world/object_table.h"
#include "world/player.h"
#include "world/policy.h"
#include "world/random.h"
#include "world/samples.h"
#include "world/scene.h"
#include "world/score_popup.h"
#include "world/transport.h"

#include <iterator>

namespace world {
namespace {

// The last column is the key compared with last_state. Burning has rows only for the keys
// step_left, fall, fall_2, step_right and fall_3, which is why burn() may have to change
// last_state first.
constexpr anim_record captive_anims[] = {
    {step_left, 25, 12, 22938, step_left},
    {step_right, 37, 12, 22938, step_right},
    {step_up, 587, 8, 22938, step_up},
    {step_down, 594, -8, 22938, step_down},
    {fall_2, 49, 4, 32768, step_left},
    {fall_3, 53, 4, 32768, step_right},
    {shade_in, 298, 8, 26214, shade_in},
    {shade_out, 306, 8, 26214, shade_out},
    {walk_left, 627, 8, 16384, walk_left},
    {walk_right, 635, 8, 16384, walk_right},
    {captive_pull, 487, 5, 13107, captive_pull},
    {captive_pull_back, 491, -5, 13107, captive_pull_back},
    {captive_burning, 567, 10, 26214, step_left},
    {captive_burning, 567, 10, 26214, fall},
    {captive_burning, 567, 10, 26214, fall_2},
    {captive_burning, 577, 10, 26214, step_right},
    {captive_burning, 577, 10, 26214, fall_3},
    {teleport, 643, 8, 13107, teleport},
    {pushed_up, 1251, 4, 65536, idle},
    {wilt_other, 463, 3, 6554, wilt_other},
    {wilt, 466, 3, 6554, wilt},
    {crushed, 611, 14, 6554, crushed},
    {anim_end, 0, 0, 0, 0},
};

constexpr int group = 4;
constexpr int standing_sprite = 306;
constexpr int idle_first = 675;
constexpr int idle_row = 9;
constexpr uint8_t idle_frames[] = {0, 1, 2, 3, 3, 3, 3, 3, 4, 4, 5, 6, 7, 8, 7, 8, 7, 8, 7, 8, 6, 5};
constexpr int32_t idle_step = 6554;   // 0.1
constexpr int in_cage_first = 314;
constexpr uint8_t cage_anim_1[] = {0, 1, 2, 3, 4, 3, 2, 3, 4, 3, 2, 3, 4, 3, 2, 1, 0};
constexpr uint8_t cage_anim_2[] = {5, 6, 7, 8, 9, 10, 11, 7, 8, 9, 10, 11, 7, 6, 5};
constexpr int ticks_per_cage_step = 8;
constexpr uint8_t full_shade = 16;
constexpr int popup_offset = 2;   // a popup's value names player value + 2

// At least 300 ticks pass between two animations in the cage.
int32_t cage_wait() { return 300 + static_cast<int32_t>(rnd(300)); }

int cage_steps(int show) { return show == 1 ? int(std::size(cage_anim_1)) : int(std::size(cage_anim_2)); }
int cage_frame(int show, int step) { return show == 1 ? cage_anim_1[step] : cage_anim_2[step]; }

void show_mask(game_object& o, int index) {
  if (o.sprite < 0) return;
  sprite_record r = scene_get(o.sprite);
  r.mask = static_cast<uint16_t>(scene_group_first(group) + index);
  r.flags |= policy::sprite_flags.redraw;
  scene_put(o.sprite, r);
}

// Fully shaded, the way the creature motions shade a figure inside a house.
void shade_fully(creature& c) {
  c.shade = full_shade;
  c.depth = static_cast<int8_t>(8 + full_shade / 2);
  if (c.sprite < 0) return;
  sprite_record r = scene_get(c.sprite);
  r.drawer = static_cast<uint8_t>(scene_register_drawer(drawer_kind::pal_remap));
  c.shade_drawer = 1;
  r.user = full_shade;
  r.flags |= policy::sprite_flags.redraw;
  scene_put(c.sprite, r);
}

bool burning_row_for(uint8_t key) {
  for (const anim_record& a : captive_anims)
    if (a.action == captive_burning && a.key == key) return true;
  return false;
}

bool faces_left(uint8_t s) {
  return s == step_left || s == step_up || s == walk_left || s == fall_2 || s == shade_in || s == captive_pull;
}

}  // namespace

captive::captive(int cx, int cy, int house) {
  order_find(orders, captive_code, captive_words);
  set_up(cx, cy, house);
}

captive::captive(int cx, int cy, int house, const order_cursor& handed) : orders(handed) {
  set_up(cx, cy, house);
}

// Only a cage already in cage_list is found, so the cage has to be built before its captive;
// without a listed cage the captive stands free. A caged one gets no sprite yet, and moving is set
// so that update() runs caged_tick() instead of reading orders.
void captive::set_up(int cx, int cy, int house) {
  depth = 8;
  speed = 0x10000;
  kind = kind_captive;
  anim_table = captive_anims;
  sprite_group = group;
  cell_x = static_cast<int16_t>(cx);
  cell_y = static_cast<int16_t>(cy);
  house_depth = static_cast<uint8_t>(house);
  for (int i = cage_list.count - 1; i >= 0; --i) {
    game_object* c = cage_list.at(i);
    if (!c || c->cell_x != cx || c->cell_y != cy) continue;
    state = captive_caged;
    moving = 1;
    cage = c;
    timer = cage_wait();
    kind = kind_inert;
    cage_show = 0;
  }
  if (cage) return;
  last_state = step_right;
  place_at_cell(*this, cx, cy, standing_sprite, group);
  if (house_depth) shade_fully(*this);
}

void captive::update() {
  touch_contacts();
  if (!active) return;
  if (!moving) {
    // exit_index is set when the captive starts into a door, so resting with it set means the walk
    // in is over.
    if (exit_index != -1) return leave_by_exit();
    if (starts_fall()) {
      if (!active) return;
    } else if (!waits_on_transport()) {
      read_orders();
    }
  }
  if (moving) state_tick();
  if (active) idle_tick();
}

void captive::touch_contacts() {
  for (int k = 0; k < contact_count; ++k) {
    game_object* o = contact(*this, k);
    if (!o || o->kind != kind_deadly) continue;
    intptr_t answer = o->message(msg_query, query_flame);
    // The first accepted hit makes the captive inert, so further deadly contacts in this loop are
    // refused.
    if (answer == 1) message(msg_hit, hit_burn);
    else if (answer == 3) message(msg_hit, hit_throw);
  }
}

// Falls from a cell with nothing to stand on; through the last row it is
// gone at once.
bool captive::starts_fall() {
  if (house_depth || in_lift || last_state == pushed_up) return false;
  if (cell_flags_at(cell_x, cell_y + 1) & (cell_ladder | cell_floor)) return false;
  if (cell_y >= bottom_row) {
    // Goes straight to object_message, past the captive's own handling of hits, which could refuse
    // it or start another motion.
    object_message(*this, msg_hit, hit_remove);
    return true;
  }
  set_state(*this, last_state == step_left || last_state == fall_2 ? fall_2 : fall_3);
  return true;
}

// On a transport's cell it asks where the pad leads and flies there; a pad
// that names no partner keeps it waiting.
bool captive::waits_on_transport() {
  if (!(cell_flags_at(cell_x, cell_y) & cell_transport)) {
    partner = 255;
    return false;
  }
  // A partner other than 255 means this stay on a pad has already had its flight, so orders run
  // again; stepping off the transport cells resets it.
  if (partner != 255) return false;
  for (int i = transport_list.count - 1; i >= 0; --i) {
    auto* t = static_cast<transport*>(transport_list.at(i));
    if (!t || t->cell_x != cell_x || t->cell_y != cell_y) continue;
    if (!t->orders.found) return false;
    intptr_t to = t->message(msg_query, 0);
    // An answer of -1 is stored as 255, so the pad is asked again on the next tick. Being inert
    // keeps hits out until the teleport state ends.
    partner = static_cast<uint8_t>(to);
    if (to != -1) set_state(*this, teleport);
    kind = kind_inert;
    return true;
  }
  return false;
}

// The door is closed in any case, but the score needs a known freeing player. Player 0 gives the
// popup value -2 and player 1 gives -1.
void captive::leave_by_exit() {
  if (game_object* door = exit_list.at(exit_index)) door->message(msg_close, 0);
  if (freeing_player >= 0) {
    if (game_object* p = player_list.at(freeing_player)) p->message(msg_query, query_captive_out);
    spawn<score_popup>(cell_x, cell_y, freeing_player - popup_offset);
  }
  release_sprite(*this);
  remove_man(this);
}

// The burning row is the one of the way it faces: the table's where its
// last state has one, else its facing (kept in `direction` while it pauses,
// rides balloons or pushes in place).
void captive::burn() {
  if (!burning_row_for(last_state)) {
    bool left = last_state == captive_pause || last_state == pushed_up || last_state == idle
                    ? direction == 0
                    : faces_left(last_state);
    last_state = left ? step_left : step_right;
  }
  set_state(*this, captive_burning);
  play_sample(sample_fire);
}

void captive::state_tick() {
  switch (state) {
    case captive_caged:
      return caged_tick();
    case captive_pause:
      // Pause 3 counts 2, 1, 0 and ends on its third tick, the first being the tick that read the
      // word; the next word is read one tick later.
      if (--timer <= 0) moving = 0;
      return;
    case captive_burning:
      // Half a pixel down per tick while the flames play; the figure is removed when the animation
      // ends.
      y += 0x8000;
      sprite_sync(*this);
      if (!anim_step(*this)) {
        release_sprite(*this);
        remove_man(this);
      }
      return;
    case captive_pull: case captive_pull_back: case idle:
      if (!anim_step(*this)) moving = 0;
      return;
    case teleport:
      creature_update(*this);
      if (!moving) kind = kind_captive;
      return;
    default:
      // Crushed, wilted, thrown or fallen out of the level, it leaves the table too.
      creature_update(*this);
      if (!active) remove_man(this);
      return;
  }
}

// Runs at rest and during a pause. A pause keeps the direction stored when it began, since
// last_state is not consulted then.
void captive::idle_tick() {
  bool pausing = moving && state == captive_pause;
  if (moving && !pausing) return;
  if (!moving) direction = faces_left(last_state) ? 0 : 1;
  // At 0.1 per tick an entry lasts about ten ticks, and the 22 entries repeat after about 220.
  // Facing right adds a row of nine frames, so entry 4 shows 679 to the left and 688 to the right.
  frame_position = (frame_position + idle_step) % fix(int(std::size(idle_frames)));
  show_mask(*this, idle_first + idle_row * direction + idle_frames[pixels(frame_position)]);
}

// The cage answers its query with 1 only while lifting, not during its 30 ticks of waiting, so a
// running animation goes on until the lift starts. Once the cage is inactive the captive steps out
// and can be hit again as soon as its depth allows.
void captive::caged_tick() {
  if (!cage->active) {
    if (sprite < 0) place_at_cell(*this, cell_x, cell_y, standing_sprite, group);
    set_state(*this, shade_out);
    kind = kind_captive;
    return;
  }
  bool opening = cage->message(msg_query, 0) != 0;
  if (cage_show == 0) {
    if (opening) return show_behind_cage();
    if (--timer <= 0) start_cage_animation();
    return;
  }
  if (cage_show == 3) return;
  if (opening) {
    // The animation's sprite has to go before show_behind_cage() places a new one.
    release_sprite(*this);
    return show_behind_cage();
  }
  cage_animation_tick();
}

void captive::show_behind_cage() {
  place_at_cell(*this, cell_x, cell_y, standing_sprite, group);
  cage_show = 3;
  shade_fully(*this);
  sprite_sync(*this);
  set_cage_z(-1);
}

void captive::start_cage_animation() {
  cage_show = rnd(10) >= 7 ? 2 : 1;
  timer = 0;
  place_at_cell(*this, cell_x, cell_y, 0, group);
  show_mask(*this, in_cage_first + cage_frame(cage_show, 0));
  set_cage_z(1);
}

void captive::cage_animation_tick() {
  ++timer;
  int steps = cage_steps(cage_show);
  // Checked before the table is read: show 1 has 17 steps, so it ends at tick 136, and the last
  // index used is 135 / 8 = 16.
  if (timer >= steps * ticks_per_cage_step) {
    release_sprite(*this);
    cage_show = 0;
    timer = cage_wait();
    return;
  }
  show_mask(*this, in_cage_first + cage_frame(cage_show, timer / ticks_per_cage_step));
}

void captive::set_cage_z(int offset) {
  if (sprite < 0 || cage->sprite < 0) return;
  sprite_record r = scene_get(sprite);
  r.z = static_cast<int16_t>(scene_get(cage->sprite).z + offset);
  scene_put(sprite, r);
}

intptr_t captive::message(uint8_t type, intptr_t arg) {
  switch (type) {
    case msg_hit:
      // Caged, already hit or teleporting, or half inside a house or lift.
      if (kind != kind_captive || depth >= 12) return 0;
      // Set before the hit is sorted, so a second one is refused. Pipe flow does no more than this
      // and reports 0; hits other than burning and throwing go on to creature_message.
      kind = kind_inert;
      if (arg == hit_pipe_flow) return 0;
      // Whatever hit it, it is carried no more.
      creature_leave_rides(*this);
      if (arg == hit_burn) {
        burn();
        return 1;
      }
      if (arg == hit_throw) {
        set_state(*this, fly_off);
        return 1;
      }
      break;
    case msg_lift:
      lifted = 1;
      break;
    case msg_query:
      switch (arg) {
        case query_blocks_move: case query_counts_inside: return state != captive_caged;
        case query_body: return depth == 8;
        case query_sets_off: return depth < 12;
        case query_free_by_player0: case query_free_by_player0 + 1:
          if (!moving || state != captive_caged) return 0;
          // Only remembers who asked, for the score at the exit. While the captive is still caged,
          // a later asker replaces an earlier one.
          freeing_player = static_cast<int8_t>(arg - query_free_by_player0);
          return 1;
        default: break;
      }
      break;
    default:
      break;
  }
  return creature_message(*this, type, arg);
}

}  // namespace world
