/*
 * Stays still until msg_open starts its flight, then moves a little each update: up while slowing,
 * then down while gaining speed, until it is below the level and removes itself. During the flight
 * timer holds the vertical speed in 16.16, not a tick count.
 */
#include "world/padlock.h"

#include "world/motion.h"
#include "world/object_table.h"
#include "world/samples.h"

namespace world {
namespace {

constexpr uint8_t flying_up = 1;
constexpr uint8_t falling = 3;
constexpr int32_t launch_speed = 0x70000;   // 7.0 pixels a tick
constexpr int32_t speed_change = 0x4CCC;    // 0.3
constexpr int32_t turn_speed = 0x8000;      // below 0.5 it turns to fall
constexpr int32_t fall_cap = 0x1E0000;      // 30.0
constexpr int drift_pixels = 2;
constexpr int gone_y = 560;                 // below the level area

}  // namespace

padlock::padlock(int cx, int cy, int c) : colour(static_cast<uint8_t>(c)) {
  kind = kind_padlock;
  depth = 12;
  place_at_cell(*this, cx, cy, 80 + colour, 4);
}

void padlock::update() {
  if (!moving) return;
  if (state == flying_up) {
    layer -= 0x10000;
    depth = static_cast<int8_t>(pixels(layer));
    timer -= speed_change;
    // From 7.0, losing 0.3 a tick, the speed first drops below 0.5 on the 22nd update.
    if (timer < turn_speed) {
      state = falling;
    } else {
      x += fix(drift_pixels * drift);
      y -= timer;
    }
  } else if (state == falling) {
    if (pixels(y) >= gone_y) {
      // The return skips the sync below, as the sprite has just been released.
      release_sprite(*this);
      remove_man(this);
      return;
    }
    timer += speed_change;
    if (timer > fall_cap) timer = fall_cap;
    x += fix(drift_pixels * drift);
    y += timer;
  }
  sprite_sync(*this);
}

intptr_t padlock::message(uint8_t type, intptr_t arg) {
  // Once knocked off, it answers 0 to everything, so a second msg_open can't restart the flight.
  if (!locked) return 0;
  if (type == msg_query || type == 0) {
    if (arg == 0) return colour;
    return arg == query_blocks_cell;
  }
  if (type == msg_open) {
    moving = 1;
    kind = kind_inert;
    state = flying_up;
    drift = pixels(x) < 400 ? 1 : -1;
    timer = launch_speed;
    layer = fix(depth);
    locked = 0;
    play_sample(sample_oing);
  }
  return 0;
}

}  // namespace world
