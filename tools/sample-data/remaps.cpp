/*
 * Builds colour remap tables: one shared loop runs the palette's colours through the caller's
 * change, which also gets the table's number, and stores the nearest entry to each result.
 */
#include "tools/sample-data/remaps.h"

#include <cstdint>
#include <functional>
#include <unordered_map>

namespace sample {
namespace {

fixtures::bytes tables(const palette& p, int count, const std::function<rgb(rgb, int)>& change) {
  fixtures::bytes out;
  out.reserve(256 * static_cast<size_t>(count));
  // Many changed colours recur (the darkest tables meet in black), so each
  // colour is searched once.
  std::unordered_map<uint32_t, uint8_t> found;
  for (int t = 0; t < count; ++t) {
    out.push_back(0);
    for (int i = 1; i < 256; ++i) {
      const rgb c = change(colour_of(p, i), t);
      // The key packs one byte per channel, so a change must keep every channel in 0..255. One
      // cache serves the whole run of tables because the key is the changed colour itself.
      const uint32_t key = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
      auto it = found.find(key);
      if (it == found.end()) it = found.emplace(key, nearest_entry(p, c)).first;
      out.push_back(it->second);
    }
  }
  return out;
}

// The division truncates towards zero: mix(200, 100, 1, 16) is 200 - 6 = 194.
int mix(int from, int to, int num, int den) { return from + (to - from) * num / den; }

}  // namespace

fixtures::bytes shade_tables(const palette& p) {
  return tables(p, 32, [](rgb c, int i) { return rgb{c.r * (32 - i) / 32, c.g * (32 - i) / 32, c.b * (32 - i) / 32}; });
}

fixtures::bytes light_tables(const palette& p) {
  return tables(p, 16, [](rgb c, int i) { return rgb{mix(c.r, 255, i, 16), mix(c.g, 255, i, 16), mix(c.b, 255, i, 16)}; });
}

fixtures::bytes fog_tables(const palette& p, rgb glow) {
  return tables(p, 16, [glow](rgb c, int i) {
    // With i + 1, table 15 is the glow itself and table 0 already blends a sixteenth.
    return rgb{mix(c.r, glow.r, i + 1, 16), mix(c.g, glow.g, i + 1, 16), mix(c.b, glow.b, i + 1, 16)};
  });
}

rgb zone_glow(int zone_index) {
  static constexpr rgb glows[zone_count] = {
      {250, 230, 160}, {200, 250, 170}, {250, 180, 110}, {250, 250, 220}, {230, 150, 250}};
  return glows[zone_index < 0 || zone_index >= zone_count ? 0 : zone_index];
}

}  // namespace sample
