/*
 * Finds the closest palette entry for a colour, either by squared distances from a shared lookup
 * table or by summed absolute differences over a palette sorted by green. The searches put
 * candidates in order of one component, so that they can stop once that component alone rules out
 * the remaining ones. A sorted palette must be prepared before it is searched, and it does not
 * follow later changes to its source.
 */
#include "common/color_match.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/palette_span.h"
#include "common/radix_sort.h"

namespace common {

namespace {

struct square_table {
  uint32_t v[511];
  square_table() {
    // Offset by 255 so that negative differences index the table too: -255 lands at 0, 0 at 255.
    for (int d = -255; d <= 255; ++d) v[d + 255] = static_cast<uint32_t>(d * d);
  }
};

const square_table squares;

// Larger than any distance, so the first candidate is always taken and a
// colour far from every candidate still gets the nearest one.
constexpr uint32_t no_best = 3 * 65025 + 1;

int clamp_component(int v) { return std::clamp(v, 0, 255); }

}  // namespace

uint32_t color_square(int d) { return squares.v[std::clamp(d, -255, 255) + 255]; }

uint32_t color_distance(const uint8_t* a, const uint8_t* b) {
  // Differences of two bytes stay within -255..255, so no clamping is needed here.
  return squares.v[a[0] - b[0] + 255] + squares.v[a[1] - b[1] + 255] +
         squares.v[a[2] - b[2] + 255];
}

int nearest_color(const uint8_t* palette, int first, int count, int r, int g, int b) {
  const uint8_t want[3] = {static_cast<uint8_t>(clamp_component(r)),
                           static_cast<uint8_t>(clamp_component(g)),
                           static_cast<uint8_t>(clamp_component(b))};
  int best_index = 0;
  uint32_t best = no_best;
  for (int i = std::max(first, 0); i < palette_end(first, count); ++i) {
    uint32_t d = color_distance(palette + 3 * i, want);
    // Strictly less, so the lowest index keeps a tie.
    if (d < best) {
      best = d;
      best_index = i;
    }
  }
  return best_index;
}

void make_remap(const uint8_t* target, int first, int count, const uint8_t* source,
                uint8_t* table, const color_transform& transform, int from_entry) {
  sort_record16 cand[256];
  int n = 0;
  for (int i = std::max(first, 0); i < palette_end(first, count); ++i, ++n) {
    cand[n].key = target[3 * i];
  }
  if (n == 0) {
    std::fill(table, table + 256, uint8_t{0});
    return;
  }
  radix_sort16(cand, static_cast<size_t>(n));
  const int base = std::max(first, 0);
  uint8_t cand_rgb[256][3];
  uint8_t cand_entry[256];
  for (int k = 0; k < n; ++k) {
    // The sorted record's index counts from the first candidate; base turns it back into a palette
    // entry.
    int e = base + cand[k].index;
    cand_entry[k] = static_cast<uint8_t>(e);
    std::copy(target + 3 * e, target + 3 * e + 3, cand_rgb[k]);
  }
  from_entry = std::clamp(from_entry, 0, 256);
  std::fill(table, table + from_entry, uint8_t{0});
  for (int p = from_entry; p < 256; ++p) {
    int r = source[3 * p], g = source[3 * p + 1], b = source[3 * p + 2];
    if (transform) {
      transform(r, g, b);
      // A transform may leave the byte range, and the differences below would then index outside
      // the table.
      r = clamp_component(r);
      g = clamp_component(g);
      b = clamp_component(b);
    }
    uint32_t best = no_best;
    int best_k = 0;
    for (int k = 0; k < n; ++k) {
      // The break cannot come too early: below the colour's red, earlier candidates had red terms
      // at least as large, so best is no smaller than d. Only an exact match, best 0, ends the
      // search there.
      uint32_t d = squares.v[cand_rgb[k][0] - r + 255];
      // Candidates run in ascending red: past the colour's red the red term
      // only grows, so a red term this large ends the search.
      if (d >= 3 * best) break;
      if (d >= best) continue;
      d += squares.v[cand_rgb[k][1] - g + 255];
      if (d >= best) continue;
      d += squares.v[cand_rgb[k][2] - b + 255];
      if (d >= best) continue;
      best = d;
      best_k = k;
    }
    table[p] = cand_entry[best_k];
  }
}

void sort_palette(const uint8_t* palette, sorted_palette& out) {
  sort_record32 keys[256];
  for (int i = 0; i < 256; ++i) {
    const uint8_t* e = palette + 3 * i;
    // Green leads the key, then red, then blue: red 1, green 2, blue 3 gives 0x020103. The value
    // carries the palette index through the sort.
    keys[i] = {int32_t(e[1]) << 16 | int32_t(e[0]) << 8 | int32_t(e[2]), i};
  }
  radix_sort32(keys, 256);
  for (int k = 0; k < 256; ++k) {
    const uint8_t* e = palette + 3 * keys[k].value;
    out.entries[k][0] = e[0];
    out.entries[k][1] = e[1];
    out.entries[k][2] = e[2];
    out.entries[k][3] = static_cast<uint8_t>(keys[k].value);
  }
  // p is not reset between green values, as the positions only move forward when v rises.
  int p = 0;
  for (int v = 0; v < 256; ++v) {
    while (p < 256 && out.entries[p][1] < v) ++p;
    out.green_index[v] = static_cast<uint8_t>(std::min(p, 255));
  }
}

uint8_t nearest_sorted(const sorted_palette& s, int r, int g, int b) {
  r = clamp_component(r);
  g = clamp_component(g);
  b = clamp_component(b);
  auto distance = [&](int k) {
    const uint8_t* e = s.entries[k];
    return std::abs(e[0] - r) + std::abs(e[1] - g) + std::abs(e[2] - b);
  };
  // The first entry with at least this green, or the last entry when none has; going outward, the
  // green difference never shrinks.
  const int start = s.green_index[g];
  int best_k = start, best = distance(start);
  // One step of a direction; false when it stops.
  auto step = [&](int& k, int dir) {
    k += dir;
    // With best at 12, an entry 12 away in green cannot beat it, nor can those beyond it. Both
    // directions share best, so a find in one shortens the other.
    if (k < 0 || k > 255 || std::abs(s.entries[k][1] - g) >= best) return false;
    const int d = distance(k);
    if (d < best) {
      best = d;
      best_k = k;
    }
    return true;
  };
  int up = start, down = start;
  bool up_on = true, down_on = true;
  while (up_on || down_on) {
    if (up_on) up_on = step(up, 1);
    if (down_on) down_on = step(down, -1);
  }
  return s.entries[best_k][3];
}

void fit_window_palette(uint8_t* destination, const uint8_t* source) {
  constexpr int low = 10, high = 245;
  uint8_t src[768];
  std::memcpy(src, source, sizeof src);   // destination may be the source
  std::memset(destination, 0, 768);
  std::memcpy(destination + 3 * low, src + 3 * low, 3 * (high - low + 1));
  auto black = [&](int e) { return src[3 * e] == 0 && src[3 * e + 1] == 0 && src[3 * e + 2] == 0; };
  // Moves forward only, so the search for black entries is a single pass over 10..245.
  int free_entry = low;
  for (int e = 1; e < 256; ++e) {
    if ((e >= low && e <= high) || black(e)) continue;
    while (free_entry <= high && !black(free_entry)) ++free_entry;
    if (free_entry > high) return;   // no black entry left: the rest are dropped
    std::memcpy(destination + 3 * free_entry, src + 3 * e, 3);
    // black() looks at the untouched copy, where this entry still reads as black; without the step
    // the next colour would overwrite it.
    ++free_entry;
  }
}

}  // namespace common
