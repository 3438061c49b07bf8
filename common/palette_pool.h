// The shared-palette allocator: several pictures and sprite sets take
// entries of one screen palette, each colour its own entry.
#pragma once

#include <cstdint>

namespace common {

struct palette_pool {
  static constexpr int slots = 16;
  uintptr_t owners[slots];   // 0 = free slot
  uint8_t usage[256];        // 0 free, else the owner's slot number 1..16
  uint8_t colors[768];       // the colours of the entries handed out
};

void pool_reset(palette_pool& pool);

// Gives every non-black colour of `palette` a free entry of first .. end - 1
// (black colours map to entry 0), fills table[i] with colour i's entry and
// rewrites `palette` in screen order (colour i moves to entry table[i]).
// Refuses an owner key of 0 and answers false, leaving the pool as it was,
// when no slot or too few entries are free.
bool pool_alloc(palette_pool& pool, uintptr_t owner, uint8_t* palette, uint8_t* table,
                int first, int end);

// Frees the owner's entries (turning their colours black when `blacken`).
// False when the owner holds none.
bool pool_free(palette_pool& pool, uintptr_t owner, bool blacken);

}  // namespace common
