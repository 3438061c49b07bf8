/*
 * Shows a key whose light-remap row follows a clock, and hands it over through message. Query 0
 * only tells the colour, while query 1 takes the key: it hides and releases the sprite, plays the
 * sample and removes the object.
 */
#include "world/door_key.h"

#include "common/sin16.h"
#include "world/object_table.h"
#include "world/policy.h"
#include "world/samples.h"
#include "world/scene.h"

namespace world {

int key_glint_row(uint32_t t) {
  // The cast wraps the angle at 65536, so the glint repeats every 64 clock counts (64 * 1024 =
  // 65536).
  return common::sin16(static_cast<uint16_t>(t * 1024)) / 16384 + 4;
}

door_key::door_key(int cx, int cy, int c) : colour(static_cast<uint8_t>(c)) {
  kind = kind_key;
  depth = 8;
  place_at_cell(*this, cx, cy, 72 + colour, 4);
  sprite_record r = scene_get(sprite);
  r.drawer = static_cast<uint8_t>(scene_register_drawer(drawer_kind::light_remap));
  scene_put(sprite, r);
}

void door_key::update() {
  if (sprite < 0) return;
  sprite_record r = scene_get(sprite);
  int row = key_glint_row(policy::key_glint_clock());
  // The record is written and flagged for redraw only when the row changes.
  if (r.user == row) return;
  r.user = row;
  r.flags |= policy::sprite_flags.redraw;
  scene_put(sprite, r);
}

intptr_t door_key::message(uint8_t type, intptr_t arg) {
  if (type == msg_hit) return 0;
  if (type != msg_query) return object_message(*this, type, arg);
  switch (arg) {
    case 0: return colour;
    case 1: {
      // Two players reaching it in one tick take it once.
      if (!active) return 0;
      if (sprite >= 0) {
        sprite_record r = scene_get(sprite);
        r.flags = static_cast<uint8_t>((r.flags & ~policy::sprite_flags.visible) |
                                       policy::sprite_flags.redraw);
        scene_put(sprite, r);
      }
      // The destructor frees the object only, so the slot goes back here.
      release_sprite(*this);
      play_sample(sample_key);
      // Comes last, as nothing after it reads the key's members.
      remove_man(this);
      return 1;
    }
    case query_blocks_move: case query_blocks_cell: return 1;
    case query_body: case query_opens_doors: return 0;
    default: return object_message(*this, type, arg);
  }
}

}  // namespace world
