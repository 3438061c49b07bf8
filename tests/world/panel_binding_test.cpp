// The panels and the timer on the Windows library's own sprite scene, with
// texts rendered in the caption font.
#include "fixtures/font_writer.h"
#include "fixtures/temp_folder.h"
#include "tests/kit/fatal_trap.h"
#include "tests/winlib/sprite_fixture.h"
#include "winlib/i_session.h"
#include "winlib/text.h"
#include "world/level_timer.h"
#include "world/status_panel.h"
#include "world/win/drawers.h"
#include "world/win/panel_binding.h"
#include "world/win/text_sprite.h"

namespace {

using namespace world;

// Gives each test a sprite set with a real caption font and twelve groups of masks, a scene with
// room for two panels and one timer, and the panel code bound to that scene. The bound scene, the
// caption fonts and graph_state are globals, so TearDown has to put them back or the next test
// would draw into a destroyed scene.
class PanelBinding : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    graph_state.width = 800;
    const std::string path = dir / "f7s.spr";
    ASSERT_TRUE(fixtures::write_file(path, fixtures::font_file(true)));
    ASSERT_EQ(spriteset::load(font, path.c_str()), 1);
    win::caption_fonts = {&font, &font, nullptr};
    // 32 free masks (group 0), then groups 1-11 of 64 icons each: icon k of
    // group g is a 1-high bar k + 1 wide, hot spot at its left.
    ASSERT_EQ(spriteset::create(set, 32 + 11 * 64), 1);
    set.groups.clear();
    // Start of group g: 32 + (g - 1) * 64, so group 6 starts at 352. The count pushed after the
    // loop closes the last group.
    for (int g = 0; g <= 11; ++g) set.groups.push_back(uint16_t(g == 0 ? 0 : 32 + (g - 1) * 64));
    set.groups.push_back(set.count());
    for (int i = 32; i < set.count(); ++i) {
      // Mask 354 gives k = 2 and so a bar 3 wide; the widths let the packing of the panel be
      // checked by hand.
      const int k = (i - 32) % 64;
      rle_mask(set.masks[i], std::vector<uint8_t>(k + 1, 7), k + 1, 1, 0, 0);
    }
    ASSERT_EQ(i_session::create(scene, nullptr, 2 * panel_sprites + timer_sprites, 0), 1);
    i_session::attach(scene, set);
    binding.sprites.scene = &scene;
    // Binding null first is a way to learn which scene was bound, so that TearDown can put it
    // back.
    before = bind_panel_scene(nullptr);
    world::win::bind_winlib_panel(binding);
  }
  void TearDown() override {
    // Released while the scene is still bound and alive, since the timer's sprites belong to it.
    timer_release(level_timer);
    level_timer = {};
    bind_panel_scene(before);
    i_session::destroy(scene);
    spriteset::free(set);
    win::caption_fonts = {};
    graph_state.width = 0;
    SpriteTest::TearDown();
  }
  int icon(int k) const { return set.groups[6] + k; }

  temp_folder dir;
  spriteset font, set;
  i_session scene;
  world::win::panel_binding binding;
  const panel_scene* before = nullptr;
  kit::fatal_trap trap;
};

TEST_F(PanelBinding, ItemsTakeRealSpritesMasksAndDrawers) {
  status_panel p;
  ASSERT_EQ(panel_add(p, panel_name, 0, "AV"), 1);
  ASSERT_EQ(panel_add(p, panel_key, 2), 1);
  ASSERT_EQ(panel_add(p, panel_key, 5), 1);
  const i_sprite& name = scene.sprites[p.items[0].item_sprite];
  const i_sprite& glow = scene.sprites[p.items[0].shadow_sprite];
  EXPECT_LT(name.mask, 32);
  EXPECT_LT(glow.mask, 32);
  EXPECT_NE(name.mask, glow.mask);
  EXPECT_TRUE(set.masks[name.mask].in_use()) << "the text was rendered";
  EXPECT_TRUE(set.masks[glow.mask].in_use());
  // 15 / 2 is 7 in whole numbers, so the expected x is 51.
  EXPECT_EQ(name.x, 20 + 24 + 15 / 2) << "\"AV\" is 15 wide in the caption font";
  EXPECT_EQ(winlib::drawer_table[glow.drawer], world::win::draw_pal_glass);
  EXPECT_EQ(glow.flags, sprite_allocated | sprite_visible | sprite_redraw | sprite_translucent);
  // Keys 2 and 5 are bars 3 and 6 wide: packed from 68 with 4 pixels between.
  EXPECT_EQ(scene.sprites[p.items[1].item_sprite].mask, icon(2));
  EXPECT_EQ(scene.sprites[p.items[1].item_sprite].x, 68 + 0 + 2);
  // The first key lies at 70 and this one at 77: the first bar's 3 pixels and the gap of 4 move it
  // on by 7.
  EXPECT_EQ(scene.sprites[p.items[2].item_sprite].x, 68 + 3 + 4 + 2);

  ASSERT_EQ(panel_remove(p, panel_name, -1), 1);
  // name and glow refer to slots in the scene, so the mask numbers are read from slots that the
  // removal has already released.
  EXPECT_FALSE(set.masks[name.mask].in_use()) << "its masks are given back";
  EXPECT_FALSE(set.masks[glow.mask].in_use());
  panel_remove(p, panel_key, -1);
  panel_remove(p, panel_key, -1);
  EXPECT_EQ(p.count, 0);
  for (uint32_t i = 0; i < scene.high_water; ++i) EXPECT_FALSE(scene.sprites[i].flags & sprite_allocated) << i;
}

TEST_F(PanelBinding, TheTimerRunsOnTheScene) {
  timer_create(level_timer, 12);
  // Digit d is icon 16 + d of group 6, so a timer of 12 shows icons 17 and 18.
  EXPECT_EQ(scene.sprites[level_timer.digits[1]].mask, icon(16 + 1));
  EXPECT_EQ(scene.sprites[level_timer.digits[2]].mask, icon(16 + 2));
  EXPECT_TRUE(timer_tick(level_timer, 120));
  EXPECT_EQ(scene.sprites[level_timer.digits[2]].mask, icon(16 + 0));
  EXPECT_EQ(winlib::drawer_table[scene.sprites[level_timer.hourglass_shadow].drawer], world::win::draw_pal_glass);
  // TearDown releases the same timer again, so a second release has to do no harm.
  timer_release(level_timer);
  for (uint32_t i = 0; i < scene.high_water; ++i) EXPECT_FALSE(scene.sprites[i].flags & sprite_allocated) << i;
}

}  // namespace
