// The status strip of a test level: a headless panel scene, a status panel
// for each player and the running level timer, set up as the zone session
// sets them up for a level and released as it releases them.
//
//   kit::test_world w;
//   kit::level_panels strip(2, 150);       // two players, 150 seconds
//   world::panel_add(strip.panel(0), world::panel_key, 3);
//   strip.run(w, 60);                       // world and timer, 60 ticks
//   EXPECT_EQ(strip.seconds_shown(), 149);
#pragma once

#include "tests/kit/headless_panel.h"
#include "world/level_timer.h"
#include "world/status_panel.h"

#include <cstdint>

namespace kit {

class test_world;

class level_panels {
 public:
  explicit level_panels(int players = 1, int32_t seconds = 150);
  ~level_panels();
  level_panels(const level_panels&) = delete;
  level_panels& operator=(const level_panels&) = delete;

  headless_panel& scene() { return scene_; }
  const headless_panel& scene() const { return scene_; }
  world::status_panel& panel(int number) { return panels_[number]; }
  static world::level_timer_t& timer() { return world::level_timer; }

  // One session tick of the timer; false once the time is up.
  bool tick(int32_t ticks = 1);
  // Runs the world and the timer together, a tick at a time.
  void run(test_world& w, int ticks);
  // The seconds the timer's digits show, read back from their masks.
  int seconds_shown() const;

 private:
  headless_panel scene_;
  world::status_panel panels_[2];
};

}  // namespace kit
