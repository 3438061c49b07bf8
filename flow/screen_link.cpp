#include "flow/screen_link.h"

#include "flow/frame_link.h"

#include <algorithm>

namespace flow {
namespace {

constexpr uint8_t no_key = 255;
// The most ticks a host may ask for: 0.2 s of the Windows clock.
constexpr int max_peer_ticks = 11;
constexpr size_t message_capacity = 1024;

bool send(const frame_link& link, const uint8_t* data, size_t size) {
  return link.send(link.self, data, size, true);
}

// Receives one message of at least `size` bytes into `data`.
bool receive(const frame_link& link, uint8_t* data, size_t size) {
  uint8_t in[message_capacity];
  const int n = link.receive(link.self, in, sizeof in, true);
  if (n < 0 || size_t(n) < size || size_t(n) > sizeof in) return false;
  std::copy(in, in + size, data);
  return true;
}

}  // namespace

bool exchange_screen_pass(uint8_t& key, int& ticks, int (*wait_clock)()) {
  const frame_link* link = current_frame_link();
  if (!link) return false;
  if (!link->is_host) {
    uint8_t state[2];
    if (!send(*link, &key, 1) || !receive(*link, state, sizeof state)) return false;
    if (state[1] < 1 || state[1] > max_peer_ticks) return false;
    key = state[0];
    ticks = state[1];
    return true;
  }
  uint8_t input;
  if (!receive(*link, &input, 1)) return false;
  if (input != no_key) key = input;
  ticks = std::clamp(wait_clock(), 1, max_peer_ticks);
  const uint8_t state[2] = {key, uint8_t(ticks)};
  return send(*link, state, sizeof state);
}

}  // namespace flow
