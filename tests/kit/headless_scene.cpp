/*
 * Keeps sprite records in a vector and offers them to the world through a bound record of static
 * functions, each of which finds its scene by the self pointer. A slot is free or taken by its
 * allocated flag alone, while last_ steers where geti searches next and high_water_ limits what
 * freei accepts. Drawing slots are given out on first request and stay registered for the life of
 * the scene.
 */
#include "tests/kit/headless_scene.h"

#include "world/fatal.h"
#include "world/policy.h"

namespace kit {

namespace {
const world::policy::sprite_flag_bits& bits() { return world::policy::sprite_flags; }
}  // namespace

headless_scene::headless_scene(int capacity)
    : sprites_(capacity), ops_{this, geti, freei, get, put, first, drawer},
      before_(world::bind_level_scene(&ops_)) {}

headless_scene::~headless_scene() { world::bind_level_scene(before_); }

bool headless_scene::allocated(int slot) const { return has_flag(slot, bits().allocated); }
bool headless_scene::visible(int slot) const { return has_flag(slot, bits().visible); }

int headless_scene::in_use() const {
  int n = 0;
  for (int i = 0; i < int(sprites_.size()); ++i) n += allocated(i);
  return n;
}

void headless_scene::set_group_first(int group, int value) {
  // Groups skipped by the resize get -1, which group_first reads as not set: after setting group
  // 6, group 3 still starts at 300.
  if (group >= int(group_first_.size())) group_first_.resize(group + 1, -1);
  group_first_[group] = value;
}

int headless_scene::group_first(int group) const {
  if (group >= 0 && group < int(group_first_.size()) && group_first_[group] >= 0) return group_first_[group];
  return group * 100;
}

int headless_scene::drawer_slot(world::drawer_kind kind) const {
  for (int s = 1; s < 16; ++s)
    if (drawers_[s] == int(kind) + 1) return s;
  return 0;
}

int headless_scene::geti(void* self) {
  auto& s = *static_cast<headless_scene*>(self);
  int n = int(s.sprites_.size());
  int slot = s.last_;
  for (int tried = 0; tried < n; ++tried) {
    slot = slot + 1 >= n ? 0 : slot + 1;
    world::sprite_record& r = s.sprites_[slot];
    if (r.flags & bits().allocated) continue;
    s.last_ = slot;
    uint8_t keep = world::policy::geti_keeps_visible ? bits().visible : 0;
    // Of the previous user's flags only redraw survives, and visible where the policy keeps it.
    // Apart from drawer and user, the other fields keep their old values.
    r.flags = static_cast<uint8_t>((r.flags & (keep | bits().redraw)) | bits().allocated);
    r.drawer = 0;
    r.user = 0;
    if (slot + 1 > s.high_water_) s.high_water_ = slot + 1;
    return slot;
  }
  world::fatal("i_session::geti - unable to allocate i_sprite");
}

void headless_scene::freei(void* self, int slot) {
  auto& s = *static_cast<headless_scene*>(self);
  // The limit is the highest slot ever handed out, not the capacity, so a slot never reached is
  // refused too.
  if (slot < 0 || slot >= s.high_water_) world::fatal("i_session::freei - attempt to free i_sprite out of array");
  s.sprites_[slot].flags &= static_cast<uint8_t>(~bits().allocated);
  // Makes the next search begin at this slot: with last_ at 7, freeing slot 3 sets it to 2.
  // Freeing slot 0 gives -1, the starting value.
  if (slot <= s.last_) s.last_ = slot - 1;
}

world::sprite_record headless_scene::get(void* self, int slot) {
  return static_cast<headless_scene*>(self)->sprites_.at(slot);
}

void headless_scene::put(void* self, int slot, const world::sprite_record& r) {
  static_cast<headless_scene*>(self)->sprites_.at(slot) = r;
}

int headless_scene::first(void* self, int group) { return static_cast<headless_scene*>(self)->group_first(group); }

int headless_scene::drawer(void* self, world::drawer_kind kind) {
  auto& s = *static_cast<headless_scene*>(self);
  int found = s.drawer_slot(kind);
  for (int slot = 1; !found && slot < 16; ++slot)
    if (!s.drawers_[slot]) {
      // Numbers follow the order of first use. Once slots 1 to 15 are taken, a new kind gets 0.
      s.drawers_[slot] = int(kind) + 1;
      found = slot;
    }
  return found;
}

}  // namespace kit
