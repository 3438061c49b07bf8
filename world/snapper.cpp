#include "world/snapper.h"

#include "world/contacts.h"
#include "world/frames.h"
#include "world/object_table.h"
#include "world/random.h"

namespace world {

namespace {

enum : uint8_t {
  snap_left = 6, snap_right = 7,
  sway_left = 18, sway_right = 19, resting = 20,
  recover_left = 55, recover_right = 56,
};

constexpr int group = 4;
constexpr int32_t step_fifth = 0x3333;   // 0.2 frames a tick
constexpr int32_t step_tenth = 0x1999;   // 0.1
constexpr int32_t step_third = 0x5556;   // 1/3, rounded up: the snap lands on its 12th tick
constexpr int sway_rounds = 3;

const anim_record snapper_anims[] = {
    {sway_left, 997, 8, step_fifth, sway_left},
    {sway_right, 989, 8, step_fifth, sway_right},
    {snap_left, 1016, 4, step_third, snap_left},
    {snap_right, 1005, 4, step_third, snap_right},
    {recover_left, 1020, 6, step_tenth, recover_left},
    {recover_right, 1009, 6, step_tenth, recover_right},
    {crushed, 611, 14, step_tenth, crushed},
    {anim_end, 0, 0, 0, 0},
};

// The snapper faces the side it last swayed or snapped at.
bool faces_left(uint8_t state) {
  return state == sway_left || state == snap_left || state == recover_left;
}

void rest(snapper& s, int32_t ticks) {
  s.state = resting;
  s.moving = 1;
  s.timer = ticks;
}

int32_t rest_ticks() { return 200 + static_cast<int32_t>(rnd(200)); }

// Offers a wilting hit to the figures on the snapper's row within the
// columns [x0, x1], from the last object on, until one takes it.
void bite(snapper& s, int x0, int x1, intptr_t hit) {
  for (int slot = object_table.count - 1; slot >= 0; --slot) {
    game_object* o = man_at(slot);
    if (!o || o == &s || o->cell_y != s.cell_y || o->cell_x < x0 || o->cell_x > x1) continue;
    if (o->message(msg_query, query_snappable) && o->message(msg_hit, hit)) return;
  }
}

// A figure standing right beside the snapper makes it snap at that side.
void watch(snapper& s) {
  for (int slot = object_table.count - 1; slot >= 0; --slot) {
    game_object* o = man_at(slot);
    if (!o || o->cell_y != s.cell_y) continue;
    int side = o->cell_x - s.cell_x;
    if ((side == -1 || side == 1) && o->message(msg_query, query_snappable)) {
      set_state(s, side < 0 ? snap_left : snap_right);
      return;
    }
  }
}

}  // namespace

snapper::snapper(int cx, int cy) {
  anim_table = snapper_anims;
  depth = 8;
  last_state = static_cast<uint8_t>(sway_left + rnd(2));
  place_at_cell(*this, cx, cy - 1, last_state == sway_left ? 997 : 989, group);
  cell_y = static_cast<int16_t>(cy);
  rest(*this, rest_ticks());
}

void snapper::update() {
  if (state != fly_off && state != fly_drop) {
    for (int k = 0; k < contact_count; ++k) {
      game_object* c = contact(*this, k);
      if (c && c->kind == kind_deadly && c->message(msg_query, 200) == 3) {
        set_state(*this, fly_off);
        break;
      }
    }
  }

  switch (state) {
    case sway_left:
    case sway_right:
      if (!anim_step(*this) && ++timer >= sway_rounds) rest(*this, rest_ticks());
      break;
    case resting:
      // The swaying resumes on the side the snapper faces, also after a snap.
      if (--timer <= 0) set_state(*this, faces_left(last_state) ? sway_left : sway_right);
      break;
    case crushed:
      if (timer < 0) ++timer;
      else creature_update(*this);
      return;
    case recover_left:
    case recover_right:
      if (!anim_step(*this)) rest(*this, 1);
      return;
    case snap_left:
      if (!anim_step(*this)) {
        bite(*this, cell_x - 2, cell_x, hit_wilt);
        set_state(*this, recover_left);
      }
      return;
    case snap_right:
      if (!anim_step(*this)) {
        bite(*this, cell_x, cell_x + 2, hit_wilt_other);
        set_state(*this, recover_right);
      }
      return;
    default:
      creature_update(*this);
      return;
  }
  watch(*this);
}

intptr_t snapper::message(uint8_t type, intptr_t arg) {
  if (type != msg_hit) return creature_message(*this, type, arg);
  if (arg == hit_fly_off) return object_message(*this, type, arg);
  if (arg != hit_crush || !crushable) return 0;
  crushable = 0;
  bool left = faces_left(last_state);
  intptr_t result = creature_message(*this, type, arg);
  if (state == crushed) {
    show_frame(sprite, group, left ? 486 : 485);
    timer = -4;
  }
  return result;
}

}  // namespace world
