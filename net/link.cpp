/*
 * Keeps the link's state flags and hands the actual transfer to the same-machine functions in
 * detail. dplm_open clears the flags, dplm_poll is called until the peer is there, and then blocks
 * are sent and received. An unsuccessful send or receive sets failed and disconnects, after which
 * these calls are refused until dplm_open runs again.
 */
#include "net/link.h"

#include "platform/win32/process.h"
#include "winlib/app_frame.h"

namespace net {
namespace {

using namespace std::chrono;

milliseconds timeout = seconds(5);
milliseconds silence_limit = seconds(120);
constexpr int slice_ms = 20;

dplm_link the_link;
bool cleanup_registered = false;

void close_game_link() { dplm_close(the_link); }

bool usable(const dplm_link& link) { return link.open && link.connected && !link.failed; }

}  // namespace

dplm_link& game_link() {
  // Registered on the first use and only once, so a program that never asks for the link adds no
  // clean-up.
  if (!cleanup_registered) {
    win32::add_cleanup(win32::cleanup_stage::network, close_game_link);
    cleanup_registered = true;
  }
  return the_link;
}

milliseconds link_timeout() { return timeout; }
milliseconds link_silence_limit() { return silence_limit; }
void set_link_timeouts(milliseconds t, milliseconds limit) {
  timeout = t;
  silence_limit = limit;
}

namespace detail {

bool wait_over(const dplm_link&, steady_clock::time_point start, int wait) {
  return steady_clock::now() - start >= (wait ? timeout : silence_limit);
}

void wait_slice() {
  winlib::pump_messages();
  // The sleep lasts at most 20 ms, which lets the calling loop test its deadline and the
  // connection again soon.
  win32::MsgWaitForMultipleObjects(0, nullptr, win32::FALSE, slice_ms, win32::QS_ALLINPUT);
}

}  // namespace detail

bool dplm_open(dplm_link& link, int mode, uint8_t& is_server) {
  if (link.open) dplm_close(link);
  link.connected = 0;
  link.failed = 0;
  if (mode == same_machine_mode) {
    link.backend = link_backend::same_machine;
    link.is_server = is_server;
    link.open = detail::local_open(link);
    return link.open;
  }
  // No DirectPlay session layer in this build yet.
  link.backend = link_backend::direct_play;
  return false;
}

bool dplm_poll(dplm_link& link) {
  if (!link.open || link.failed) return false;
  if (link.connected) return true;
  return detail::local_poll(link);
}

int dplm_send(dplm_link& link, const uint8_t* data, size_t length, int wait) {
  if (!usable(link)) return -1;
  const int answer = detail::local_send(link, data, length, wait);
  // A refused block (0) ends the link just as a time-out (-1) does, so a caller cannot retry on
  // the same connection.
  if (answer != 1) {
    link.failed = 1;
    dplm_disconnect(link);
  }
  return answer;
}

int dplm_receive(dplm_link& link, uint8_t* buffer, size_t capacity, int wait) {
  if (!usable(link)) return -1;
  const int length = detail::local_receive(link, buffer, capacity, wait);
  if (length < 0) {
    link.failed = 1;
    dplm_disconnect(link);
  }
  return length;
}

bool dplm_disconnect(dplm_link& link) {
  detail::free_received(link);
  if (link.open) detail::local_disconnect(link);
  // Cleared last, because local_disconnect tells the peer only while connected is still set.
  link.connected = 0;
  return true;
}

void dplm_close(dplm_link& link) {
  if (!link.open) return;
  // The disconnect comes first since its message names own_window, which local_close destroys.
  dplm_disconnect(link);
  detail::local_close(link);
  link.open = 0;
}

}  // namespace net
