#include "world/loose_block.h"

#include "world/cell_flags.h"
#include "world/contacts.h"
#include "world/level_map.h"
#include "world/motion.h"
#include "world/object_table.h"
#include "world/random.h"
#include "world/samples.h"
#include "world/scene.h"

namespace world {

namespace {

constexpr int block_group = 3;
constexpr int block_mask = 77;
constexpr int hang_lift = 18;             // pixels above its cell's resting y
constexpr uint8_t shaking = 20;
constexpr uint8_t breaking_off = 35;
constexpr uint8_t dropping_away = 36;
constexpr int shake_ticks = 48;
constexpr int32_t fall_start = 0x1CCCC;   // 1.8
constexpr int32_t fall_gain = 0x4000;     // 0.25
constexpr int32_t fall_cap = 0x50000;     // 5.0
constexpr int32_t piece_step = 19660;     // 0.3
constexpr int32_t piece_frames = 0x40000; // four frames of pieces
constexpr int32_t rebound = 0x20000;      // 2.0
constexpr int32_t rebound_end = 0x8000;   // 0.5
constexpr int32_t drop_cap = 0x1E0000;    // 30.0
constexpr int gone_y = 560;
constexpr int min_impact_volume = 8;

}  // namespace

loose_block::loose_block(int cx, int cy) {
  depth = 0;
  place_at_cell(*this, cx, cy, block_mask, block_group);
  y -= fix(hang_lift);
  show();
  saved_cell = cell_code_at(current_map, cx, cy);
  set_cell_code(current_map, cx, cy, loose_block_hang_code);
}

intptr_t loose_block::message(uint8_t, intptr_t) { return 0; }

// Drawn at its position, always in the depth of a block on the floor plane.
void loose_block::show() {
  sprite_sync(*this);
  if (sprite < 0) return;
  sprite_record r = scene_get(sprite);
  r.z = static_cast<int16_t>((pixels(x) + 612 - pixels(y)) * 16);
  scene_put(sprite, r);
}

// A figure walking under it, anywhere down its column above the first solid
// cell, or past it, beside it on its row. The block hangs too high for the
// sprite of a figure there ever to touch its own.
bool loose_block::figure_below_or_beside() const {
  int floor = cell_y + 1;
  while (floor <= bottom_row && !(cell_flags_at(cell_x, floor) & cell_solid)) ++floor;
  for (int slot = object_table.count - 1; slot >= 0; --slot) {
    game_object* o = man_at(slot);
    if (!o || o == this || !o->active) continue;
    const bool under = o->cell_x == cell_x && o->cell_y > cell_y && o->cell_y < floor;
    const bool beside = o->cell_y == cell_y && (o->cell_x == cell_x - 1 || o->cell_x == cell_x + 1);
    if ((under || beside) && o->message(msg_query, query_sets_off)) return true;
  }
  return false;
}

void loose_block::wait_for_figure() {
  bool set_off = false;
  for (int k = 0; k < contact_count && !set_off; ++k) {
    game_object* c = contact(*this, k);
    set_off = c && c->message(msg_query, query_sets_off);
  }
  if (set_off || figure_below_or_beside()) set_state(*this, shaking);
}

void loose_block::shake() {
  if (++timer >= shake_ticks) {
    set_state(*this, fall);
    --cell_y;   // the first drop ends on its own cell
    move_speed = fall_start;
    return;
  }
  if (timer % 8 || sprite < 0) return;
  sprite_record r = scene_get(sprite);
  r.x = static_cast<int16_t>(pixels(x) + static_cast<int>(rnd(3)) - 1);
  r.y = static_cast<int16_t>(pixels(y) + static_cast<int>(rnd(3)) - 1);
  scene_put(sprite, r);
}

// Whatever crushable stands level with or below it is hit from above.
void loose_block::crush_below() {
  for (int k = 0; k < contact_count; ++k) {
    game_object* c = contact(*this, k);
    if (c && c->y >= y && c->message(msg_query, query_body)) c->message(msg_hit, hit_crush);
  }
}

void loose_block::fall_step() {
  if (++timer == 4) set_cell_code(current_map, cell_x, cell_y, saved_cell);
  if (move_speed < fall_cap) move_speed += fall_gain;
  y += move_speed;
  int32_t rest = fix(resting_y(cell_y));
  if (y < rest) {
    crush_below();
  } else if (cell_flags_at(cell_x, cell_y + 1) & cell_floor) {
    y = rest;
    moving = 0;
    int volume = (move_speed * 4 + 0x8000) >> 16;
    if (volume >= min_impact_volume) play_sample_vol(sample_sphere, volume);
    state = last_state = breaking_off;
    moving = 1;
    direction = -1;
    timer = rebound;
    frame_position = 0;
  } else if (cell_y >= bottom_row) {
    // No floor below the last row: it has left the level.
    release_sprite(*this);
    remove_man(this);
    return;
  } else {
    ++cell_y;
  }
  show();
}

// The pieces' frames run once through the four masks and stay on the last.
void loose_block::show_piece() {
  if (frame_position + piece_step < piece_frames) frame_position += piece_step;
  x += fix(direction);
  if (sprite >= 0) {
    sprite_record r = scene_get(sprite);
    r.mask = static_cast<uint16_t>(scene_group_first(block_group) + block_mask + pixels(frame_position));
    scene_put(sprite, r);
  }
  show();
}

void loose_block::break_off() {
  depth = static_cast<int8_t>(depth - 3);
  timer -= piece_step;
  y -= timer;
  if (timer < rebound_end) state = last_state = dropping_away;
  show_piece();
}

void loose_block::drop_away() {
  if (timer < drop_cap) timer += piece_step;
  y += timer;
  show_piece();
  if (pixels(y) >= gone_y) {
    release_sprite(*this);
    remove_man(this);
  }
}

void loose_block::update() {
  switch (state) {
    case shaking: return shake();
    case fall: return fall_step();
    case breaking_off: return break_off();
    case dropping_away: return drop_away();
    default: return wait_for_figure();
  }
}

}  // namespace world
