// Puts bytes into the message buffer as if they had just arrived.
#pragma once

#include "net/net_buffer.h"

#include <cstring>
#include <vector>

namespace net_test {

inline void arrive(net::net_buffer& b, const std::vector<uint8_t>& in) {
  if (!in.empty()) std::memcpy(b.base, in.data(), in.size());
  b.received(in.size());
}

}  // namespace net_test
