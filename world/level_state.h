// The world's mutable state in two lifetimes: what one level holds, which
// the zone session empties at every level start and end, and what outlives a
// level (the zone's tables, its samples, the players' game), which the test
// kit also returns to its state at program start before every test.
//
// Whoever adds a mutable global to world/ adds it to one of the two resets
// here (level_state.cpp).
#pragma once

namespace world {

// Empties what one level holds: the objects (deleted), the class lists, the
// player list, the level map and its order list, the level timer (its
// sprites are not released: timer_release does that while panel_scene
// exists) and the patrol memories. Called at the end of a level before the
// scenes are destroyed, since deleting the players empties their panels.
void reset_level_state();

// reset_level_state, then everything that outlives a level back to its
// state at program start: the cell words and values, the zone's remap
// tables and pipe colours, the samples (freed), the players' progress, their
// control devices and control source, and what only one build keeps
// (policy::reset_build_state: the Windows build's caption fonts).
void reset_world_state();

}  // namespace world
