// The hall of fame: the five best scores of each local kind of game (one
// player, team, rivalry), best first, with the table a fresh game starts
// from. Stored as 195 bytes (the registry's "Hall of Fame", bytes 14-208 of
// the DOS "setup.cfg"), each entry a 9-byte name and a 32-bit score.
#pragma once

#include <cstdint>

namespace common {

constexpr int fame_modes = 3;
constexpr int fame_places = 5;
constexpr int fame_entry_size = 13;
constexpr int fame_table_size = fame_modes * fame_places * fame_entry_size;   // 195

struct fame_entry {
  char name[9] = {};   // NUL-terminated, at most 8 characters
  int32_t score = 0;
};

struct fame_table {
  fame_entry entries[fame_modes][fame_places];   // by game mode 0-2, best first
};

// The table both games start with.
fame_table builtin_fame_table();

}  // namespace common
