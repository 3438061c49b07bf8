/*
 * Keeps one current handler, never null, since a null argument is replaced by the platform's, and
 * passes fatal texts to it.
 */
#include "world/fatal.h"

#include "world/policy.h"

#include <cstdlib>

namespace world {
namespace {

fatal_handler current = policy::platform_fatal;

}  // namespace

fatal_handler set_fatal_handler(fatal_handler handler) {
  fatal_handler before = current;
  current = handler ? handler : policy::platform_fatal;
  return before;
}

void fatal(const char* text) {
  current(text);
  std::abort();
}

}  // namespace world
