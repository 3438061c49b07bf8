/*
 * Reads the scene, the palette and the pictures behind a screen, and runs whole screens against
 * missing files and a failing link. The scene readers look at live state, so a test calls them
 * from each_pass while the screen runs. The expect_ checks build their own screen_driver, then
 * redirect flow::cd_path or bind a scripted peer before they call the screen.
 */
#include "tests/flow/screens/map_probes.h"

#include "common/pcx.h"
#include "data/archive.h"
#include "fixtures/temp_folder.h"
#include "flow/cd_path.h"
#include "flow/win/screen_parts.h"
#include "winlib/i_session.h"
#include "winlib/palette.h"
#include "winlib/picture.h"
#include "tests/kit/fatal_trap.h"

namespace screen_test {

std::vector<sprite_seen> sprites_now() {
  const winlib::i_session& scene = flow::policy::screen_scene();
  std::vector<sprite_seen> out;
  // A slot below high_water counts only while its allocated flag is set.
  for (uint32_t i = 0; i < scene.high_water; ++i)
    if (scene.sprites[i].flags & winlib::sprite_allocated)
      out.push_back({scene.sprites[i].mask, scene.sprites[i].x, scene.sprites[i].y});
  return out;
}

void mark_sprites(std::vector<bool>& covered) {
  const winlib::i_session& scene = flow::policy::screen_scene();
  for (uint32_t i = 0; i < scene.high_water; ++i) {
    const winlib::i_sprite_state& s = scene.states[i];
    if (s.y2 == 0) continue;
    // The bounds are half-open and clipped to the screen: x1 = -5 and x2 = 3 mark columns 0 to 2.
    // covered must hold 800 * 600 entries.
    for (int y = std::max<int>(s.y1, 0); y < std::min<int>(s.y2, 600); ++y)
      for (int x = std::max<int>(s.x1, 0); x < std::min<int>(s.x2, 800); ++x) covered[size_t(y * 800 + x)] = true;
  }
}

std::vector<uint8_t> picture_pixels(const char* name) {
  data::data_archive a;
  EXPECT_TRUE(data::arc_open(a, (sample_folder() + "vmmap.dta").c_str()));
  common::pcx_image image;
  EXPECT_EQ(winlib::pcx_read(name, image), 1);
  return image.pixels;
}

std::vector<uint8_t> palette_now() { return std::vector<uint8_t>(winlib::kept_palette, winlib::kept_palette + 768); }

bool differs(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x, int y, int w, int h) {
  return area(a, x, y, w, h) != area(b, x, y, w, h);
}

bool entries_differ(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int first, int last) {
  // An entry is 3 bytes and last is included: 160 to 211 compares bytes 480 to 635.
  return !std::equal(a.begin() + 3 * first, a.begin() + 3 * (last + 1), b.begin() + 3 * first);
}

void expect_archive_needed(screen_fn screen) {
  screen_driver d;
  temp_folder empty;
  // Set after the driver is built, since its constructor points cd_path at the sample set.
  flow::cd_path = empty.path() + "/";
  EXPECT_WORLD_FATAL(screen(d.records, d.texts()), "unable to open file 'vmmap.dta'");
}

void expect_runs_without(screen_fn screen, const char* member, int keys) {
  SCOPED_TRACE(member);
  temp_folder folder;
  archive_without("vmmap.dta", member, folder.path());
  screen_driver d;
  flow::cd_path = folder.path() + "/";
  d.taps(1.0, 0.3, std::vector<uint8_t>(size_t(keys), vk_space));
  EXPECT_EQ(screen(d.records, d.texts()), 1);
}

void expect_failing_exchanges_end(screen_fn screen) {
  for (bool host : {true, false}) {
    SCOPED_TRACE(host ? "host" : "guest");
    screen_driver d;
    d.records.settings.network = 1;
    scripted_peer peer(host);
    peer.answer = [&](int n, std::vector<uint8_t>& m) {
      m = host ? std::vector<uint8_t>{0xFF} : std::vector<uint8_t>{0xFF, 2};
      return n < 20;
    };
    EXPECT_EQ(screen(d.records, d.texts()), 0);
    // The 20th receive fails and ends the screen before the observer sees that pass.
    EXPECT_EQ(d.passes, 19);
    EXPECT_EQ(flow::policy::screen_scene().sprites, nullptr);
  }
}

}  // namespace screen_test
