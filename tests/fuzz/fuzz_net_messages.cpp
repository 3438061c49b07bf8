// fuzz-deps: net
// Reads arbitrary bytes as each message of a network game's start and end:
// the readers stay within what arrived, a name they take is terminated, and
// the settings they accept are those of a game.
#include <cstdlib>
#include <cstring>

#include "net/messages.h"

namespace {

void arrive(net::net_buffer& b, const uint8_t* data, size_t size) {
  b.reset();
  size = std::min(size, net::net_buffer_size);
  std::memcpy(b.base, data, size);
  b.received(size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  net::net_buffer b;
  b.alloc();
  arrive(b, data, size);
  net::start_msg m;
  if (net::get_start_msg(b, m)) {
    if (m.zone > net::last_zone || m.level > net::last_level || m.rivalry > net::last_rivalry) abort();
  }
  if (!std::memchr(m.name, 0, sizeof m.name)) abort();
  arrive(b, data, size);
  net::start_reply r;
  net::get_start_reply(b, r);
  if (!std::memchr(r.name, 0, sizeof r.name)) abort();
  arrive(b, data, size);
  if (net::get_close_msg(b) && size != 5) abort();
  if (b.cursor > b.end) abort();
  return 0;
}
