/*
 * Runs a box that grows in, waits while two sparkles play about it, and then opens by itself or is
 * kicked open by a nudge. A box with a value turns into a bonus that falls in place or, when
 * kicked, first hops one column on; a box without one drops out of the level. While closed, it
 * replaces its cell's map code and stands in magic_box_list. Both ways of opening give the cell
 * back and send the box msg_hit with 1, which ends the sparkles and its listing.
 */
#include "world/magic_box.h"

#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/frames.h"
#include "world/level_map.h"
#include "world/motion.h"
#include "world/object_table.h"
#include "world/random.h"
#include "world/scene.h"

namespace world {

namespace {

enum box_state : uint8_t {
  box_hop = step_up, box_open = 17, box_wait = 20, box_appear = shade_in, box_kicked = shade_out,
};

constexpr int box_group = 5;
constexpr int box_first = 169;
constexpr int box_open_mask = 175;
constexpr int sparkle_group = 4;
constexpr int sparkle_first = 160;
constexpr int open_delay = 360;          // six seconds
constexpr int hop_ticks = 63;
constexpr int32_t box_speed = 91750;     // 1.4 pixels a tick
constexpr int32_t sparkle_cycle = fix(12);
constexpr int32_t sparkle_min_speed = 0x3333;   // 0.2
constexpr int32_t fly_gain = 0x4CCC;            // 0.3
constexpr int32_t fly_cap = fix(30);
constexpr int fly_bottom = 560;

constexpr int8_t hop_x[21] = {20, 20, 20, 20, 20, 19, 18, 17, 16, 15, 13, 12, 10, 8, 6, 5, 4, 3, 2, 1, 0};
constexpr int8_t hop_y[21] = {22, 19, 17, 14, 12, 10, 8, 6, 5, 3, 2, 1, 0, -1, -2, -2, -3, -2, -2, -1, 0};
constexpr uint8_t spark[12] = {0, 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1};

// The box grows in, and folds away again as it opens or is kicked.
const anim_record box_anims[] = {
    {box_appear, box_first, 6, 0x4000, box_appear},
    {box_open, box_first + 5, -6, 0x4000, box_open},
    {box_kicked, box_first + 5, -6, 0x4000, box_kicked},
    {anim_end, 0, 0, 0, 0},
};

// From 0.2 to just under 0.4 of a frame a tick, so a cycle of twelve frames lasts some 30 to 60
// ticks.
int32_t sparkle_speed() { return sparkle_min_speed + static_cast<int32_t>(rnd(sparkle_min_speed)); }

void fall_in_place(game_object& o) {
  set_state(o, fall);
  // As with the loose block, the row is taken back by one so that the first drop ends on the box's
  // own row.
  --o.cell_y;
}

void set_mask(int slot, int mask) {
  sprite_record r = scene_get(slot);
  r.mask = static_cast<uint16_t>(mask);
  scene_put(slot, r);
}

// Removes a box from the list, the last entry taking its place.
void leave_box_list(const game_object* o) {
  for (int i = 0; i < magic_box_list.count; ++i)
    if (magic_box_list.items[i] == o) {
      // A box that is itself the last entry is copied onto itself and then cleared.
      magic_box_list.items[i] = magic_box_list.items[magic_box_list.count - 1];
      magic_box_list.items[--magic_box_list.count] = nullptr;
      return;
    }
}

}  // namespace

magic_box::magic_box(int cx, int cy, int v) : value(static_cast<uint8_t>(v)) {
  magic_box_list.add(this);
  kind = kind_magic_box;
  depth = 0;
  speed = box_speed;
  sprite_group = box_group;
  place_at_cell(*this, cx, cy, box_first, box_group);
  // The old code must be read before the box's own overwrites it, or there would be nothing to
  // give back.
  saved_code = cell_code_at(current_map, cx, cy);
  set_cell_code(current_map, cx, cy, magic_box_code);
  anim_table = box_anims;
  set_state(*this, box_appear);
  for (int i = 0; i < 2; ++i) {
    sparkle_sprites[i] = take_sprite(-100, 0, 0, 0);   // parked off screen until its first jump
    sparkle_phases[i] = static_cast<int32_t>(rnd(sparkle_cycle));
    sparkle_speeds[i] = sparkle_speed();
  }
}

// Covers a box deleted while still listed, which would leave a dangling pointer; for one that has
// already left, the search finds nothing.
magic_box::~magic_box() { leave_box_list(this); }

// Must run while cell_x and cell_y still name the covered cell, so a kicked box changes column
// only later, in open_step.
void magic_box::give_back_cell() {
  set_cell_code(current_map, cell_x, cell_y, saved_code);
  depth = 0;
  sprite_sync(*this);
}

// The flag lets this run more than once: an opened box gets here again when it is removed.
void magic_box::stop_sparkling() {
  if (!sparkling) return;
  leave_box_list(this);
  for (int16_t& s : sparkle_sprites) {
    scene_freei(s);
    s = -1;
  }
  sparkling = 0;
}

void magic_box::open_step(bool kicked) {
  if (anim_step(*this)) return;
  // Value 1 shows mask 175 and value 3 shows 177; an empty box also uses 175 as it sinks.
  set_mask(sprite, scene_group_first(box_group) + box_open_mask + (value ? value - 1 : 0));
  if (!value) return set_state(*this, sink);
  if (!kicked) return fall_in_place(*this);
  cell_x = static_cast<int16_t>(cell_x + direction);
  kind = kind_bonus;
  set_state(*this, box_hop);
}

// An arc from the old cell into the next column, one row up.
void magic_box::hop_step() {
  // Ending at 63 keeps timer / 3 within the 21 table entries. At timer 30 a box going right is
  // drawn 13 pixels left of its resting place and 2 below it.
  if (++timer >= hop_ticks) return fall_in_place(*this);
  x = fix(resting_x(cell_x) - direction * hop_x[timer / 3]);
  y = fix(resting_y(cell_y) + hop_y[timer / 3]);
  sprite_sync(*this);
}

// Here timer is the downward speed in fixed point, not a count: it gains 0.3 pixels a tick up to
// 30, while the box drifts left by half a pixel.
void magic_box::fly_step() {
  if (depth > -32) --depth;
  timer = timer + fly_gain < fly_cap ? timer + fly_gain : fly_cap;
  x -= 0x8000;
  y += timer;
  sprite_sync(*this);
  if (pixels(y) >= fly_bottom) message(msg_hit, 0);
}

void magic_box::sparkle_step() {
  int box_z = scene_get(sprite).z;
  for (int i = 0; i < 2; ++i) {
    sprite_record r = scene_get(sparkle_sprites[i]);
    sparkle_phases[i] += sparkle_speeds[i];
    // A sparkle jumps to a new random spot only when its cycle wraps. One subtraction is enough,
    // as a step is far below a whole cycle, and it keeps the index into spark between 0 and 11.
    if (sparkle_phases[i] >= sparkle_cycle) {
      sparkle_phases[i] -= sparkle_cycle;
      sparkle_speeds[i] = sparkle_speed();
      r.x = static_cast<int16_t>(pixels(x) + 10 - static_cast<int>(rnd(20)));
      r.y = static_cast<int16_t>(pixels(y) - static_cast<int>(rnd(24)));
      r.z = static_cast<int16_t>(box_z + 1);
    }
    r.mask = static_cast<uint16_t>(scene_group_first(sparkle_group) + sparkle_first + spark[pixels(sparkle_phases[i])]);
    scene_put(sparkle_sprites[i], r);
  }
}

void magic_box::update() {
  if (moving) {
    switch (state) {
      case box_appear:
        if (!anim_step(*this)) set_state(*this, box_wait);
        break;
      case box_wait:
        if (++timer < open_delay) break;
        give_back_cell();
        set_state(*this, box_open);
        // Must precede the end of the folding: from here query 0 already answers value + 7,
        // whereas a kicked box becomes a bonus only once folded.
        if (value) kind = kind_bonus;
        message(msg_hit, 1);
        break;
      case box_open: open_step(false); break;
      case box_kicked: open_step(true); break;
      case box_hop: hop_step(); break;
      case fall: object_update(*this); break;
      case sink: case fall_on: fly_step(); break;
      default: break;
    }
  }
  // fly_step may have removed the box earlier in this same call.
  if (!active) return;
  // A bonus at rest with neither floor nor ladder below it is set going again in its last state.
  if (kind == kind_bonus && !moving && !(cell_flags_at(cell_x, cell_y + 1) & (cell_ladder | cell_floor)))
    set_state(*this, last_state);
  if (sparkling) sparkle_step();
}

intptr_t magic_box::message(uint8_t type, intptr_t arg) {
  switch (type) {
    case msg_hit:
      // Argument 0 removes the box altogether, sending itself 1 first so that the sparkle sprites
      // are freed; argument 1 only stops the sparkling.
      if (arg == 0) {
        message(msg_hit, 1);
        release_sprite(*this);
        remove_man(this);
        return 1;
      }
      if (arg == 1) stop_sparkling();
      return 0;
    case msg_nudge:
      // The argument is the direction of the kick, -1 for left and 1 for right.
      if (arg != -1 && arg != 1) return 0;
      direction = static_cast<int8_t>(arg);
      give_back_cell();
      set_state(*this, box_kicked);
      message(msg_hit, 1);
      return 0;
    case msg_query:
      switch (arg) {
        case 0: return kind == kind_bonus ? value + 7 : 0;
        case query_counts_inside: return kind == kind_magic_box;
        case 10001: return saved_code;
        // Unlike the other queries this one changes the map: it saves the code now in the cell and
        // covers it again, as the constructor does.
        case 10501:
          saved_code = cell_code_at(current_map, cell_x, cell_y);
          set_cell_code(current_map, cell_x, cell_y, magic_box_code);
          return 1;
        default: return 0;
      }
    default: return 0;
  }
}

}  // namespace world
