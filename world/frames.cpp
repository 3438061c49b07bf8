/*
 * Changes sprites by reading a scene record, editing it and writing it back, so fields not set
 * here keep their values.
 */
#include "world/frames.h"

#include "world/policy.h"
#include "world/scene.h"

namespace world {

namespace {

void show_mask(int slot, int mask) {
  if (slot < 0) return;
  sprite_record r = scene_get(slot);
  r.mask = static_cast<uint16_t>(mask);
  scene_put(slot, r);
}

}  // namespace

int16_t take_sprite(int x, int y, int z, int mask) {
  int16_t slot = static_cast<int16_t>(scene_geti());
  sprite_record r = scene_get(slot);
  r.x = static_cast<int16_t>(x);
  r.y = static_cast<int16_t>(y);
  r.z = static_cast<int16_t>(z);
  r.mask = static_cast<uint16_t>(mask);
  const policy::sprite_flag_bits& f = policy::sprite_flags;
  r.flags |= f.allocated | f.visible | f.redraw;
  scene_put(slot, r);
  return slot;
}

void show_frame(int slot, int group, int frame) { show_mask(slot, scene_group_first(group) + frame); }

void flicker(int slot, int32_t& phase, int32_t speed, uint16_t base) {
  // Unsigned so that a phase running past the top wraps instead of overflowing.
  phase = static_cast<int32_t>(static_cast<uint32_t>(phase) + static_cast<uint32_t>(speed));
  // A phase of 9.5 has whole part 9 and shows base + 1. The sequence stays unbroken when the phase
  // wraps, because the 65536 whole values are a multiple of 8.
  show_mask(slot, base + ((phase >> 16) & 7));
}

}  // namespace world
