// The world drawing through the Windows library's own sprite scene.
#include "tests/kit/test_objects.h"
#include "tests/kit/test_world.h"
#include "winlib/i_session.h"
#include "winlib/spriteset.h"
#include "world/win/winlib_binding.h"

#include <gtest/gtest.h>

namespace {

using namespace world;

// These two draw nothing. They serve as recognisable addresses, so the test can tell which routine
// the creature's drawer slot leads to.
void glow(winlib::spritemask&, int, int, winlib::i_sprite&) {}
void shade(winlib::spritemask&, int, int, winlib::i_sprite&) {}

TEST(WinlibBinding, ObjectsTakeMoveAndFreeSpritesOfTheRealScene) {
  kit::test_world w;   // its headless scene is replaced below, and back after
  winlib::spriteset set;
  ASSERT_EQ(winlib::spriteset::create(set, 64), 1);
  winlib::i_session scene;
  ASSERT_EQ(winlib::i_session::create(scene, nullptr, 40, 0), 1);
  winlib::i_session::attach(scene, set);
  world::win::scene_binding binding;
  binding.scene = &scene;
  binding.routines[int(drawer_kind::pal_remap)] = shade;
  binding.routines[int(drawer_kind::light_remap)] = glow;
  // Binding null hands back the scene in use, which must be kept before the library's scene takes
  // its place.
  const sprite_scene* before = bind_level_scene(nullptr);
  world::win::bind_winlib_scene(binding);

  auto& c = w.add<kit::test_creature>(3, 4, kind_captive, 5, 0);
  const winlib::i_sprite& s = scene.sprites[c.sprite];
  EXPECT_EQ(s.mask, 5);
  EXPECT_EQ(s.flags, winlib::sprite_allocated | winlib::sprite_visible | winlib::sprite_redraw);
  EXPECT_EQ(s.x, resting_x(3) + 4);
  EXPECT_EQ(s.y, resting_y(4) - 2);
  set_state(c, shade_in);
  w.run(3);
  EXPECT_EQ(s.user, 2);
  EXPECT_EQ(winlib::drawer_table[s.drawer], shade);
  // The slot number is copied before the hit removes the creature, so the freed sprite can be
  // looked up without reading the creature again.
  int slot = c.sprite;
  w.send(c, msg_hit, hit_remove);
  EXPECT_EQ(scene.sprites[slot].flags & winlib::sprite_allocated, 0);

  // The local scene is destroyed before w, which was declared first, so the old binding has to be
  // back by then.
  bind_level_scene(before);
}

TEST(WinlibBinding, SamplesPlayFromTheirSlots) {
  sample slots[2];
  world::win::sample_binding binding{slots, 2, {}};
  const sample_player* before = bind_sample_player(nullptr);
  world::win::bind_winlib_samples(binding);
  play_sample(1);            // empty slots play nothing
  play_sample_vol(0, 30);
  play_sample(7);            // outside the slots
  // The volume is stored even though the slot holds no sound to play. Numbers outside the two
  // slots, 7 and -1, are ignored by play, query and stop alike.
  EXPECT_EQ(slots[0].volume, 30);
  EXPECT_EQ(slots[1].volume, 64);
  EXPECT_FALSE(sample_playing(0));
  EXPECT_FALSE(sample_playing(7));
  stop_sample(0);
  stop_sample(-1);
  bind_sample_player(before);
}

}  // namespace
