// The designs the sample levels are drawn from: a few play levels, each
// with its own way through, and a scene for each zone's password and
// game-over screens. Every level of the set is one of them, drawn with a
// variation of its scenery, timer and ornaments.
#pragma once

#include "fixtures/jlev_writer.h"
#include "fixtures/order_writer.h"

#include <cstdint>
#include <string>

namespace sample {

enum class design_id : uint8_t {
  // play levels
  first_gate,      // castle: a key, a lever that calls the lift, a caged captive
  portcullis,      // castle: a block held on a switch keeps a heavy door open
  balloon_ledge,   // forest: a balloon carries the player up to a high ledge
  bridge_builder,  // forest: a bridge charmed across a deadly drop
  sphere_pit,      // cave: two levers free a sphere that breaks the floor
  isle_crossing,   // cave: a floating isle, a rotator's arms as a bridge
  safe_houses,     // village: houses lead through walls past a patroller
  market,          // village: a block sent through a transport fills a pit
  flood,           // pipes: liquid turned onto a flame that bars the way
  pods,            // pipes: liquid drowns a ghost and hatches a captive pod
  // scenes (no players)
  castle_hall, forest_glade, cave_hollow, village_square, pipe_works,
};
constexpr int play_designs = 10;
constexpr int design_count = 15;

bool is_scene(design_id d);
const char* design_name(design_id d);

// What one level changes in its design. Index 0 is the design itself;
// others move the ornaments, and may change the colour of the key and
// padlock, the timer and which objects of a kind (hands, bonuses, balloons,
// tanks) decorate it, never the way through.
struct variation {
  int index = 0;
  int extra_time = 0;    // seconds added to the design's timer
  uint8_t colour = 0;    // key and padlock colour 0-7
};

constexpr int level_width = 38;
constexpr int level_rows = 24;

// A level's map and order list.
struct drawn_level {
  explicit drawn_level(int height = level_rows) : map(level_width, uint16_t(height)) {
    map.with_b().with_c();   // the game's maps always hold both layers
  }
  fixtures::jlev_writer map;
  fixtures::order_writer orders;
};

// Draws a design for `players` (1 or 2; scenes place none).
drawn_level draw_design(design_id d, const variation& v, int players);

}  // namespace sample
