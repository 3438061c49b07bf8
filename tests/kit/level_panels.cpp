/*
 * Runs the world's one global level timer against a headless panel scene, which outlives the timer
 * because the destructor body releases it first.
 */
#include "tests/kit/level_panels.h"

#include "tests/kit/test_world.h"

namespace kit {

level_panels::level_panels(int players, int32_t seconds) {
  for (int n = 0; n < 2; ++n) panels_[n].origin = world::panel_origin(n, players);
  world::level_timer = {};
  world::timer_create(world::level_timer, seconds);
}

level_panels::~level_panels() {
  world::timer_release(world::level_timer);
  world::level_timer = {};
}

bool level_panels::tick(int32_t ticks) { return world::timer_tick(world::level_timer, ticks); }

void level_panels::run(test_world& w, int ticks) {
  for (int i = 0; i < ticks; ++i) {
    w.tick();
    tick(1);
  }
}

int level_panels::seconds_shown() const {
  const int digit0 = scene_.sprites().group_first(6) + 16;
  int s = 0;
  // With group 6 at its default start, digit0 is 616, so masks 617, 620 and 625 read as 149.
  for (int16_t d : world::level_timer.digits) s = s * 10 + (scene_.sprite(d).mask - digit0);
  return s;
}

}  // namespace kit
