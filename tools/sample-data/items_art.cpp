// "items.spr" (group 1: items and small creatures, 234 masks; group 2: the
// panel icons, 65 masks) and "items.shd" (the icons' soft shadows, same
// indexes, index art through the zone's shade tables).
#include "tools/sample-data/digits.h"
#include "tools/sample-data/shapes.h"
#include "tools/sample-data/zone_sets.h"

#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

namespace sample {
namespace {

// The first argument only checks the order: it must equal the number of masks already in the
// group, so a wrong count in one call stops the next one instead of shifting every later index.
// The frames are all drawn before the first is added because make_distinct takes the run as a
// whole.
void add_run(set_builder& set, int first, int count, const std::function<mask_art(int)>& draw) {
  if (set.group_size() != first) throw std::logic_error("items.spr: ranges out of order");
  std::vector<mask_art> run;
  for (int f = 0; f < count; ++f) run.push_back(draw(f));
  make_distinct(run);
  for (const mask_art& m : run) set.add(m);
}

// Over the eight frames asked for, the second argument of flame_shape falls from 14 to 7 while the
// thinning grows from 0 to 14.
mask_art dying_flame(int f) {
  mask_art m = flame_shape(f, 14 - f);
  m.image.thin(f * 2);
  return m;
}

// The number counts from 0 but the digit shown counts from 1: player 0 gets a blue badge with "1",
// player 1 a red one with "2".
mask_art player_badge(int number) {
  const ramp r = number ? red : blue;
  canvas c(14, 14);
  c.disc(7, 7, 6, ink(r, 10));
  c.ring(7, 7, 6, ink(r, 5));
  draw_digit(c, number + 1, 5, 5, 1, ink(grey, 15));
  return {c, 7, 7};
}

mask_art timer_digit(int d) {
  canvas c(6, 10);
  draw_digit(c, d, 0, 0, 2, ink(gold, 14));
  return {c, 3, 5};
}

// The hourglass with its sand: frames 0-22 run down grain by grain, 23-30
// turn it over.
mask_art hourglass(int frame) {
  canvas c(14, 20);
  const bool turning = frame > 22;
  // Frame 22 still leaves 1/23 of the sand above; the turning frames use 23, so all of it lies in
  // the lower bulb while the glass goes over.
  const int sand = turning ? 23 : frame;
  c.rect(1, 0, 12, 2, ink(brown, 9));
  c.rect(1, 18, 12, 2, ink(brown, 9));
  c.triangle(2, 2, 11, 2, 6, 9, ink(cyan, 14));
  c.triangle(2, 17, 11, 17, 6, 10, ink(cyan, 14));
  // The glass's cells of each bulb, the upper emptied from its top and the
  // lower filled from its bottom.
  std::vector<std::pair<int, int>> upper, lower;
  // Cells are found by their glass colour, so both lists must be complete before any sand is
  // painted over them.
  for (int y = 2; y <= 9; ++y)
    for (int x = 0; x < 14; ++x)
      if (c.at(x, y) == ink(cyan, 14)) upper.push_back({x, y});
  for (int y = 17; y >= 10; --y)
    for (int x = 0; x < 14; ++x)
      if (c.at(x, y) == ink(cyan, 14)) lower.push_back({x, y});
  // For an upper bulb of 46 cells, frame 11 would give 46 * 11 / 23 = 22 fallen cells: the first
  // 22 of the upper list stay glass and the first 22 of the lower list turn to sand.
  const size_t fallen = upper.size() * static_cast<size_t>(sand) / 23;
  for (size_t i = fallen; i < upper.size(); ++i) c.put(upper[i].first, upper[i].second, ink(gold, 12));
  for (size_t i = 0; i < fallen && i < lower.size(); ++i) c.put(lower[i].first, lower[i].second, ink(gold, 12));
  if (!turning && sand < 23) c.line(6, 9, 6, 16, ink(gold, 13));
  // Each turning frame adds 20 degrees, from 20 at frame 23 to 160 at frame 30; the next step
  // would be the upright glass of frame 0, its sand on top again.
  if (turning) return {rotated(c, (frame - 22) * 180.0 / 9, 7, 10), 7, 10};
  return {c, 7, 10};
}

mask_art bridge_item() {
  canvas c(18, 10);
  for (int x = 0; x < 18; x += 4) c.rect(x, 2, 3, 6, ink(brown, 10));
  c.rect(0, 1, 18, 1, ink(brown, 6));
  c.rect(0, 8, 18, 1, ink(brown, 6));
  return {c, 9, 5};
}

mask_art charge(int value) {
  canvas c(16, 14);
  c.rect(1, 4, 14, 10, ink(purple, 9));
  c.frame(1, 4, 14, 10, ink(gold, 11));
  // One bar for each unit, two pixels apart: value 5 puts bars at x 3, 5, 7, 9 and 11, and value 0
  // leaves the frame empty.
  for (int i = 0; i < value; ++i) c.rect(3 + i * 2, 7, 1, 4, ink(gold, 15));
  return {c, 8, 7};
}

// The position in this list is the icon's index in group 2, and items_shadow_file relies on the
// same positions, so unused indexes are held by 1x1 pictures.
std::vector<mask_art> icons() {
  std::vector<mask_art> out;
  for (int k = 0; k < 8; ++k) out.push_back(key_shape(k, true));
  out.push_back(player_badge(0));
  out.push_back(player_badge(1));
  while (out.size() < 16) out.push_back({canvas(1, 1), 0, 0});
  for (int d = 0; d < 10; ++d) out.push_back(timer_digit(d));
  for (int f = 0; f < 31; ++f) out.push_back(hourglass(f));   // 26-56
  out.push_back({canvas(1, 1), 0, 0});                       // 57
  out.push_back(bridge_item());                              // 58
  for (int v = 0; v < 6; ++v) out.push_back(charge(v));      // 59-64
  return out;
}

// A soft shadow of an icon: the silhouette and a one-pixel rim, darker at
// the heart (shade rows 2..16; row 1 would leave the screen as it is).
mask_art shadow_of(const mask_art& icon) {
  // The picture is a pixel larger on each side to leave room for the rim; the hot spot moves by
  // the same pixel, so shadow and icon stay aligned.
  canvas c(icon.image.width + 2, icon.image.height + 2);
  for (int y = 0; y < icon.image.height; ++y)
    for (int x = 0; x < icon.image.width; ++x)
      if (icon.image.at(x, y)) c.put(x + 1, y + 1, 12);
  c.outline(5);
  return {c, icon.hot_x + 1, icon.hot_y + 1};
}

}  // namespace

fixtures::bytes items_file() {
  set_builder set;
  // Frame 13 repeats the drawing of frame 0.
  add_run(set, 0, 25, [](int f) { return boulder_shape(f == 13 ? 0 : f, 0); });
  add_run(set, 25, 44, [](int f) { return fire_creature_shape(f); });
  add_run(set, 69, 8, dying_flame);
  add_run(set, 77, 6, ground_ambient_shape);
  // The run holds four sets of eight frames: f = 11 gives set 1, frame 3.
  add_run(set, 83, 32, [](int f) { return balloons_shape(f / 8, f % 8, 0); });
  add_run(set, 115, 4, [](int c) { return balloons_shape(c, 0, 1); });
  add_run(set, 119, 28, [](int f) { return balloons_shape(f / 7, f % 7, 2); });
  add_run(set, 147, 10, [](int f) { return sparkle_shape(f, cyan); });
  add_run(set, 157, 12, [](int f) { return balloons_shape(f / 3, f % 3, 3); });
  add_run(set, 169, 12, [](int f) { return magic_box_shape(f); });
  add_run(set, 181, 29, [](int f) { return pod_shape(f); });
  add_run(set, 210, 20, [](int f) { return storm_shape(f); });
  add_run(set, 230, 4, puff_shape);
  // This total is checked before next_group, while it covers group 1 alone.
  if (set.count() != item_masks) throw std::logic_error("items.spr: wrong mask count");
  set.next_group();
  for (const mask_art& m : icons()) set.add(m);
  if (set.group_size() != icon_masks) throw std::logic_error("items.spr: wrong icon count");
  return set.file(shared_palette());
}

// Icons without a shadow still get a blank entry, since skipping them would shift the shadows that
// follow. The file is built without a palette because its pixels are table rows.
fixtures::bytes items_shadow_file() {
  set_builder set;
  const std::vector<mask_art> all = icons();
  for (size_t i = 0; i < all.size(); ++i) {
    const bool digit = i >= 16 && i < 26;   // the timer digits cast none
    if (digit || all[i].image.empty())
      set.add_blank();
    else
      set.add(shadow_of(all[i]));
  }
  return set.file();
}

}  // namespace sample
