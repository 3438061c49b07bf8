// The drawing routines of level and panel sprites on an 8-bit target,
// through the zone's remap tables, against pixels worked out by hand.
#include "tests/winlib/sprite_fixture.h"
#include "winlib/i_session.h"
#include "world/win/drawers.h"
#include "world/zone_remaps.h"

namespace {

using world::zone_remaps;

// Each test changes a few entries of the global remap tables, draws a row of three pixels through
// draw() and compares what the screen then holds. The tables are shared by the whole process, so
// they are reset before and after each test.
class Drawers : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    world::reset_zone_remaps();
    // The screen under the sprite at (10, 10), (11, 10), (12, 10): 240, 241, 242.
    ASSERT_EQ(px(10, 10), 240);
    ASSERT_EQ(px(12, 10), 242);
  }
  void TearDown() override {
    winlib::spritemask::destroy(mask);
    world::reset_zone_remaps();
    SpriteTest::TearDown();
  }

  // Draws the row of three pixels at (10, 10) with `routine` and the user
  // value; answers the three screen pixels.
  std::vector<int> draw(drawer_fn routine, std::vector<uint8_t> pixels, int32_t user) {
    // The mask of the previous call is destroyed first, so one test can draw several times. The
    // screen is not restored between calls.
    winlib::spritemask::destroy(mask);
    rle_mask(mask, pixels, 3, 1, 0, 0);
    winlib::i_sprite s;
    s.user = user;
    routine(mask, 10, 10, s);
    return {px(10, 10), px(11, 10), px(12, 10)};
  }

  winlib::spritemask mask;
};

using row = std::vector<int>;

// Pixel 0 leaves the screen alone, so the middle answer stays 241, while 5 and 6 become pal[3][5]
// and pal[3][6]. Users 0 to 31 have a row.
TEST_F(Drawers, PalRemapWritesTheSpritesColoursThroughTheUsersRow) {
  zone_remaps.pal[3][5] = 77;
  zone_remaps.pal[3][6] = 78;
  zone_remaps.pal[31][5] = 99;
  EXPECT_EQ(draw(world::win::draw_pal_remap, {5, 0, 6}, 3), (row{77, 241, 78}));
  EXPECT_EQ(draw(world::win::draw_pal_remap, {5, 7, 5}, 31), (row{99, 7, 99}));
  EXPECT_EQ(draw(world::win::draw_pal_remap, {6, 5, 6}, 32), (row{6, 5, 6})) << "beyond the tables: identity";
  EXPECT_EQ(draw(world::win::draw_pal_remap, {6, 5, 6}, -1), (row{6, 5, 6}));
}

TEST_F(Drawers, LightRemapThroughTheLightTables) {
  zone_remaps.light[15][5] = 90;
  zone_remaps.pal[15][5] = 91;
  EXPECT_EQ(draw(world::win::draw_light_remap, {5, 0, 5}, 15), (row{90, 241, 90}));
  EXPECT_EQ(draw(world::win::draw_light_remap, {5, 0, 5}, 16), (row{5, 241, 5}));
}

// For glass the sprite's pixel k only picks row k - 1, and the screen's own colour is looked up
// there: pixel 1 turns 240 into pal[0][240] = 11, pixel 32 turns 241 into 12, and 33 has no row.
TEST_F(Drawers, PalGlassTurnsTheScreenThroughRowKMinusOne) {
  zone_remaps.pal[0][240] = 11;
  zone_remaps.pal[31][241] = 12;
  zone_remaps.light[0][242] = 13;   // would be "row 32" if the tables were read on
  world::zone_remaps_changed();
  EXPECT_EQ(draw(world::win::draw_pal_glass, {1, 32, 33}, 0), (row{11, 12, 242}));
}

TEST_F(Drawers, GlassLeavesTheScreenForPixelsBeyondItsTables) {
  zone_remaps.fog[0][240] = 21;
  zone_remaps.fog[15][241] = 22;
  zone_remaps.pal[0][240] = 1;
  world::zone_remaps_changed();
  EXPECT_EQ(draw(world::win::draw_fog_glass, {1, 16, 17}, 0), (row{21, 22, 242}));
  // This draws over the previous result, so 21 and 22 are the screen's colours left untouched.
  EXPECT_EQ(draw(world::win::draw_fog_glass, {255, 0, 200}, 7), (row{21, 22, 242}))
      << "high pixels are no tables at all";
  EXPECT_EQ(draw(world::win::draw_pal_glass, {255, 0, 1}, 0), (row{21, 22, 242}));
}

TEST_F(Drawers, PlainDrawAndTheBindingsRoutines) {
  // draw_plain takes no sprite, so a lambda gives it the signature draw() expects, and the user
  // value 3 goes unused.
  EXPECT_EQ(draw([](winlib::spritemask& m, int x, int y, winlib::i_sprite&) { world::win::draw_plain(m, x, y); },
                 {4, 0, 9}, 3),
            (row{4, 241, 9}));
  world::win::scene_binding b;
  world::win::set_drawers(b);
  EXPECT_EQ(b.routines[int(world::drawer_kind::pal_remap)], world::win::draw_pal_remap);
  EXPECT_EQ(b.routines[int(world::drawer_kind::light_remap)], world::win::draw_light_remap);
  EXPECT_EQ(b.routines[int(world::drawer_kind::pal_glass)], world::win::draw_pal_glass);
  EXPECT_EQ(b.routines[int(world::drawer_kind::fog_glass)], world::win::draw_fog_glass);
}

}  // namespace
