/*
 * Rebuilds the contact lists of the objects from their sprite positions. Positions are gathered
 * once, then each pair of slots is compared once and a touch is recorded on both sides as slot
 * numbers, which contact() turns back into pointers.
 */
#include "world/contacts.h"

#include "world/object_table.h"
#include "world/scene.h"

namespace world {

void detect_contacts() {
  struct point {
    game_object* o;
    int x, y;
  };
  // Indexed by table slot, so the table's count must not exceed max_men.
  point at[max_men];
  int n = object_table.count;
  for (int i = 0; i < n; ++i) {
    game_object* o = object_table.slots[i];
    at[i] = {o, 0, 0};
    if (!o) continue;
    o->contact_count = 0;
    if (o->active && o->sprite >= 0) {
      sprite_record r = scene_get(o->sprite);
      at[i] = {o, r.x, r.y};
    } else {
      at[i].o = nullptr;
    }
  }
  // Going down from the top slot stores contacts highest slot first; in a crowd the low slots are
  // the ones left out.
  for (int i = n - 1; i >= 1; --i) {
    game_object* a = at[i].o;
    if (!a) continue;
    for (int j = i - 1; j >= 0 && a->contact_count < 3; --j) {
      game_object* b = at[j].o;
      if (!b || b->contact_count >= 3) continue;
      int dx = at[i].x - at[j].x, dy = at[i].y - at[j].y;
      if (dx <= -15 || dx >= 15 || dy <= -15 || dy >= 15) continue;
      a->contacts[a->contact_count++] = static_cast<uint16_t>(j);
      b->contacts[b->contact_count++] = static_cast<uint16_t>(i);
    }
  }
}

game_object* contact(const game_object& o, int k) {
  game_object* other = k >= 0 && k < o.contact_count ? man_at(o.contacts[k]) : nullptr;
  return other && other->active ? other : nullptr;
}

}  // namespace world
