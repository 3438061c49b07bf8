#include "tests/kit/headless_panel.h"
#include "tests/kit/test_world.h"
#include "world/cell_flags.h"
#include "world/house_cover.h"
#include "world/level_map.h"
#include "world/player.h"
#include "world/samples.h"

#include <gtest/gtest.h>

namespace {

using namespace world;

constexpr int cover_base = 200;   // group 2 starts at mask 200 in the kit's scene

// A 37 x 34 map whose rows below the level area hold two blocks:
//   rows 25-26: block 0, codes 5 . 6 / 7 (3 wide, 2 high; (1, 0) empty)
//   rows 29-31: block 1, one column of code 8
fixtures::jlev_writer stored_blocks() {
  fixtures::jlev_writer m(37, 34);
  m.cell(0, 25, 5).cell(2, 25, 6).cell(0, 26, 7);
  for (int r = 29; r <= 31; ++r) m.cell(0, r, 8);
  m.cell(36, 27, 9);   // column 36 is not part of any block
  return m;
}

// The answer of the figures that count as inside once the cover watches all.
intptr_t answers_inside(kit::test_object&, uint8_t type, intptr_t arg) {
  return type == msg_query && arg == query_counts_inside;
}

struct HouseCover : ::testing::Test {
  kit::test_world w;
  int players_listed = 0;
  void SetUp() override {
    player_list.clear();
    w.map(stored_blocks());
    w.define(5, cell_house, 3);
  }
  void TearDown() override { player_list.clear(); }

  house_cover& cover(int block = 0, int all = 0) {
    auto& c = w.add<house_cover>(10, 5, block, all);
    w.tick();
    return c;
  }
  kit::test_object& player_at(int cx, int cy) {
    auto& p = w.add<kit::test_object>(cx, cy, kind_player);
    p.on_message = answers_inside;
    player_list.enter(players_listed++, &p);
    return p;
  }
  bool front_visible(const house_cover& c) const {
    for (int16_t s : c.sprites)
      if (s >= 0 && !const_cast<kit::test_world&>(w).scene().visible(s)) return false;
    return true;
  }
};

TEST_F(HouseCover, FirstUpdateLaysTheStoredBlock) {
  auto& c = cover();
  ASSERT_EQ(c.width, 3);
  ASSERT_EQ(c.height, 2);
  EXPECT_EQ(c.moving, 0);
  EXPECT_EQ(c.sprites[1], -1);
  EXPECT_EQ(c.sprites[4], -1);
  EXPECT_EQ(c.sprites[5], -1);
  const sprite_record& r = w.scene().sprite(c.sprites[0]);
  int X = 10 * 20 + 30, Y = 5 * 24 + 11;
  // cell value 3 shifts by 2 (its lowest bit cleared)
  EXPECT_EQ(r.x, X + 2 * 40 / 80);
  EXPECT_EQ(r.y, Y - 2 * 24 / 80);
  EXPECT_EQ(r.z, (X - Y + 666) * 16 + 150 - 3);
  EXPECT_EQ(r.mask, cover_base + 5);
  const sprite_record& r2 = w.scene().sprite(c.sprites[3]);
  EXPECT_EQ(r2.x, X);
  EXPECT_EQ(r2.y, Y + 24);
  EXPECT_EQ(r2.mask, cover_base + 7);
  EXPECT_TRUE(front_visible(c));
}

TEST_F(HouseCover, LaterBlocksAndAMissingBlock) {
  auto& second = cover(1);
  EXPECT_EQ(second.width, 1);
  EXPECT_EQ(second.height, 3);
  EXPECT_EQ(w.scene().sprite(second.sprites[2]).mask, cover_base + 8);
  auto& none = cover(2);
  EXPECT_EQ(none.width, 0);
  EXPECT_EQ(none.height, 0);
  EXPECT_TRUE(none.sprites.empty());
  player_at(10, 5);
  w.run(200);
  EXPECT_EQ(none.hidden, 0);
}

TEST_F(HouseCover, HidesAfterTwentyEightTicksInside) {
  auto& c = cover();
  player_at(10, 5);
  w.run(27);
  EXPECT_EQ(c.hidden, 0);
  EXPECT_TRUE(front_visible(c));
  w.tick();
  EXPECT_EQ(c.hidden, 1);
  EXPECT_EQ(c.watch_all, 1);
  EXPECT_FALSE(w.scene().visible(c.sprites[0]));
  EXPECT_FALSE(w.scene().visible(c.sprites[2]));
  EXPECT_EQ(w.samples().count(sample_h_enter), 1);
  w.run(100);
  EXPECT_EQ(w.samples().count(sample_h_enter), 1);
}

TEST_F(HouseCover, AShortVisitNeverHidesTheFront) {
  auto& c = cover();
  auto& p = player_at(10, 5);
  w.run(27);
  kit::test_world::place(p, 20, 5);
  w.run(5);
  kit::test_world::place(p, 10, 5);
  w.run(27);
  EXPECT_EQ(c.hidden, 0);
  EXPECT_EQ(w.samples().count(sample_h_enter), 0);
}

TEST_F(HouseCover, CellsWithoutASpriteAndInactivePlayersDoNotCount) {
  auto& c = cover();
  player_at(11, 5);   // inside the rectangle, but the block has no cell there
  auto& gone = player_at(10, 6);
  gone.active = 0;
  w.run(100);
  EXPECT_EQ(c.hidden, 0);
}

TEST_F(HouseCover, ReappearsAfterSixtyFourEmptyTicksInARow) {
  auto& c = cover();
  auto& p = player_at(12, 5);
  w.run(28);
  ASSERT_EQ(c.hidden, 1);
  kit::test_world::place(p, 20, 5);
  w.run(40);
  kit::test_world::place(p, 12, 5);   // back in: the count starts again
  w.run(3);
  kit::test_world::place(p, 20, 5);
  w.run(63);
  EXPECT_EQ(c.hidden, 1);
  w.tick();
  EXPECT_EQ(c.hidden, 0);
  EXPECT_TRUE(front_visible(c));
  EXPECT_EQ(w.samples().count(sample_h_leave), 1);
}

TEST_F(HouseCover, OnceHiddenAnyObjectThatAnswersCounts) {
  auto& c = cover();
  auto& p = player_at(10, 5);
  w.run(28);
  ASSERT_EQ(c.hidden, 1);
  kit::test_world::place(p, 20, 5);
  auto& guest = w.add<kit::test_object>(10, 6);
  guest.on_message = answers_inside;
  w.run(200);
  EXPECT_EQ(c.hidden, 1);
  guest.on_message = nullptr;
  w.run(70);
  EXPECT_EQ(c.hidden, 0);
}

TEST_F(HouseCover, OtherObjectsCountOnlyWhenWatchingAll) {
  for (int all : {0, 1}) {
    auto& c = cover(0, all);
    auto& guest = w.add<kit::test_object>(10, 5);
    guest.on_message = answers_inside;
    w.run(28);
    EXPECT_EQ(c.hidden, all) << all;
    w.send(guest, msg_hit, hit_remove);
  }
}

// A real player inside the house, on a floor in row 7.
struct HouseCoverAndPlayer : ::testing::Test {
  kit::headless_panel panels;   // outlives the world, whose end deletes the player
  kit::test_world w;
  void SetUp() override {
    w.map(stored_blocks().row(7, 0, 36, 1));
    w.define(1, cell_solid | cell_floor);
    w.define(5, cell_house, 3);
  }
};

TEST_F(HouseCoverAndPlayer, APlayerOutOfPlayNoLongerCountsOnceTheCoverWatchesAll) {
  auto& c = w.add<house_cover>(10, 5, 0, 0);
  w.tick();
  auto& p = w.add<player>(10, 6, 0);
  ASSERT_EQ(w.send(p, msg_nudge, 10000), 1);
  w.run(28);
  ASSERT_EQ(c.hidden, 1);
  ASSERT_EQ(c.watch_all, 1);
  w.send(p, msg_hit, hit_fly_off);
  w.run_until([&] { return !p.active; }, 600);
  ASSERT_EQ(p.active, 0);
  EXPECT_EQ(kit::test_world::cell_of(p), (kit::cell{10, 6}));   // it left the level from inside
  w.run(1 + 64);   // a tick to end the hiding state, then 64 empty ones
  EXPECT_EQ(c.hidden, 0);
  EXPECT_EQ(w.samples().count(sample_h_leave), 1);
}

}  // namespace
