/*
 * Runs the scene redraw on a fake scene whose canvas holds numbers instead of colours. The redraw
 * reads the sprites, compares them with the state stored when they were last drawn, and repairs
 * what changed through restore_background() and draw(), with the clip narrowed by set_clip().
 * Tests compare the canvas with reference(), a full repaint, or compare the log of calls with an
 * expected order. States, canvas and scratch last from one redraw() to the next, so a test first
 * draws a scene, then changes sprites and draws again.
 */
#include "common/scene_redraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using common::scene_rect;

constexpr int canvas_w = 64, canvas_h = 48;

// A sprite is shown only while both allocated and visible are set. redraw forces a repaint when
// none of the compared fields has changed.
struct fake_sprite {
  bool allocated = false, visible = false, redraw = false, translucent = false;
  int x = 0, y = 0, z = 0, mask = 0;
};

// The sprite as it was last drawn. unchanged() compares against it, and r is the area to repair
// when the sprite moves or disappears.
struct fake_state {
  bool drawn = false;
  int x = 0, y = 0, z = 0, mask = 0;
  scene_rect r;
};

struct fake_mask {
  int w, h, hot_x, hot_y;
};

// A scene that draws into a canvas of numbers: the background is a pattern,
// an opaque sprite writes its own value where its mask is opaque (one pixel
// in five is a hole), a translucent one mixes its value with what lies below,
// so drawing it over the wrong thing or twice shows.
struct fake_scene {
  std::vector<fake_sprite> sprites;
  std::vector<fake_state> states;
  std::vector<fake_mask> masks;
  std::vector<int> canvas;
  // Lies inside the canvas with a margin on each side, so painting outside the clip would show.
  // reference() reads it too, so the redraw has to put the clip back when it is done.
  scene_rect clip_rect{4, 2, 60, 44};
  bool collecting = false;
  std::vector<scene_rect> collected, dirty;
  std::vector<std::string> log;

  explicit fake_scene(size_t n) : sprites(n), states(n), canvas(canvas_w * canvas_h) {
    masks = {{8, 6, 0, 0}, {5, 9, 2, 4}, {12, 4, 6, 2}};
    for (int y = 0; y < canvas_h; ++y)
      for (int x = 0; x < canvas_w; ++x) canvas[y * canvas_w + x] = background(x, y);
  }

  // Values stay below 97 and opaque sprites write 1000 or more, so a leftover of one cannot pass
  // for the other.
  static int background(int x, int y) { return (x * 7 + y * 13) % 97; }
  static bool hole(int u, int v) { return (u + 2 * v) % 5 == 0; }

  static void paint(std::vector<int>& c, const fake_sprite& s, size_t slot, const fake_mask& m,
                    const scene_rect& clip) {
    const int left = s.x - m.hot_x, top = s.y - m.hot_y;
    for (int v = 0; v < m.h; ++v) {
      for (int u = 0; u < m.w; ++u) {
        const int x = left + u, y = top + v;
        if (x < clip.x1 || x >= clip.x2 || y < clip.y1 || y >= clip.y2 || hole(u, v)) continue;
        int& p = c[y * canvas_w + x];
        // Mixing depends on the order and on how often it is done: slot 0 over 10 gives 31, and
        // again 94. The modulus keeps the values small enough for int.
        p = s.translucent ? (p * 3 + static_cast<int>(slot) + 1) % 100003 : 1000 + static_cast<int>(slot);
      }
    }
  }

  // What the canvas must hold: the background and every shown sprite in
  // depth order, equal depths in slot order.
  std::vector<int> reference() const {
    std::vector<int> c(canvas_w * canvas_h);
    for (int y = 0; y < canvas_h; ++y)
      for (int x = 0; x < canvas_w; ++x) c[y * canvas_w + x] = background(x, y);
    std::vector<size_t> order;
    for (size_t i = 0; i < sprites.size(); ++i)
      if (sprites[i].allocated && sprites[i].visible) order.push_back(i);
    // order is filled by rising slot, and the stable sort keeps that for equal depths.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sprites[a].z < sprites[b].z; });
    for (size_t i : order) paint(c, sprites[i], i, masks[sprites[i].mask], clip_rect);
    return c;
  }

  // The interface the redraw uses.
  size_t slots() { return sprites.size(); }
  bool shown(size_t i) { return sprites[i].allocated && sprites[i].visible; }
  bool unchanged(size_t i) {
    const fake_sprite& s = sprites[i];
    const fake_state& t = states[i];
    return !s.redraw && s.x == t.x && s.y == t.y && s.z == t.z && s.mask == t.mask;
  }
  int16_t depth(size_t i) { return static_cast<int16_t>(sprites[i].z); }
  bool translucent(size_t i) { return sprites[i].translucent; }
  bool drawn(size_t i) { return states[i].drawn; }
  scene_rect drawn_rect(size_t i) { return states[i].r; }
  // The rectangle is shifted by the hot spot and not clipped; x2 and y2 are exclusive.
  scene_rect place(size_t i) {
    const fake_sprite& s = sprites[i];
    const fake_mask& m = masks[s.mask];
    return {s.x - m.hot_x, s.y - m.hot_y, s.x - m.hot_x + m.w, s.y - m.hot_y + m.h};
  }
  void store(size_t i, scene_rect r) {
    states[i] = {true, sprites[i].x, sprites[i].y, sprites[i].z, sprites[i].mask, r};
  }
  void forget(size_t i) { states[i] = fake_state{}; }
  void clear_redraw(size_t i) { sprites[i].redraw = false; }
  void draw(size_t i) {
    log.push_back("draw " + std::to_string(i) + " in " + text(clip_rect));
    paint(canvas, sprites[i], i, masks[sprites[i].mask], clip_rect);
  }
  void begin_collect() {
    collecting = true;
    collected.clear();
  }
  // Between begin_collect() and end_collect() rectangles go to collected, otherwise to dirty.
  void add_dirty(scene_rect r) { (collecting ? collected : dirty).push_back(r); }
  void end_collect(std::vector<scene_rect>& out) {
    collecting = false;
    out = collected;
  }
  scene_rect clip() { return clip_rect; }
  void set_clip(scene_rect r) { clip_rect = r; }
  // Does no clipping of its own, so the rectangle must lie inside the canvas.
  void restore_background(scene_rect r) {
    log.push_back("restore " + text(r));
    for (int y = r.y1; y < r.y2; ++y)
      for (int x = r.x1; x < r.x2; ++x) canvas[y * canvas_w + x] = background(x, y);
  }

  static std::string text(const scene_rect& r) {
    return std::to_string(r.x1) + "," + std::to_string(r.y1) + "-" + std::to_string(r.x2) + "," +
           std::to_string(r.y2);
  }

  // Replaces the sprite but leaves states[i] alone, so the next redraw still knows what was drawn
  // there before.
  void show(size_t i, int x, int y, int z, int mask, bool translucent_sprite = false) {
    sprites[i] = {true, true, false, translucent_sprite, x, y, z, mask};
  }

  void redraw() {
    log.clear();
    common::scene_redraw(*this, scratch);
  }

  common::scene_scratch scratch;
};

TEST(SceneRedraw, RandomFramesMatchAFullRepaint) {
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    fake_scene s(12);
    // Five depths for twelve sprites force ties. The order in which the arguments call rng() is up
    // to the compiler, so the same seed can give different scenes elsewhere.
    for (size_t i = 0; i < s.sprites.size(); ++i)
      s.show(i, static_cast<int>(rng() % 70) - 3, static_cast<int>(rng() % 52) - 2, static_cast<int>(rng() % 5) - 2,
             static_cast<int>(rng() % 3), rng() % 3 == 0);
    s.redraw();
    ASSERT_EQ(s.canvas, s.reference());
    for (int frame = 0; frame < 40; ++frame) {
      // The three changes may hit the same sprite, so it can move and vanish within one frame.
      // Comparing after each frame catches a stale state before later repaints cover it.
      for (int k = 0; k < 3; ++k) {
        fake_sprite& sp = s.sprites[rng() % s.sprites.size()];
        switch (rng() % 7) {
          case 0: sp.x += static_cast<int>(rng() % 9) - 4; sp.y += static_cast<int>(rng() % 7) - 3; break;
          case 1: sp.visible = !sp.visible; break;
          case 2: sp.allocated = !sp.allocated; break;
          case 3: sp.z = static_cast<int>(rng() % 5) - 2; break;
          case 4: sp.redraw = true; break;
          case 5: sp.mask = static_cast<int>(rng() % 3); break;
          default: sp.x = -40; break;  // off the clip entirely
        }
      }
      s.redraw();
      ASSERT_EQ(s.canvas, s.reference()) << "round " << round << " frame " << frame;
    }
  }
}

TEST(SceneRedraw, StillSpritesCostNothing) {
  fake_scene s(3);
  s.show(0, 10, 10, 0, 0);
  s.show(1, 14, 12, 1, 1);
  s.redraw();
  s.redraw();
  // redraw() clears the log first, so this sees the second call alone.
  EXPECT_TRUE(s.log.empty());
  EXPECT_TRUE(s.collected.empty());
}

TEST(SceneRedraw, HidingRepaintsExactlyTheOldRectangle) {
  for (int how = 0; how < 2; ++how) {
    fake_scene s(3);
    s.show(0, 10, 10, 0, 0);   // 10,10-18,16
    s.show(1, 20, 30, 0, 0);   // elsewhere
    // Mask 1 is 5 by 9 with its hot spot at 2,4, hence 14 - 2 = 12 and 12 - 4 = 8 for the corner.
    s.show(2, 14, 12, 1, 1);   // 12,8-17,17 over sprite 0
    s.redraw();
    if (how == 0) s.sprites[2].visible = false; else s.sprites[2].allocated = false;
    s.redraw();
    ASSERT_EQ(s.collected.size(), 1u);
    EXPECT_EQ(fake_scene::text(s.collected[0]), "12,8-17,17");
    EXPECT_EQ(s.log, (std::vector<std::string>{"restore 12,8-17,17", "draw 0 in 12,8-17,17"}));
    EXPECT_EQ(s.canvas, s.reference());
    EXPECT_FALSE(s.states[2].drawn);
  }
}

TEST(SceneRedraw, MovedOffTheClipForgetsItsState) {
  fake_scene s(1);
  s.show(0, 10, 10, 0, 0);
  s.redraw();
  s.sprites[0].x = 100;
  s.redraw();
  EXPECT_EQ(s.log, (std::vector<std::string>{"restore 10,10-18,16"}));
  EXPECT_FALSE(s.states[0].drawn);
  // The sprite is still shown but has no drawn state and no visible area, so nothing is left to
  // repair.
  s.redraw();
  EXPECT_TRUE(s.log.empty());
}

TEST(SceneRedraw, EqualDepthsDrawInSlotOrder) {
  fake_scene s(4);
  s.show(3, 10, 10, 5, 0);
  s.show(1, 12, 10, 5, 0);
  s.show(2, 14, 10, -1, 0);
  s.show(0, 16, 10, 5, 0);
  s.redraw();
  std::vector<std::string> order;
  // Six characters are enough for "draw " and a one-digit slot. Nothing was drawn before, so the
  // log has no restore lines.
  for (const std::string& l : s.log) order.push_back(l.substr(0, 6));
  EXPECT_EQ(order, (std::vector<std::string>{"draw 2", "draw 0", "draw 1", "draw 3"}));
}

TEST(SceneRedraw, ChangeUnderAnOpaqueSprite) {
  fake_scene s(2);
  s.show(0, 10, 10, 0, 0);  // moves below
  s.show(1, 12, 12, 1, 0);  // stays above: 12,12-20,18
  s.redraw();
  s.sprites[0].x = 11;      // old 10,10-18,16, new 11,10-19,16
  s.redraw();
  // The old place is repaired first, without the moved sprite 0. Sprite 0 is then drawn at its new
  // place, and sprite 1 again over it, which is harmless for an opaque sprite.
  EXPECT_EQ(s.log, (std::vector<std::string>{"restore 10,10-18,16", "draw 1 in 10,10-18,16",
                                             "draw 0 in 11,10-19,16", "draw 1 in 11,10-19,16"}));
  EXPECT_EQ(s.canvas, s.reference());
}

TEST(SceneRedraw, ChangeUnderATranslucentSprite) {
  fake_scene s(3);
  s.show(0, 30, 30, 0, 0);        // a still sprite below: 30,30-38,36
  s.show(1, 26, 26, 1, 0);        // moves: 26,26-34,32
  s.show(2, 32, 28, 2, 0, true);  // translucent, still: 32,28-40,34
  s.redraw();
  s.sprites[1].y = 27;            // new 26,27-34,33
  s.redraw();
  // Sprite 2 cannot just be drawn again over the moved sprite 1, as its pixels would be mixed in
  // twice. The overlap of 26,27-34,33 with 32,28-40,34 is 32,28-34,33. That part is rebuilt from
  // the background with sprites 0 and 1 before sprite 2 goes on top.
  EXPECT_EQ(s.log, (std::vector<std::string>{
                       "restore 26,26-34,32", "draw 0 in 26,26-34,32", "draw 2 in 26,26-34,32",
                       "draw 1 in 26,27-34,33", "restore 32,28-34,33", "draw 0 in 32,28-34,33",
                       "draw 1 in 32,28-34,33", "draw 2 in 26,27-34,33"}));
  EXPECT_EQ(s.canvas, s.reference());
}

TEST(SceneRedraw, EmptySceneDoesNothing) {
  fake_scene s(0);
  s.redraw();
  EXPECT_TRUE(s.log.empty());
}

}  // namespace
