// The title menu's slot pool and page step over the Windows library's scene.
#include "flow/menu_slots.h"

#include "flow/screen_library.h"
#include "flow/screen_motion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace flow;

struct MenuSlots : ::testing::Test {
  policy::sprite_set* set = policy::create_set(menu_slot_count);
  menu_slot_pool pool;
  void SetUp() override { policy::open_scene(40, set); }
  void TearDown() override {
    policy::close_scene();
    policy::free_set(set);
  }
  // A page of n items, each with a sprite, sliding in.
  menu_page page_of(int n) {
    menu_page p;
    static const menu_item items[1] = {};
    p.items = items;
    for (int i = 0; i < n; ++i) {
      const int k = menu_slot_alloc(pool);
      pool[k].sprite = int16_t(policy::take_sprite());
      pool[k].motion = motion_slide_in;
      pool[k].moving = true;
      pool[k].progress = -item_stagger * i;
      p.slots.push_back(uint8_t(k));
    }
    p.count = uint8_t(n);
    return p;
  }
  int in_use() const {
    int n = 0;
    for (const menu_slot& s : pool) n += s.in_use;
    return n;
  }
};

TEST_F(MenuSlots, TakenFromTheLastDownAndNoneLeftGivesSlotZero) {
  EXPECT_EQ(menu_slot_alloc(pool), 17);
  EXPECT_EQ(menu_slot_alloc(pool), 16);
  for (int i = 0; i < 15; ++i) menu_slot_alloc(pool);
  EXPECT_EQ(in_use(), 17);
  EXPECT_EQ(menu_slot_alloc(pool), 0);   // the one free slot
  pool[9] = menu_slot{};
  EXPECT_EQ(menu_slot_alloc(pool), 9);
  EXPECT_EQ(menu_slot_alloc(pool), 0);   // none free: 0, and nothing taken
  EXPECT_EQ(in_use(), 18);
}

TEST_F(MenuSlots, APageLivesUntilAllItsItemsHaveFadedOut) {
  menu_page credits = page_of(11), main = page_of(6);
  EXPECT_EQ(in_use(), 17);
  // Sliding in or standing, a page lives.
  for (int pass = 0; pass < 200; ++pass) ASSERT_TRUE(menu_items_step(pool, main, 1));
  menu_page_fade_out(pool, credits);
  // The last item goes 0.08 later than the first: 1.8 / (2621 / 65536) ticks.
  int passes = 0;
  while (menu_items_step(pool, credits, 1)) ++passes;
  EXPECT_EQ(passes, (0x10000 + 10 * item_stagger) / fade_out_rate);
  EXPECT_FALSE(credits.live());
  EXPECT_EQ(in_use(), 6);
  EXPECT_TRUE(main.live());
  EXPECT_FALSE(menu_items_step(pool, credits, 1)) << "a freed page stays freed";
}

TEST_F(MenuSlots, AFadingItemDarkensAndReleasesItsSprite) {
  menu_page p = page_of(1);
  const int sprite = pool[p.slots[0]].sprite;
  menu_page_fade_out(pool, p);
  std::vector<int> tints;
  while (menu_items_step(pool, p, 3)) tints.push_back(policy::get_sprite(sprite).user);
  // From 15 down, a sixteenth of the progress each: 1.0 - 3 x 2621 / 65536 is 14.
  ASSERT_FALSE(tints.empty());
  EXPECT_EQ(tints.front(), 14);
  EXPECT_EQ(tints.back(), 0);
  EXPECT_TRUE(std::is_sorted(tints.rbegin(), tints.rend()));
  EXPECT_EQ(policy::take_sprite(), sprite) << "the sprite was given back";
}

}  // namespace
