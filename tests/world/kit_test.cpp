// The test-world kit behaves like the library code it stands in for.
#include "tests/kit/test_world.h"
#include "world/policy.h"
#include "world/random.h"

#include <gtest/gtest.h>

namespace {

using namespace world;

TEST(Kit, TheHeadlessSceneHandsOutSlotsAsTheSceneDoes) {
  kit::headless_scene scene(4);
  const auto& f = policy::sprite_flags;
  EXPECT_EQ(scene_geti(), 0);
  EXPECT_EQ(scene_geti(), 1);
  EXPECT_EQ(scene_geti(), 2);
  // Dirty the slot before freeing it, to see what handing it out again resets: user and the
  // translucent flag are cleared, while visibility follows the policy setting.
  scene.edit(1).flags |= f.visible | f.translucent;
  scene.edit(1).user = 9;
  scene_freei(1);
  EXPECT_EQ(scene_geti(), 1);   // the search starts at the freed slot
  EXPECT_EQ(scene.sprite(1).user, 0);
  EXPECT_EQ(scene.visible(1), policy::geti_keeps_visible);
  EXPECT_FALSE(scene.has_flag(1, f.translucent));
  EXPECT_EQ(scene_geti(), 3);
  EXPECT_EQ(scene.high_water(), 4);
  // Slots 0 to 3 are all in use again, so a scene of four has nothing left.
  EXPECT_WORLD_FATAL(scene_geti(), "i_session::geti - unable to allocate i_sprite");
  EXPECT_WORLD_FATAL(scene_freei(4), "i_session::freei - attempt to free i_sprite out of array");
  EXPECT_WORLD_FATAL(scene_freei(-1), "i_session::freei - attempt to free i_sprite out of array");
  // A drawer kind keeps its number: registering light_remap a second time gives 1 again, not 3.
  EXPECT_EQ(scene_register_drawer(drawer_kind::light_remap), 1);
  EXPECT_EQ(scene_register_drawer(drawer_kind::pal_remap), 2);
  EXPECT_EQ(scene_register_drawer(drawer_kind::light_remap), 1);
  scene.set_group_first(4, 1000);
  EXPECT_EQ(scene_group_first(4), 1000);
  // A group without a first mask of its own starts at 100 times its number.
  EXPECT_EQ(scene_group_first(6), 600);
}

TEST(Kit, TheSeededRandomSourceReplays) {
  std::vector<uint32_t> first, second;
  {
    kit::seeded_random r(99);
    for (int i = 0; i < 20; ++i) first.push_back(rnd(1000));
    // Reseeding has to restart the sequence, not continue it.
    r.reseed(99);
    for (int i = 0; i < 20; ++i) second.push_back(rnd(1000));
  }
  EXPECT_EQ(first, second);
  // The seeded source is gone here, yet a limit of 1 leaves 0 as the one possible result whatever
  // source answers.
  EXPECT_EQ(rnd(1), 0u);
}

TEST(Kit, TheWorldIsEmptyAgainAfterATest) {
  {
    kit::test_world w;
    w.add<kit::test_object>(3, 3, kind_key);
    w.add<kit::test_object>(4, 3, kind_key);
    EXPECT_EQ(w.objects_of_kind(kind_key).size(), 2u);
    w.orders("Time: 30\n");
    EXPECT_EQ(w.level_time(), 30);
  }
  // The object table is global, so leftovers from the first world would show up in the next one.
  EXPECT_EQ(object_table.count, 0);
  kit::test_world w;
  EXPECT_EQ(w.object_count(), 0);
  EXPECT_EQ(w.scene().in_use(), 0);
}

TEST(Kit, RecordedMessagesOutliveTheirReceiver) {
  kit::test_world w;
  auto& o = w.add<kit::recording<kit::test_object>>(3, 3);
  // Taken before the hit, which may delete the object; from then on the address serves as a key to
  // the log and is not followed.
  const void* id = &o;
  w.send(o, msg_query, query_blocks_move);
  w.send(o, msg_hit, hit_remove);
  auto log = w.messages(id);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].type, msg_query);
  EXPECT_EQ(log[0].answer, 1);
  EXPECT_EQ(log[1].arg, hit_remove);
}

}  // namespace
