// "help.spr": index art (no palette), pixels are table numbers. Masks 0-8 go
// through the zone's shade tables (pixel k darkens by table k - 1, so 2..16),
// 9-69 through its fog tables (1..16):
//   0-7 the shadows of cells and moving cells, 8 the scenes' window,
//   9-16 transport glow, 17-23 bridge plank, 26-37 ghost floating,
//   38-69 ghost sinking, the rest spare glows.
#include "tools/sample-data/shapes.h"
#include "tools/sample-data/zone_sets.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace sample {
namespace {

constexpr double pi = 3.14159265358979323846;

// A cell's shadow: darkest at the top, where the cell above casts it.
mask_art cell_shadow(int size) {
  const int w = 20 - size, h = 24 - size;
  canvas c(w, h);
  for (int y = 0; y < h; ++y) c.rect(0, y, w, 1, static_cast<uint8_t>(std::max(2, 14 - y * 12 / h)));
  return {c, w / 2, h - 1};
}

// The window of the password and game-over scenes: the level shows through
// it lightly shaded, with a darker rim.
mask_art scene_window() {
  // It shows the scene levels' columns 8-29 and rows 5-19 whole.
  constexpr int hx = 240, hy = 200;
  canvas c(2 * hx, 2 * hy);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const int edge = std::min({x, y, c.width - 1 - x, c.height - 1 - y});
      c.put(x, y, static_cast<uint8_t>(edge < 6 ? 14 - edge : 4));
    }
  return {c, hx, hy};
}

mask_art glow(int frame, int rx, int ry) {
  canvas c(2 * rx + 1, 2 * ry + 1);
  for (int y = -ry; y <= ry; ++y)
    for (int x = -rx; x <= rx; ++x) {
      const double d = std::sqrt(double(x * x) / (rx * rx) + double(y * y) / (ry * ry));
      if (d > 1.0) continue;
      const int v = static_cast<int>((1.0 - d) * 16 * (0.5 + 0.5 * std::fabs(std::sin(frame * 0.7 + d * 3))));
      if (v > 0) c.put(rx + x, ry + y, static_cast<uint8_t>(std::min(v, 16)));
    }
  return {c, rx, 2 * ry};
}

mask_art plank(int frame) {
  canvas c(20, 8);
  const int length = 3 + frame * 17 / 6;
  for (int x = 0; x < length; ++x) c.rect(x, 2, 1, 4, static_cast<uint8_t>(6 + (x * 3 + frame) % 10));
  return {c, 10, 7};
}

// The ghost, a sheet of fog with a face; sinking thins it away.
mask_art ghost(int frame, bool right, int sink) {
  canvas c(24, 32);
  const int bob = static_cast<int>(std::lround(std::sin(frame * pi / 3) * 2));
  c.ellipse(12, 10 + bob, 9, 9, 12);
  c.rect(3, 10 + bob, 19, 14, 12);
  for (int i = 0; i < 4; ++i) c.triangle(3 + 5 * i, 24 + bob, 8 + 5 * i, 24 + bob, 5 + 5 * i + (frame & 1), 29 + bob, 9);
  const int eye = right ? 3 : -3;
  c.disc(9 + eye, 9 + bob, 2, 16);
  c.disc(15 + eye, 9 + bob, 2, 16);
  c.ellipse(12 + eye, 16 + bob, 3, 1, 4);
  if (sink) {
    canvas sunk(24, 32);
    for (int y = 0; y + sink < 32; ++y)
      for (int x = 0; x < 24; ++x) sunk.put(x, y + sink, c.at(x, y));
    sunk.thin(sink / 2);
    c = sunk;
  }
  return {c, 12, 31};
}

}  // namespace

fixtures::bytes help_file() {
  set_builder set;
  std::vector<mask_art> shadows;
  for (int i = 0; i < 8; ++i) shadows.push_back(cell_shadow(i * 2));
  for (const mask_art& m : shadows) set.add(m);
  set.add(scene_window());
  std::vector<mask_art> run;
  for (int f = 0; f < 8; ++f) run.push_back(glow(f, 10, 14));
  for (int f = 0; f < 7; ++f) run.push_back(plank(f));
  run.push_back(glow(9, 6, 6));
  run.push_back(glow(10, 7, 7));
  for (int f = 0; f < 6; ++f) run.push_back(ghost(f, false, 0));
  for (int f = 0; f < 6; ++f) run.push_back(ghost(f, true, 0));
  for (int f = 0; f < 16; ++f) run.push_back(ghost(f, false, 1 + (15 - f) * 3 / 2));   // played last to first
  for (int f = 0; f < 16; ++f) run.push_back(ghost(f, true, 1 + (15 - f) * 3 / 2));
  for (int f = 0; f < 15; ++f) run.push_back(glow(f, 4 + f % 5, 4 + f % 3));
  make_distinct(run, 1, 16);
  for (const mask_art& m : run) set.add(m);
  if (set.count() != help_masks) throw std::logic_error("help.spr: wrong mask count");
  return set.file();
}

}  // namespace sample
