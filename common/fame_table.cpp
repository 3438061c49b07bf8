/*
 * Builds the starting hall of fame by copying a constant table of names and scores into a fresh
 * fame_table, mode by mode and place by place.
 */
#include "common/fame_table.h"

#include <cstring>

namespace common {
namespace {

struct builtin_entry {
  const char* name;
  int32_t score;
};

constexpr builtin_entry builtin[fame_modes][fame_places] = {
    {{"Vastomir", 10000}, {"Tarvenzo", 5000}, {"Gombalo", 1500}, {"Dulcamo", 600}, {"Kelvono", 200}},
    {{"Vastomir", 10000}, {"Gombalo", 5000}, {"Tarvenzo", 1500}, {"Ostribel", 600}, {"Fenimor", 200}},
    {{"Vastomir", 10000}, {"Quorvane", 5000}, {"Belitro", 1500}, {"Yamundo", 600}, {"Zepharo", 200}},
};

}  // namespace

fame_table builtin_fame_table() {
  fame_table t;
  for (int m = 0; m < fame_modes; ++m)
    for (int p = 0; p < fame_places; ++p) {
      fame_entry& e = t.entries[m][p];
      // Copies at most 8 characters; the ninth byte keeps the zero it was initialised with.
      std::strncpy(e.name, builtin[m][p].name, sizeof e.name - 1);
      e.score = builtin[m][p].score;
    }
  return t;
}

}  // namespace common
