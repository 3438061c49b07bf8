/*
 * Holds the one platform binding; with null bound, each call to current_platform falls back to the
 * build's own platform.
 */
#include "flow/session_platform.h"

#include "flow/policy.h"

namespace flow {
namespace {

const session_platform* bound = nullptr;

}  // namespace

const session_platform* bind_session_platform(const session_platform* platform) {
  const session_platform* before = bound;
  bound = platform;
  return before;
}

const session_platform& current_platform() { return bound ? *bound : policy::platform(); }

}  // namespace flow
