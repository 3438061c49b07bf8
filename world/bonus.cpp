/*
 * Places pick-ups, animates them and removes them when touched. The value selects a starting
 * sprite and a state from `looks`; update() then drives either the bounce or the glint from one
 * running timer. A touch arrives as a hit message with argument 0, which gives up the sprite and
 * the object, while a query with argument 0 reads the value.
 */
#include "world/bonus.h"

#include "world/object_table.h"
#include "world/policy.h"
#include "world/random.h"
#include "world/samples.h"
#include "world/scene.h"

namespace world {
namespace {

constexpr uint8_t bounce_state = step_up;
constexpr int value_count = 14;

struct value_look {
  int16_t first_sprite;   // in group 4
  uint8_t state;
};

constexpr value_look looks[value_count] = {
    {130, idle}, {135, idle}, {88, bounce_state}, {406, idle}, {0, idle}, {0, idle}, {0, idle},
    {0, idle}, {1273, idle}, {1274, idle}, {1275, idle}, {1276, idle}, {1277, idle}, {1278, idle},
};
// A value no table row names shows the plain row of values 4 to 7.
constexpr value_look unknown_look = {0, idle};

const value_look& look_of(int value) {
  return value >= 0 && value < value_count ? looks[value] : unknown_look;
}

// Mask offsets, each held for two ticks, so a bounce lasts 16 ticks.
constexpr int8_t bounce[8] = {0, 1, 2, 3, 3, 2, 2, 1};

void show_frame(game_object& o, int mask) {
  sprite_record r = scene_get(o.sprite);
  r.mask = static_cast<uint16_t>(mask);
  scene_put(o.sprite, r);
}

// The glint: the light remap is on for one quarter of every 128 ticks, its
// row rising from 0 to 15 and back over 32 ticks.
void glint(bonus& b) {
  sprite_record r = scene_get(b.sprite);
  const uint8_t redraw = policy::sprite_flags.redraw;
  if (b.timer & 0x60) {
    if (!b.glint_drawer) return;
    r.drawer = 0;
    r.flags |= redraw;
    b.glint_drawer = 0;
  } else {
    if (!b.glint_drawer) {
      r.drawer = static_cast<uint8_t>(scene_register_drawer(drawer_kind::light_remap));
      b.glint_drawer = 1;
    }
    int t = b.timer & 31;
    // Folds the second half back down: 15 and 16 both give 15, and 31 gives 0.
    if (t >= 16) t = 31 - t;
    if (r.user != t) {
      r.user = t;
      r.flags |= redraw;
    }
  }
  scene_put(b.sprite, r);
}

}  // namespace

// Codes 64-69 give values 0-5 and 100-105 give 8-13, so 6 and 7 come from no code. Code 102 gives
// 10, whose first sprite is 1275.
int bonus_value(int code) {
  if (code >= 64 && code <= 69) return code - 64;
  if (code >= 100 && code <= 105) return code - 100 + 8;
  return -1;
}

bonus::bonus(int cell_x, int cell_y, int v) : value(static_cast<uint8_t>(v)) {
  kind = kind_bonus;
  depth = 12;
  const value_look& look = look_of(v);
  place_at_cell(*this, cell_x, cell_y, look.first_sprite, 4);
  // Read back from the scene because show_frame() writes the mask without adding a group offset.
  base_frame = scene_get(sprite).mask;
  moving = 1;
  state = look.state;
  // A random start keeps pick-ups placed together from glinting in step.
  timer = static_cast<int32_t>(rnd(255));
}

void bonus::update() {
  if (sprite < 0) return;
  if (state == bounce_state) {
    ++timer;
    show_frame(*this, base_frame + bounce[(timer / 2) & 7]);
  } else if (state == idle) {
    ++timer;
    if (value != 1) glint(*this);
  }
}

intptr_t bonus::message(uint8_t type, intptr_t arg) {
  if (type == msg_hit) {
    // Two players touching it in one tick collect it once.
    if (arg != 0 || !active) return 0;
    release_sprite(*this);
    play_sample(sample_bonus0);
    remove_man(this);
    return 1;
  }
  if (type == msg_query) {
    if (arg == 0) return value;
    if (arg == query_blocks_move || arg == query_blocks_cell) return 1;
    if (arg == query_body || arg == query_opens_doors) return 0;
  }
  return object_message(*this, type, arg);
}

}  // namespace world
