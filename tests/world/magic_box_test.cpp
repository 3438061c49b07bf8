/*
 * Follows magic boxes from the moment they take over a cell to the bonus they turn into. A closed
 * box puts its own code in the cell, keeps the old one in `saved_code` and stands in
 * `magic_box_list`; opening, by time or by a kick, gives the code back and takes the box off the
 * list. It then becomes a bonus with a charge one below the box's value, or flies off when that
 * value is 0. The last suite has a player cast and kick a box through the controls.
 */
#include "tests/world/player_fixture.h"
#include "world/class_lists.h"
#include "world/magic_box.h"
#include "world/samples.h"

#include <gtest/gtest.h>

namespace {

using namespace player_kit;

constexpr int group5 = 500;   // first mask of group 5 in the headless scene
// Has no flags but is not 0, so a cell that got its old code back can be told from an empty one.
constexpr uint8_t under_code = 9;

struct MagicBox : ::testing::Test {
  kit::test_world w;
  void SetUp() override {
    w.define(1, cell_solid | cell_floor);
    w.define(under_code, 0);
    w.occupation_flags();
    w.map(fixtures::jlev_writer().row(15, 1, 35, 1));
  }
  // Runs until the box has opened (left the list and given its cell back).
  void open(magic_box& b) {
    w.run_until([&] { return !b.sparkling; }, 400);
  }
};

TEST_F(MagicBox, OccupiesItsCellAndSparklesWhileClosed) {
  set_cell_code(current_map, 6, 14, under_code);
  auto& b = w.add<magic_box>(6, 14, 3);
  EXPECT_EQ(b.kind, kind_magic_box);
  EXPECT_EQ(b.depth, 0);
  EXPECT_EQ(b.saved_code, under_code);
  EXPECT_EQ(cell_code_at(current_map, 6, 14), magic_box_code);
  EXPECT_EQ(cell_flags_at(6, 14), 0x20012u);
  ASSERT_EQ(magic_box_list.count, 1);
  EXPECT_EQ(magic_box_list.items[0], &b);
  EXPECT_EQ(w.sprite_of(b).mask, group5 + 169);
  for (int16_t s : b.sparkle_sprites) {
    EXPECT_TRUE(w.scene().visible(s));
    EXPECT_EQ(w.scene().sprite(s).x, -100);
  }
  EXPECT_EQ(w.send(b, msg_query, query_counts_inside), 1);
  EXPECT_EQ(w.send(b, msg_query, 10001), under_code);
  EXPECT_EQ(w.send(b, msg_query, 0), 0);
  // Sparkles jump near the box and show a spark frame of group 4.
  w.run(120);
  for (int16_t s : b.sparkle_sprites) {
    const sprite_record& r = w.scene().sprite(s);
    // Column 6 rests at x = 6 * 20 + 30 = 150 and row 14 at y = 14 * 24 + 11 = 347, so a sparkle
    // lies within x 141 to 160 and y 324 to 347.
    EXPECT_GT(r.x, 6 * 20 + 30 - 10);
    EXPECT_LE(r.x, 6 * 20 + 30 + 10);
    EXPECT_LE(r.y, 14 * 24 + 11);
    EXPECT_GT(r.y, 14 * 24 + 11 - 24);
    EXPECT_EQ(r.z, w.sprite_of(b).z + 1);
    EXPECT_GE(r.mask, group4 + 160);
    EXPECT_LE(r.mask, group4 + 166);
  }
}

TEST_F(MagicBox, OpensAfterSixSecondsAndGivesItsCellBack) {
  set_cell_code(current_map, 6, 14, under_code);
  auto& b = w.add<magic_box>(6, 14, 3);
  // Copied first, so the scene can be asked about the same two sprites after the box has opened.
  int16_t sparks[2] = {b.sparkle_sprites[0], b.sparkle_sprites[1]};
  int ticks = w.run_until([&] { return !b.sparkling; }, 400);
  EXPECT_GT(ticks, 360);
  EXPECT_LT(ticks, 400);
  EXPECT_EQ(cell_code_at(current_map, 6, 14), under_code);
  EXPECT_EQ(magic_box_list.count, 0);
  for (int16_t s : sparks) EXPECT_FALSE(w.scene().allocated(s));
  EXPECT_EQ(b.kind, kind_bonus);
  EXPECT_EQ(w.send(b, msg_query, 0), 10);   // a charge of 2
  EXPECT_EQ(w.send(b, msg_query, query_counts_inside), 0);
  w.run(60);
  EXPECT_FALSE(b.moving);
  EXPECT_EQ(w.cell_of(b), (cell{6, 14}));
  // The charge picks the frame: value 3 less one gives 175 + 2.
  EXPECT_EQ(w.sprite_of(b).mask, group5 + 175 + 2);
}

TEST_F(MagicBox, AChargeOfZeroFliesOffAndNeverBecomesABonus) {
  auto& b = w.add<magic_box>(6, 14, 0);
  bool bonus_seen = false;
  int ticks = w.run_until([&] {
    // Tested before `b` is touched: once the object is deleted the reference dangles.
    if (kit::test_world::object_count() == 0) return true;
    bonus_seen |= b.kind == kind_bonus;
    return false;
  }, 1000);
  EXPECT_FALSE(bonus_seen);
  EXPECT_GT(ticks, 360);
  EXPECT_LT(ticks, 1000);
  EXPECT_EQ(cell_code_at(current_map, 6, 14), 0);
  EXPECT_EQ(w.scene().in_use(), 0);
}

// With the floor on row 15, a bonus released on row 8 falls six rows and comes to rest on row 14.
TEST_F(MagicBox, ABonusOverAGapFallsUntilItStands) {
  auto& b = w.add<magic_box>(6, 8, 2);
  open(b);
  w.run(120);
  EXPECT_FALSE(b.moving);
  EXPECT_EQ(w.cell_of(b), (cell{6, 14}));
  EXPECT_EQ(kit::test_world::pixel_of(b), (cell{6 * 20 + 30, 14 * 24 + 11}));
}

TEST_F(MagicBox, AKickHopsItIntoTheNextColumnOneRowUp) {
  w.define(2, cell_ladder);
  set_cell_code(current_map, 6, 14, under_code);
  set_cell_code(current_map, 5, 14, 2);   // something to stand on after the hop
  auto& b = w.add<magic_box>(6, 14, 4);
  w.run(30);
  // A kick opens the box at once, long before its six seconds are up, so the cell and the list are
  // already restored when the message returns.
  EXPECT_EQ(w.send(b, msg_nudge, -1), 0);
  EXPECT_EQ(cell_code_at(current_map, 6, 14), under_code);
  EXPECT_EQ(magic_box_list.count, 0);
  EXPECT_EQ(b.sparkling, 0);
  w.run_until([&] { return b.kind == kind_bonus; }, 100);
  EXPECT_EQ(w.cell_of(b), (cell{5, 13}));
  // The hop starts where the box stood.
  w.tick();
  // The cell is already the target, but the pixels start from the old place: x is still 150, and y
  // is 345, 2 above the 347 where the box rested.
  EXPECT_EQ(kit::test_world::pixel_of(b), (cell{6 * 20 + 30, 13 * 24 + 11 + 22}));
  w.run(80);
  EXPECT_FALSE(b.moving);
  EXPECT_EQ(w.cell_of(b), (cell{5, 13}));
  EXPECT_EQ(kit::test_world::pixel_of(b), (cell{5 * 20 + 30, 13 * 24 + 11}));
}

TEST_F(MagicBox, OnlyUnitKicksCountAndAFlowRewritesTheCell) {
  auto& b = w.add<magic_box>(6, 14, 1);
  EXPECT_EQ(w.send(b, msg_nudge, 2), 0);
  EXPECT_EQ(b.sparkling, 1);
  set_cell_code(current_map, 6, 14, under_code);
  // The cell was overwritten under the closed box. This query makes the box take the new code as
  // its saved one and put its own code back.
  EXPECT_EQ(w.send(b, msg_query, 10501), 1);
  EXPECT_EQ(b.saved_code, under_code);
  EXPECT_EQ(cell_code_at(current_map, 6, 14), magic_box_code);
  EXPECT_EQ(w.send(b, msg_query, 12345), 0);
  EXPECT_EQ(w.send(b, msg_hit, 0), 1);
  w.tick();
  EXPECT_EQ(kit::test_world::object_count(), 0);
  EXPECT_EQ(magic_box_list.count, 0);
}

// A player casts a box of its highest charge over a gap and kicks it back
// to its own cell, where it picks it up as a charge one lower.
struct charm_case { int extra_charges; bool taken; };

class MagicBoxCharm : public player_test, public ::testing::WithParamInterface<charm_case> {};

TEST_P(MagicBoxCharm, ACastBoxKickedBackIsTakenAsAChargeOneLower) {
  charm_case c = GetParam();
  w.occupation_flags();
  put(col - 1, row, charm_code);
  put(col - 1, floor_row, 0);       // the gap under the target
  put(col - 1, floor_row + 1, wall);
  player& p = arrive();
  panel_add(p.panel, panel_charge, 3);
  for (int i = 0; i < c.extra_charges; ++i) panel_add(p.panel, panel_charge, 0);
  w.tick();
  auto charm = [&] {
    held[0] = control_fire;
    w.run(27);
    held[0] = 0;
    w.run_until([&] { return !p.moving; }, 100);
    w.run(2);
  };
  charm();
  ASSERT_EQ(magic_box_list.count, 1);
  auto* b = static_cast<magic_box*>(magic_box_list.items[0]);
  EXPECT_EQ(b->value, 3);
  EXPECT_EQ(w.cell_of(*b), (cell{col - 1, floor_row}));
  EXPECT_EQ(panel_count(p.panel, panel_charge, 3), 0);
  EXPECT_EQ(w.samples().count(sample_mbox_use), 1);
  charm();   // aimed above the box: kicks it toward the player
  w.run(120);
  // The box of value 3 has opened as a charge of 2. With three charges of 0 still carried the
  // player does not take it, so the bonus stays in the world and nothing is scored.
  EXPECT_EQ(panel_count(p.panel, panel_charge, 2), c.taken ? 1 : 0);
  EXPECT_EQ(player_progress.score[0], c.taken ? 70 : 0);
  EXPECT_EQ(kit::test_world::objects_of_kind(kind_bonus).size(), c.taken ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(charges, MagicBoxCharm,
                         ::testing::Values(charm_case{0, true}, charm_case{3, false}),
                         [](const auto& info) { return info.param.taken ? "taken" : "three_carried"; });

}  // namespace
