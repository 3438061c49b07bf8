// A level built with the kit comes alive in object_table and runs for 10,000
// ticks: walkers, fallers, sinkers, animated objects, objects that create
// others, objects that delete themselves and their contacts.
#include "tests/kit/test_world.h"
#include "world/cell_flags.h"
#include "world/contacts.h"
#include "world/level_map.h"
#include "world/random.h"

#include <gtest/gtest.h>

namespace {

using namespace world;

constexpr uint8_t wall = 1, floor_cell = 2;

const anim_record walker_anims[] = {
    {walk_left, 10, 4, 0x4000, walk_left},
    {walk_right, 20, -4, 0x4000, walk_right},
    {fall, 30, 2, 0x8000, fall},
    {idle, 40, 0, 0x10000, idle},
    {anim_end, 0, 0, 0, 0},
};

bool blocked(int x, int y) { return cell_flags_at(x, y) & cell_solid; }

// Walks along its floor, turns at walls, falls where the floor ends.
struct walker : kit::test_creature {
  walker(int x, int y) : kit::test_creature(x, y, kind_captive) {
    anim_table = walker_anims;
  }
  void update() override {
    if (!moving) {
      if (!blocked(cell_x, cell_y + 1)) set_state(*this, fall);
      else if (blocked(cell_x + direction, cell_y)) direction = static_cast<int8_t>(-direction);
      else set_state(*this, direction > 0 ? walk_right : walk_left);
    }
    creature_update(*this);
  }
};

// A short-lived object that hops about and removes itself.
struct spark : kit::test_object {
  spark(int x, int y) : kit::test_object(x, y, kind_bonus), life(static_cast<int>(10 + rnd(60))) {}
  void update() override {
    if (--life == 0) {
      message(msg_hit, hit_remove);
      return;
    }
    if (!moving) {
      int side = rnd(2) ? 1 : -1;
      if (!blocked(cell_x, cell_y + 1)) set_state(*this, fall);
      else if (!blocked(cell_x + side, cell_y - 1)) set_state(*this, side > 0 ? hop_right : hop_left);
      move_speed = 0x20000;
    }
    object_update(*this);
  }
  int life;
};

// Makes sparks now and then, and removes the sparks it touches.
struct spark_maker : kit::test_object {
  spark_maker(int x, int y) : kit::test_object(x, y, kind_deadly) {}
  void update() override {
    for (int k = 0; k < contact_count; ++k)
      if (game_object* o = contact(*this, k); o && o->kind == kind_bonus) o->message(msg_hit, hit_remove);
    if (rnd(8) == 0 && object_table.count < max_men - 4) spawn<spark>(cell_x, cell_y);
    object_update(*this);
  }
};

// Drops through the floor now and then and is made again by the session.
struct sinker : kit::test_object {
  sinker(int x, int y) : kit::test_object(x, y, kind_boulder) {}
  void update() override {
    if (!moving && rnd(200) == 0) message(msg_hit, 0);
    object_update(*this);
  }
};

TEST(LivingLevel, RunsTenThousandTicks) {
  kit::test_world w(12345);
  fixtures::jlev_writer map;
  map.border(wall).row(8, 1, 35, floor_cell).row(16, 5, 30, floor_cell).row(22, 1, 35, floor_cell).cell(20, 7, wall);
  for (int x = 2; x <= 34; x += 3) map.object(x, 7, 1);
  map.object(10, 15, 1).object(25, 15, 1).object(3, 21, 2).object(18, 21, 2).object(30, 21, 3).object(12, 7, 3);
  w.map(map).define(wall, cell_solid).define(floor_cell, cell_solid | cell_floor);

  w.populate([&](int code, int x, int y) {
    if (code == 1) w.add<walker>(x, y);
    if (code == 2) w.add<spark_maker>(x, y);
    if (code == 3) w.add<sinker>(x, y);
  });
  ASSERT_EQ(w.object_count(), 17);

  int most = 0;
  for (int t = 0; t < 10000; ++t) {
    w.tick();
    int with_sprites = 0;
    for (int slot = 0; slot < object_table.count; ++slot) {
      game_object* o = object_table.slots[slot];
      if (!o) continue;
      with_sprites += o->sprite >= 0;
      ASSERT_TRUE(o->sprite >= 0 || !o->active) << "tick " << t;
      ASSERT_TRUE(current_map.inside(o->cell_x, o->cell_y) || !o->active) << "tick " << t;
    }
    ASSERT_EQ(w.scene().in_use(), with_sprites) << "tick " << t;
    // Sinkers that left are made again, as a session would place new ones.
    for (int slot = 0; slot < object_table.count; ++slot)
      if (game_object* o = object_table.slots[slot]; o && !o->active && o->kind == kind_boulder) {
        remove_man(o);
        w.add<sinker>(5 + int(rnd(25)), 7);
      }
    most = std::max(most, int(object_table.count));
  }
  EXPECT_LE(most, max_men);
  EXPECT_GT(most, 17);
  EXPECT_GT(w.samples().played().size(), 0u);
  int walking = 0;
  for (int slot = 0; slot < object_table.count; ++slot)
    if (game_object* o = object_table.slots[slot]; o && o->kind == kind_captive && o->active) ++walking;
  EXPECT_GT(walking, 0);
}

}  // namespace
