/*
 * Plays a blast once and then either drops it to the row below as a harmless picture or removes
 * it. The end of each animation, reported by anim_step, moves it to the next stage.
 */
#include "world/ghost_storm.h"

#include "world/cell_flags.h"
#include "world/level_map.h"
#include "world/object_table.h"
#include "world/samples.h"
#include "world/scene.h"

namespace world {

namespace {

enum : uint8_t { blowing = 17, falling_away = sink };

constexpr int32_t quarter = 0x4000;   // 0.25 frames a tick
constexpr int placed_group = 5;

const anim_record storm_anims[] = {
    {blowing, 1308, 10, quarter, step_left},
    {blowing, 1318, 10, quarter, step_right},
    {falling_away, 1295, 13, quarter, blowing},
    {anim_end, 0, 0, 0, 0},
};

// The fall is only drawn: the storm rests on the row below, behind what
// stands there.
void fall_away(ghost_storm& s) {
  s.kind = kind_inert;
  set_state(s, falling_away);
  s.depth = 0;
  s.y = resting_y(s.cell_y) << 16;
  sprite_sync(s);
  if (s.sprite < 0) return;
  sprite_record r = scene_get(s.sprite);
  // Must follow sprite_sync, which writes its own z. At the same pixel position and depth 8, an
  // object has 608 * 16 + 150 = 9878 against 612 * 16 + 1 = 9793 here, so it covers the storm.
  r.z = static_cast<int16_t>(((s.x >> 16) + 612 - (s.y >> 16)) * 16 + 1);
  scene_put(s.sprite, r);
}

}  // namespace

ghost_storm::ghost_storm(int cx, int cy, int dir) {
  direction = static_cast<int8_t>(dir < 0 ? -1 : 1);
  kind = kind_deadly;
  anim_table = storm_anims;
  place_at_cell(*this, cx, cy, direction < 0 ? 210 : 220, placed_group);
  // Selects the record of the blowing side when set_state looks it up.
  last_state = direction < 0 ? step_left : step_right;
  set_state(*this, blowing);
  play_sample(sample_storm);
}

void ghost_storm::update() {
  if (!moving) return;
  if (anim_step(*this)) return;
  if (state == blowing && (cell_flags_at(cell_x, cell_y + 1) & cell_casts_shadow))
    fall_away(*this);
  else
    message(msg_hit, 0);
}

intptr_t ghost_storm::message(uint8_t type, intptr_t arg) {
  switch (type) {
    case msg_hit:
      release_sprite(*this);
      remove_man(this);
      return 1;
    case msg_query:
      switch (arg) {
        case 200: return 5;
        case query_blocks_cell: case query_body: case query_sets_off: return 1;
        default: return 0;
      }
    default:
      return 0;
  }
}

}  // namespace world
