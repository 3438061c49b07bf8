/*
 * Derives the number of the kind of game from the player count and the rivalry and network bytes.
 */
#include "flow/game_settings.h"

#include "flow/policy.h"

namespace flow {

int local_game_mode(const game_settings& s) {
  const bool two = s.players >= 2;
  return (two ? 1 : 0) + (two && s.rivalry ? 1 : 0);
}

int game_mode(const game_settings& s) {
  const int network = policy::network_games && s.network ? 1 : 0;
  // Network team gives 1 + 2 = 3, network rivalry 2 + 2 = 4.
  return local_game_mode(s) + 2 * network;
}

game_settings start_settings() {
  game_settings s;
  s.zone = policy::start_zone;
  return s;
}

}  // namespace flow
