// Balloon bunches sway, hand out one balloon at a time, carry their riders up,
// hover and burst under ceilings and leave the level over its top.
#include "world/balloons.h"

#include "tests/kit/test_world.h"
#include "world/cell_flags.h"
#include "world/class_lists.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace world;

constexpr uint8_t wall = 1;
constexpr int group_first = 500;   // group 5 of the headless scene
constexpr int col = 10, row = 12;

using rider_t = kit::recording<kit::test_creature>;

struct balloons_test : ::testing::Test {
  kit::test_world w;
  void SetUp() override { w.define(wall, cell_solid); }
  balloons& bunch(int count, int x = col, int y = row) { return w.add<balloons>(x, y, count); }
  void walls(std::initializer_list<kit::cell> cells) {
    // Each call has to replace the walls of the call before: in the drifting cases "other side"
    // must pass right after "above" had blocked the way.
    fixtures::jlev_writer map;
    for (kit::cell c : cells) map.cell(c.x, c.y, wall);
    w.map(map);
  }
  int mask(const balloons& b, int i) { return w.scene().sprite(b.sprites[i]).mask - group_first; }
  // A creature hanging on the balloon as a taker leaves it.
  rider_t& ride(balloons& b) {
    // The order matters: only a balloon that has been taken answers raise_free_to_ride with 1, a
    // swaying bunch refuses it. The rider and balloon pointers are then set by hand on both sides,
    // since either object may be the one that ends the ride.
    rider_t& r = w.add<rider_t>(b.cell_x, b.cell_y + 1, kind_captive);
    EXPECT_EQ(w.send(b, msg_raise, raise_take), 1);
    EXPECT_EQ(w.send(b, msg_raise, raise_free_to_ride), 1);
    b.rider = &r;
    r.balloons_held = &b;
    return r;
  }
  int received(const void* o, intptr_t arg) {
    int n = 0;
    for (const kit::received& m : w.messages(o)) n += m.type == msg_raise && m.arg == arg;
    return n;
  }
};

TEST_F(balloons_test, ABunchIsPlacedWithDistinctColoursAndItsOwnSpritePerBalloon) {
  // Counts outside 1 to 4 are brought into range: 0 gives one balloon and 9 gives four.
  struct { int asked, held; } cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {0, 1}, {9, 4}};
  for (auto c : cases) {
    SCOPED_TRACE(c.asked);
    balloons& b = bunch(c.asked);
    EXPECT_EQ(b.count, c.held);
    EXPECT_EQ(b.kind, kind_balloons);
    EXPECT_EQ(b.depth, 8);
    EXPECT_EQ(b.move_speed, 0x10000);
    EXPECT_EQ(b.state, balloons_swaying);
    EXPECT_TRUE(b.moving);
    EXPECT_EQ(b.rider, nullptr);
    EXPECT_EQ(balloons_list.items[balloons_list.count - 1], &b);
    EXPECT_EQ(b.sprites[0], b.sprite);
    const sprite_record& first = w.scene().sprite(b.sprite);
    int px = resting_x(col), py = resting_y(row);
    EXPECT_EQ(first.z, (px + 612 - py - 16) * 16 + 1);
    std::set<int> colours;
    for (int i = 0; i < b.count; ++i) {
      EXPECT_LT(b.colour[i], 4);
      colours.insert(b.colour[i]);
      // Speeds and phases are 16.16 fixed point, counted in frames: 13107 is about 0.2 frames a
      // tick and the spread of 3276 about 0.05. Both vary from balloon to balloon, so only their
      // ranges can be checked.
      EXPECT_GE(b.sway_speed[i], 13107);
      EXPECT_LT(b.sway_speed[i], 13107 + 3276);
      EXPECT_GE(b.sway_phase[i], 0);
      EXPECT_LT(b.sway_phase[i], 8 << 16);
      // Each colour owns eight consecutive masks. A new balloon shows the first of them whatever
      // its phase is; the phase reaches the sprite with the first tick.
      EXPECT_EQ(mask(b, i), 83 + 8 * b.colour[i]);
      const sprite_record& s = w.scene().sprite(b.sprites[i]);
      EXPECT_TRUE(w.scene().visible(b.sprites[i]));
      if (i == 0) continue;
      EXPECT_NE(b.sprites[i], b.sprite);
      EXPECT_EQ(s.y, first.y);
      EXPECT_EQ(s.z, first.z);
      // The further balloons share the first one's y and z and differ only in x, by +4 down to -3
      // pixels.
      EXPECT_LE(s.x, first.x + 4);
      EXPECT_GT(s.x, first.x + 4 - 8);
    }
    EXPECT_EQ(colours.size(), b.count);
    for (int i = b.count; i < balloons_max; ++i) EXPECT_EQ(b.sprites[i], -1);
  }
  // The bunches of all six cases are still in the world, so their sprites add up to 15.
  EXPECT_EQ(w.scene().in_use(), 1 + 2 + 3 + 4 + 1 + 4);
}

TEST_F(balloons_test, EachBalloonSwaysAtItsOwnSpeedThroughEightFrames) {
  balloons& b = bunch(3);
  // Whatever its speed, this balloon passes 8.0 on the next tick. At the lowest speed, 524287 +
  // 13107 - 524288 = 13106, which is frame 0 again.
  b.sway_phase[0] = (8 << 16) - 1;   // wraps at 8.0
  b.sway_phase[1] = 0;
  b.sway_phase[2] = (3 << 16) + 0x8000;
  int32_t before[3] = {b.sway_phase[0], b.sway_phase[1], b.sway_phase[2]};
  w.tick();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    int32_t expected = (before[i] + b.sway_speed[i]) % (8 << 16);
    EXPECT_EQ(b.sway_phase[i], expected);
    EXPECT_EQ(mask(b, i), 83 + 8 * b.colour[i] + (expected >> 16));
  }
  EXPECT_LT(b.sway_phase[0], 1 << 16);
}

TEST_F(balloons_test, TakingFromABunchOfThreeLeavesABunchOfTwoOnTheCell) {
  balloons& b = bunch(3);
  w.run(5);
  uint8_t colour[3];
  int32_t speed[3], phase[3];
  int16_t sprites[3];
  for (int i = 0; i < 3; ++i)
    colour[i] = b.colour[i], speed[i] = b.sway_speed[i], phase[i] = b.sway_phase[i], sprites[i] = b.sprites[i];
  // Taken before the split to show that no sprite is allocated or freed by it: the new bunch takes
  // over the sprites of the balloons left behind.
  int in_use = w.scene().in_use();

  EXPECT_EQ(w.send(b, msg_raise, raise_take), 1);
  // The object that was asked becomes the single taken balloon, keeping entry 0 and its sprite.
  // Its count drops to 0 although it still shows one balloon, so count can't be used to tell
  // whether there is something to draw.
  EXPECT_EQ(b.count, 0);
  EXPECT_EQ(b.state, balloons_rising);
  EXPECT_EQ(b.move_speed, 0x10000);
  EXPECT_EQ(mask(b, 0), 115 + colour[0]);
  EXPECT_EQ(w.scene().in_use(), in_use);

  auto all = kit::test_world::objects_of_kind(kind_balloons);
  ASSERT_EQ(all.size(), 2u);
  // What remains is a new object, created after the taken one and so second in the list. Its
  // entries are the old ones moved down by one, which makes old sprite 1 its main sprite.
  auto& rest = static_cast<balloons&>(*all[1]);
  EXPECT_EQ(kit::test_world::cell_of(rest), (kit::cell{col, row}));
  EXPECT_EQ(rest.count, 2);
  EXPECT_EQ(rest.state, balloons_swaying);
  EXPECT_EQ(rest.sprite, sprites[1]);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(rest.colour[i], colour[i + 1]);
    EXPECT_EQ(rest.sway_speed[i], speed[i + 1]);
    EXPECT_EQ(rest.sway_phase[i], phase[i + 1]);
    EXPECT_EQ(rest.sprites[i], sprites[i + 1]);
  }
  EXPECT_EQ(balloons_list.count, 2);
  EXPECT_EQ(balloons_list.items[1], &rest);

  // Only a swaying bunch hands out balloons; the rising one takes a rider once.
  EXPECT_EQ(w.send(b, msg_raise, raise_take), 0);
  EXPECT_EQ(w.send(rest, msg_raise, raise_free_to_ride), 0);
  EXPECT_EQ(w.send(b, msg_raise, raise_free_to_ride), 1);
  w.tick();
  EXPECT_EQ(mask(rest, 0), 83 + 8 * colour[1] + (rest.sway_phase[0] >> 16));
}

TEST_F(balloons_test, TheLastBalloonOfABunchLeavesNothingBehind) {
  balloons& b = bunch(1);
  EXPECT_EQ(w.send(b, msg_raise, raise_take), 1);
  EXPECT_EQ(kit::test_world::objects_of_kind(kind_balloons).size(), 1u);
  EXPECT_EQ(balloons_list.count, 1);
}

TEST_F(balloons_test, NoBalloonIsTakenWhenTheRestCouldNotBeListed) {
  // Starting at 1 creates capacity - 1 bunches, so the bunch of two below takes the last free
  // entry.
  for (int i = 1; i < balloons_list.capacity; ++i) bunch(1, i, 5);
  balloons& b = bunch(2);
  ASSERT_EQ(balloons_list.count, balloons_list.capacity);
  // Splitting needs a list entry for the remaining bunch. With none free the take is refused
  // before anything changes, so state and count stay as they were.
  EXPECT_EQ(w.send(b, msg_raise, raise_take), 0);
  EXPECT_EQ(b.state, balloons_swaying);
  EXPECT_EQ(b.count, 2);
  // This bunch exists but found no room in the list. It refuses even though taking its only
  // balloon would leave no rest to be listed.
  balloons& unlisted = bunch(1, 3, 3);
  EXPECT_EQ(w.send(unlisted, msg_raise, raise_take), 0);
}

TEST_F(balloons_test, AnEmptyBalloonRisesUntilItLeavesTheLevel) {
  balloons& b = bunch(2, col, 4);
  rider_t& r = ride(b);
  w.run(10);
  // The answer to raise_rider is the rider's address carried in the integer result.
  EXPECT_EQ(w.send(b, msg_raise, raise_rider), reinterpret_cast<intptr_t>(&r));
  EXPECT_EQ(w.send(r, msg_raise, raise_let_go), 1);   // the figure lets go and falls
  EXPECT_EQ(b.rider, nullptr);
  EXPECT_EQ(r.balloons_held, nullptr);
  EXPECT_EQ(r.state, fall);
  // The recorder also counts the message sent by the test itself, so 1 means that the balloon did
  // not send the rider a second one.
  EXPECT_EQ(received(&r, raise_let_go), 1);
  int in_use = w.scene().in_use();
  // The bunch of two left a swaying bunch of one on the cell, so the wait ends when one object
  // remains, not none.
  int ticks = w.run_until([] { return kit::test_world::objects_of_kind(kind_balloons).size() == 1; }, 500);
  EXPECT_LT(ticks, 500);
  // The bound is three cells at 24 ticks each, less the 10 ticks already run: more than 62.
  EXPECT_GT(ticks, 3 * 24 - 10);
  EXPECT_EQ(balloons_list.count, 1);
  EXPECT_EQ(w.scene().in_use(), in_use - 1);
}

TEST_F(balloons_test, ARiderIsLetGoWhenItsBalloonLeavesTheTop) {
  balloons& b = bunch(1, col, 1);
  rider_t& r = ride(b);
  int ticks = 0;
  for (; ticks < 200 && received(&r, raise_let_go) == 0; ++ticks) {
    // A balloon with a rider stops after each cell and waits to be told where to go, so the test
    // has to ask again at every stop. The limit of 200 ticks ends the loop if the rider is never
    // let go.
    if (!b.moving) w.send(b, msg_raise, raise_rise);   // the rider keeps going up
    w.tick();
  }
  EXPECT_GT(ticks, 24);
  EXPECT_LT(ticks, 200);
  EXPECT_EQ(r.balloons_held, nullptr);
  EXPECT_EQ(r.state, fall);
  w.tick();
  EXPECT_EQ(kit::test_world::object_count(), 1);
  EXPECT_EQ(balloons_list.count, 0);
}

TEST_F(balloons_test, RisingStraightHoversUnderASolidCellBelowTheSecondRow) {
  struct { int y; intptr_t answer; uint8_t state; } cases[] = {
      {5, 0, balloons_hovering}, {2, 0, balloons_hovering},
      {1, 1, balloons_rising}};
  for (auto c : cases) {
    SCOPED_TRACE(c.y);
    // The wall is directly above the balloon. It stops the rise from rows 5 and 2, but from row 1
    // the wall lies in row 0 and is ignored, which lets balloons leave over the top.
    walls({{col, c.y - 1}});
    balloons& b = bunch(1, col, c.y);
    b.moving = 0;
    EXPECT_EQ(w.send(b, msg_raise, raise_rise), c.answer);
    EXPECT_EQ(b.state, c.state);
    w.send(b, msg_hit, hit_balloons_remove);
  }
}

TEST_F(balloons_test, DriftingNeedsTheSideTheCornerAndTheCellAboveClear) {
  // The wall lies toward the drift (x 1) or away from it (x -1).
  struct { const char* name; int y; kit::cell wall; intptr_t answer; } cases[] = {
      {"open", 6, {0, 0}, 1},
      {"side", 6, {1, 0}, 0},
      {"corner", 6, {1, -1}, 0},
      {"above", 6, {0, -1}, 0},
      {"other side", 6, {-1, 0}, 1},
      {"top rows", 1, {1, -1}, 1},
  };
  for (int side : {-1, 1}) {
    for (auto c : cases) {
      SCOPED_TRACE(std::string(c.name) + (side < 0 ? " left" : " right"));
      // For "open" the offset 0, 0 puts the wall on the balloon's own cell, which must not count
      // as an obstacle. In "top rows" the corner wall lies in row 0 and doesn't block either.
      walls({{col + c.wall.x * side, c.y + c.wall.y}, {30, 20}});
      balloons& b = bunch(1, col, c.y);
      // Set directly instead of taking the balloon, so that it is still at rest on its cell when
      // asked to drift.
      b.state = balloons_rising;
      intptr_t ask = side < 0 ? raise_up_left : raise_up_right;
      EXPECT_EQ(w.send(b, msg_raise, ask), c.answer);
      if (c.answer) {
        EXPECT_EQ(b.state, side < 0 ? balloons_up_left : balloons_up_right);
        // The balloon belongs to the new cell as soon as the request is accepted, before any tick
        // has moved it.
        EXPECT_EQ(kit::test_world::cell_of(b), (kit::cell{col + side, c.y - 1}));
      } else {
        EXPECT_EQ(b.state, balloons_rising);
        EXPECT_EQ(kit::test_world::cell_of(b), (kit::cell{col, c.y}));
      }
      w.send(b, msg_hit, hit_balloons_remove);
    }
  }
}

TEST_F(balloons_test, SteeredUpLeftUnderACornerItRisesStraightOrHovers) {
  struct { bool ceiling; intptr_t rise; uint8_t state; kit::cell then; } cases[] = {
      {false, 1, balloons_rising, {col, 5}}, {true, 0, balloons_hovering, {col, 6}}};
  for (auto c : cases) {
    SCOPED_TRACE(c.ceiling);
    // Without a ceiling only the corner at the upper left of row 6 is solid: the drift is refused
    // but the straight rise still works.
    if (c.ceiling) walls({{col - 1, 5}, {col, 5}});
    else walls({{col - 1, 5}});
    balloons& b = bunch(1, col, 7);
    ride(b);
    // Thirty ticks are enough for one cell; the balloon then stands in row 6 waiting for its
    // rider.
    w.run(30);
    ASSERT_EQ(kit::test_world::cell_of(b), (kit::cell{col, 6}));
    ASSERT_FALSE(b.moving);
    EXPECT_EQ(w.send(b, msg_raise, raise_up_left), 0);
    EXPECT_EQ(w.send(b, msg_raise, raise_rise), c.rise);
    EXPECT_EQ(b.state, c.state);
    EXPECT_EQ(kit::test_world::cell_of(b), c.then);
    b.rider = nullptr;
    w.send(b, msg_hit, hit_balloons_remove);
  }
}

TEST_F(balloons_test, AHoveringBalloonBurstsAfterSixtyTicksAndItsRiderFalls) {
  walls({{col, row - 2}});
  balloons& b = bunch(1);
  rider_t& r = ride(b);
  w.run(30);
  ASSERT_EQ(kit::test_world::cell_of(b), (kit::cell{col, row - 1}));
  // The refused rise starts the hovering, and the sixty ticks are counted from here, not from the
  // arrival below the wall.
  ASSERT_EQ(w.send(b, msg_raise, raise_rise), 0);
  int c = b.colour[0];
  std::vector<int> hover_masks;
  for (int t = 0; t < 59; ++t) {
    w.tick();
    hover_masks.push_back(mask(b, 0));
  }
  EXPECT_EQ(hover_masks[0], 157 + 3 * c);
  // Each colour has three hover masks. The mask moves on after eight ticks and again after
  // sixteen, then the third one stays until the burst.
  EXPECT_EQ(hover_masks[8], 157 + 3 * c + 1);
  EXPECT_EQ(hover_masks[16], 157 + 3 * c + 2);
  EXPECT_EQ(hover_masks[58], 157 + 3 * c + 2);
  EXPECT_EQ(b.state, balloons_hovering);
  EXPECT_EQ(received(&r, raise_let_go), 0);
  EXPECT_EQ(w.samples().count(sample_baloon), 0);

  w.tick();
  EXPECT_EQ(b.state, balloons_burst);
  EXPECT_EQ(received(&r, raise_let_go), 1);
  EXPECT_EQ(r.state, fall);
  EXPECT_EQ(b.rider, nullptr);
  EXPECT_EQ(w.samples().count(sample_baloon), 1);
  // The burst counts its frames in the sway phase of balloon 0, so it has to start again from 0.
  EXPECT_EQ(b.sway_phase[0], 0);

  // The bunch is deleted at the end of the tick that finishes the burst.
  auto present = [] { return !kit::test_world::objects_of_kind(kind_balloons).empty(); };
  std::vector<int> burst_masks;
  for (int t = 0; t < 30 && present(); ++t) {
    // Read before the tick, because the tick may delete the bunch and b must not be used after
    // that.
    int16_t slot = b.sprite;
    w.tick();
    if (present()) burst_masks.push_back(w.scene().sprite(slot).mask - group_first);
  }
  ASSERT_EQ(burst_masks.size(), 21u);   // 21 x 0.33 stays below 7.0
  EXPECT_EQ(burst_masks.front(), 119 + 7 * c);
  // After 21 ticks the position is about 6.93, still the seventh mask; the 22nd would reach 7.26,
  // and the bunch is gone instead.
  EXPECT_EQ(burst_masks.back(), 119 + 7 * c + 6);
  EXPECT_EQ(kit::test_world::objects_of_kind(kind_balloons).size(), 0u);
  EXPECT_EQ(balloons_list.count, 0);
}

TEST_F(balloons_test, LetGoWhileStoppedMovesOnAsARiseWould) {
  walls({{col, row - 3}});
  balloons& b = bunch(1);
  ride(b);
  w.run(30);
  ASSERT_FALSE(b.moving);
  // A release while standing makes the balloon go on by itself, with no rider left to ask for the
  // next cell.
  EXPECT_EQ(w.send(b, msg_raise, raise_released), 1);
  EXPECT_EQ(b.rider, nullptr);
  EXPECT_EQ(b.state, balloons_rising);
  // From row 11 it rises to row 10, under the wall in row 9. The few ticks left of the thirty are
  // far below the sixty that would burst it.
  w.run(30);
  EXPECT_EQ(b.state, balloons_hovering);   // it stopped below the wall and hovers
  EXPECT_EQ(kit::test_world::cell_of(b), (kit::cell{col, row - 2}));
  EXPECT_EQ(w.send(b, msg_raise, raise_released), 1);
  EXPECT_EQ(b.state, balloons_hovering);
}

TEST_F(balloons_test, RemovalFreesEverySpriteAndTheLastEntryTakesItsPlace) {
  balloons& a = bunch(3, 3, 5);
  balloons& b = bunch(2, 6, 5);
  balloons& c = bunch(1, 9, 5);
  EXPECT_EQ(w.send(a, msg_hit, hit_balloons_remove), 1);
  EXPECT_EQ(balloons_list.count, 2);
  // The last entry, c, moves into the gap left by a while b stays at index 1, so the list order is
  // not the order of creation.
  EXPECT_EQ(balloons_list.items[0], &c);
  EXPECT_EQ(balloons_list.items[1], &b);
  EXPECT_EQ(w.scene().in_use(), 3);
  EXPECT_EQ(kit::test_world::object_count(), 2);
  EXPECT_EQ(w.send(b, msg_hit, hit_fly_off), 0);
  EXPECT_EQ(w.send(b, msg_hit, hit_remove), 0);
  EXPECT_EQ(w.send(b, msg_push, 0x10000), 0);
  EXPECT_EQ(w.send(b, msg_raise, 1), 0);
  EXPECT_EQ(b.state, balloons_swaying);
}

}  // namespace
