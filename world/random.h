// The random source of the level objects: one pointer selects it (the
// platform's entropy source by default, the generator the network start
// seeds, or a test's seeded source).
#pragma once

#include "common/rnd.h"

#include <cstdint>

namespace world {

common::rnd_source_fn set_random_source(common::rnd_source_fn source);

// A value below n (n of 0 or 1 gives 0).
uint32_t rnd(uint32_t n);

}  // namespace world
