/*
 * Draws the pictures and small sprite sets that surround the levels, and derives the screens'
 * remap tables. Each picture is painted back to front on a canvas of palette indices and packed
 * together with its palette, so a picture, its sprites and its remap tables have to ask for the
 * same screen's colours. Sprite sets are gathered frame by frame, and the order of the add calls
 * is the order of the frames. The grain and the stars come from a fixed integer hash, which keeps
 * repeated runs identical.
 */
#include "tools/sample-data/screens.h"

#include "fixtures/pcx_writer.h"
#include "tools/sample-data/fonts.h"
#include "tools/sample-data/palettes.h"
#include "tools/sample-data/remaps.h"
#include "tools/sample-data/shapes.h"
#include "tools/sample-data/sprite_sets.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace sample {
namespace {

constexpr double pi = 3.14159265358979323846;

fixtures::bytes pcx(const canvas& c, const palette& p) {
  return fixtures::pcx_write8(c.width, c.height, c.pixels, fixtures::bytes(p.begin(), p.end()));
}

// Unsigned arithmetic wraps by definition, so the same input gives the same number on every
// platform; the final mask limits it to 0..1023.
int hash(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u ^ static_cast<uint32_t>(seed) * 97u;
  h ^= h >> 15;
  h *= 2246822519u;
  return static_cast<int>((h ^ (h >> 13)) & 1023);
}

void night_sky(canvas& c, int seed) {
  for (int y = 0; y < c.height; ++y) c.rect(0, y, c.width, 1, ink(sky, 2 + 6 * y / c.height));
  // One star per 900 pixels makes 533 on 800 x 600. A hash of 1023 lands on column 1023 * 800 /
  // 1024 = 799 and row 399, so the stars stay in the upper two thirds.
  for (int i = 0; i < c.width * c.height / 900; ++i)
    c.put(hash(i, 1, seed) * c.width / 1024, hash(i, 2, seed) * c.height * 2 / 3 / 1024, ink(grey, 10 + i % 6));
}

void castle_silhouette(canvas& c, int base, int scale, uint8_t colour) {
  const int w = c.width;
  for (int i = 0; i < 5; ++i) {
    // Tower heights are 40, 30, 60, 30 and 40 units. The outer towers reach 70 units from the
    // middle, where the wall drawn last also ends.
    const int x = w / 2 + (i - 2) * 30 * scale, h = (i == 2 ? 60 : 40 - (i % 2) * 10) * scale;
    c.rect(x - 10 * scale, base - h, 20 * scale, h, colour);
    for (int k = -1; k <= 1; ++k) c.rect(x + k * 7 * scale - 2 * scale, base - h - 5 * scale, 4 * scale, 5 * scale, colour);
  }
  c.rect(w / 2 - 70 * scale, base - 25 * scale, 140 * scale, 25 * scale, colour);
}

bool launcher_entry(int i) {
  const int r = i / 16;
  // Entry 0 belongs to the grey ramp, so it needs its own test. launcher_picture may draw only in
  // the ramps named here, as only_entries turns the others black.
  return i != 0 && i != 255 && (r == grey || r == blue || r == gold || r == stone || r == ground || r == sky ||
                                r == scenery || r == accent);
}

bool launcher_star_entry(int i) { return i >= ink(gold, 8) && i <= ink(gold, 15); }

// A star growing frame by frame (the screens play the frames forth and
// back), its arms turning a little as it grows.
mask_art twinkle(int frame, ramp r) {
  canvas c(17, 17);
  // The arms grow from 1 pixel to 7 over frames 0 to 6 and fit the 17-pixel canvas round its
  // middle, column 8.
  const int size = 1 + frame;
  const int tilt = frame % 2;
  c.line(8 - size, 8 - tilt, 8 + size, 8 + tilt, ink(r, 10 + frame / 2));
  c.line(8 + tilt, 8 - size, 8 - tilt, 8 + size, ink(r, 10 + frame / 2));
  c.put(8, 8, ink(r, 15));
  return {c, 8, 8};
}

// Device icons of the title menu's control pages: the two keyboard sets and
// the two joysticks, 16 frames each fading out.
mask_art device_icon(int device, int frame) {
  canvas c(48, 36);
  if (device < 2) {
    c.rect(0, 8, 48, 26, ink(grey, 11));
    c.frame(0, 8, 48, 26, ink(grey, 5));
    for (int y = 11; y < 32; y += 7)
      for (int x = 3; x < 45; x += 7) c.rect(x, y, 5, 5, ink(grey, 14));
    // The set's keys stand out: arrows for the first, letters for the second.
    const ramp r = device ? red : blue;
    c.rect(24, 18, 5, 5, ink(r, 11));
    c.rect(17, 25, 5, 5, ink(r, 11));
    c.rect(24, 25, 5, 5, ink(r, 11));
    c.rect(31, 25, 5, 5, ink(r, 11));
  } else {
    const ramp r = device == 2 ? blue : red;
    c.ellipse(24, 30, 18, 5, ink(grey, 7));
    c.line(24, 28, 24 + (device == 2 ? -6 : 6), 6, ink(grey, 10), 3);
    c.disc(24 + (device == 2 ? -6 : 6), 6, 5, ink(r, 11));
    c.disc(36, 28, 2, ink(red, 12));
  }
  c.thin(frame);
  return {c, 24, 18};
}

canvas map_canvas(bool ending) {
  canvas c(800, 600);
  if (!ending) {
    // Parchment with the sea round five lands, each zone a colour of its own.
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) c.put(x, y, ink(scenery, 10 + hash(x / 3, y / 3, 7) % 3));
    c.ellipse(400, 300, 370, 270, ink(stone, 9));
    c.ellipse(400, 300, 350, 250, ink(stone, 11));
    static constexpr int lx[5] = {170, 300, 420, 540, 650}, ly[5] = {420, 230, 380, 210, 330};
    for (int z = 0; z < 5; ++z) {
      c.ellipse(lx[z], ly[z], 90, 70, ink(ground, 8 + z % 3));
      c.ellipse(lx[z] - 10, ly[z] - 10, 50, 35, ink(sky, 9 + z % 4));
      if (z < 4) {
        for (int k = 0; k < 10; ++k) {
          // The dots stop a tenth short of the next land, whose ellipse is drawn in the next round
          // and covers the last of them: from (170, 420) to (300, 230) the last dot is at (287,
          // 249).
          const int x = lx[z] + (lx[z + 1] - lx[z]) * k / 10, y = ly[z] + (ly[z + 1] - ly[z]) * k / 10;
          c.disc(x, y, 3, ink(liquid, 9));
        }
      }
    }
    c.rect(0, 540, 800, 60, ink(accent, 12));
    c.rect(0, 540, 800, 2, ink(liquid, 6));
  } else {
    for (int y = 0; y < 600; ++y) c.rect(0, y, 800, 1, ink(y < 400 ? orange : ground, y < 400 ? 14 - y / 40 : 6));
    c.disc(400, 400, 90, ink(gold, 14));
    castle_silhouette(c, 430, 2, ink(stone, 3));
    c.rect(0, 430, 800, 170, ink(ground, 5));
  }
  return c;
}

}  // namespace

fixtures::bytes zone_palette_picture(int zone_index) {
  canvas c(8, 1);
  // The eight pixels are entries 1, 33 and so on to 225, one from every second ramp.
  for (int x = 0; x < 8; ++x) c.put(x, 0, static_cast<uint8_t>(1 + x * 32));
  return pcx(c, zone_palette(zone_index));
}

fixtures::bytes pipe_colours_picture() {
  // Entries 4r..4r+3 of colour r: a light, middle and dark shade and the
  // darkest for the fourth liquid entry.
  static constexpr rgb liquids[8] = {{70, 130, 240}, {80, 220, 90},  {240, 70, 50},   {240, 220, 60},
                                     {190, 90, 230}, {70, 220, 230}, {250, 150, 40},  {230, 230, 230}};
  palette p{};
  for (int r = 0; r < 8; ++r)
    for (int k = 0; k < 4; ++k) {
      // k scales by 4, 3, 2 and 1 quarters: a blue of 240 gives 240, 180, 120 and 60. The eight
      // colours fill entries 0 to 31 and the rest stay black.
      p[3 * (4 * r + k)] = static_cast<uint8_t>(liquids[r].r * (4 - k) / 4);
      p[3 * (4 * r + k) + 1] = static_cast<uint8_t>(liquids[r].g * (4 - k) / 4);
      p[3 * (4 * r + k) + 2] = static_cast<uint8_t>(liquids[r].b * (4 - k) / 4);
    }
  canvas c(32, 1);
  for (int x = 0; x < 32; ++x) c.put(x, 0, static_cast<uint8_t>(x == 0 ? 1 : x));
  return pcx(c, p);
}

fixtures::bytes intro_picture() {
  canvas c(800, 600);
  night_sky(c, 3);
  castle_silhouette(c, 600, 3, ink(sky, 1));
  draw_text(c, "KORVESSA", 72, 403, 123, ink(stone, 3), true);
  draw_text(c, "KORVESSA", 72, 400, 120, ink(accent, 13), true);
  return pcx(c, screen_palette(screen::intro));
}

fixtures::bytes intro_sprites() {
  set_builder set;
  // In adding order the stars are 0 to 6, the blank is 7, and frame f of device d is 8 + 16 * d +
  // f, up to 71.
  for (int f = 0; f < 7; ++f) set.add(twinkle(f, gold));
  set.add_blank();
  for (int d = 0; d < 4; ++d) {
    std::vector<mask_art> run;
    for (int f = 0; f < 16; ++f) run.push_back(device_icon(d, f));
    make_distinct(run);
    for (const mask_art& m : run) set.add(m);
  }
  // The volume scale and its knob are drawn as the menu's letters are:
  // their pixels are tint rows 2..17 of the menu's blend table, not colours.
  set.next_group();
  canvas scale(256, 12);
  // The wedge rises from 2 pixels high at the left to 11 at the right with its foot on the last
  // row, while the value climbs from 2 to 17.
  for (int x = 0; x < 256; ++x) scale.rect(x, 12 - 2 - x / 26, 1, 2 + x / 26, static_cast<uint8_t>(2 + x * 15 / 255));
  set.add(scale, 128, 6);
  canvas knob(10, 20);
  knob.rect(1, 0, 8, 20, 17);
  knob.frame(1, 0, 8, 20, 9);
  set.add(knob, 5, 10);
  return set.file(screen_palette(screen::intro));
}

fixtures::bytes intro_help_sprites() {
  set_builder set;
  set.add_blank();
  return set.file();
}

fixtures::bytes map_picture() {
  canvas c = map_canvas(false);
  return pcx(c, screen_palette(screen::map));
}

fixtures::bytes end_picture() {
  canvas c = map_canvas(true);
  return pcx(c, screen_palette(screen::map));
}

fixtures::bytes map_sprites() {
  set_builder set;
  std::vector<mask_art> run;
  for (int f = 0; f < 7; ++f) run.push_back(twinkle(f, gold));
  run.push_back({canvas(1, 1), 0, 0});
  for (int z = 0; z < 4; ++z) {   // 8-11 the zones' banners
    canvas flag(16, 28);
    flag.rect(1, 0, 2, 28, ink(brown, 8));
    flag.rect(3, 1, 12, 9, ink(key_ramp(z), 11));
    run.push_back({flag, 2, 27});
  }
  canvas mark(20, 20);   // 12 the marker of the zones 1-5 ...
  mark.line(2, 2, 17, 17, ink(red, 11), 3);
  mark.line(17, 2, 2, 17, ink(red, 11), 3);
  run.push_back({mark, 10, 10});
  canvas tower(20, 32);   // 13 ... and the last zone's tower
  tower.rect(4, 6, 12, 26, ink(stone, 6));
  tower.triangle(2, 6, 17, 6, 10, 0, ink(purple, 9));
  run.push_back({tower, 10, 31});
  for (const mask_art& m : run) set.add(m);
  return set.file(screen_palette(screen::map));
}

fixtures::bytes map_help_sprites() {
  set_builder set;
  std::vector<mask_art> run;
  for (int f = 0; f < 10; ++f) {
    canvas c(14, 26);
    // The sine makes one full swing in ten frames, so the run loops. Frames 1 and 4 both sway by
    // 2, which is why make_distinct is needed.
    const int sway = static_cast<int>(std::lround(std::sin(f * pi / 5) * 3));
    for (int y = 0; y < 26; ++y) {
      const int half = (26 - y) * 6 / 26 * (y > 2 ? 1 : 0);
      for (int x = 7 - half + sway * y / 26; x <= 7 + half + sway * y / 26; ++x) {
        // These pixels are heat steps, not colours: 16 in column 7 at the foot, two less per
        // column sideways and one less per four rows upwards. Steps of 0 or below stay
        // transparent, and the set is stored without a palette.
        const int heat = 16 - std::abs(x - 7) * 2 - (26 - y) / 4;
        if (heat > 0) c.put(x, y, static_cast<uint8_t>(std::min(heat, 16)));
      }
    }
    run.push_back({c, 7, 25});
  }
  // The limits keep a changed pixel within the heat steps 1 to 16.
  make_distinct(run, 1, 16);
  for (const mask_art& m : run) set.add(m);
  return set.file();
}

fixtures::bytes launcher_picture() {
  canvas c(320, 280);
  for (int y = 0; y < 280; ++y) c.rect(0, y, 320, 1, ink(sky, 3 + 8 * y / 280));
  castle_silhouette(c, 250, 1, ink(stone, 5));
  c.rect(0, 250, 320, 30, ink(ground, 6));
  draw_text(c, "Korvessa", 40, 160, 120, ink(gold, 13), true);
  return pcx(c, only_entries(screen_palette(screen::launcher), launcher_entry));
}

fixtures::bytes launcher_sprites() {
  set_builder set;
  for (int f = 0; f < 7; ++f) set.add(twinkle(f, gold));
  // With just eight gold entries kept, the window's pool has no more than that to hand out.
  return set.file(only_entries(screen_palette(screen::launcher), launcher_star_entry));
}

fixtures::bytes logo_picture() {
  canvas c(400, 200);
  c.fill(ink(sky, 1));
  c.disc(200, 70, 50, ink(accent, 10));
  c.disc(200, 70, 40, ink(sky, 3));
  c.triangle(170, 95, 230, 95, 200, 30, ink(liquid, 11));
  draw_text(c, "KESTRANDEL", 36, 200, 170, ink(accent, 13), true);
  return pcx(c, screen_palette(screen::logo));
}

fixtures::bytes intro_shade_tables() { return shade_tables(screen_palette(screen::intro)); }
fixtures::bytes intro_light_tables() { return light_tables(screen_palette(screen::intro)); }
fixtures::bytes intro_fog_tables() { return fog_tables(screen_palette(screen::intro), {255, 230, 140}); }

fixtures::bytes map_shade_tables() {
  fixtures::bytes all = shade_tables(screen_palette(screen::map));
  // Sixteen tables, each darker by two steps.
  fixtures::bytes out;
  // Source tables lie 256 bytes apart, so a stride of 512 takes every second one: table 15 is a
  // copy of table 30, bytes 7680 to 7935.
  for (int t = 0; t < 16; ++t) out.insert(out.end(), all.begin() + 512 * t, all.begin() + 512 * t + 256);
  return out;
}

fixtures::bytes map_fog_tables() { return fog_tables(screen_palette(screen::map), {255, 200, 90}); }

}  // namespace sample
