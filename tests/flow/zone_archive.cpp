#include "tests/flow/zone_archive.h"

#include "fixtures/font_writer.h"
#include "fixtures/mod_writer.h"
#include "fixtures/pcx_writer.h"
#include "fixtures/sman_writer.h"
#include "fixtures/wav_writer.h"
#include "fixtures/xrf_writer.h"
#include "tests/flow/test_levels.h"

#include <algorithm>
#include <cstdio>

namespace flow_test {
namespace {

using fixtures::bytes;

std::string zone_file(const char* pattern, int zone_index) {
  char name[32];
  std::snprintf(name, sizeof name, pattern, unsigned(zone_index + 1));
  return name;
}

// A palette of greys brightening with the index, so that every index draws
// its own colour and the dark index is entry 1.
bytes grey_palette() {
  bytes p(768);
  for (int i = 1; i < 256; ++i) p[3 * i] = p[3 * i + 1] = p[3 * i + 2] = uint8_t(i);
  return p;
}

struct mask_spec {
  int width, height, hot_x, hot_y;
  uint8_t colour;   // 0: a frame of `colour_edge` around a hole
  uint8_t colour_edge = 0;
};

fixtures::sman_sprite make_mask(const mask_spec& m) {
  bytes px(size_t(m.width) * m.height, m.colour);
  if (m.colour == 0 && m.colour_edge)
    for (int y = 0; y < m.height; ++y)
      for (int x = 0; x < m.width; ++x)
        if (x < 40 || x >= m.width - 40 || y < 12 || y >= m.height - 60) px[size_t(y) * m.width + x] = m.colour_edge;
  return fixtures::sman_sprite_from(px, m.width, m.height, m.hot_x, m.hot_y, true);
}

// A sprite file of groups, each a list of masks.
bytes sprite_file(const std::vector<std::vector<mask_spec>>& groups) {
  fixtures::sman_set set;
  set.rle = true;
  set.palette = grey_palette();
  for (const auto& g : groups) {
    set.groups.push_back(uint16_t(set.sprites.size()));
    for (const mask_spec& m : g) set.sprites.push_back(make_mask(m));
  }
  set.groups.push_back(uint16_t(set.sprites.size()));
  return fixtures::sman_write(set);
}

// `n` small masks, each a colour of its own from `first` on.
std::vector<mask_spec> small_masks(int n, int first, int w = 6, int h = 8) {
  std::vector<mask_spec> out;
  for (int i = 0; i < n; ++i) out.push_back({w, h, w / 2, h - 1, uint8_t(first + i % (250 - first))});
  return out;
}

std::vector<mask_spec> uniform(int n, mask_spec m) { return std::vector<mask_spec>(size_t(n), m); }

std::vector<fixtures::arc_member> sprite_files(int zone_index) {
  // Group 1: the screen's frame, the corners and the panels' separator.
  std::vector<mask_spec> table = {{800, 600, 0, 0, 0, 30}, {12, 12, 6, 6, 31}, {12, 12, 6, 6, 31}, {4, 30, 2, 15, 32}};
  // Group 2: one cell sprite a code.
  std::vector<mask_spec> cells = {{1, 1, 0, 0, 0}};
  for (int code = 1; code < 256; ++code) cells.push_back({20, 24, 0, 23, uint8_t(40 + code % 40)});
  // Group 8: the cell shadow and, at 8, the scene's window.
  std::vector<mask_spec> help = uniform(8, {20, 24, 0, 23, 4});
  help.push_back({300, 160, 150, 80, 6});
  return {
      {"table.spr", sprite_file({table})},
      {zone_file("cells%2.2u.spr", zone_index), sprite_file({cells})},
      // Groups 3-5: mechanisms, figures, things.
      {"men.spr", sprite_file({small_masks(400, 90), small_masks(1100, 100, 14, 20), small_masks(400, 150)})},
      // Groups 6 and 7: the panels' icons (digits and hourglass each their own
      // colour) and their shadows.
      {"items.spr", sprite_file({small_masks(80, 170, 7, 10)})},
      {"items.shd", sprite_file({uniform(80, {7, 10, 3, 9, 3})})},
      {"help.spr", sprite_file({help})},
      // Group 9: the backdrop of the level area.
      {zone_file("bgnd%2.2u.spr", zone_index), sprite_file({{{720, 552, 0, 0, 20}}})},
      // Groups 10 and 11: the caption font and its glow.
      {"f7s.spr", fixtures::font_file()},
      {"f7s.shd", fixtures::font_file()},
  };
}

bytes tune(const char* title) {
  fixtures::mod_desc m;
  m.title = title;
  fixtures::mod_sample s;
  s.name = "tone";
  s.data = fixtures::sine_cycles(music_sample_period, 64, 100);
  s.loop_start = 0;
  s.loop_length = uint32_t(s.data.size());
  m.samples.push_back(s);
  m.patterns.resize(1);
  m.patterns[0].rows[0][0] = {1, 428, fixtures::mod_set_volume, 64};
  return fixtures::mod_file(m);
}

bytes tone_sample(double hz, int frames) {
  fixtures::wav_desc d;
  d.rate = 22050;
  return fixtures::wav_file(d, fixtures::sine_pcm(d, hz, frames));
}

}  // namespace

std::vector<std::string> zone_sprite_names(int zone_index) {
  return {"table.spr", zone_file("cells%2.2u.spr", zone_index), "men.spr", "items.spr", "items.shd",
          "help.spr", zone_file("bgnd%2.2u.spr", zone_index), "f7s.spr", "f7s.shd"};
}

std::vector<fixtures::arc_member> zone_files(int zone_index, const std::vector<std::string>& leave_out) {
  std::vector<fixtures::arc_member> files = sprite_files(zone_index);
  const std::vector<fixtures::remap_bytes> identity(32, fixtures::shifted_remap(0));
  const std::vector<fixtures::remap_bytes> identity16(16, fixtures::shifted_remap(0));
  files.push_back({zone_file("pal%2.2u.pcx", zone_index), fixtures::pcx_write8(2, 2, bytes(4, 1), grey_palette())});
  files.push_back({zone_file("pal%2.2u.xrf", zone_index), fixtures::xrf_file(identity)});
  files.push_back({zone_file("light%2.2u.xrf", zone_index), fixtures::xrf_file(identity16)});
  files.push_back({zone_file("fog%2.2u.xrf", zone_index), fixtures::xrf_file(identity16)});
  files.push_back({"g_font.spr", fixtures::font_file()});
  files.push_back({"start.waw", tone_sample(start_sample_hz, 22050 / 3)});
  files.push_back({"cink1.waw", tone_sample(700.0, 2000)});
  files.push_back({"cink2.waw", tone_sample(800.0, 2000)});
  files.push_back({zone_file("game%2.2u.mod", zone_index), tune("zone")});
  files.push_back({"password.mod", tune("password")});
  files.push_back({"gameover.mod", tune("gameover")});
  const std::string cells = test_cells();
  files.push_back({zone_file("zone%2.2u.txt", zone_index), bytes(cells.begin(), cells.end())});
  std::erase_if(files, [&](const fixtures::arc_member& m) {
    return std::find(leave_out.begin(), leave_out.end(), m.name) != leave_out.end();
  });
  return files;
}

}  // namespace flow_test
