/*
 * Checks a scene's incremental redraw against a full repaint of the same sprites. SetUp packs
 * three masks into a spriteset and attaches it to a scene of 16 slots; a test then adds sprites,
 * edits their fields directly and calls redraw, which draws only what has changed. reference
 * paints background and sprites from nothing by depth, and the two pictures must be equal. Other
 * tests cover slot handling, registered routines, pages, shifting and the exits on misuse.
 */
#include "sprite_fixture.h"

#include <algorithm>
#include <random>

#include "winlib/i_session.h"
#include "winlib/spriteput.h"
#include "winlib/spriteset.h"

namespace {

// A glass table that mixes sprite and screen so that the order of drawing shows.
std::vector<uint8_t> glass_table() {
  std::vector<uint8_t> t(65536);
  // Sprite value p picks the row and screen value s the column. For p = 5 over s = 200 the entry
  // is 605 % 251 + 1 = 104; drawing the same pixel again over 104 gives 67, so a second pass or a
  // wrong order changes the picture.
  for (int p = 0; p < 256; ++p)
    for (int s = 0; s < 256; ++s) t[p * 256 + s] = static_cast<uint8_t>((s * 3 + p) % 251 + 1);
  return t;
}
const std::vector<uint8_t>& glass() {
  static const std::vector<uint8_t> t = glass_table();
  return t;
}
void glass_draw(spritemask& m, int x, int y, i_sprite&) { spriteput_glass(m, x, y, glass().data()); }
void other_draw(spritemask& m, int x, int y, i_sprite&) { spritemask::draw(m, x, y); }

class SceneTest : public SpriteTest {
 protected:
  static constexpr int mask_sizes[3][4] = {{8, 6, 0, 0}, {5, 9, 2, 4}, {12, 4, 6, 2}};

  void SetUp() override {
    SpriteTest::SetUp();
    ASSERT_EQ(spriteset::create(set, 3), 1);
    for (int i = 0; i < 3; ++i) {
      const auto& d = mask_sizes[i];
      pixels[i] = sprite_pixels(d[0], d[1], 10 * i);
      rle_mask(set.masks[i], pixels[i], d[0], d[1], d[2], d[3]);
    }
    ASSERT_EQ(i_session::create(scene, nullptr, 16, 0), 1);
    i_session::attach(scene, set);
  }
  void TearDown() override {
    i_session::destroy(scene);
    spriteset::free(set);
    SpriteTest::TearDown();
  }

  int add(int x, int y, int z, int mask, bool translucent = false) {
    const int slot = i_session::geti(scene);
    i_sprite& s = scene.sprites[slot];
    s.x = static_cast<int16_t>(x);
    s.y = static_cast<int16_t>(y);
    s.z = static_cast<int16_t>(z);
    s.mask = static_cast<uint16_t>(mask);
    s.flags |= sprite_visible;
    if (translucent) {
      s.flags |= sprite_translucent;
      EXPECT_EQ(register_drawer(s, glass_draw), 1);
    }
    return slot;
  }

  // The whole picture drawn from nothing: background, then every shown
  // sprite by depth, equal depths in slot order, through its routine.
  std::vector<uint8_t> reference() {
    // The target is saved here and put back at the end, so a comparison of screen() with
    // reference() holds whichever argument is evaluated first, and the next redraw still works on
    // its own earlier result.
    const std::vector<uint8_t> now = screen();
    fill(target, [](int x, int y) { return background(x, y); });
    std::vector<int> order;
    for (uint32_t i = 0; i < scene.high_water; ++i) {
      const i_sprite& s = scene.sprites[i];
      // Sprites with a mask number outside the set's three are left out, which also keeps
      // set.masks from being indexed past its end.
      if ((s.flags & (sprite_allocated | sprite_visible)) == (sprite_allocated | sprite_visible) && s.mask < 3)
        order.push_back(static_cast<int>(i));
    }
    // Slots were collected in ascending order, and a stable sort is what keeps that order among
    // equal depths.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return scene.sprites[a].z < scene.sprites[b].z; });
    const uint8_t mode = dirty_mode;
    // With recording off, these draws leave the list of the last redraw intact, so a test may
    // still call dirty() after reference().
    dirty_mode = dirty_off;
    for (int i : order) {
      i_sprite& s = scene.sprites[i];
      drawer_table[s.drawer](set.masks[s.mask], s.x, s.y, s);
    }
    dirty_mode = mode;
    const std::vector<uint8_t> want = screen();
    fill(target, [&](int x, int y) { return now[y * W + x]; });
    return want;
  }

  void redraw() {
    dirty_reset();
    i_session::redraw(scene);
  }

  spriteset set;
  std::vector<uint8_t> pixels[3];
  i_session scene;
};

TEST_F(SceneTest, FirstRedrawDrawsEverySpriteByDepthIntoTheDirtyList) {
  add(10, 10, 2, 0);
  add(12, 12, 1, 1);
  add(14, 11, 3, 2);
  redraw();
  EXPECT_EQ(screen(), reference());
  EXPECT_FALSE(dirty().empty());
  redraw();
  EXPECT_TRUE(dirty().empty()) << "nothing changed, nothing drawn";
}

TEST_F(SceneTest, EqualDepthsDrawInSlotOrder) {
  add(20, 20, 5, 0);
  add(22, 21, 5, 0);
  redraw();
  // The later slot lies over the earlier one where both are opaque.
  for (int y = 21; y < 26; ++y)
    for (int x = 22; x < 28; ++x) {
      // The second sprite's corner is (22, 21), so its overlap with the first is x 22 to 27 and y
      // 21 to 25.
      const uint8_t upper = pixels[0][(y - 21) * 8 + (x - 22)];
      if (upper != 0) {
        EXPECT_EQ(px(x, y), upper) << x << "," << y;
      }
    }
  EXPECT_EQ(screen(), reference());
}

TEST_F(SceneTest, MovedHiddenFreedAndOffTheClip) {
  const int a = add(10, 10, 0, 0);
  const int b = add(14, 12, 1, 1);
  const int c = add(40, 30, 2, 2);
  redraw();
  scene.sprites[a].x = 12;
  redraw();
  EXPECT_EQ(screen(), reference()) << "moved";
  scene.sprites[b].flags &= static_cast<uint8_t>(~sprite_visible);
  redraw();
  EXPECT_EQ(screen(), reference()) << "hidden";
  i_session::freei(scene, c);
  redraw();
  EXPECT_EQ(screen(), reference()) << "freed";
  // (40, 30) less the hot spot (6, 2) gives the corner (34, 28); the rounding to multiples of 4
  // makes the entry x 32 to 48.
  EXPECT_EQ(dirty(), (std::vector<common::dirty_rect>{aligned(34, 28, 46, 32)})) << "exactly its last rectangle";
  scene.sprites[a].x = -50;
  redraw();
  EXPECT_EQ(screen(), backdrop()) << "off the clip";
  EXPECT_EQ(scene.states[a].y2, 0);
}

TEST_F(SceneTest, ChangesUnderOpaqueAndTranslucentSprites) {
  const int low = add(20, 20, 0, 0);
  add(22, 21, 3, 2);             // opaque, above
  add(24, 22, 5, 1, true);       // translucent, above both
  add(18, 19, -1, 2);            // below everything
  redraw();
  EXPECT_EQ(screen(), reference());
  for (int step = 0; step < 6; ++step) {
    // Six steps take it from (20, 20) to (26, 23), partly under the glass sprite, whose pixels
    // must be rebuilt from the background up instead of mixed a second time.
    scene.sprites[low].x = static_cast<int16_t>(scene.sprites[low].x + 1);
    scene.sprites[low].y = static_cast<int16_t>(scene.sprites[low].y + (step % 2));
    redraw();
    ASSERT_EQ(screen(), reference()) << "step " << step;
  }
}

TEST_F(SceneTest, RandomChangesMatchAFullRepaint) {
  std::mt19937 rng(3);
  for (int i = 0; i < 10; ++i)
    add(static_cast<int>(rng() % 70) - 3, static_cast<int>(rng() % 52) - 2, static_cast<int>(rng() % 4),
        static_cast<int>(rng() % 3), rng() % 4 == 0);
  clip_rect = {4, 2, 60, 44};
  for (int frame = 0; frame < 60; ++frame) {
    i_sprite& s = scene.sprites[rng() % 10];
    switch (rng() % 5) {
      case 0: s.x = static_cast<int16_t>(s.x + static_cast<int>(rng() % 7) - 3); break;
      case 1: s.flags ^= sprite_visible; break;
      case 2: s.z = static_cast<int16_t>(rng() % 4); break;
      case 3: s.flags |= sprite_redraw; break;
      default: s.mask = static_cast<uint16_t>(rng() % 3); break;
    }
    redraw();
    ASSERT_EQ(screen(), reference()) << "frame " << frame;
  }
}

TEST_F(SceneTest, MaskOutsideTheSetIsNeverDrawnAndIsReported) {
  const int s = add(10, 10, 0, 0);
  scene.sprites[s].mask = 7;
  redraw();
  EXPECT_EQ(screen(), backdrop());
  EXPECT_GT(scene.bad_masks, 0u);
}

TEST_F(SceneTest, SlotsAreHandedOutRoundRobinAndFreedHarmlessly) {
  const int a = i_session::geti(scene), b = i_session::geti(scene), c = i_session::geti(scene);
  EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({0, 1, 2}));
  i_session::freei(scene, b);
  // The freed slot 1 is reused before the untouched slot 3, so high_water, one past the highest
  // slot handed out, stays at 3.
  EXPECT_EQ(i_session::geti(scene), b);
  i_session::freei(scene, -1);
  i_session::freei(scene, c);
  i_session::freei(scene, c);  // already free
  EXPECT_EQ(i_session::geti(scene), c);
  EXPECT_EQ(scene.high_water, 3u);
}

TEST_F(SceneTest, RegisteringOneRoutineTwiceUsesOneSlot) {
  i_sprite s1, s2;
  ASSERT_EQ(register_drawer(s1, other_draw), 1);
  ASSERT_EQ(register_drawer(s2, other_draw), 1);
  EXPECT_EQ(s1.drawer, s2.drawer);
  EXPECT_NE(s1.drawer, 0);
}

TEST_F(SceneTest, DepthUpdatesAndPagesAndShifts) {
  const int a = add(10, 10, 0, 0);
  const int b = add(30, 20, 1, 1);
  redraw();
  scene.sprites[a].z = 4;
  i_session::update_z(scene, a);
  redraw();
  EXPECT_TRUE(dirty().empty()) << "a depth taken over by update_z is no change";
  // Two pages: each page's states say what lies on it.
  i_session paged;
  ASSERT_EQ(i_session::create(paged, scene.sprites, scene.capacity, 1), 1);
  // paged has handed out no slots itself, so it must be told how many of the borrowed array are in
  // use.
  paged.high_water = scene.high_water;
  i_session::attach(paged, set);
  i_session::redraw(paged);
  i_session::flip(paged);
  dirty_reset();
  i_session::redraw(paged);
  EXPECT_FALSE(dirty().empty()) << "the other page has everything still to draw";
  i_session::flip(paged);
  dirty_reset();
  i_session::redraw(paged);
  EXPECT_TRUE(dirty().empty());
  i_session::destroy(paged);
  EXPECT_EQ(scene.sprites[a].flags & sprite_allocated, sprite_allocated) << "a caller's array is left alone";
  // Shifting moves visible sprites (flag 1) and the drawn rectangles (flag
  // 2), clamped to the clip; a rectangle pushed off it is cleared.
  scene.sprites[b].flags &= static_cast<uint8_t>(~sprite_visible);
  i_session::shift(scene, 5, -2, 1);
  EXPECT_EQ(scene.sprites[a].x, 15);
  EXPECT_EQ(scene.sprites[b].x, 30) << "hidden sprites stay";
  const i_sprite_state before = scene.states[a];
  // The right edge, 18 + 50 = 68, is clamped to 64; the next shift carries the left edge past 64
  // too, which clears the state.
  i_session::shift(scene, 50, 0, 2);
  EXPECT_EQ(scene.states[a].x1, before.x1 + 50);
  EXPECT_EQ(scene.states[a].x2, W);
  i_session::shift(scene, 100, 0, 2);
  EXPECT_EQ(scene.states[a].y2, 0);
}

TEST_F(SceneTest, RedrawAreaRebuildsWhatWasSpoilt) {
  add(10, 10, 0, 0);
  add(12, 12, 2, 1, true);
  add(14, 11, 1, 2);
  redraw();
  const std::vector<uint8_t> want = screen();
  // Zeroes x 9 to 19 and y 7 to 17, exactly the 11 x 11 area rebuilt next. No sprite has changed,
  // so a plain redraw would draw nothing here.
  fill(target, [&](int x, int y) { return (x > 8 && x < 20 && y > 6 && y < 18) ? 0 : want[y * W + x]; });
  i_session::redraw_area(scene, 9, 7, 11, 11);
  EXPECT_EQ(screen(), want);
}

using SceneDeathTest = SceneTest;

TEST_F(SceneDeathTest, AFullSceneEndsTheProgramInsteadOfLooping) {
  for (int i = 0; i < 16; ++i) i_session::geti(scene);
  scene.last_sprite = -1;
  // EXPECT_EXIT runs the call in a child process, so the scene here lives on for the next check
  // and for TearDown.
  EXPECT_EXIT(i_session::geti(scene), testing::ExitedWithCode(255), "");
  EXPECT_EXIT(i_session::freei(scene, 16), testing::ExitedWithCode(255), "");
}

}  // namespace
