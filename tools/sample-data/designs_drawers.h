// One drawing function for each design, in the files of its zone.
#pragma once

#include "tools/sample-data/designs.h"

namespace sample {

// Lists the entry points that turn a variation and a player count into a finished drawn_level,
// returned by value. Callers need nothing but these signatures, as the helpers that draw shared
// parts stay inside the zone files.
drawn_level draw_first_gate(const variation& v, int players);
drawn_level draw_portcullis(const variation& v, int players);
drawn_level draw_balloon_ledge(const variation& v, int players);
drawn_level draw_bridge_builder(const variation& v, int players);
drawn_level draw_sphere_pit(const variation& v, int players);
drawn_level draw_isle_crossing(const variation& v, int players);
drawn_level draw_safe_houses(const variation& v, int players);
drawn_level draw_market(const variation& v, int players);
drawn_level draw_flood(const variation& v, int players);
drawn_level draw_pods(const variation& v, int players);

// These five are scenes: their definitions ignore the player count and place no players.
drawn_level draw_castle_hall(const variation& v, int players);
drawn_level draw_forest_glade(const variation& v, int players);
drawn_level draw_cave_hollow(const variation& v, int players);
drawn_level draw_village_square(const variation& v, int players);
drawn_level draw_pipe_works(const variation& v, int players);

}  // namespace sample
