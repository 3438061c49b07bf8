/*
 * Plays a short looped animation on a cell and then removes itself. The constructor looks for a
 * puff already there and, finding one, goes idle without taking a sprite; otherwise it places the
 * sprite and starts playing. Updates advance a 16.16 frame position, and the timer counts finished
 * cycles.
 */
#include "world/vent_puff.h"

#include "world/motion.h"
#include "world/object_table.h"
#include "world/scene.h"

namespace world {
namespace {

constexpr int32_t frame_step = 19660;   // 0.3 frames a tick
constexpr int32_t cycle_frames = 6 << 16;
constexpr int cycles = 3;
constexpr int frame_masks[6] = {0, 1, 2, 3, 2, 1};

bool puff_on(int cx, int cy) {
  for (int slot = object_table.count - 1; slot >= 0; --slot) {
    const game_object* o = man_at(slot);
    if (o && o->kind == kind_vent_puff && o->cell_x == cx && o->cell_y == cy) return true;
  }
  return false;
}

void show_frame(game_object& o) {
  sprite_record r = scene_get(o.sprite);
  // The upper 16 bits pick the frame: position 0x48000 is frame 4, which shows mask offset 2.
  r.mask = static_cast<uint16_t>(scene_group_first(puff_group) + puff_first_mask +
                                 frame_masks[o.frame_position >> 16]);
  scene_put(o.sprite, r);
}

}  // namespace

vent_puff::vent_puff(int cx, int cy) {
  cell_x = static_cast<int16_t>(cx);
  cell_y = static_cast<int16_t>(cy);
  if (puff_on(cx, cy)) {
    set_state(*this, idle);
    return;
  }
  kind = kind_vent_puff;
  depth = 8;
  place_at_cell(*this, cx, cy, puff_first_mask, puff_group);
  // In front of the objects standing on the same cell.
  sprite_record r = scene_get(sprite);
  r.z = static_cast<int16_t>(sprite_z(pixels(x), pixels(y), 618));
  scene_put(sprite, r);
  set_state(*this, puff_playing);
}

void vent_puff::update() {
  if (!moving) return;
  if (state != puff_playing) {
    remove_man(this);
    return;
  }
  frame_position += frame_step;
  if (frame_position >= cycle_frames) {
    // Keeping the remainder holds the speed even across cycles, and the index stays within 0 to 5.
    // Counted from zero, the third cycle ends on the 61st update.
    frame_position -= cycle_frames;
    if (++timer >= cycles) {
      release_sprite(*this);
      remove_man(this);
      return;
    }
  }
  show_frame(*this);
}

intptr_t vent_puff::message(uint8_t, intptr_t) { return 0; }

}  // namespace world
