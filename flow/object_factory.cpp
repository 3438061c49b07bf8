/*
 * Turns a map object code into spawned world objects. place_object looks the code up in a
 * 256-entry table of function pointers, built at compile time from the list of code ranges, and
 * calls the maker with the cell. The makers share one signature, so that templates and special
 * cases fit the same table; a few also read the placement, and make_player writes back to it.
 */
#include "flow/object_factory.h"

#include "world/balloons.h"
#include "world/bonus.h"
#include "world/boulder.h"
#include "world/cage.h"
#include "world/captive.h"
#include "world/captive_pod.h"
#include "world/decoration.h"
#include "world/door.h"
#include "world/door_key.h"
#include "world/exit_door.h"
#include "world/fire_creature.h"
#include "world/flame.h"
#include "world/gate.h"
#include "world/ghost.h"
#include "world/heavy_door.h"
#include "world/hint_hand.h"
#include "world/house_cover.h"
#include "world/isle.h"
#include "world/ladder.h"
#include "world/lever.h"
#include "world/lift.h"
#include "world/loose_block.h"
#include "world/object_table.h"
#include "world/padlock.h"
#include "world/patroller.h"
#include "world/pipe_source.h"
#include "world/player.h"
#include "world/push_block.h"
#include "world/rotator.h"
#include "world/snapper.h"
#include "world/sphere_hole.h"
#include "world/switch.h"
#include "world/transport.h"
#include "world/vent.h"

#include <array>

namespace flow {
namespace {

using maker = int (*)(placement& p, int code, int c, int r);

// A class built from the cell alone.
template <class T>
int plain(placement&, int, int c, int r) {
  world::spawn<T>(c, r);
  return 1;
}

// A class whose variant is the code's distance from `Base`.
template <class T, int Base>
int variant(placement&, int code, int c, int r) {
  // Subtracting Base allows split ranges: bonus codes 64-69 give variants 0-5, and 100-105 with
  // Base 92 give 8-13.
  world::spawn<T>(c, r, code - Base);
  return 1;
}

// The hint hands: variant from the code's distance, no lifetime.
template <int Base>
int hand(placement&, int code, int c, int r) {
  // The bases place the four code groups: 50-53 give 0-3, 70-73 give 4-7, 78-81 give 8-11 and
  // 74-77 give 12-15.
  world::spawn<world::hint_hand>(c, r, code - Base, 0);
  return 1;
}

int make_player(placement& p, int code, int c, int r) {
  int number = code - 1;
  // Code 1 is player 0. The test against 2 comes before lives is read, as the arrays hold two
  // entries whatever players says. A refused player changes nothing in the placement and counts as
  // 0 objects.
  if (number >= p.players || number >= 2 || p.lives[number] == 0) return 0;
  world::spawn<world::player>(c, r, uint8_t(number));
  p.player_state[number] = 1;
  ++p.players_in_play;
  return 1;
}

// 16 walks in the open, 23 starts inside a house.
int make_captive(placement&, int code, int c, int r) {
  world::spawn<world::captive>(c, r, code == 23 ? 1 : 0);
  return 1;
}

// 18 starts closed, 20 open.
int make_heavy_door(placement& p, int code, int c, int r) {
  world::spawn<world::heavy_door>(c, r, uint8_t(code == 20 ? 1 : 0), p.zone_index);
  return 1;
}

// The padlock and its cage both sit on the cell above the code's cell.
int make_cage(placement&, int code, int c, int r) {
  // Codes 56-63 give the padlock variants 0-7; the cage takes none. Two objects are made, hence
  // the answer 2.
  world::spawn<world::padlock>(c, r - 1, code - 56);
  world::spawn<world::cage>(c, r - 1);
  return 2;
}

// 24 and 27 are the two patroller variants.
int make_patroller(placement&, int code, int c, int r) {
  world::spawn<world::patroller>(c, r, code == 27 ? 1 : 0);
  return 1;
}

// A scene level's house covers watch every figure, not only the players.
int make_house_cover(placement& p, int code, int c, int r) {
  // Codes 82-97 give covers 0-15.
  world::spawn<world::house_cover>(c, r, code - 82, p.scene ? 1 : 0);
  return 1;
}

// Both ends are inclusive. Were two ranges to overlap, the later one in the list would win, since
// build_table overwrites.
struct range {
  int first, last;
  maker make;
};

// Codes absent from the list create nothing.
constexpr range ranges[] = {
    {1, 2, make_player},
    {5, 5, plain<world::lift>},
    {6, 7, variant<world::door, 6>},
    {8, 15, variant<world::door_key, 8>},
    {16, 16, make_captive},
    {17, 17, plain<world::push_block>},
    {18, 18, make_heavy_door},
    {19, 19, plain<world::isle>},
    {20, 20, make_heavy_door},
    {21, 21, plain<world::loose_block>},
    {22, 22, plain<world::boulder>},
    {23, 23, make_captive},
    {24, 24, make_patroller},
    {25, 25, plain<world::flame>},
    {26, 26, plain<world::snapper>},
    {27, 27, make_patroller},
    {28, 28, plain<world::ghost>},
    {30, 31, variant<world::fire_creature, 30>},
    {32, 32, plain<world::gate>},
    {33, 33, plain<world::exit_door>},
    {35, 35, plain<world::sphere_hole>},
    {36, 36, plain<world::lever>},
    {37, 37, plain<world::switcher>},
    {38, 38, plain<world::transport>},
    {40, 47, variant<world::ladder, 40>},
    {48, 48, plain<world::decoration>},
    {50, 53, hand<50>},
    {54, 55, variant<world::rotator, 54>},
    {56, 63, make_cage},
    {64, 69, variant<world::bonus, 64>},
    {70, 73, hand<66>},
    {74, 77, hand<62>},
    {78, 81, hand<70>},
    {82, 97, make_house_cover},
    {100, 105, variant<world::bonus, 92>},
    {106, 109, variant<world::balloons, 105>},
    {110, 113, variant<world::vent, 110>},
    {122, 122, plain<world::captive_pod>},
    {128, 143, variant<world::pipe_source, 128>},
};

// Value-initialising the table leaves a null maker for each code no range covers, which
// place_object tests for.
constexpr std::array<maker, 256> build_table() {
  std::array<maker, 256> table{};
  for (const range& r : ranges)
    for (int code = r.first; code <= r.last; ++code) table[size_t(code)] = r.make;
  return table;
}

constexpr std::array<maker, 256> factory = build_table();

}  // namespace

int place_object(placement& p, uint8_t code, int c, int r) {
  // A uint8_t cannot exceed 255, so the 256 entries need no bounds test.
  maker make = factory[code];
  return make ? make(p, code, c, r) : 0;
}

}  // namespace flow
