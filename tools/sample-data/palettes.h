// The colours of the sample set. Every palette is built from sixteen ramps of
// sixteen shades (ramp r holds entries 16r..16r+15, shade 0 the darkest): ten
// ramps every zone shares (figures, items, panel) and six of the zone's own
// (its stone, ground, sky, scenery, accent and liquid). Art names colours as
// ink(ramp, shade), so a set drawn on one zone's palette finds the same
// figures' colours in every other zone's.
#pragma once

#include <array>
#include <cstdint>

namespace sample {

using palette = std::array<uint8_t, 768>;

struct rgb {
  int r = 0, g = 0, b = 0;
};

enum ramp : uint8_t {
  grey, skin, red, blue, green, gold, brown, purple, orange, cyan,
  stone, ground, sky, scenery, accent, liquid,
};

constexpr int zone_count = 5;

// The palette index of shade s (0..15, clamped) of a ramp. Entry 0 is the
// transparent black and 255 is kept free, so art never lands on either.
constexpr uint8_t ink(ramp r, int s) {
  s = s < 0 ? 0 : s > 15 ? 15 : s;
  int index = 16 * r + s;
  return static_cast<uint8_t>(index == 0 ? 1 : index == 255 ? 254 : index);
}

// The zone's palette (zone_index 0..4): the shared ramps and its own. In the
// fifth zone entries 252-254 are the pipes' liquid, which the game recolours
// by flow.
palette zone_palette(int zone_index);
// The palette the sets shared by every zone are drawn on (the first zone's).
palette shared_palette();

// The palettes of the other screens: the shared ramps and six of their own in
// place of a zone's (for the map: sea, land, hills, sand, parchment, ink;
// entries 160-211 are its land colours).
enum class screen { intro, map, launcher, logo };
palette screen_palette(screen s);

// The palette with every entry that `keep` refuses turned black (a window's
// palette pool hands out a screen entry for each non-black one).
palette only_entries(const palette& p, bool (*keep)(int index));

// The colour of palette entry i.
rgb colour_of(const palette& p, int index);
// The entry among first..last nearest to (r, g, b); the lowest of equals.
uint8_t nearest_entry(const palette& p, rgb c, int first = 1, int last = 254);

}  // namespace sample
