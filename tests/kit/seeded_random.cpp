#include "tests/kit/seeded_random.h"

#include "world/random.h"

namespace kit {
namespace {

// The bound source is a plain function without a self pointer, so the state lives here and all
// seeded_random objects share it.
uint32_t state = 1;
uint32_t next() { return common::lcg_next(state); }

}  // namespace

seeded_random::seeded_random(uint32_t seed) : before_(world::set_random_source(next)) { reseed(seed); }
seeded_random::~seeded_random() { world::set_random_source(before_); }
void seeded_random::reseed(uint32_t seed) { state = seed; }

}  // namespace kit
