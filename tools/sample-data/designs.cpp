/*
 * Looks up a design's name and drawing function by its design_id and runs the function. Scenes are
 * the ids from play_designs on, and draw_design gives them 0 players whatever the caller asked
 * for.
 */
#include "tools/sample-data/designs.h"

#include "tools/sample-data/designs_drawers.h"

namespace sample {

namespace {

struct design_entry {
  const char* name;
  drawn_level (*draw)(const variation& v, int players);
};

// Indexed by design_id, so the entries must keep the order of that enum; a swapped pair would draw
// the wrong level without an error.
const design_entry designs[design_count] = {
    {"first gate", draw_first_gate},
    {"portcullis", draw_portcullis},
    {"balloon ledge", draw_balloon_ledge},
    {"bridge builder", draw_bridge_builder},
    {"sphere pit", draw_sphere_pit},
    {"isle crossing", draw_isle_crossing},
    {"safe houses", draw_safe_houses},
    {"market", draw_market},
    {"flood", draw_flood},
    {"pods", draw_pods},
    {"castle hall", draw_castle_hall},
    {"forest glade", draw_forest_glade},
    {"cave hollow", draw_cave_hollow},
    {"village square", draw_village_square},
    {"pipe works", draw_pipe_works},
};

}  // namespace

bool is_scene(design_id d) { return int(d) >= play_designs; }

const char* design_name(design_id d) { return designs[int(d)].name; }

drawn_level draw_design(design_id d, const variation& v, int players) {
  return designs[int(d)].draw(v, is_scene(d) ? 0 : players);
}

}  // namespace sample
