#include "world/policy.h"

#include <cstdio>
#include <cstdlib>

namespace world::policy {

// The DOS programs print the text (on the text screen once the DOS layer
// restores it) and end.
void platform_fatal(const char* text) {
  std::fprintf(stderr, "%s\n", text);
  std::abort();
}

}  // namespace world::policy
