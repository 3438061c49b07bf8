// The link under the game's network messages: it connects to the one other
// player, tells when the peer is there, sends a block and waits for its
// delivery, receives one block, and closes.
//
// Two back ends: DirectPlay (the game's), and a same-machine one where two
// copies of the program talk through DDE window messages between hidden
// windows of class "DPLM_CLASS" (platform/win32/transport.h carries them
// between the processes).
//
// Waits are real waits on a monotonic clock of the link's own (never the
// game clock, which the window procedure may restart inside a wait); they
// pump the window messages and block on the sockets in between. A wait with
// the time-out gives up after link_timeout(); one without it still gives up
// after link_silence_limit() without a block from the peer. A time-out or a
// failed send disconnects the link, and every operation then fails at once
// until the link is opened again.
#pragma once

#include "platform/win32/global_memory.h"
#include "platform/win32/user.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>

namespace net {

// The mode of dplm_open that selects the same-machine back end.
constexpr int same_machine_mode = -1;
// Received blocks a same-machine link keeps until they are taken; more are
// refused.
constexpr size_t link_queue_size = 16;

enum class link_backend : uint8_t { same_machine = 0, direct_play = 1 };

struct dplm_link {
  link_backend backend = link_backend::direct_play;
  uint8_t open = 0;
  uint8_t is_server = 0;     // same-machine: 1 for the copy that waits to be contacted
  uint8_t connected = 0;
  uint8_t failed = 0;        // a time-out or a failed send since the open
  win32::HWND own_window = nullptr;
  win32::HWND peer_window = nullptr;
  std::deque<win32::HGLOBAL> received;   // blocks in arrival order, not yet taken
  uint8_t ack_status = 0;    // 255 while a sent block waits for its answer
  uint8_t send_state = 0;    // 0 initiation, 1 the server has sent, 2 the client has sent
  win32::ATOM app_atom = 0, topic_atom = 0;
  std::chrono::steady_clock::time_point last_initiate{};
};

// Opens the link (closing it first when it is open): mode same_machine_mode
// selects the same-machine back end with `is_server` as given; any other
// mode DirectPlay, whose session set-up sets `is_server` (1 host, 0 join).
// False when it cannot be opened (with a "Connection error" box saying why)
// or the player cancelled.
bool dplm_open(dplm_link& link, int mode, uint8_t& is_server);
// Whether the peer is there; pumps the window messages first.
bool dplm_poll(dplm_link& link);
// Sends a block and waits until the peer has taken it: 1 delivered, 0
// refused by a full queue (a failed send), -1 not connected, failed or timed
// out. `wait` 1 gives up after link_timeout().
int dplm_send(dplm_link& link, const uint8_t* data, size_t length, int wait);
// Receives one block, cut to `capacity`: its length, or -1.
int dplm_receive(dplm_link& link, uint8_t* buffer, size_t capacity, int wait);
// Drops the connection; the link stays open.
bool dplm_disconnect(dplm_link& link);
void dplm_close(dplm_link& link);

// The link the program's network game uses (closed at exit in the network
// clean-up stage).
dplm_link& game_link();

std::chrono::milliseconds link_timeout();
std::chrono::milliseconds link_silence_limit();
// Tests shorten the waits (the defaults are 5 s and 120 s).
void set_link_timeouts(std::chrono::milliseconds timeout, std::chrono::milliseconds silence_limit);

namespace detail {
// What the back ends share: whether a wait begun at `start` is over.
bool wait_over(const dplm_link& link, std::chrono::steady_clock::time_point start, int wait);
// One slice of a wait: the window messages, then a short block on the
// sockets.
void wait_slice();
// The same-machine back end (local_link.cpp).
bool local_open(dplm_link& link);
bool local_poll(dplm_link& link);
int local_send(dplm_link& link, const uint8_t* data, size_t length, int wait);
int local_receive(dplm_link& link, uint8_t* buffer, size_t capacity, int wait);
void local_disconnect(dplm_link& link);
void local_close(dplm_link& link);
void free_received(dplm_link& link);
}  // namespace detail

}  // namespace net
