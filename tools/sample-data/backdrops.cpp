// "bgnd%2.2u.spr": one 800 x 600 mask with its hot spot at (0, 0), the
// zone's backdrop behind the cells: kept dark, so that what a player walks on
// stands out.
#include "tools/sample-data/sprite_sets.h"
#include "tools/sample-data/zone_sets.h"

#include <cmath>
#include <cstdint>

namespace sample {
namespace {

constexpr int width = 800, height = 600;

// A repeatable value 0..15 for a point, the texture of walls and leaves.
int grain(int x, int y, int seed) {
  // Unsigned arithmetic lets the products wrap without overflow trouble. The result depends on the
  // arguments alone, so each run draws the same picture; a different seed gives an unrelated
  // texture.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<int>((h ^ (h >> 16)) & 15);
}

void sky_gradient(canvas& c, int lo, int hi) {
  // Multiplying before dividing keeps the steps. From 2 to 6 the shade changes every 150 rows and
  // ends at 5: hi itself is not reached. A falling range such as 10 to 6 works too and ends at 7.
  for (int y = 0; y < height; ++y) c.rect(0, y, width, 1, ink(sky, lo + (hi - lo) * y / height));
}

void castle(canvas& c) {
  sky_gradient(c, 2, 6);
  for (int y = 90; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Bricks are 32 by 16, with odd rows shifted by half a brick. The last row and column of
      // each are mortar.
      const int row = y / 16, course = (x + (row % 2) * 16) / 32;
      const bool mortar = y % 16 == 15 || (x + (row % 2) * 16) % 32 == 31;
      // Neighbouring bricks alternate between 3 and 4, and a grain of 12 or more, 4 values in 16,
      // lightens the pixel by one.
      c.put(x, y, ink(stone, mortar ? 1 : 3 + (row + course) % 2 + grain(x, y, 1) / 12));
    }
  for (int x = 0; x < width; x += 64) c.rect(x, 74, 40, 16, ink(stone, 3));   // battlements
  for (int i = 0; i < 6; ++i) {
    const int x = 60 + i * 130;
    // The ellipse spans x to x + 28, the same 29 columns as the rectangle, and so forms the
    // window's round top.
    c.ellipse(x + 14, 200, 14, 16, ink(sky, 3));
    c.rect(x, 200, 29, 60, ink(sky, 3));
    c.rect(x + 40, 300, 18, 90, ink(scenery, 5));   // a banner
  }
}

void forest(canvas& c) {
  sky_gradient(c, 3, 7);
  for (int i = 0; i < 14; ++i) {
    const int x = 20 + i * 57 + grain(i, 0, 2) * 3, w = 16 + grain(i, 1, 2);
    c.rect(x, 120, w, height - 120, ink(stone, 3 + i % 2));
    // Crowns go over their trunk, shifted by -30 to 30 pixels; the ground strip comes last to
    // cover the trunks' feet.
    for (int k = 0; k < 5; ++k) c.ellipse(x + w / 2 + grain(i, k, 3) * 4 - 30, 60 + k * 40, 50, 34, ink(scenery, 3 + (i + k) % 3));
  }
  for (int y = 540; y < height; ++y) c.rect(0, y, width, 1, ink(ground, 3));
}

void cave(canvas& c) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) c.put(x, y, ink(sky, 2 + grain(x / 4, y / 4, 4) / 6));
  for (int i = 0; i < 20; ++i) {
    const int x = i * 42 + grain(i, 2, 5) * 2, h = 40 + grain(i, 3, 5) * 8;
    c.triangle(x, 0, x + 30, 0, x + 15, h, ink(stone, 3));
    c.triangle(x + 10, height - 1, x + 40, height - 1, x + 25, height - h, ink(stone, 3));
  }
  for (int i = 0; i < 12; ++i) c.triangle(30 + i * 65, 480, 44 + i * 65, 480, 37 + i * 65, 440, ink(scenery, 5));
}

void village(canvas& c) {
  sky_gradient(c, 10, 6);
  for (int i = 0; i < 8; ++i) {
    // The first house starts at -10 and relies on the canvas to clip it.
    const int x = i * 105 - 10, w = 90, top = 260 + grain(i, 0, 6) * 6;
    c.rect(x, top, w, height - top, ink(scenery, 5 + i % 2));
    c.triangle(x - 8, top, x + w + 8, top, x + w / 2, top - 60, ink(stone, 4));
    for (int wy = top + 30; wy < height - 40; wy += 60)
      for (int wx = x + 15; wx < x + w - 20; wx += 35) c.rect(wx, wy, 18, 22, ink(gold, 4 + (wx + wy) % 3));
  }
}

void machinery(canvas& c) {
  sky_gradient(c, 2, 5);
  for (int i = 0; i < 10; ++i) {
    const int x = 40 + i * 80;
    c.rect(x, 0, 12, height, ink(scenery, 3 + i % 2));
    c.rect(x - 6, 100 + (i * 97) % 300, 24, 10, ink(scenery, 5));
  }
  for (int y = 150; y < height; y += 140) c.rect(0, y, width, 10, ink(scenery, 4));
  for (int i = 0; i < 6; ++i) {
    // Two rings with radii 40 and 39 make one outline about two pixels thick.
    c.ring(100 + i * 130, 320, 40, ink(stone, 4));
    c.ring(100 + i * 130, 320, 39, ink(stone, 4));
  }
}

}  // namespace

fixtures::bytes backdrop_file(int zone_index) {
  canvas c(width, height);
  switch (zone_index) {
    case 0: castle(c); break;
    case 1: forest(c); break;
    case 2: cave(c); break;
    case 3: village(c); break;
    // Any index other than 0 to 3 gets the machinery, not an error.
    default: machinery(c); break;
  }
  set_builder set;
  set.add(c, 0, 0);
  return set.file(zone_palette(zone_index));
}

}  // namespace sample
