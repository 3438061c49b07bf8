#include "tools/sample-data/solutions.h"

namespace sample {

namespace {

constexpr uint8_t none = 0, left = 1, up = 2, right = 4, down = 8, fire = 16;

// The first ticks, while the halos fly in and the player appears.
constexpr control_run arrive{none, 60};

// A walk of `cells` cells: the key is let go halfway through the last step,
// which then ends. A step takes 17 ticks; `lead` is what comes first: the
// turn of a player facing the other way or the screen, or leaving a lift.
constexpr int step_ticks = 17, climb_ticks = 20;
constexpr int turn = 10, off_lift = 30, quick_turn = 4;
control_script walk(uint8_t side, int cells, int lead = 0) {
  return {{side, uint16_t(lead + step_ticks * (cells - 1) + 9)}, {none, 10}};
}
control_script climb(uint8_t way, int rows) {
  return {{way, uint16_t(climb_ticks * (rows - 1) + 10)}, {none, 12}};
}
// Faces the screen and presses fire once (a lever, a padlock).
control_script use() { return {{up, 4}, {none, 8}, {fire, 4}, {none, 24}}; }
control_script wait(int ticks) { return {{none, uint16_t(ticks)}}; }

control_script operator+(control_script a, const control_script& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Faces the screen as use() does, without fire: what a second player does
// where the first pulls a lever (or opens a cage that is not yet open).
control_script stand_by() { return {{up, 4}, {none, 36}}; }

solution first_gate(int players) {
  // The lever calls the lift down; it carries up whoever boards, 60 ticks
  // after the first boarded; the key opens the cage on the way to the exit,
  // and the captive reaches its door before the players leave.
  auto way = [](int start_cells, const control_script& at_lever) {
    return control_script{arrive} + walk(right, start_cells, turn) + at_lever + walk(right, 7, turn) +
           control_script{{up, 20}} + wait(170) + walk(right, 7, off_lift) + use() + wait(150) +
           walk(right, 9, turn);
  };
  solution s;
  s.player[0] = way(9, use());
  if (players == 2) s.player[1] = way(10, stand_by());
  return s;
}

solution portcullis(int players) {
  // Two steps, four pushes that drop the block into the pit onto the switch,
  // the wait while it falls, and on over it through the opened door to the
  // foot of the ladder: 371 ticks of walking right in all. Up the ladder to
  // the cage, which the first player opens.
  auto tail = [](const control_script& at_cage, int lead) {
    return climb(up, 5) + walk(right, 7, turn) + at_cage + wait(150) + walk(right, 8, lead);
  };
  solution s;
  s.player[0] = control_script{arrive, {right, 371}, {none, 10}} + tail(use(), turn);
  // The second player waits until the block lies in the pit, and passes the
  // cage without pressing up: the opened cage would take it in as a house.
  if (players == 2) s.player[1] = control_script{arrive} + wait(170) + walk(right, 18, turn) + tail(wait(40), 0);
  return s;
}

solution balloon_ledge(int players) {
  // Through the door to the balloons: one each, up beside the ledge's wall
  // holding right, which the balloon takes only once the wall is passed; let
  // go (fire) on the first hop over the ledge.
  auto way = [](int start_cells, const control_script& at_cage, int lead) {
    return control_script{arrive} + walk(right, start_cells, turn) + use() +
           control_script{{right, 228}, {fire, 40}} + wait(20) + walk(right, 9, turn) + at_cage + wait(150) +
           walk(right, 11, lead);
  };
  solution s;
  s.player[0] = way(11, use(), turn);
  if (players == 2) s.player[1] = way(12, wait(40), 0);
  return s;
}

solution bridge_builder(int players) {
  // The bridge item and the key on the way to the edge; fire at the marked
  // spot beyond it charms the bridge, which grows a cell every 21 ticks
  // while the players wait, then over it to the cage.
  auto way = [](int start_cells, const control_script& at_edge, const control_script& at_cage, int lead) {
    return control_script{arrive} + walk(right, start_cells, turn) + at_edge + wait(200) +
           walk(right, 15, quick_turn) + at_cage + wait(150) + walk(right, 9, lead);
  };
  solution s;
  s.player[0] = way(8, {{fire, 4}, {none, 32}}, use(), turn);
  if (players == 2) s.player[1] = way(9, wait(36), wait(40), 0);
  return s;
}

solution sphere_pit(int players) {
  // The key, the first lever (the hatch opens ajar), over the loose block to
  // the second lever (wide open: the sphere falls and breaks the floor); back
  // to the break and down through it to the ledge, off the ledge to the
  // ground (four rows, each fall), the cage, and the exit.
  auto way = [](int start_cells, const control_script& at_lever, const control_script& at_cage, int lead) {
    return control_script{arrive} + walk(right, start_cells, turn) + at_lever + walk(right, 15, turn) + at_lever +
           wait(150) + walk(left, 7, turn) + wait(60) + walk(right, 3, turn) + wait(50) +
           walk(right, 7, quick_turn) + at_cage + wait(150) + walk(right, 7, lead);
  };
  solution s;
  s.player[0] = way(7, use(), use(), turn);
  if (players == 2) s.player[1] = way(8, stand_by(), wait(40), 0);
  return s;
}

solution isle_crossing(int players) {
  // The key and the cage; on to the isle, where the players wait until the
  // freed captive pulls the lever that sends it across; the second lever
  // turns the rotator's arms into the bridge on the way to the exit.
  auto way = [](int start_cells, const control_script& at_cage, const control_script& at_lever) {
    return control_script{arrive} + walk(right, start_cells, turn) + at_cage + walk(right, 5, turn) + wait(300) +
           walk(right, 3, quick_turn) + at_lever + walk(right, 14, turn);
  };
  solution s;
  s.player[0] = way(3, use(), use());
  if (players == 2) s.player[1] = way(4, stand_by(), stand_by());
  return s;
}

}  // namespace

solution design_solution(design_id d, int players) {
  switch (d) {
    case design_id::first_gate: return first_gate(players);
    case design_id::portcullis: return portcullis(players);
    case design_id::balloon_ledge: return balloon_ledge(players);
    case design_id::bridge_builder: return bridge_builder(players);
    case design_id::sphere_pit: return sphere_pit(players);
    case design_id::isle_crossing: return isle_crossing(players);
    default: return {};
  }
}

uint8_t bits_at(const control_script& s, int tick) {
  for (const control_run& r : s) {
    if (tick < r.ticks) return r.bits;
    tick -= r.ticks;
  }
  return 0;
}

}  // namespace sample
