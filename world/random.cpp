/*
 * Draws bounded values through one replaceable function pointer shared by all callers; setting
 * null restores the entropy source, and the previous pointer is returned.
 */
#include "world/random.h"

#include <random>

namespace world {
namespace {

uint32_t entropy() {
  static std::random_device device;
  return device();
}

common::rnd_source_fn source = entropy;

}  // namespace

common::rnd_source_fn set_random_source(common::rnd_source_fn next) {
  common::rnd_source_fn before = source;
  source = next ? next : entropy;
  return before;
}

uint32_t rnd(uint32_t n) { return common::rnd_below(n, source); }

}  // namespace world
