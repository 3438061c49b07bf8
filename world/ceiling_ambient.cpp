/*
 * Cycles an effect through waiting, growing, hanging and then shrinking or falling. update()
 * advances the current state, while message() makes the two jumps that events can cause, appearing
 * and dropping; update() sends itself those same messages. The timer is shared by the states: a
 * countdown while waiting or hanging, a count up while growing or shrinking, and a speed while
 * falling. Clearing moving marks the end of a cycle, and the tail of update() turns that into a
 * new wait.
 */
#include "world/ceiling_ambient.h"

#include "world/cell_flags.h"
#include "world/contacts.h"
#include "world/frames.h"
#include "world/level_map.h"
#include "world/motion.h"
#include "world/random.h"
#include "world/scene.h"

namespace world {

namespace {

constexpr uint8_t waiting = 20, growing = 3, hanging = 11, shrinking = 1, falling = fall;
constexpr int group = 4;
constexpr int grow_first = 168, hang_frame = 183, fall_frame = 129;
constexpr int change_ticks = 64;
constexpr uint32_t occupied = cell_solid | cell_ladder | cell_floor;
constexpr int32_t fall_gain = 0x4CCC, fall_cap = 0x40000;
constexpr int off_screen_y = 590;

// One random try for a free cell under a ceiling it can hang from; the
// tried cell becomes its cell either way.
bool try_cell(ceiling_ambient& a) {
  a.cell_x = static_cast<int16_t>(1 + rnd(36));
  a.cell_y = static_cast<int16_t>(1 + rnd(21));
  return !(cell_flags_at(a.cell_x, a.cell_y) & occupied) &&
         (cell_flags_at(a.cell_x, a.cell_y - 1) & cell_casts_shadow) &&
         !(cell_flags_at(a.cell_x, a.cell_y + 1) & occupied);
}

void fall_off(ceiling_ambient& a) {
  if (pixels(a.y) >= off_screen_y) {
    a.moving = 0;
    return;
  }
  // The timer is the fall speed in 16.16 pixels a tick. It gains about 0.3 each tick from 0 and is
  // held at 4.0 from the 14th tick on.
  a.timer = a.timer + fall_gain > fall_cap ? fall_cap : a.timer + fall_gain;
  a.y += a.timer;
  if (a.sprite < 0) return;
  sprite_record r = scene_get(a.sprite);
  r.y = static_cast<int16_t>(pixels(a.y));
  scene_put(a.sprite, r);
}

}  // namespace

ceiling_ambient::ceiling_ambient(int cx, int cy) {
  state = waiting;
  moving = 1;
  cell_x = static_cast<int16_t>(cx);
  cell_y = static_cast<int16_t>(cy);
  kind = kind_inert;
  depth = 0;
  timer = 10;
}

void ceiling_ambient::update() {
  // A drop already under way is left out, since another hit_drop would set the fall speed back to
  // 0.
  if (state != falling) {
    for (int k = contact_count - 1; k >= 0; --k) {
      const game_object* other = contact(*this, k);
      if (other && other->kind == kind_deadly) {
        message(msg_hit, hit_drop);
        break;
      }
    }
  }
  switch (state) {
    case waiting:
      // A failed try leaves the timer at or below 0, so another cell is tried on the next tick
      // rather than after a new wait.
      if (--timer <= 0 && try_cell(*this)) message(msg_hit, hit_appear);
      break;
    case growing:
      if (++timer < change_ticks) {
        // Ticks 1 to 63 show frames 168 to 183, four ticks a frame, so growth ends on the hanging
        // frame; shrinking runs the same range backwards.
        show_frame(sprite, group, grow_first + timer / 4);
      } else {
        show_frame(sprite, group, hang_frame);
        state = hanging;
        timer = 300 + static_cast<int32_t>(rnd(200));
      }
      break;
    case hanging:
      if (--timer <= 0) {
        // Shrinking counts up from 0, so the spent countdown has to be cleared here.
        timer = 0;
        state = shrinking;
      } else if (!(cell_flags_at(cell_x, cell_y - 1) & cell_solid)) {
        message(msg_hit, hit_drop);
      }
      break;
    case shrinking:
      if (++timer < change_ticks) show_frame(sprite, group, hang_frame - timer / 4);
      else moving = 0;
      break;
    case falling:
      fall_off(*this);
      break;
    default:
      break;
  }
  // Both endings, shrunk away and fallen off the screen, arrive here. Setting moving again starts
  // the next wait of 200 ticks or more with the sprite given back.
  if (moving) return;
  state = waiting;
  timer = 200 + static_cast<int32_t>(rnd(100));
  moving = 1;
  release_sprite(*this);
}

intptr_t ceiling_ambient::message(uint8_t type, intptr_t arg) {
  if (type != msg_hit) return 0;
  if (arg == hit_appear) {
    x = fix(resting_x(cell_x));
    y = fix(resting_y(cell_y));
    // A repeated appearance reuses nothing: the old sprite is given back.
    release_sprite(*this);
    int px = pixels(x), py = pixels(y);
    // The third argument grows to the right and shrinks downwards: at pixel (100, 40) it is (100 -
    // 40 + 612) * 16 = 10752.
    sprite = take_sprite(px, py, (px - py + 612) * 16, scene_group_first(group) + grow_first);
    timer = 0;
    state = growing;
    return 1;
  }
  if (arg == hit_drop) {
    state = falling;
    // fall_off() reads the timer as a speed, so what is left of the hanging countdown must not
    // carry over.
    timer = 0;
    show_frame(sprite, group, fall_frame);
    return 1;
  }
  return 0;
}

}  // namespace world
