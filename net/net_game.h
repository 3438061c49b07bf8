// The game's side of a network game: opening the link, the connection, close
// and error screens, and the exchanges at the start and end of a game. The
// host is player one, the guest player two; both machines play two players.
#pragma once

#include "flow/zone_session.h"
#include "net/link.h"

#include <cstdint>

namespace net {

// The language texts of the screens.
constexpr int text_waiting = 86, text_connected = 87, text_game_over = 98, text_link_failed = 99,
              text_no_link = 109;

// Opens the game link in DirectPlay mode (its dialogs set the is-host byte).
bool net_start(flow::lang_texts texts, uint8_t& is_host);
// Before a network game: waits for the peer (Esc gives up) and answers
// whether it is there.
bool net_connect_screen();
// The host sends its name, the seed and the settings, the guest answers with
// its name; both then draw the same random numbers. False on a link failure
// or a message no host or guest sends.
bool net_start_exchange();
// The end of a game that did not fail: the host sends the close message, the
// guest checks it; then the link is disconnected.
void net_close_game();
// After a failed start or a link failure in play: text 99 until Esc or
// Enter. The link stays open.
void net_error_screen();

// Binds the operations above into the game main and the link into the zone
// session and the screens (flow/win/net_game.h, flow/frame_link.h).
void bind_network_game();

// The language texts and the is-host byte the screens and exchanges use
// (net_start sets them; tests that open the link themselves set them here).
void set_game_side(flow::lang_texts texts, uint8_t is_host);

}  // namespace net
