/*
 * Two nested resets of the world's globals. The level reset deletes the objects, then blanks what
 * belonged to one level; the world reset runs it first and goes on to the tables, samples and
 * player state that last longer.
 */
#include "world/level_state.h"

#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/controls.h"
#include "world/level_map.h"
#include "world/level_timer.h"
#include "world/object_table.h"
#include "world/orders.h"
#include "world/patroller.h"
#include "world/pipecols.h"
#include "world/player.h"
#include "world/policy.h"
#include "world/sample_slots.h"
#include "world/zone_remaps.h"

namespace world {

void reset_level_state() {
  // Objects go before the class lists because a destructor may still look itself up there, as the
  // magic box's does.
  clear_men();
  clear_class_lists();
  player_list.clear();
  free_level(current_map);
  free_orders();
  level_timer = level_timer_t();
  patrol_turns = patrol_memory();
  patrol_drops = patrol_memory();
}

void reset_world_state() {
  reset_level_state();
  clear_cell_tables();
  reset_zone_remaps();
  free_pipecols(pipe_remaps);
  free_samples();
  player_progress = player_progress_t();
  player_controls = player_controls_t();
  set_player_controls_source(nullptr);
  policy::reset_build_state();
}

}  // namespace world
