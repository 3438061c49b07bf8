// The first level of every zone played on the headless screen as the game
// main plays it, from the sample set: what a player sees is the zone's
// backdrop, its cells where the map puts them, the screen frame around the
// level area and the player's figure where the level places it.
#include "sample_folder.h"
#include "sprite_check.h"

#include "flow/game_records.h"
#include "flow/zone_session.h"
#include "platform/host/headless.h"
#include "tools/sample-data/levels.h"
#include "tools/sample-data/palettes.h"
#include "tools/sample-data/texts.h"
#include "winlib/input.h"
#include "winlib/music.h"
#include "winlib/palette.h"
#include "winlib/screen.h"
#include "platform/win32/user.h"
#include "winlib/graph_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr uint8_t vk_escape = 0x1B;

struct level_map {
  int width = 0, height = 0;
  std::vector<uint8_t> a, b, c;
  uint8_t at(const std::vector<uint8_t>& layer, int x, int y) const {
    return layer.empty() || x < 0 || y < 0 || x >= width || y >= height ? 0 : layer[size_t(y) * width + x];
  }
};

level_map parse_level(const fixtures::bytes& f) {
  level_map m;
  m.width = f[4] | f[5] << 8;
  m.height = f[6] | f[7] << 8;
  const size_t n = size_t(m.width) * m.height;
  size_t at = 32;
  m.a.assign(f.begin() + long(at), f.begin() + long(at + n));
  at += n;
  if (f[12] & 1) {
    m.b.assign(f.begin() + long(at), f.begin() + long(at + n));
    at += n;
  }
  if (f[12] & 2) m.c.assign(f.begin() + long(at), f.begin() + long(at + n));
  return m;
}

fixtures::bytes level_file(const std::string& name) {
  for (const sample::named_file& f : sample::level_files())
    if (f.name == name) return f.bytes;
  return {};
}

uint32_t rgb_of(const sample::palette& p, uint8_t i) {
  return uint32_t(p[3 * i]) << 16 | uint32_t(p[3 * i + 1]) << 8 | p[3 * i + 2];
}

// The pixel of a mask drawn with its hot spot at (x, y), seen at (px, py); 0
// when the mask leaves that point transparent.
uint8_t drawn(const winlib::spritemask& m, const std::vector<uint8_t>& pixels, int x, int y, int px, int py) {
  const int u = px - x + m.hot_x, v = py - y + m.hot_y;
  if (u < 0 || v < 0 || u >= m.width || v >= m.height) return 0;
  return pixels[size_t(v) * m.width + u];
}

class SampleScreen : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    sample_test::eight_bit_library();
    for (const std::string& t : sample::game_texts()) texts.push_back(t.c_str());
  }
  void TearDown() override {
    flow::bind_frame_observer(nullptr);
    winlib::keyboard_off();
    winlib::mouse_close();
    closegraph();
    sound_stop();
  }
  std::vector<const char*> texts;
};

std::vector<uint8_t>* shot = nullptr;
int frames_seen = 0;

void watch(const flow::zone_session& s, int) {
  ++frames_seen;
  if (frames_seen == 300 && s.phase == flow::phase_play) {
    // What the player sees: the frame last presented on the display.
    *shot = host::headless::frame_raw(win32::window_display(graph_state.window));
    // Quit the game from the pause menu, as a player would.
    host::headless::script_key(host::now_us() + 1000, vk_escape, true);
    host::headless::script_key(host::now_us() + 100000, vk_escape, false);
    host::headless::script_key(host::now_us() + 300000, 'Q', true);
    host::headless::script_key(host::now_us() + 400000, 'Q', false);
  }
}

TEST_P(SampleScreen, TheZonesFirstLevelShowsItsBackdropCellsFrameAndPlayer) {
  const int zone = GetParam();
  char name[32];
  std::snprintf(name, sizeof name, "l1_%02d-01.lev", zone + 1);
  const level_map map = parse_level(level_file(name));
  ASSERT_GT(map.width, 0) << name;

  sample_test::open_archives open({"vmdemo.dta"});
  ASSERT_TRUE(open.all_open());
  winlib::spriteset backdrop, cells, table;
  char file[32];
  std::snprintf(file, sizeof file, "bgnd%02d.spr", zone + 1);
  ASSERT_TRUE(sample_test::load_set(backdrop, file));
  std::snprintf(file, sizeof file, "cells%02d.spr", zone + 1);
  ASSERT_TRUE(sample_test::load_set(cells, file));
  ASSERT_TRUE(sample_test::load_set(table, "table.spr"));
  const std::vector<uint8_t> back_px = sample_test::mask_pixels(backdrop.masks[0]);
  const std::vector<uint8_t> frame_px = sample_test::mask_pixels(table.masks[0]);

  ASSERT_EQ(initgraph(800, 600, 0xE3, 8), 1);
  winlib::setpal_black();
  winlib::mouse_open();
  ASSERT_EQ(sound_start(), 1);
  winlib::keyboard_on(0);
  flow::game_records records = flow::start_records();
  records.settings.zone = uint8_t(zone);
  records.settings.level = 0;
  records.settings.players = 1;
  std::vector<uint8_t> screen;
  shot = &screen;
  frames_seen = 0;
  flow::bind_frame_observer(watch);
  EXPECT_EQ(flow::play_zone(records, {texts.data(), texts.size()}), flow::result_quit);
  ASSERT_EQ(screen.size(), 800u * 600u);
  const sample::palette pal = sample::zone_palette(zone);
  auto seen = [&](int x, int y) { return rgb_of(pal, screen[size_t(y) * 800 + x]); };

  // The frame round the level area.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{5, 300}, {790, 100}, {400, 4}, {20, 560}})
    EXPECT_EQ(seen(x, y), rgb_of(pal, frame_px[size_t(y) * 800 + x])) << "frame at " << x << "," << y;

  // Cells away from every object: the cell's picture where it is opaque,
  // the backdrop where it is not.
  auto near_object = [&](int c, int r) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (map.at(map.c, c + dx, r + dy)) return true;
    return false;
  };
  int checked = 0, matching = 0, backdrop_points = 0, cell_points = 0;
  for (int r = 1; r <= 22; ++r)
    for (int c = 1; c <= 36; ++c) {
      if (near_object(c, r) || map.at(map.b, c, r)) continue;
      const uint8_t code = map.at(map.a, c, r);
      const int x = 20 * c + 30, y = 24 * r;   // the cell's middle
      const winlib::spritemask& m = cells.masks[code];
      const uint8_t cell = code ? drawn(m, sample_test::mask_pixels(m), 20 * c + 30, 24 * r + 11, x, y) : 0;
      const uint8_t expect = cell ? cell : back_px[size_t(y) * 800 + x];
      (cell ? cell_points : backdrop_points) += 1;
      ++checked;
      matching += seen(x, y) == rgb_of(pal, expect) ? 1 : 0;
    }
  EXPECT_GT(backdrop_points, 20);
  EXPECT_GT(cell_points, 20);
  EXPECT_GE(matching * 10, checked * 9) << matching << " of " << checked << " cells as drawn";

  // The player stands where the level places it, in its blue tunic.
  bool placed = false, tunic = false;
  for (int r = 1; r <= 22; ++r)
    for (int c = 1; c <= 36; ++c) {
      if (map.at(map.c, c, r) != 1) continue;
      placed = true;
      for (int y = 24 * r - 30; y <= 24 * r + 11; ++y)
        for (int x = 20 * c + 16; x <= 20 * c + 44; ++x) tunic |= seen(x, y) == rgb_of(pal, sample::ink(sample::blue, 11));
    }
  EXPECT_TRUE(placed);
  EXPECT_TRUE(tunic) << "player one is seen at its place";
}

INSTANTIATE_TEST_SUITE_P(Zones, SampleScreen, ::testing::Range(0, 5));

}  // namespace
