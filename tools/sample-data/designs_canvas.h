// What the designs draw with: the object codes the level walk places, and
// small helpers over a level's map.
#pragma once

#include "tools/sample-data/cell_codes.h"
#include "tools/sample-data/designs.h"

#include <cstdint>
#include <initializer_list>

namespace sample {

// Object-layer codes.
namespace objects {
constexpr uint8_t player_one = 1, player_two = 2;
constexpr uint8_t lift = 5;
constexpr uint8_t door_from_left = 6, door_from_right = 7;
constexpr uint8_t key = 8;                 // + colour 0-7
constexpr uint8_t captive = 16;
constexpr uint8_t push_block = 17;
constexpr uint8_t heavy_door = 18, heavy_door_open = 20;
constexpr uint8_t isle = 19;
constexpr uint8_t loose_block = 21;
constexpr uint8_t boulder = 22;
constexpr uint8_t captive_in_house = 23;
constexpr uint8_t patroller = 24, patroller_b = 27;
constexpr uint8_t flame = 25;
constexpr uint8_t snapper = 26;
constexpr uint8_t ghost = 28;
constexpr uint8_t fire_creature = 30;      // + 0 starts left, 1 right
constexpr uint8_t gate = 32;
constexpr uint8_t exit_door = 33;
constexpr uint8_t sphere_hole = 35;
constexpr uint8_t lever = 36;
constexpr uint8_t switcher = 37;
constexpr uint8_t transport = 38;
constexpr uint8_t growing_ladder = 40;     // + rows beyond the first (7: up to a ledge)
constexpr uint8_t decoration = 48;
constexpr uint8_t rotator_flat = 54, rotator_upright = 55;
constexpr uint8_t padlock = 56;            // + colour; padlock and cage on the cell above
constexpr uint8_t bonus = 64;              // + value 0-5
constexpr uint8_t house = 82;              // + block below the level area, 0-15
constexpr uint8_t charge = 100;            // + charge 0-5
constexpr uint8_t balloons = 105;          // + count 1-4
constexpr uint8_t vent = 110;              // + direction 0-3 (0 at rest)
constexpr uint8_t pod = 122;
constexpr uint8_t tank = 128;              // + 4 x colour + how far drained (0-3)

// The hint hand of a style (0-3) pointing in a direction (0-3).
constexpr uint8_t hand(int style, int direction) {
  constexpr uint8_t first[4] = {50, 70, 78, 74};
  return uint8_t(first[style & 3] + (direction & 3));
}
}  // namespace objects

// Order-list codes of the scripted objects.
namespace scripts {
constexpr int lift = 5, captive = 16, isle = 19, patroller = 24, sphere_hole = 35, lever = 36,
              switcher = 37, transport = 38;
}

// Border cells all round, the ground on row 22.
void draw_frame(drawn_level& l);
// Layer-A cells from column x0 to x1 of a row.
void draw_row(drawn_level& l, int row, int x0, int x1, uint8_t code = cells::ground);
// Layer-A cells of a column from row y0 down to row y1.
void draw_column(drawn_level& l, int x, int y0, int y1, uint8_t code = cells::wall);

// The players' start: player one at (x, y), player two (in "2" files) a
// cell to its left.
void place_players(drawn_level& l, int players, int x, int y);

// The order block of captive `instance` (code 16, pods included): it walks
// along its row toward exit door 0 at column `door` and leaves through it.
void captive_to_door(drawn_level& l, int instance, int from_x, int door);
// A captive caged at (x, row) behind a padlock of the variation's colour,
// its exit door at column `door` of the same row, and its order block.
void caged_captive(drawn_level& l, const variation& v, int x, int row, int door, int instance = 0);

// A house front `width` x `height` cells stored below the level area from
// `first_row`: a roof, then walls with windows and a door at each of the
// `doors` columns (counted from its left) on its lowest row. The house
// cover placed at the front's top-left level cell lays it over the rooms.
void draw_house_front(drawn_level& l, int first_row, int width, int height, std::initializer_list<int> doors);

// Backdrop ornaments on empty cells with nothing placed on them, a few a
// row, different for each variation.
void scatter_scenery(drawn_level& l, design_id d, const variation& v);

// A small deterministic number source for the variations.
class variation_dice {
 public:
  variation_dice(design_id d, const variation& v);
  // A number below n.
  int below(int n);

 private:
  uint32_t state_;
};

}  // namespace sample
