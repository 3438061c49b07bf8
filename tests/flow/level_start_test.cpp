// The set-up of a level pass against the kit's scenes and a recording
// platform: the static picture, the play screen and the two scenes.
#include "flow/level_setup.h"
#include "flow/cheats.h"
#include "flow/level_start.h"
#include "flow/session_keys.h"
#include "flow/session_rules.h"
#include "tests/flow/session_world.h"
#include "world/ceiling_ambient.h"
#include "world/ground_ambient.h"
#include "world/player.h"
#include "world/samples.h"
#include "world/text_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <span>

namespace {

using namespace flow_test;
using fill_call = flow_fakes::recording_platform::fill_call;
using mask_call = flow_fakes::recording_platform::mask_call;
using sprite_call = flow_fakes::recording_platform::sprite_call;

// The session is built from records and lang(), which the session_world base provides; bases are
// constructed before members, so both are ready. Tests change records after that and set_up_level
// sees the changes.
struct LevelStart : ::testing::Test, session_world {
  flow::zone_session s{records, lang()};
  void SetUp() override {
    // The music plays at a fraction of the saved volume, a third in a play level (80) and two
    // thirds in the password scene (160), while the effects keep their 180.
    s.saved_music_volume = 240;
    s.saved_effects_volume = 180;
  }
  // Every level_scene sprite shown at (x, y).
  std::vector<world::sprite_record> sprites_at(int x, int y) {
    std::vector<world::sprite_record> out;
    // A slot is asked whether it is allocated before its position is compared, so a free slot
    // cannot match by what its record holds.
    for (int i = 0; i < 1584; ++i)
      if (w.scene().allocated(i) && w.scene().sprite(i).x == x && w.scene().sprite(i).y == y)
        out.push_back(w.scene().sprite(i));
    return out;
  }
  std::string message() {
    // The session keeps only the slot of its message. The text is found through the mask of the
    // object's sprite, and an empty slot reads as an empty string.
    const world::game_object* o = world::man_at(s.message_slot);
    return o ? texts.shown[w.scene().sprite(o->sprite).mask] : "";
  }
};

TEST_F(LevelStart, PlayLevelDrawsTheStaticPictureAndThePlayScreen) {
  level("l1_01-01.lev", test_level().cell(5, 10, backdrop_code));
  ASSERT_TRUE(flow::set_up_level(s));

  // The screen is filled first, then the backdrop: its picture, the border
  // and the cells that belong to it, drawn once.
  ASSERT_FALSE(platform.fills.empty());
  EXPECT_EQ(platform.fills[0], (fill_call{0, 0, 800, 600, platform.dark}));
  // One picture, 22 cells of the left column, 36 of the bottom row and the one background cell
  // inside make at least 60 calls.
  ASSERT_GE(platform.backdrop.size(), 1u + 22 + 36 + 1);
  // The picture has the lowest depth, -32000, so the cells drawn after it lie in front.
  EXPECT_EQ(platform.backdrop[0], (sprite_call{900, 0, 0, -32000}));
  const flow::cell_position border = flow::cell_sprite_position(backdrop_code, 0, 22);
  EXPECT_EQ(platform.backdrop[1], (sprite_call{200 + backdrop_code, border.x, border.y, border.z}));
  const flow::cell_position inner = flow::cell_sprite_position(backdrop_code, 5, 10);
  // The inner cell is searched for, not indexed, so the test does not depend on its place among
  // the calls.
  EXPECT_NE(std::find(platform.backdrop.begin(), platform.backdrop.end(),
                      sprite_call{200 + backdrop_code, inner.x, inner.y, inner.z}),
            platform.backdrop.end());
  EXPECT_EQ(platform.panel_slots, world::panel_sprites + world::timer_sprites);
  ASSERT_EQ(platform.count("draw backdrop"), 1);

  // The frame and the panels' separators go onto the picture; the caption
  // names the kind of game, the zone and the level.
  EXPECT_EQ(platform.masks, (std::vector<mask_call>{{100, 0, 0}, {103, 300, 570}, {103, 600, 570}}));
  ASSERT_EQ(platform.captions.size(), 1u);
  EXPECT_EQ(platform.captions[0].text, "Alone\nZone A\nLevel: 1");
  EXPECT_EQ(platform.captions[0].x, 615);
  EXPECT_EQ(platform.captions[0].y, 555);
  EXPECT_EQ(platform.captions[0].offset, 4);

  // The corners, in front of everything.
  ASSERT_EQ(sprites_at(40, 27).size(), 1u);
  EXPECT_EQ(sprites_at(40, 27)[0].mask, 101);
  EXPECT_EQ(sprites_at(40, 27)[0].z, 32000);
  ASSERT_EQ(sprites_at(748, 27).size(), 1u);
  EXPECT_EQ(sprites_at(748, 27)[0].mask, 102);

  EXPECT_EQ(message(), "Level 1 - 1\nZone A");
  world::game_object* caption = world::man_at(s.message_slot);
  // Besides the class this proves the slot is not empty, so the timer can be read next.
  ASSERT_NE(dynamic_cast<world::text_object*>(caption), nullptr);
  EXPECT_EQ(caption->timer, 45);
  EXPECT_EQ(w.samples().count(world::sample_start), 1);
  EXPECT_EQ(s.clip_height, 528);
  // The time limit is multiplied by 60: a limit of 150 starts the timer at 9000.
  EXPECT_EQ(world::level_timer.remaining, 150 * 60);

  EXPECT_EQ(s.player_state[0], flow::part_playing);
  EXPECT_EQ(s.players_in_play, 1);
  EXPECT_EQ(platform.tunes, (std::vector<std::string>{"game01.mod"}));
  EXPECT_EQ(platform.music_volumes.back(), 80u);
  EXPECT_EQ(platform.effects_volumes.back(), 180u);
}

TEST_F(LevelStart, EachZoneHasItsAmbient) {
  // Zones 0 and 1 get the ceiling ambient, 2 and 4 the ground one, and zone 3 neither.
  struct {
    int zone;
    bool ceiling, ground;
  } cases[] = {{0, true, false}, {1, true, false}, {2, false, true}, {3, false, false}, {4, false, true}};
  for (auto c : cases) {
    records.settings.zone = uint8_t(c.zone);
    records.settings.level = 0;
    // set_up_level reads the cells file of the current zone, so one is added for each zone before
    // its level is set up.
    w.files().add(flow::cells_file_name(c.zone), test_cells());
    level(flow::level_file_name(flow::level_kind::play, 1, false, c.zone, 0), test_level());
    ASSERT_TRUE(flow::set_up_level(s));
    int ceiling = 0, ground = 0;
    for (int i = 0; i < world::object_table.count; ++i) {
      // An empty slot gives a null pointer, and dynamic_cast of null is null, so it adds nothing.
      ceiling += dynamic_cast<world::ceiling_ambient*>(world::man_at(i)) != nullptr;
      ground += dynamic_cast<world::ground_ambient*>(world::man_at(i)) != nullptr;
    }
    EXPECT_EQ(ceiling, c.ceiling ? 1 : 0) << c.zone;
    EXPECT_EQ(ground, c.ground ? 1 : 0) << c.zone;
    // The level timer is global and outlasts the pass, so it is released before the next zone's
    // level sets it again.
    world::timer_release(world::level_timer);
  }
}

TEST_F(LevelStart, PasswordSceneRaisesTheProgressAndFramesItsWindow) {
  records.settings.level = 0;
  std::strcpy(records.passwords.records[0].text, "KWQZ");
  s.phase = flow::phase_password;
  // The index picks the record whose text the message shows, here the one filled in just above.
  s.password_index = 0;
  // The shape is 200 wide and 130 high, with its origin 100 from the left and 60 from the top.
  // Shown at (400, 300), it starts at 300, 240 and its right edge is at 500, which is where the
  // side fills stop and start.
  platform.shapes[808] = {200, 130, 100, 60};
  level("d1_01-01.lev", fixtures::jlev_writer(38, 24).border(backdrop_code), 5);
  ASSERT_TRUE(flow::set_up_level(s));

  // Setting up the password scene for zone 0, level 0 is what raises the progress, to 1 and 1; no
  // separate call is made.
  EXPECT_EQ(records.progress.modes[0].zones_opened, 1);
  EXPECT_EQ(records.progress.modes[0].levels_done, 1);
  const auto window = sprites_at(400, 300);
  ASSERT_EQ(window.size(), 1u);
  EXPECT_EQ(window[0].mask, 808);
  EXPECT_EQ(window[0].z, 31000);
  EXPECT_EQ(window[0].drawer, w.scene().drawer_slot(world::drawer_kind::pal_glass));
  EXPECT_TRUE(window[0].flags & world::policy::sprite_flags.translucent);
  // The screen is blanked around the window: above, below, left and right.
  const std::vector<fill_call> blanks(platform.fills.begin() + 1, platform.fills.end());
  EXPECT_EQ(blanks, (std::vector<fill_call>{{0, 0, 800, 240, 0},
                                            {0, 360, 800, 240, 0},
                                            {0, 240, 300, 130, 0},
                                            {500, 240, 300, 130, 0}}));
  EXPECT_EQ(message(), "Password: KWQZ");
  EXPECT_EQ(world::man_at(s.message_slot)->timer, 10000);
  // The scene's time takes the same factor of 60 as the level timer, so 5 gives 300.
  EXPECT_EQ(s.scene_countdown, 5 * 60);
  EXPECT_EQ(s.clip_height, 60 + 288);
  EXPECT_TRUE(platform.masks.empty());   // no play screen
  EXPECT_EQ(platform.tunes, (std::vector<std::string>{"password.mod"}));
  EXPECT_EQ(platform.music_volumes.back(), 160u);
}

TEST_F(LevelStart, ASceneOfAnyLengthCountsDown) {
  s.phase = flow::phase_game_over;
  // 2000000000 times 60 is far beyond 32 bits, so the countdown has to stop at the largest value
  // instead of wrapping to a negative one.
  level("o1_01.lev", fixtures::jlev_writer(38, 24), 2000000000);
  ASSERT_TRUE(flow::set_up_level(s));
  EXPECT_EQ(s.scene_countdown, INT32_MAX);
}

TEST_F(LevelStart, GameOverSceneShowsItsTwoTexts) {
  // The file asked for is still o1_01.lev, since the level has no part in a game-over name.
  records.settings.level = 6;
  s.phase = flow::phase_game_over;
  level("o1_01.lev", fixtures::jlev_writer(38, 24));
  ASSERT_TRUE(flow::set_up_level(s));
  EXPECT_EQ(message(), "Game over");
  bool below = false;
  for (int i = 0; i < world::object_table.count; ++i) {
    const world::game_object* o = world::man_at(i);
    if (i != s.message_slot && dynamic_cast<const world::text_object*>(o)) {
      const world::sprite_record& r = w.scene().sprite(o->sprite);
      // Each text other than the message overwrites the result, so the last one found decides; the
      // check counts on there being just one.
      below = r.x == 400 && r.y == 440 && texts.shown[r.mask] == "t0" && o->timer == 10000;
    }
  }
  EXPECT_TRUE(below);
  // The game's progress is not raised by a game-over scene.
  EXPECT_EQ(records.progress.modes[0].zones_opened, 0);
}

TEST_F(LevelStart, PlayersWithoutLivesOrOutsideTheGameAreNotPlaced) {
  records.settings.players = 2;
  records.settings.rivalry = 1;
  // The map places two players, so it is the missing lives alone that keep player one out.
  records.settings.lives[0] = 0;
  level("l2r01-01.lev", test_level(2));
  ASSERT_TRUE(flow::set_up_level(s));
  EXPECT_EQ(s.player_state[0], flow::part_absent);
  EXPECT_EQ(s.player_state[1], flow::part_playing);
  EXPECT_EQ(s.players_in_play, 1);
  EXPECT_EQ(platform.captions[0].text, "Against\nZone A\nLevel: 1");
}

TEST_F(LevelStart, APlayLevelWithoutPlayersIsALevelError) {
  // The map has only its border. Scenes are set up from such maps without complaint, but a play
  // level needs at least one player.
  level("l1_01-01.lev", fixtures::jlev_writer(38, 24).border(backdrop_code));
  EXPECT_WORLD_FATAL(flow::set_up_level(s), "level 'l1_01-01.lev' places no player");
}

TEST_F(LevelStart, AFullObjectTableLeavesNoRoomForTheSessionsTexts) {
  for (int i = 0; i < world::max_men; ++i) w.add<kit::test_object>(1, 1);
  // With the slots used up, show_message ends in a fatal error and does not return a failure for
  // the caller to handle.
  EXPECT_WORLD_FATAL(flow::show_message(s, 400, 200, "Pause", 40000), "unable to allocate man");
}

// Rivalry after a level both played: player one has no lives left, so its
// slot stays empty, and the cheats pass over it.
TEST_F(LevelStart, AnEmptyPlayerSlotIsPassedOverByTheCheats) {
  records.settings.players = 2;
  records.settings.rivalry = 1;
  level("l2r01-01.lev", test_level(2));
  ASSERT_TRUE(flow::set_up_level(s));
  // Player one has to be in the list after the first pass, or the null found after the second
  // would not prove that the list was renewed.
  ASSERT_NE(world::player_list.at(0), nullptr);
  world::timer_release(world::level_timer);
  records.settings.lives[0] = 0;
  records.settings.lives[1] = 2;
  ASSERT_TRUE(flow::set_up_level(s));
  EXPECT_EQ(world::player_list.at(0), nullptr);
  ASSERT_NE(world::player_list.at(1), nullptr);
  // Players are numbered from zero, so the second one is 1, and keeps index 1 although it is
  // alone.
  EXPECT_EQ(static_cast<world::player*>(world::player_list.at(1))->number, 1);

  // The span looks straight into the session's own states, so what a cheat changes there is what
  // level_won reads at the end.
  flow::cheat_session cheat{std::span<uint8_t>(s.player_state), s.players_in_play};
  flow::cheat_apply(flow::cheat_lives, cheat);
  flow::cheat_apply(flow::cheat_keys, cheat);
  // An absent player's lives stay at 0, while the one in play gets 9.
  EXPECT_EQ(world::player_progress.lives[0], 0);
  EXPECT_EQ(world::player_progress.lives[1], 9);
  auto* two = static_cast<world::player*>(world::player_list.at(1));
  EXPECT_EQ(world::panel_count(two->panel, world::panel_key, -1), 8);
  // The exit code still wins a rivalry level with one player in it.
  flow::cheat_apply(flow::cheat_exit, cheat);
  EXPECT_TRUE(flow::level_won(2, true, s.player_state));
}

}  // namespace
