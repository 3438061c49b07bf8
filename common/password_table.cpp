/*
 * Builds the password table from a list of levels per zone and searches it by level or by text.
 * The builder writes records front to back and closes them with an end record, where both searches
 * stop.
 */
#include "common/password_table.h"

#include <cstring>

namespace common {
namespace {

constexpr int zone_count = 5;
constexpr int local_modes = 3;

// The levels of a zone after which a password scene plays.
struct zone_levels {
  int count;
  uint8_t level[6];
};
// The counts add up to 6 + 5 + 5 + 5 + 4 = 25 records per mode. The table's size in the header
// rests on this sum, so both must change together.
constexpr zone_levels password_levels[zone_count] = {
    {6, {0, 1, 3, 5, 7, 9}}, {5, {1, 3, 5, 7, 9}}, {5, {1, 3, 5, 7, 9}},
    {5, {1, 3, 5, 7, 9}},    {4, {1, 3, 5, 7}},
};

// Appends the records of modes first_mode..3 zone by zone.
int append_modes(password_table& t, int at, int first_mode, uint8_t network) {
  for (int z = 0; z < zone_count; ++z)
    for (int mode = first_mode; mode <= local_modes; ++mode)
      for (int i = 0; i < password_levels[z].count; ++i) {
        password_record& r = t.records[at++];
        r.zone = uint8_t(z);
        r.level = password_levels[z].level[i];
        r.mode = uint8_t(mode);
        r.network = network;
      }
  return at;
}

}  // namespace

password_table builtin_password_table(password_edition edition) {
  password_table t;
  int n = 0;
  if (edition == password_edition::dos) {
    n = append_modes(t, n, 1, 1);
  } else {
    n = append_modes(t, n, 1, 0);
    // Modes 2 and 3 add 2 * 25 records to the 75 local ones, so the end record lands at index 125,
    // the array's last.
    n = append_modes(t, n, 2, 1);
  }
  t.records[n].zone = password_end_zone;
  return t;
}

int password_table_size(const password_table& t) {
  int n = 0;
  while (n < password_count && t.records[n].zone != password_end_zone) ++n;
  return n;
}

int password_mode(int players, bool rivalry) {
  if (players < 2) return 1;
  return rivalry ? 3 : 2;
}

int find_password(const password_table& t, password_edition edition, int mode, int zone, int level,
                  int network) {
  const int size = password_table_size(t);
  for (int i = 0; i < size; ++i) {
    const password_record& r = t.records[i];
    if (r.mode != mode || r.zone != zone || r.level != level) continue;
    // The first match decides here, whatever `network` holds; the Windows search goes on, as a
    // local and a network record can share mode, zone and level.
    if (edition == password_edition::dos) return r.network ? i : -1;
    if (r.network == network) return i;
  }
  return -1;
}

int find_password_text(const password_table& t, const char* text) {
  if (!text || !*text) return -1;
  for (int i = 0; i < password_table_size(t); ++i)
    if (std::strncmp(t.records[i].text, text, sizeof t.records[i].text) == 0) return i;
  return -1;
}

}  // namespace common
