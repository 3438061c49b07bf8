// The title menu's stars over the Windows library's scene: they fly to the
// outline in 40 ticks, those left over leave, and an outline longer than the
// swarm takes every star once.
#include "flow/stars.h"

#include "common/rnd.h"
#include "flow/screen_library.h"
#include "flow/screen_motion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

namespace {

using namespace flow;

uint32_t seeded_state = 0;
uint32_t seeded() { return common::lcg_next(seeded_state); }

struct Stars : ::testing::Test {
  policy::sprite_set* set = policy::create_set(8);
  star_swarm swarm;
  void SetUp() override {
    seeded_state = 7;
    policy::open_scene(168, set);
    swarm.first_mask = 1;
    swarm.random = seeded;
  }
  void TearDown() override {
    stars_release(swarm);
    policy::close_scene();
    policy::free_set(set);
  }
  int active() const {
    return int(std::count_if(std::begin(swarm.stars), std::end(swarm.stars), [](const star& s) { return s.active; }));
  }
  std::set<std::pair<int, int>> places() const {
    std::set<std::pair<int, int>> out;
    for (const star& s : swarm.stars)
      if (s.active) out.insert({s.x >> 16, s.y >> 16});
    return out;
  }
};

TEST_F(Stars, TheyFlyToTheOutlineAndTheRestLeave) {
  stars_outline(swarm, 400, 300, 90, 30);   // 6 + 6 + 2 + 2 points
  EXPECT_EQ(active(), 16);
  for (const star& s : swarm.stars)
    if (s.active) {
      // From just off the screen.
      const int x = s.x >> 16, y = s.y >> 16;
      EXPECT_TRUE(x == -10 || x == 810 || y == -10 || y == 610) << x << " " << y;
    }
  for (int t = 0; t < star_move_ticks; t += 4) star_step(swarm, 4);
  std::set<std::pair<int, int>> want;
  for (const point& p : outline_points(400, 300, 90, 30)) want.insert({p.x, p.y});
  EXPECT_EQ(places(), want);

  // A smaller box: 8 of the stars stay, the others fly to its points and
  // are freed there.
  stars_outline(swarm, 200, 100, 30, 30);
  EXPECT_EQ(active(), 16);
  for (int t = 0; t < star_move_ticks; t += 8) star_step(swarm, 8);
  EXPECT_EQ(active(), 8);
  want.clear();
  for (const point& p : outline_points(200, 100, 30, 30)) want.insert({p.x, p.y});
  EXPECT_EQ(places(), want);

  stars_scatter(swarm);
  star_step(swarm, 39);
  EXPECT_TRUE(any_star_active(swarm));
  star_step(swarm, 1);
  EXPECT_FALSE(any_star_active(swarm));
}

TEST_F(Stars, AnOutlineLongerThanTheSwarmTakesEachStarOnce) {
  ASSERT_GT(outline_points(400, 300, 1200, 60).size(), size_t(star_count));
  stars_outline(swarm, 400, 300, 1200, 60);
  EXPECT_EQ(active(), star_count);
  std::set<int> sprites;
  for (const star& s : swarm.stars) sprites.insert(s.sprite);
  EXPECT_EQ(sprites.size(), size_t(star_count));
}

}  // namespace
