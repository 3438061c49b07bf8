/*
 * Drives a test creature through shading, walking and its death flight, counting ticks until
 * moving, state or active changes. Position, depth and the sprite's drawer are compared with
 * worked values, so a change of speed or rounding shows up here.
 */
#include "tests/kit/test_world.h"
#include "world/policy.h"

#include <gtest/gtest.h>

namespace {

using namespace world;
using kit::cell;

struct shade_case {
  uint8_t state;
  int start;
  int ticks;                // until the motion ends
  std::vector<int> shades;  // shade after each of the first ticks
  int end;
};

TEST(CreatureUpdate, ShadingRampsTheRemapRowAndInstallsTheDrawer) {
  // The expected shades move two levels every three ticks: after ticks 1 to 5 shade_in has gained
  // 0.67, 1.33, 2, 2.67 and 3.33, cut to whole levels.
  const shade_case cases[] = {
      {shade_in, 0, 24, {0, 1, 2, 2, 3}, 15},
      {shade_out, 15, 24, {15, 14, 13, 13, 12}, 0},
      {dim_in, 0, 13, {0, 1, 2, 2, 3}, 8},
      {dim_out, 8, 13, {8, 7, 6, 6, 5}, 0},
  };
  for (const shade_case& c : cases) {
    kit::test_world w;
    auto& f = w.add<kit::test_creature>(10, 10);
    f.shade = static_cast<uint8_t>(c.start);
    // A creature that starts shaded must already count as having the drawer, or the fade out would
    // begin from an inconsistent state.
    f.shade_drawer = c.start != 0;
    set_state(f, c.state);
    std::vector<int> seen;
    int ticks = 0;
    while (f.moving && ticks < 100) {
      w.tick();
      if (++ticks <= 5) seen.push_back(f.shade);
    }
    EXPECT_EQ(seen, c.shades) << int(c.state);
    EXPECT_EQ(ticks, c.ticks);
    EXPECT_EQ(f.shade, c.end);
    // Depth follows half the shade: 15 gives 8 + 7 = 15 and 8 gives 12.
    EXPECT_EQ(f.depth, 8 + c.end / 2);
    const sprite_record& r = w.sprite_of(f);
    EXPECT_EQ(r.user, c.end);
    EXPECT_EQ(f.shade_drawer, c.end != 0);
    EXPECT_EQ(r.drawer, c.end ? w.scene().drawer_slot(drawer_kind::pal_remap) : 0);
    EXPECT_EQ(r.drawer != 0, c.end != 0);
  }
}

TEST(CreatureUpdate, WalksMoveAtHalfSpeed) {
  kit::test_world w;
  auto& f = w.add<kit::test_creature>(10, 10);
  set_state(f, walk_right);
  int ticks = w.run_until([&] { return !f.moving; });
  // A cell is 20 pixels wide, so 40 ticks make half a pixel a tick.
  EXPECT_EQ(ticks, 40);
  EXPECT_EQ(w.pixel_of(f), (cell{resting_x(11), resting_y(10)}));
}

TEST(CreatureUpdate, TheDeathFlightRisesThenDropsOffTheScreenBlinking) {
  kit::test_world w;
  auto& f = w.add<kit::test_creature>(10, 10);   // x 230: flies right
  int sprite = f.sprite;
  w.send(f, msg_hit, hit_fly_off);
  w.tick();
  EXPECT_EQ(w.pixel_of(f).x, 233);
  EXPECT_EQ(f.depth, 6);
  // The rise starts at 7.0 pixels, less 0.3 (19660 in 16.16) on the first tick.
  EXPECT_EQ(f.y, (resting_y(10) << 16) - (0x70000 - 19660));
  int blinking = 0, rising = 1;
  while (f.state == fly_off) {
    w.tick();
    ++rising;
    blinking += w.scene().sprite(sprite).drawer != 0;
  }
  EXPECT_EQ(rising, 22);   // 7.0 down to 0.5 in steps of 0.3
  EXPECT_GT(blinking, 0);
  int ticks = w.run_until([&] { return !f.active; }, 1000);
  EXPECT_LT(ticks, 1000);
  EXPECT_EQ(f.sprite, -1);
  EXPECT_FALSE(w.scene().allocated(sprite));
  EXPECT_EQ(f.moving, 0);
}

}  // namespace
