// How the player answers the other objects and the zone session.
#include "world/cell_flags.h"
#include "world/level_map.h"
#include "world/player.h"
#include "world/random.h"
#include "world/samples.h"

namespace world {
namespace {

constexpr int first_sprite[2] = {216, 726};

}  // namespace

intptr_t player::message(uint8_t type, intptr_t arg) {
  switch (type) {
    case msg_hit:
      return hit(arg);
    case msg_lift:
      return dying() ? 0 : creature_message(*this, type, arg);
    case msg_nudge:
      return arg == 10000 ? arrive() : creature_message(*this, type, arg);
    case msg_query:
      return query(arg);
    case msg_push:
      // A push is refused during a move, except that a push already under way may be pushed again,
      // and at a depth other than 8.
      if ((moving && state != pushed_left && state != pushed_right) || depth != 8) return 0;
      return creature_message(*this, type, arg);
    case msg_raise:
      // Raise 1 needs a player at rest in front_pose. Other raise arguments pass unchecked, such
      // as the 2 that balloon_tick sends during a ride.
      if (arg == 1 && (moving || last_state != front_pose)) return 0;
      return creature_message(*this, type, arg);
    default:
      return creature_message(*this, type, arg);
  }
}

// The halo has arrived: the figure appears on its cell.
intptr_t player::arrive() {
  // The first halo's arrival clears moving, so the halos arriving after it get 0 and do not place
  // the figure again.
  if (!moving || state != waiting) return 0;
  place_at_cell(*this, cell_x, cell_y, first_sprite[number], 4);
  last_state = step_left;
  moving = 0;
  timer = 240 + static_cast<int32_t>(rnd(180));
  return 1;
}

// Crushing spares a player at a depth other than 8, on a transport cell or already dead. An
// accepted hit sets the outcome and ends the rides before creature_message handles the hit itself.
intptr_t player::hit(intptr_t arg) {
  if (arg == hit_fly_off && dying()) return 0;
  if (arg == hit_crush && (depth != 8 || (cell_flags_at(cell_x, cell_y) & cell_transport) || dying())) return 0;
  outcome = outcome_dead;
  creature_leave_rides(*this);
  return creature_message(*this, msg_hit, arg);
}

intptr_t player::query(intptr_t arg) {
  if (teleporting(*this)) return arg == query_blocks_move || arg == query_counts_inside;
  switch (arg) {
    case 0: return !active && outcome == outcome_exit;
    case 20:
      player_add_score(*this, 60);
      return 1;
    // Points and sound need an active player, yet the answer is 1 either way.
    case 21:
      if (active) {
        player_add_score(*this, 250);
        play_sample(sample_cink1);
      }
      return 1;
    case query_blocks_move: return !active || depth == 8;
    case query_body: return depth == 8 && !dying();
    case query_counts_inside: return 1;
    case 18222: return !dying() && house_depth == 0;
    default: return creature_message(*this, msg_query, arg);
  }
}

}  // namespace world
