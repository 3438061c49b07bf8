#include "tools/sample-data/solutions.h"

namespace sample {

namespace {

constexpr uint8_t none = 0, left = 1, up = 2, right = 4, down = 8, fire = 16;

// The first ticks, while the halos fly in and the player appears.
constexpr control_run arrive{none, 60};

// A walk of `cells` cells: the key is let go halfway through the last step,
// which then ends. A step takes 17 ticks; `lead` is what comes first: the
// turn of a player facing the other way or the screen (`turn`), leaving a
// lift, or the short turn of one already facing that way after a charm, a
// fall or a ride (`quick_turn`).
constexpr int step_ticks = 17, climb_ticks = 20;
constexpr int turn = 10, off_lift = 30, quick_turn = 4;
control_script walk(uint8_t side, int cells, int lead = 0) {
  return {{side, uint16_t(lead + step_ticks * (cells - 1) + 9)}, {none, 10}};
}
control_script climb(int rows) { return {{up, uint16_t(climb_ticks * (rows - 1) + 10)}, {none, 12}}; }
// Faces the screen and presses fire once (a lever, a padlock).
control_script use() { return {{up, 4}, {none, 8}, {fire, 4}, {none, 24}}; }
control_script wait(int ticks) { return {{none, uint16_t(ticks)}}; }

control_script operator+(control_script a, const control_script& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Faces the screen as use() does, without fire.
control_script stand_by() { return {{up, 4}, {none, 36}}; }

// Goes into a house (or out of it) and waits until the shading is done.
control_script enter() { return {{up, 4}, {none, 40}}; }
control_script leave() { return {{down, 4}, {none, 40}}; }

// What differs between two players taking the same way. The first pulls
// the levers and opens the cage. The second starts a cell further back,
// faces the screen at the levers without pulling, and passes the cage
// without pressing up (once open it would take the player in as a house
// does), so it walks on from there without turning.
struct role {
  bool first;
  int start_cells;   // cells more than the first player walks to the first stop
  control_script at_lever, at_cage;
  int after_cage;    // the lead of the walk on from the cage
};
const role leader{true, 0, use(), use(), turn};
const role follower{false, 1, stand_by(), wait(40), 0};

control_script first_gate(const role& r) {
  // The lever calls the lift down; it carries up whoever boards, 60 ticks
  // after the first boarded; the key opens the cage on the way to the exit,
  // and the captive reaches its door before the players leave.
  return control_script{arrive} + walk(right, 9 + r.start_cells, turn) + r.at_lever + walk(right, 7, turn) +
         control_script{{up, 20}} + wait(170) + walk(right, 7, off_lift) + r.at_cage + wait(150) +
         walk(right, 9, r.after_cage);
}

control_script portcullis(const role& r) {
  // Two steps, four pushes that drop the block into the pit onto the switch,
  // the wait while it falls, and on over it through the opened door to the
  // foot of the ladder: 371 ticks of walking right in all. The second player
  // waits until the block lies in the pit. Up the ladder to the cage.
  control_script to_ladder = r.first ? control_script{arrive, {right, 371}, {none, 10}}
                                     : control_script{arrive} + wait(170) + walk(right, 18, turn);
  return to_ladder + climb(5) + walk(right, 7, turn) + r.at_cage + wait(150) + walk(right, 8, r.after_cage);
}

control_script balloon_ledge(const role& r) {
  // Through the door to the balloons: one each, up beside the ledge's wall
  // holding right, which the balloon takes only once the wall is passed; let
  // go (fire) on the first hop over the ledge.
  return control_script{arrive} + walk(right, 11 + r.start_cells, turn) + use() +
         control_script{{right, 228}, {fire, 40}} + wait(20) + walk(right, 9, turn) + r.at_cage + wait(150) +
         walk(right, 11, r.after_cage);
}

control_script bridge_builder(const role& r) {
  // The bridge item and the key on the way to the edge; fire at the marked
  // spot beyond it charms the bridge (the first player carries the item),
  // which grows a cell every 21 ticks while the players wait; over it to the
  // lever that turns the rotator into a bridge, over both rotators' arms to
  // the cage.
  control_script charm = r.first ? control_script{{fire, 4}, {none, 32}} : wait(36);
  return control_script{arrive} + walk(right, 8 + r.start_cells, turn) + charm + wait(200) +
         walk(right, 10, quick_turn) + r.at_lever + walk(right, 9, turn) + r.at_cage + wait(150) +
         walk(right, 5, r.after_cage);
}

control_script sphere_pit(const role& r) {
  // The key, the first lever (the hatch opens ajar), over the loose block to
  // the second lever (wide open: the sphere falls and breaks the floor); back
  // to the break and down through it to the ledge, off the ledge to the
  // ground (four rows, each fall), the cage, and the exit.
  return control_script{arrive} + walk(right, 7 + r.start_cells, turn) + r.at_lever + walk(right, 15, turn) +
         r.at_lever + wait(150) + walk(left, 7, turn) + wait(60) + walk(right, 3, turn) + wait(50) +
         walk(right, 7, quick_turn) + r.at_cage + wait(150) + walk(right, 7, r.after_cage);
}

control_script isle_crossing(const role& r) {
  // The key and the cage; on to the isle, where the players wait until the
  // freed captive pulls the lever that sends it across; the second lever
  // opens the heavy door on the way to the exit. The cage is still closed
  // when the second player passes it.
  return control_script{arrive} + walk(right, 3 + r.start_cells, turn) + r.at_lever + walk(right, 5, turn) +
         wait(300) + walk(right, 3, quick_turn) + r.at_lever + walk(right, 14, turn);
}

control_script safe_houses(const role& r) {
  // The key, into the long house and through it past the patroller's
  // stretch, out; into the second house and through its wall, out; the cage
  // and the exit.
  return control_script{arrive} + walk(right, 7 + r.start_cells, turn) + enter() + walk(right, 14, turn) +
         leave() + walk(right, 2, turn) + enter() + walk(right, 2, turn) + leave() + walk(right, 2, turn) +
         r.at_cage + wait(150) + walk(right, 5, r.after_cage);
}

control_script market(const role& r) {
  // Push the block onto the transport (four pushes) and stop there: the
  // transport sends the player on once the block has left the far one. The
  // second player waits for the block, then for the first player to leave
  // the far transport. Over the filled pit to the ladder, up to the gallery,
  // back left through the door to the cage, and on to the exit.
  control_script across = r.first ? control_script{arrive, {right, 292}, {none, 10}} + wait(230)
                                  : control_script{arrive} + wait(150) + walk(right, 14, turn) + wait(300);
  return across + walk(right, 3, turn) + climb(7) + walk(left, 2, turn) + r.at_cage + wait(150) +
         walk(left, 2, r.after_cage);
}

control_script flood(const role& r) {
  // The key and the lever; the liquid takes about 400 ticks to put the flame
  // out; then on to the cage and the exit.
  return control_script{arrive} + walk(right, 5 + r.start_cells, turn) + r.at_lever + wait(500) +
         walk(right, 19, turn) + r.at_cage + wait(150) + walk(right, 8, r.after_cage);
}

control_script pods(const role& r) {
  // The lever; the ghost drowns within about 800 ticks of the level's start
  // whichever way it first floated; then along the ground to the exit.
  return control_script{arrive} + walk(right, 5 + r.start_cells, turn) + r.at_lever + wait(900) +
         walk(right, 27, turn);
}

using way = control_script (*)(const role& r);
const way ways[play_designs] = {first_gate, portcullis, balloon_ledge, bridge_builder, sphere_pit,
                                isle_crossing, safe_houses, market, flood, pods};

}  // namespace

solution design_solution(design_id d, int players) {
  solution s;
  if (is_scene(d)) return s;
  s.player[0] = ways[int(d)](leader);
  if (players == 2) s.player[1] = ways[int(d)](follower);
  return s;
}

uint8_t bits_at(const control_script& s, int tick) {
  for (const control_run& r : s) {
    if (tick < r.ticks) return r.bits;
    tick -= r.ticks;
  }
  return 0;
}

}  // namespace sample
