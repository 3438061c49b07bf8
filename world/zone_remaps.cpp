/*
 * Holds the live remap tables beside a constant identity set, which resets them and serves
 * out-of-range lookups. After pal or fog change, zone_remaps_changed() must run, or the glass
 * tables keep the old colours.
 */
#include "world/zone_remaps.h"

#include <cstring>

namespace world {
namespace {

constexpr void fill_identity(uint8_t* row) {
  for (int i = 0; i < 256; ++i) row[i] = static_cast<uint8_t>(i);
}

template <int n>
constexpr void fill_identity(uint8_t (&rows)[n][256]) {
  for (auto& row : rows) fill_identity(row);
}

constexpr zone_remaps_t identity_remaps() {
  zone_remaps_t r{};
  fill_identity(r.pal);
  fill_identity(r.light);
  fill_identity(r.fog);
  fill_identity(r.pal_glass);
  fill_identity(r.fog_glass);
  return r;
}

constexpr zone_remaps_t identity = identity_remaps();

template <int n>
void build_glass(uint8_t (&glass)[256][256], const uint8_t (&rows)[n][256]) {
  std::memcpy(glass, identity.pal_glass, sizeof glass);
  // Row 0 and the rows above n stay identity. With pal, sprite pixel 5 over screen pixel 200 gives
  // pal[4][200].
  for (int k = 1; k <= n; ++k) std::memcpy(glass[k], rows[k - 1], 256);
}

}  // namespace

zone_remaps_t zone_remaps = identity_remaps();

void zone_remaps_changed() {
  build_glass(zone_remaps.pal_glass, zone_remaps.pal);
  build_glass(zone_remaps.fog_glass, zone_remaps.fog);
}

// This covers the glass tables too, so no rebuild is needed afterwards.
void reset_zone_remaps() { zone_remaps = identity; }

const uint8_t* identity_row() { return identity.pal[0]; }

const uint8_t* pal_remap_row(int32_t user) {
  return user >= 0 && user < pal_remap_count ? zone_remaps.pal[user] : identity_row();
}

const uint8_t* light_remap_row(int32_t user) {
  return user >= 0 && user < light_remap_count ? zone_remaps.light[user] : identity_row();
}

}  // namespace world
