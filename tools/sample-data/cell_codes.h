// The cell codes of the sample levels and what each looks like, zone by
// zone, so that the cell pictures ("cells%2.2u.spr", group 2) are drawn to
// match what the levels mean by them.
#pragma once

#include <cstdint>
#include <vector>

namespace sample {

enum class cell_look : uint8_t {
  empty,         // nothing drawn
  floor,         // a platform or the ground: walked on
  wall,          // solid masonry, also walked on
  ladder,
  lift_stop,     // variant 0 upper stop, 1 lower stop (both passable)
  lift_shaft,    // where the lift's column crosses a platform
  exit,          // the players' way out
  house_front,   // variant: 0 roof left, 1 roof right, 2 wall, 3 window, 4 door
  house_inside,  // variant 0 an open room, 1 a room reaching through a wall
  pipe,          // an empty pipe piece, variant = piece 0-5
  scenery,       // backdrop ornaments, variant 0-7; 8 a spot a charm aims at
  border,        // the frame of the level area
};

struct cell_code {
  uint8_t code;
  cell_look look;
  uint8_t variant = 0;
};

// Every code the zone's cells file defines, in code order (zone_index 0-4).
std::vector<cell_code> zone_cell_codes(int zone_index);

// The codes the levels draw with (layers A and B).
namespace cells {
constexpr uint8_t border = 1;
constexpr uint8_t ground = 2;        // floors and platforms
constexpr uint8_t upper_stop = 3;
constexpr uint8_t lower_stop = 4;
constexpr uint8_t shaft = 5;
constexpr uint8_t exit = 6;          // either player leaves here
constexpr uint8_t ladder = 7;
constexpr uint8_t room = 8;          // inside a house
constexpr uint8_t room_wall = 9;     // inside a house, through a wall
constexpr uint8_t wall = 10;
constexpr uint8_t charm_spot = 11;   // a bridge may be charmed below it
constexpr uint8_t scenery = 20;      // 20-27: backdrop ornaments
constexpr int scenery_kinds = 8;
constexpr uint8_t front = 30;        // 30-34: house fronts, below the level area
constexpr uint8_t pipe = 96;         // 96-101: pipe pieces, fifth zone only
}  // namespace cells

}  // namespace sample
