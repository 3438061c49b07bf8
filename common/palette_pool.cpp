/*
 * Shares one 256-entry palette among up to 16 owners. An allocation marks its entries in `usage`
 * with its slot index + 1, and freeing finds them again by that number. A pool must be reset or
 * zeroed before its first use, since its arrays have no initial values.
 */
#include "common/palette_pool.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace common {

namespace {

void release_slot(palette_pool& pool, uint8_t slot, bool blacken) {
  for (int e = 0; e < 256; ++e) {
    if (pool.usage[e] != slot) continue;
    pool.usage[e] = 0;
    if (blacken) std::memset(pool.colors + 3 * e, 0, 3);
  }
}

}  // namespace

void pool_reset(palette_pool& pool) {
  std::fill(std::begin(pool.owners), std::end(pool.owners), uintptr_t{0});
  std::fill(std::begin(pool.usage), std::end(pool.usage), uint8_t{0});
}

bool pool_alloc(palette_pool& pool, uintptr_t owner, uint8_t* palette, uint8_t* table,
                int first, int end) {
  if (owner == 0) return false;
  first = std::clamp(first, 0, 256);
  end = std::clamp(end, first, 256);
  int s = 0;
  while (s < palette_pool::slots && pool.owners[s] != 0) ++s;
  if (s == palette_pool::slots) return false;
  const uint8_t slot = static_cast<uint8_t>(s + 1);
  int next = first;
  for (int i = 0; i < 256; ++i) {
    const uint8_t* c = palette + 3 * i;
    if (c[0] == 0 && c[1] == 0 && c[2] == 0) {
      table[i] = 0;
      continue;
    }
    while (next < end && pool.usage[next] != 0) ++next;
    if (next == end) {
      // The slot was free, so its number marks only entries taken in this call; `palette`,
      // `colors` and `owners` are not yet touched.
      release_slot(pool, slot, false);
      return false;
    }
    pool.usage[next] = slot;
    table[i] = static_cast<uint8_t>(next);
  }
  pool.owners[s] = owner;
  // Colours are moved from a copy: rewriting in place would read entries
  // that earlier moves already overwrote.
  uint8_t source[768];
  std::memcpy(source, palette, sizeof source);
  std::memset(palette, 0, 768);
  // Runs downwards so that, where several colours map to entry 0, the lowest-numbered one is
  // written last and stays.
  for (int i = 255; i >= 0; --i) {
    std::memcpy(palette + 3 * table[i], source + 3 * i, 3);
    std::memcpy(pool.colors + 3 * table[i], source + 3 * i, 3);
  }
  return true;
}

// An owner that allocated twice holds two slots, and one call frees only the lower.
bool pool_free(palette_pool& pool, uintptr_t owner, bool blacken) {
  if (owner == 0) return false;
  for (int s = 0; s < palette_pool::slots; ++s) {
    if (pool.owners[s] != owner) continue;
    release_slot(pool, static_cast<uint8_t>(s + 1), blacken);
    pool.owners[s] = 0;
    return true;
  }
  return false;
}

}  // namespace common
