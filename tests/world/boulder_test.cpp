#include "world/loose_block.h"

#include "tests/kit/test_world.h"
#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/level_map.h"
#include "world/motion.h"
#include "world/samples.h"

#include <gtest/gtest.h>

namespace {

using namespace world;
using kit::cell;

constexpr int group3 = 300;   // first mask of group 3 in the kit's scene
constexpr uint8_t ground = 1, plain = 3;

using figure = kit::recording<kit::test_object>;

// A figure that sets blocks off (404) and can be crushed (402).
figure& walker(kit::test_world& w, int x, int y, intptr_t crushable = 1) {
  auto& f = w.add<figure>(x, y);
  f.on_message = [crushable](kit::test_object&, uint8_t type, intptr_t arg) -> intptr_t {
    if (type == msg_query) return arg == 404 || (arg == 402 && crushable);
    return type == msg_hit;
  };
  return f;
}

int hits(const kit::test_world& w, const void* o, intptr_t arg) {
  int n = 0;
  for (const kit::received& m : w.messages(o)) n += m.type == msg_hit && m.arg == arg;
  return n;
}

// ---- loose block

struct block_world {
  kit::test_world w;
  // Floor under row 12; the block hangs in row 5, column 10.
  block_world() {
    w.define(ground, cell_solid | cell_floor);
    w.define(plain, 0);
    w.map(fixtures::jlev_writer().row(13, 0, 36, ground).row(5, 9, 11, plain));
  }
};

TEST(LooseBlock, HangsEighteenPixelsUpAndMarksItsCell) {
  block_world b;
  auto& l = b.w.add<loose_block>(10, 5);
  EXPECT_EQ(l.saved_cell, plain);
  EXPECT_EQ(cell_code_at(current_map, 10, 5), loose_block_hang_code);
  EXPECT_EQ(b.w.pixel_of(l), (cell{resting_x(10), resting_y(5) - 18}));
  EXPECT_EQ(l.depth, 0);
  const sprite_record& r = b.w.sprite_of(l);
  EXPECT_EQ(r.mask, group3 + 77);
  EXPECT_EQ(r.y, resting_y(5) - 18);
  EXPECT_EQ(r.z, (resting_x(10) + 612 - resting_y(5) + 18) * 16);
  for (uint8_t type = msg_hit; type <= msg_raise; ++type) EXPECT_EQ(b.w.send(l, type, hit_remove), 0);
  EXPECT_EQ(kit::test_world::object_count(), 1);
}

TEST(LooseBlock, OnlyAFigureThatAnswersSetsItOff) {
  block_world b;
  auto& l = b.w.add<loose_block>(10, 5);
  auto& stone = b.w.add<kit::test_object>(10, 5);   // answers 0 to 404
  stone.y = fix(resting_y(5) - 10);
  sprite_sync(stone);
  b.w.run(100);
  EXPECT_EQ(l.state, 0);
  stone.on_message = [](kit::test_object&, uint8_t type, intptr_t arg) -> intptr_t {
    return type == msg_query && arg == 404;
  };
  b.w.tick();
  EXPECT_EQ(l.state, 20);
  // It shakes 48 ticks before it falls, drawn off its place now and then.
  b.w.run(47);
  EXPECT_EQ(l.state, 20);
  EXPECT_EQ(b.w.pixel_of(l), (cell{resting_x(10), resting_y(5) - 18}));
  b.w.tick();
  EXPECT_EQ(l.state, fall);
  EXPECT_EQ(l.move_speed, 0x1CCCC);
  EXPECT_EQ(b.w.cell_of(l), (cell{10, 5}));
}

TEST(LooseBlock, FallsCrushingEveryoneBelowAndBreaksOnTheFloor) {
  block_world b;
  auto& l = b.w.add<loose_block>(10, 5);
  auto& setter = walker(b.w, 10, 5);
  setter.y = fix(resting_y(5) - 10);
  sprite_sync(setter);
  auto& below = walker(b.w, 10, 12);
  auto& spared = walker(b.w, 10, 12, 0);
  b.w.run(1 + 48);
  ASSERT_EQ(l.state, fall);
  b.w.run(3);
  EXPECT_EQ(cell_code_at(current_map, 10, 5), loose_block_hang_code);
  b.w.tick();
  EXPECT_EQ(cell_code_at(current_map, 10, 5), plain);
  b.w.run_until([&] { return l.state != fall; }, 200);
  EXPECT_EQ(l.state, 35);
  EXPECT_EQ(b.w.cell_of(l), (cell{10, 12}));
  EXPECT_GE(hits(b.w, &setter, hit_crush), 1);
  EXPECT_GE(hits(b.w, &below, hit_crush), 1);
  EXPECT_EQ(hits(b.w, &spared, hit_crush), 0);
  // It lands at 5.0 px a tick: volume 20.
  ASSERT_EQ(b.w.samples().count(sample_sphere), 1);
  EXPECT_EQ(b.w.samples().played().back().volume, 20);
}

TEST(LooseBlock, PiecesJumpLeftThenDropOutOfTheLevel) {
  block_world b;
  auto& l = b.w.add<loose_block>(10, 11);
  auto& setter = walker(b.w, 10, 11);
  setter.y = fix(resting_y(11) - 10);
  sprite_sync(setter);
  b.w.run_until([&] { return l.state == 35; }, 200);
  int x0 = pixels(l.x), y0 = pixels(l.y);
  EXPECT_EQ(y0, resting_y(12));
  b.w.tick();
  EXPECT_EQ(pixels(l.x), x0 - 1);
  EXPECT_LT(l.y, fix(y0));
  EXPECT_EQ(l.depth, -3);
  b.w.run_until([&] { return l.state == 36; }, 20);
  EXPECT_EQ(l.timer < 0x8000, true);
  std::vector<int> masks;
  int slot = kit::test_world::slot_of(l);
  while (world::man_at(slot) == &l) {
    masks.push_back(b.w.sprite_of(l).mask);
    b.w.tick();
  }
  for (int m : masks) {
    EXPECT_GE(m, group3 + 78);
    EXPECT_LE(m, group3 + 80);
  }
  EXPECT_EQ(masks.back(), group3 + 80);
  EXPECT_EQ(kit::test_world::object_count(), 1);
}

TEST(LooseBlock, WithoutAFloorItFallsOutOfTheLevel) {
  kit::test_world w;
  auto& l = w.add<loose_block>(10, 3);
  auto& setter = walker(w, 10, 3);
  setter.y = fix(resting_y(3) - 10);
  sprite_sync(setter);
  int slot = kit::test_world::slot_of(l);
  w.run_until([&] { return world::man_at(slot) != &l; }, 500);
  EXPECT_EQ(world::man_at(slot), nullptr);
  EXPECT_EQ(w.samples().count(sample_sphere), 0);
}

}  // namespace
