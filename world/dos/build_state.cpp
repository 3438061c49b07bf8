#include "world/policy.h"

namespace world::policy {

// The DOS build keeps nothing of its own beyond a level.
void reset_build_state() {}

}  // namespace world::policy
