// The network game as the Windows game main sees it: opening the link when
// the command line asks for a network game, and the screens and exchanges
// around a network game's zone session. The network library binds its own
// operations here; until it does, the link cannot be opened: a "Game error"
// box with text 109, and no network game.
#pragma once

#include "flow/zone_session.h"

#include <cstdint>

namespace flow {

struct net_game_ops {
  // Opens the link (running the connection dialogs) and sets the is-host
  // byte; false when it cannot be opened or the player cancelled.
  bool (*start)(lang_texts texts, uint8_t& is_host);
  bool (*connect_screen)();
  bool (*start_exchange)();
  void (*close_game)();
  void (*error_screen)();
};

// The operations in use, and the binding of others (answers the ones before).
const net_game_ops& net_game();
net_game_ops bind_net_game(const net_game_ops& ops);

// The game of the records' settings: a network game between the connection
// screen and the close (or error) screen, any other straight through `play`.
// Answers the zone session's result; no game played answers result_link_failed.
zone_result play_game(game_records& records, lang_texts texts,
                      zone_result (*play)(game_records&, lang_texts) = play_zone);

}  // namespace flow
