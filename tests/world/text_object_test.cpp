// Text objects show a rendered text, rise off the screen and give back their
// mask and sprite exactly once.
#include "world/text_object.h"

#include "fixtures/font_writer.h"
#include "fixtures/temp_folder.h"
#include "tests/kit/test_world.h"
#include "tests/kit/text_recorder.h"
#include "tests/winlib/sprite_fixture.h"
#include "winlib/i_session.h"
#include "world/win/text_binding.h"
#include "world/win/text_sprite.h"
#include "world/win/winlib_binding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace world;

// Objects are added to a headless world, while the recorder notes which masks were rendered into
// and which were freed.
struct TextObject : ::testing::Test {
  kit::text_recorder texts;   // outlives the world, whose end deletes the objects
  kit::test_world w;
  text_object& show(int32_t show_time, const char* text = "Level 1 - 1", int32_t scale = 0x10000) {
    return w.add<text_object>(400, 200, text, show_time, scale);
  }
  // Usable only while the text holds a sprite: t.sprite is -1 once the rise is over.
  int y_of(const text_object& t) { return w.scene().sprite(t.sprite).y; }
};

TEST_F(TextObject, ShowsItsRenderedTextAtFixedCoordinatesAboveEverything) {
  // With mask 0 in use the text has to take the next free one, so the checks below expect mask 1.
  texts.used[0] = true;   // taken by someone else
  text_object& t = show(45, "Level 2 - 3\nThe caves", 0x8000);
  ASSERT_EQ(texts.renders.size(), 1u);
  EXPECT_EQ(texts.renders[0].mask, 1);
  EXPECT_EQ(texts.renders[0].text, "Level 2 - 3\nThe caves");
  EXPECT_EQ(texts.renders[0].scale, 0x8000);
  EXPECT_EQ(texts.renders[0].space_width, 20);
  ASSERT_GE(t.sprite, 0);
  const sprite_record& s = w.scene().sprite(t.sprite);
  EXPECT_EQ((kit::cell{s.x, s.y}), (kit::cell{400, 200}));
  EXPECT_EQ(s.z, 32000);
  EXPECT_EQ(s.mask, 1);
  EXPECT_TRUE(w.scene().visible(t.sprite));
  EXPECT_EQ(t.kind, kind_inert);
  EXPECT_EQ(t.depth, -16);
  EXPECT_EQ(t.state, text_showing);
  EXPECT_EQ(t.timer, 45);
  EXPECT_EQ(t.moving, 1);
}

TEST_F(TextObject, ANullTextRendersAsEmpty) {
  w.add<text_object>(400, 200, nullptr, 10, 0x10000);
  ASSERT_EQ(texts.renders.size(), 1u);
  EXPECT_EQ(texts.renders[0].text, "");
}

TEST_F(TextObject, TheShowTimeCountsDownBeforeTheRise) {
  // A show time of n leaves n - 1 ticks of showing, and the rise starts on tick n: 45 gives 44.
  // With 0, 1 or a negative time it starts on the first tick.
  struct { int32_t show_time; int showing_ticks; } cases[] = {{0, 0}, {1, 0}, {2, 1}, {45, 44}, {-5, 0}};
  for (auto c : cases) {
    text_object& t = show(c.show_time);
    for (int k = 0; k < c.showing_ticks; ++k) {
      w.tick();
      EXPECT_EQ(t.state, text_showing) << c.show_time << " tick " << k + 1;
      EXPECT_EQ(y_of(t), 200);
    }
    w.tick();
    EXPECT_EQ(t.state, text_rising) << c.show_time;
    // The tick that changes the state does not move the text yet; its timer starts again from 0
    // for the rise.
    EXPECT_EQ(t.timer, 0);
    EXPECT_EQ(y_of(t), 200);
    // The text is deleted here, so t must not be used after this and the next case starts without
    // it.
    remove_man(&t);
  }
}

TEST_F(TextObject, ItRisesFasterEachTickAndGoesInactiveOnceOffTheScreen) {
  text_object& t = show(1);
  w.tick();   // the rise starts
  int y = 200, tick = 0;
  // Slot and mask are noted now because t.sprite is reset when the text leaves the screen.
  int16_t slot = t.sprite;
  int mask = w.scene().sprite(slot).mask;
  // The bottom edge is y - 10 + 30: above the screen once y < -20.
  while (y >= -20) {
    ++tick;
    // Rise tick k lifts the text by k / 2 in whole pixels: 0, 1, 1, 2, 2 and so on. After 29 ticks
    // that is 210 pixels and y is -10; tick 30 adds 15, which gives -25 and ends the loop.
    y -= tick / 2;
    w.tick();
    // On the last tick the sprite is already given back, so there is no y left to read.
    if (y >= -20) {
      ASSERT_EQ(y_of(t), y) << "rise tick " << tick;
      ASSERT_EQ(t.active, 1);
    }
  }
  EXPECT_EQ(tick, 30);   // 225 pixels risen
  EXPECT_EQ(t.active, 0);
  EXPECT_EQ(t.sprite, -1);
  EXPECT_FALSE(w.scene().allocated(slot));
  EXPECT_EQ(texts.freed, std::vector<int>{mask});
  EXPECT_EQ(kit::test_world::object_count(), 1) << "it stays in the table until it is cleared";
  // Neither further ticks nor the deletion may free the mask again, so the list still has its one
  // entry.
  w.run(50);
  remove_man(&t);
  EXPECT_EQ(texts.freed, std::vector<int>{mask}) << "nothing is given back twice";
}

TEST_F(TextObject, DeletedWhileShowingItGivesBackItsMaskAndSprite) {
  text_object& t = show(100);
  w.run(10);
  int16_t slot = t.sprite;
  remove_man(&t);
  // No mask was taken beforehand, so the text had mask 0.
  EXPECT_EQ(texts.freed, std::vector<int>{0});
  EXPECT_FALSE(w.scene().allocated(slot));
  EXPECT_EQ(w.scene().in_use(), 0);
}

TEST_F(TextObject, HitZeroCutsTheShowingShortOnlyWhileItShows) {
  text_object& t = show(100);
  EXPECT_EQ(w.send(t, msg_query, query_rising), 0);
  // Neither hit_remove nor a hit of 1 acts on a text: both answer 0 and it goes on showing.
  EXPECT_EQ(w.send(t, msg_hit, hit_remove), 0);
  EXPECT_EQ(w.send(t, msg_hit, 1), 0);
  EXPECT_EQ(t.state, text_showing);
  w.run(5);
  // Only 5 of the 100 ticks have passed, so it is the hit that starts the rise.
  EXPECT_EQ(w.send(t, msg_hit, 0), 1);
  EXPECT_EQ(t.state, text_rising);
  EXPECT_EQ(t.timer, 0);
  w.run(3);
  // Three rise ticks have lifted the text by 0 + 1 + 1 = 2 pixels. A second hit must neither
  // restart the timer nor move the text.
  int32_t timer = t.timer;
  int y = y_of(t);
  EXPECT_EQ(w.send(t, msg_hit, 0), 0) << "during the rise";
  EXPECT_EQ(t.timer, timer);
  EXPECT_EQ(y_of(t), y);
  EXPECT_EQ(w.send(t, msg_query, query_rising), 1);
  struct { uint8_t type; intptr_t arg; } others[] = {
      {msg_query, query_blocks_move}, {msg_query, query_opens_doors}, {msg_nudge, 0}, {msg_open, 0},
          {msg_push, 0x10000}, {msg_raise, 0}};
  for (auto o : others) EXPECT_EQ(w.send(t, o.type, o.arg), 0) << int(o.type);
  EXPECT_EQ(kit::test_world::object_count(), 1);
  // More than the 30 ticks a rise from y 200 takes. The state stays at rising afterwards, so the
  // query still answers 1 although the text is inactive.
  w.run(100);
  EXPECT_EQ(t.active, 0);
  EXPECT_EQ(w.send(t, msg_query, query_rising), 1) << "still moving in state 1";
  EXPECT_EQ(w.send(t, msg_hit, 0), 0);
}

TEST_F(TextObject, AnInactiveTextIgnoresHitZero) {
  text_object& t = show(100);
  // Cleared by hand while the text is still in its showing state, so that being inactive is the
  // one reason to refuse the hit.
  t.active = 0;
  EXPECT_EQ(w.send(t, msg_hit, 0), 0);
  EXPECT_EQ(t.state, text_showing);
  t.active = 1;
}

// On the Windows library the text takes a real free mask of the level
// scene, rendered in the caption font, and gives it back.
class TextObjectBinding : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    // Texts are cut to the screen width less 80, so 800 leaves 720 pixels. The state is global,
    // which is why TearDown sets it back to 0.
    graph_state.width = 800;
    const std::string path = dir / "f7s.spr";
    ASSERT_TRUE(fixtures::write_file(path, fixtures::font_file(true)));
    ASSERT_EQ(spriteset::load(font, path.c_str()), 1);
    // The one font stands in both places, the caption font and its glows, since this test renders
    // no glowing text.
    win::caption_fonts = {&font, &font, nullptr};
    ASSERT_EQ(spriteset::create(set, 8), 1);
    ASSERT_EQ(i_session::create(scene, nullptr, 16, 0), 1);
    i_session::attach(scene, set);
    sprites.scene = &scene;
    texts.scene = &scene;
    // Binding null first hands back what was bound before, so that TearDown can restore it.
    level_before = bind_level_scene(nullptr);
    text_before = bind_text_scene(nullptr);
    win::bind_winlib_scene(sprites);
    win::bind_winlib_text(texts);
  }
  void TearDown() override {
    // The old scenes are bound again before the session and its masks are destroyed, so no binding
    // is left pointing at a freed scene.
    bind_text_scene(text_before);
    bind_level_scene(level_before);
    i_session::destroy(scene);
    spriteset::free(set);
    win::caption_fonts = {};
    graph_state.width = 0;
    SpriteTest::TearDown();
  }

  temp_folder dir;
  spriteset font, set;
  i_session scene;
  win::scene_binding sprites;
  win::text_binding texts;
  const sprite_scene* level_before = nullptr;
  const text_scene* text_before = nullptr;
};

TEST_F(TextObjectBinding, TheTextTakesAndGivesBackARealMask) {
  {
    kit::test_world w;   // its headless scene gives the level scene back when it ends
    win::bind_winlib_scene(sprites);   // over the world's headless scene
    auto& t = w.add<text_object>(400, 200, "AV", 10, 0x10000);
    const i_sprite& s = scene.sprites[t.sprite];
    // Stops the test before the mask number is used as an index into the set.
    ASSERT_LT(s.mask, set.count());
    const spritemask& m = set.masks[s.mask];
    EXPECT_TRUE(m.in_use()) << "the text was rendered";
    EXPECT_GT(m.height, 0);
    EXPECT_EQ(s.z, 32000);
    // Copied because s refers to the sprite's record, which the deletion gives back.
    int mask = s.mask;
    remove_man(&t);
    EXPECT_FALSE(set.masks[mask].in_use());
  }
}

}  // namespace
