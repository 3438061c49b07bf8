// The zone session's side of a network game: the link that carries its
// per-frame messages (filled by the network code; tests bind a scripted
// one), and the exchanges of a frame and of message typing.
#pragma once

#include "flow/zone_session.h"

#include <cstddef>
#include <cstdint>

namespace flow {

struct frame_link {
  void* self = nullptr;
  bool is_host = false;   // the host is player one, the guest player two
  // Sends one message (at least one byte); `timeout`: give up after the
  // link's time-out instead of waiting as long as the link lasts. False when
  // the link failed.
  bool (*send)(void* self, const uint8_t* data, size_t size, bool timeout) = nullptr;
  // Receives one message into `data`: its length (at most `capacity`), or -1
  // when the link failed.
  int (*receive)(void* self, uint8_t* data, size_t capacity, bool timeout) = nullptr;
};

// Binds the link of network games (null: none; a network game without one
// fails as a broken link) and answers the one bound before.
const frame_link* bind_frame_link(const frame_link* link);
const frame_link* current_frame_link();

// Whether the session plays a network game.
bool network_game(const zone_session& s);
// The player number this machine plays in a network game.
int local_player(const zone_session& s);

// The frame's network steps before the game logic: the guest sends its key
// and controls and takes the host's key, controls and ticks; the host takes
// the guest's and waits for the clock. `key` is replaced by the frame's key,
// `from_peer` tells whether it was typed on the other machine. False, with
// the session's result 3 and its frame loop ended, when the link failed or
// sent what no frame holds.
bool exchange_frame_input(zone_session& s, uint8_t& key, bool& from_peer, int& ticks);
// The host's end of the frame: its state goes to the guest.
bool send_frame_state(zone_session& s);

// Space in a network game: both machines take the text typed on one of them
// in step, and show it. False when the link failed (the session then ends
// with result 3).
bool type_message(zone_session& s, bool typed_here);

}  // namespace flow
