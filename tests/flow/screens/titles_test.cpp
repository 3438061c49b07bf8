// The titles of the map screen and the ending as they stand on the screen:
// their words apart by spaces 16 letter gaps wide, centred on their place.
#include "data/archive.h"
#include "flow/end_screen.h"
#include "flow/map_screen.h"
#include "tests/flow/screens/map_probes.h"
#include "winlib/draw_state.h"
#include "winlib/screen.h"
#include "winlib/spriteset.h"
#include "winlib/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace screen_test;

// Where the title font's first pixel of a text stands when the text printer
// lays it out centred on x with spaces 16 letter gaps wide, on the cleared
// screen (what the screen left is gone by then).
int laid_out_left(const char* text, int x) {
  data::data_archive archive;
  EXPECT_TRUE(data::arc_open(archive, (sample_folder() + "vmmap.dta").c_str()));
  winlib::spriteset font;
  winlib::spriteset::load(font, "g_font.spr");
  EXPECT_EQ(winlib::setfont(font), 1);
  winlib::font_state.layout.space_width = 16;
  winlib::text_align(1);
  ::clear_screen();
  winlib::text_print_at(text, x, 300, 0x10000);
  dodraws();
  const std::vector<uint8_t> f = screen_driver::frame();
  int left = 800;
  for (int y = 0; y < 600; ++y)
    for (int u = 0; u < 800; ++u)
      if (f[size_t(y * 800 + u)]) left = std::min(left, u);
  winlib::spriteset::release_shared(font);
  return left;
}

struct title {
  const char* what;
  screen_fn screen;
  const char* picture;
  int zone, text;        // the zone shown, the language text of the title
  int centre_x, top, bottom;   // where it stands: the rows it covers and no other drawing
};

const title titles[] = {
    {"the castle's name on the map", flow::run_map_screen, "map.pic", 0, 44, 220, 500, 600},
    {"the forest's name on the map", flow::run_map_screen, "map.pic", 1, 45, 220, 500, 600},
    {"the last map's name", flow::run_map_screen, "map.pic", 5, 49, 220, 500, 600},
    {"the ending's last line", flow::run_end_screen, "end.pic", 0, 50, 400, 502, 600},
};

TEST(ScreenTitles, WordsStandSixteenLetterGapsApartAroundTheirCentre) {
  for (const title& t : titles) {
    SCOPED_TRACE(t.what);
    const std::vector<uint8_t> picture = picture_pixels(t.picture);
    screen_driver d;
    d.records.settings.zone = uint8_t(t.zone);
    const std::string text = d.texts()[t.text];
    ASSERT_NE(text.find(' '), std::string::npos) << text;
    d.tap(0.6, vk_escape);
    std::vector<uint8_t> shown;
    d.each_pass = [&](int, int) {
      if (d.now() < 0.5) shown = d.frame();
    };
    EXPECT_EQ(t.screen(d.records, d.texts()), 1);
    // The title's leftmost pixel: its first glyph (the shadow lies to the right).
    int left = 800;
    for (int y = t.top; y < t.bottom; ++y)
      for (int x = 0; x < 800; ++x)
        if (shown[size_t(y * 800 + x)] != picture[size_t(y * 800 + x)]) left = std::min(left, x);
    EXPECT_EQ(left, laid_out_left(text.c_str(), t.centre_x)) << text;
  }
}

}  // namespace
