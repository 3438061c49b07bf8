// A replayable random source for the world (the game's linear congruential
// generator from a given seed), bound while it lives.
#pragma once

#include "common/rnd.h"

#include <cstdint>

namespace kit {

class seeded_random {
 public:
  explicit seeded_random(uint32_t seed = 1);
  ~seeded_random();
  seeded_random(const seeded_random&) = delete;
  seeded_random& operator=(const seeded_random&) = delete;

  void reseed(uint32_t seed);

 private:
  common::rnd_source_fn before_;
};

}  // namespace kit
