// The player tests' world: a floor row, the cell codes they build on, and
// scripted control bits.
#pragma once

#include "tests/kit/headless_panel.h"
#include "tests/kit/test_world.h"
#include "world/cell_flags.h"
#include "world/level_map.h"
#include "world/level_timer.h"
#include "world/player.h"

#include <gtest/gtest.h>

namespace player_kit {

using namespace world;
using kit::cell;

constexpr uint8_t wall = 1, ladder_code = 2, charm_code = 3, exit_code = 4, house_code = 5,
                  stop_code = 6, solid_exit = 7;
constexpr int floor_row = 20, row = floor_row - 1, col = 10;
constexpr int group4 = 400;   // first mask of group 4 in the headless scene

inline control_bits held[2];
inline control_bits scripted_controls(int number) { return held[number]; }

struct player_test : ::testing::Test {
  kit::headless_panel panels;   // outlives the world, whose end deletes the players
  kit::test_world w;
  fixtures::jlev_writer level{38};
  void SetUp() override {
    w.define(wall, cell_solid | cell_floor);
    w.define(ladder_code, cell_ladder);
    w.define(charm_code, cell_charm_target);
    w.define(exit_code, cell_pass_one);
    w.define(house_code, cell_house);
    w.define(stop_code, cell_solid | cell_blocks_push);
    w.define(solid_exit, cell_solid | cell_pass_one);
    level.row(floor_row, 1, 35, wall);
    w.map(level);
    held[0] = held[1] = 0;
    set_player_controls_source(scripted_controls);
    player_progress = player_progress_t();
    level_timer.remaining = 0;
  }
  void TearDown() override {
    set_player_controls_source(nullptr);
    player_list.clear();
  }
  void put(int x, int y, uint8_t code) { set_cell_code(current_map, x, y, code); }
  // A player that has appeared and stands facing left.
  player& arrive(int x = col, int y = row, uint8_t number = 0) {
    player& p = w.add<player>(x, y, number);
    EXPECT_EQ(w.send(p, msg_nudge, 10000), 1);
    return p;
  }
  // Holds `c` until the player has moved and come to rest again.
  int move(player& p, control_bits c, int limit = 200) {
    held[0] = c;
    int ticks = w.run_until([&] { return p.moving != 0 || !p.active; }, limit);
    held[0] = 0;
    return ticks + w.run_until([&] { return !p.moving || !p.active; }, limit);
  }
  void face_screen(player& p) {
    move(p, control_up);
    ASSERT_EQ(p.last_state, front_pose);
    w.run(2);   // fire is released long enough to lift the lock
  }
  int sprite_mask(const player& p) { return w.sprite_of(p).mask; }
};

}  // namespace player_kit
