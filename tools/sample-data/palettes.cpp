#include "tools/sample-data/palettes.h"

#include <algorithm>

namespace sample {
namespace {

// The shade-11 colour of each ramp; darker shades fall towards (not onto)
// black and brighter ones rise towards white.
constexpr rgb shared_ramps[10] = {
    {190, 190, 196},   // grey
    {232, 176, 136},   // skin
    {210, 48, 40},     // red
    {56, 96, 220},     // blue
    {56, 176, 64},     // green
    {236, 196, 48},    // gold
    {150, 100, 56},    // brown
    {150, 70, 190},    // purple
    {240, 130, 30},    // orange
    {60, 200, 210},    // cyan
};

// Stone, ground, sky, scenery, accent and liquid of each zone: castle,
// forest, cave, village, the last battle.
constexpr rgb zone_ramps[zone_count][6] = {
    {{124, 128, 150}, {156, 112, 70}, {44, 56, 120}, {176, 60, 56}, {236, 190, 90}, {70, 120, 230}},
    {{120, 96, 64}, {90, 160, 60}, {60, 126, 86}, {44, 120, 44}, {210, 226, 110}, {70, 150, 210}},
    {{148, 104, 76}, {128, 116, 104}, {70, 48, 46}, {96, 170, 180}, {244, 140, 60}, {220, 90, 40}},
    {{180, 84, 62}, {140, 128, 104}, {128, 178, 228}, {206, 186, 146}, {100, 70, 46}, {80, 140, 220}},
    {{104, 94, 126}, {126, 126, 138}, {56, 26, 70}, {176, 176, 196}, {226, 64, 126}, {90, 220, 120}},
};

rgb shade_of(rgb base, int s) {
  // Shade 0 is about a fifth of the base, shade 11 the base itself.
  auto dark = [s](int v) { return 8 + (v - 8) * (2 + 9 * s) / 101; };
  if (s <= 11) return {dark(base.r), dark(base.g), dark(base.b)};
  auto light = [s](int v) { return v + (255 - v) * (s - 11) * 7 / 40; };
  return {light(base.r), light(base.g), light(base.b)};
}

void put(palette& p, int index, rgb c) {
  p[3 * index] = static_cast<uint8_t>(std::clamp(c.r, 0, 255));
  p[3 * index + 1] = static_cast<uint8_t>(std::clamp(c.g, 0, 255));
  p[3 * index + 2] = static_cast<uint8_t>(std::clamp(c.b, 0, 255));
}

// The own ramps of the other screens: title, map (and ending), launcher,
// maker's logo.
constexpr rgb screen_ramps[4][6] = {
    {{90, 110, 170}, {170, 140, 100}, {40, 50, 110}, {110, 60, 150}, {250, 220, 150}, {220, 90, 60}},
    {{60, 110, 200}, {90, 170, 80}, {150, 120, 80}, {220, 200, 140}, {236, 222, 180}, {150, 40, 30}},
    {{70, 90, 160}, {160, 130, 90}, {30, 40, 90}, {120, 70, 160}, {250, 210, 120}, {200, 80, 60}},
    {{150, 150, 170}, {200, 160, 60}, {20, 30, 60}, {80, 120, 200}, {250, 240, 200}, {200, 60, 60}},
};

palette ramp_palette(const rgb own[6]) {
  palette p{};
  for (int r = 0; r < 16; ++r) {
    const rgb base = r < 10 ? shared_ramps[r] : own[r - 10];
    for (int s = 0; s < 16; ++s) put(p, 16 * r + s, shade_of(base, s));
  }
  put(p, 0, {0, 0, 0});
  put(p, 255, {255, 255, 255});
  return p;
}

}  // namespace

palette zone_palette(int zone_index) { return ramp_palette(zone_ramps[std::clamp(zone_index, 0, zone_count - 1)]); }

palette screen_palette(screen s) { return ramp_palette(screen_ramps[static_cast<int>(s)]); }

palette only_entries(const palette& p, bool (*keep)(int index)) {
  palette out{};
  for (int i = 0; i < 256; ++i)
    if (keep(i))
      for (int k = 0; k < 3; ++k) out[3 * i + k] = p[3 * i + k];
  return out;
}

palette shared_palette() { return zone_palette(0); }

rgb colour_of(const palette& p, int index) {
  return {p[3 * index], p[3 * index + 1], p[3 * index + 2]};
}

uint8_t nearest_entry(const palette& p, rgb c, int first, int last) {
  int best = first, best_distance = -1;
  const uint8_t* e = p.data() + 3 * first;
  for (int i = first; i <= last; ++i, e += 3) {
    const int dr = e[0] - c.r, dg = e[1] - c.g, db = e[2] - c.b;
    const int d = dr * dr + dg * dg + db * db;
    if (best_distance < 0 || d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return static_cast<uint8_t>(best);
}

}  // namespace sample
