// The status panel against a headless panel scene: what each kind of item
// shows and where, the running score, lives, keys and the packed icon row.
#include "tests/kit/fatal_trap.h"
#include "tests/kit/level_panels.h"
#include "world/level_timer.h"
#include "world/policy.h"
#include "world/status_panel.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using namespace world;

// Masks of the headless scene's groups (group g starts at mask 100 g).
int icon(int k) { return 600 + k; }
// Icon k and its shadow lie 100 masks apart, so icon(61) is 661 and shadow(61) is 761.
int shadow(int k) { return 700 + k; }
// The shadows of the big icons follow at 1100 + k; the tests write that sum out where they need
// it.
int big_icon(int k) { return 1000 + k; }

// The fixture is built anew for each test, so sprite and mask counts start from the same state.
// Tests add to a panel through the panel_ functions, then follow the sprite indices kept in its
// items to the scene's own records.
class StatusPanel : public ::testing::Test {
 protected:
  StatusPanel() : strip(2) {}

  // i must be below p.count, as the sprite index is taken from the item unchecked. The record
  // belongs to the scene, so it shows the state at the time it is read.
  const sprite_record& item(const status_panel& p, int i) const { return strip.scene().sprite(p.items[i].item_sprite); }
  const sprite_record& shade(const status_panel& p, int i) const {
    return strip.scene().sprite(p.items[i].shadow_sprite);
  }
  // The items' x in the icon row, in panel order.
  std::vector<int> row_x(const status_panel& p) const {
    // Items with a fixed place have laid_out 0 and are passed over, so an index in this result can
    // be lower than the item's index in the panel.
    std::vector<int> xs;
    for (int i = 0; i < p.count; ++i)
      if (p.items[i].laid_out) xs.push_back(item(p, i).x);
    return xs;
  }
  // The timer's sprites are in the scene before a panel gets its first item, so they are taken
  // off. What is left is two sprites an item: the item and its shadow.
  int sprites_taken() const { return strip.scene().sprites().in_use() - timer_sprites; }

  // Declared before strip, the trap is built first and destroyed last, and so covers the panels'
  // whole life.
  kit::fatal_trap trap;
  kit::level_panels strip;
};

TEST_F(StatusPanel, ThePlayersItemsAsThePlayerAddsThem) {
  status_panel& p = strip.panel(1);
  // The second panel is used so that a place worked out without the origin would show; the first
  // panel's origin is 20.
  ASSERT_EQ(p.origin, 320);
  ASSERT_EQ(panel_add(p, panel_number, 1), 1);
  ASSERT_EQ(panel_add(p, panel_lives, 4), 1);
  ASSERT_EQ(panel_add(p, panel_name, 0, "Wendel"), 1);
  ASSERT_EQ(panel_add(p, panel_caption, 0, "Score"), 1);
  ASSERT_EQ(panel_add(p, panel_score, 120), 1);
  ASSERT_EQ(p.count, 5);

  struct expected {
    int x, y, mask, shadow_mask;
  };
  // "Wendel" has 6 characters, "Score" 5 and "120" 3. Half of each width is added below because a
  // text's x is its centre: the name starts at 320 + 24 and is centred at 344 + 18 = 362.
  const int name_w = 36, caption_w = 30, score_w = 18;   // 6 pixels a character
  // Rows stand in the order of the adds. Four lives show big icon 16 + 4 = 20. A mask of -1 marks
  // a rendered text, which is checked by its content further down.
  const expected want[] = {
      {320 + 16, 570, icon(9), shadow(9)},
      {320 + 260, 557, big_icon(20), 1100 + 20},
      {320 + 24 + name_w / 2, 555, -1, -1},
      {320 + 108 + caption_w / 2, 555, -1, -1},
      {320 + 154 + score_w / 2, 555, -1, -1},
  };
  const policy::sprite_flag_bits& f = policy::sprite_flags;
  for (int i = 0; i < 5; ++i) {
    const sprite_record& s = item(p, i);
    const sprite_record& h = shade(p, i);
    EXPECT_EQ(s.x, want[i].x) << i;
    EXPECT_EQ(s.y, want[i].y) << i;
    EXPECT_EQ(s.z, 0) << i;
    EXPECT_EQ(h.x, s.x + 5) << i;
    EXPECT_EQ(h.y, s.y + 5) << i;
    EXPECT_EQ(h.z, -10) << i;
    EXPECT_EQ(s.flags, f.allocated | f.visible | f.redraw) << i;
    EXPECT_EQ(h.flags, f.allocated | f.visible | f.redraw | f.translucent) << i;
    EXPECT_EQ(s.drawer, 0) << i;
    EXPECT_EQ(h.drawer, strip.scene().sprites().drawer_slot(drawer_kind::pal_glass)) << i;
    // Without this, a glass drawer registered in slot 0 would satisfy the line above while being
    // no different from the items' own drawer.
    EXPECT_NE(h.drawer, 0) << i;
    // All five have places of their own, so the packed row must not claim them.
    EXPECT_EQ(p.items[i].laid_out, 0) << i;
    if (want[i].mask >= 0) {
      EXPECT_EQ(s.mask, want[i].mask) << i;
      EXPECT_EQ(h.mask, want[i].shadow_mask) << i;
    }
  }
  // Texts: the item as a text sprite, its shadow as the glowing one.
  const char* texts[] = {"Wendel", "Score", "120"};
  // The texts are items 2 to 4, hence i - 2 into the list. The score's number 120 has become the
  // string "120".
  for (int i = 2; i < 5; ++i) {
    const kit::text_mask& t = strip.scene().text(item(p, i).mask);
    const kit::text_mask& g = strip.scene().text(shade(p, i).mask);
    EXPECT_EQ(t.text, texts[i - 2]);
    EXPECT_FALSE(t.glow);
    EXPECT_EQ(g.text, texts[i - 2]);
    EXPECT_TRUE(g.glow);
  }
  // Three texts take a plain and a glowing mask each, which makes 6; the icons use masks the scene
  // already has. Five items with their shadows make 10 sprites.
  EXPECT_EQ(strip.scene().masks_in_use(), 6);
  EXPECT_EQ(sprites_taken(), 10);
}

TEST_F(StatusPanel, TheIconRowPacksByWidthAndHotSpotAndClosesUp) {
  status_panel& p = strip.panel(0);
  // Width and hot x per icon, set before the adds so that the layout can use them. With origin 20
  // the row starts at 68: key 2 lands at 68 + 3 + 2 = 73 and moves left to 68 + 12 + 4 = 84, key 5
  // lands at 86 and moves it to 96, the bridge lands at 108 and moves it to 120, and the charge
  // lands at 126.
  strip.scene().set_metrics(icon(2), 12, 3);
  strip.scene().set_metrics(icon(5), 8, 0);
  strip.scene().set_metrics(icon(58), 20, 10);
  strip.scene().set_metrics(icon(61), 9, 4);
  panel_add(p, panel_key, 2);
  panel_add(p, panel_number, 0);   // not in the row: keeps its x
  panel_add(p, panel_key, 5);
  panel_add(p, panel_bridge, 0);
  panel_add(p, panel_charge, 2);
  // From origin + 48: x = left + hot x + 2, then left += width + 4.
  EXPECT_EQ(row_x(p), (std::vector<int>{68 + 3 + 2, 84 + 0 + 2, 96 + 10 + 2, 120 + 4 + 2}));
  EXPECT_EQ(item(p, 1).x, 20 + 16);
  for (int i = 0; i < p.count; ++i) {
    EXPECT_EQ(shade(p, i).x, item(p, i).x + 5) << i;
    if (p.items[i].laid_out) {
      EXPECT_EQ(item(p, i).y, 575) << i;
    }
  }
  // The number holds index 1, so the bridge is item 3 and the charge item 4, though they are third
  // and fourth in the row.
  EXPECT_EQ(item(p, 4).mask, icon(61));
  EXPECT_EQ(shade(p, 4).mask, shadow(61));
  EXPECT_EQ(item(p, 3).mask, icon(58));

  ASSERT_EQ(panel_remove(p, panel_key, 5), 1);
  // Key 5 took 8 + 4 = 12 pixels of the row, so the bridge moves from 108 to 96 and the charge
  // from 126 to 114. Four items remain, with 8 sprites.
  EXPECT_EQ(row_x(p), (std::vector<int>{68 + 3 + 2, 84 + 10 + 2, 108 + 4 + 2}));
  EXPECT_EQ(sprites_taken(), 8);
}

TEST_F(StatusPanel, TheScoreRunsOnInOneItem) {
  status_panel& p = strip.panel(0);
  panel_add(p, panel_name, 0, "Ann");
  panel_add(p, panel_score, 100);
  panel_add(p, panel_key, 1);
  panel_add(p, panel_score, 40);
  panel_add(p, panel_score, 60);
  // 100 + 40 + 60 are summed into one item. Each further score drops the old item and appends the
  // new total, so the key moves down from index 2 to 1.
  ASSERT_EQ(panel_count(p, panel_score, -1), 1);
  EXPECT_EQ(p.count, 3);
  EXPECT_EQ(p.items[2].kind, panel_score) << "the new total is appended";
  EXPECT_EQ(p.items[2].value, 200);
  EXPECT_EQ(strip.scene().text(item(p, 2).mask).text, "200");
  // The place depends on the kind and the text's width, not on the index: "200" is 18 wide, so its
  // centre is 20 + 154 + 9 = 183.
  EXPECT_EQ(item(p, 2).x, 20 + 154 + 18 / 2);
  EXPECT_EQ(strip.scene().masks_in_use(), 4) << "the old score's masks are given back";
  EXPECT_EQ(sprites_taken(), 6);
  // The total is shown as an unsigned number.
  panel_add(p, panel_score, -201);
  // 200 - 201 is -1, which reads as 2^32 - 1 when taken as unsigned 32 bits.
  EXPECT_EQ(strip.scene().text(item(p, 2).mask).text, "4294967295");
}

TEST_F(StatusPanel, LivesShowUpToNine) {
  status_panel& p = strip.panel(0);
  // Pairs of lives added and lives shown. The adds run on in the same panel, so each one after the
  // first replaces an item; 12 is cut to 9, and 0 still shows an icon, big icon 16, instead of
  // leaving the panel empty.
  const int cases[][2] = {{4, 4}, {12, 9}, {9, 9}, {0, 0}};
  for (const auto& c : cases) {
    ASSERT_EQ(panel_add(p, panel_lives, c[0]), 1);
    ASSERT_EQ(panel_count(p, panel_lives, -1), 1) << c[0];
    EXPECT_EQ(p.items[0].value, c[1]);
    EXPECT_EQ(item(p, 0).mask, big_icon(16 + c[1])) << c[0];
    EXPECT_EQ(shade(p, 0).mask, 1100 + 16 + c[1]) << c[0];
  }
  EXPECT_EQ(sprites_taken(), 2);
}

TEST_F(StatusPanel, RemovingAKeyTakesTheLaterOfItsColour) {
  status_panel& p = strip.panel(0);
  panel_add(p, panel_key, 3);
  panel_add(p, panel_key, 1);
  panel_add(p, panel_key, 3);
  // Two keys of colour 3 have equal values, so their sprite indices tell them apart. They are
  // noted before the removal because the items close up after it.
  const int first = p.items[0].item_sprite, later = p.items[2].item_sprite;
  ASSERT_EQ(panel_remove(p, panel_key, 3), 1);
  ASSERT_EQ(p.count, 2);
  EXPECT_EQ(p.items[0].item_sprite, first);
  EXPECT_EQ(p.items[1].value, 1);
  EXPECT_FALSE(strip.scene().sprites().allocated(later));
  EXPECT_EQ(panel_count(p, panel_key, 3), 1);
  // A removal that matches nothing returns 0 and leaves the items alone, for a colour not held as
  // well as for a kind not on the panel.
  EXPECT_EQ(panel_remove(p, panel_key, 6), 0);
  EXPECT_EQ(panel_remove(p, panel_charge, -1), 0);
  EXPECT_EQ(p.count, 2);
  ASSERT_EQ(panel_remove(p, panel_key, -1), 1);
  EXPECT_EQ(p.items[0].value, 3) << "-1 takes the last key of any colour";
}

TEST_F(StatusPanel, WhichValuesMatch) {
  // Keys and charges match by their value, or any value with -1. Lives and the bridge match -1
  // alone: asking for 5 lives finds none though 5 were added, and bridge 0 finds none though it
  // was added with 0.
  status_panel& p = strip.panel(0);
  panel_add(p, panel_key, 3);
  panel_add(p, panel_key, 3);
  panel_add(p, panel_charge, 0);
  panel_add(p, panel_lives, 5);
  panel_add(p, panel_bridge, 0);
  struct {
    panel_item_kind kind;
    int32_t value;
    int count;
  } const cases[] = {
      {panel_key, 3, 2},  {panel_key, -1, 2},   {panel_key, 4, 0},    {panel_charge, 0, 1},
      {panel_charge, 1, 0}, {panel_lives, -1, 1}, {panel_lives, 5, 0},  {panel_bridge, 0, 0},
      {panel_bridge, -1, 1}, {panel_score, -1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(panel_count(p, c.kind, c.value), c.count) << int(c.kind) << " " << c.value;
    // panel_has answers 1 or 0 and not the count: two keys of colour 3 still give 1.
    EXPECT_EQ(panel_has(p, c.kind, c.value), c.count > 0 ? 1 : 0) << int(c.kind) << " " << c.value;
  }
}

TEST_F(StatusPanel, AFullPanelRefusesMore) {
  status_panel& p = strip.panel(0);
  // Five items with fixed places, 8 keys, 3 charges and the bridge make 17, which must equal
  // panel_capacity.
  panel_add(p, panel_number, 0);
  panel_add(p, panel_lives, 3);
  panel_add(p, panel_name, 0, "Bo");
  panel_add(p, panel_caption, 0, "Score");
  panel_add(p, panel_score, 0);
  for (int c = 0; c < 8; ++c) ASSERT_EQ(panel_add(p, panel_key, c), 1) << c;
  for (int c = 0; c < 3; ++c) ASSERT_EQ(panel_add(p, panel_charge, c), 1) << c;
  ASSERT_EQ(panel_add(p, panel_bridge, 0), 1) << "everything a player can carry fits";
  ASSERT_EQ(p.count, panel_capacity);
  const int sprites = sprites_taken();
  EXPECT_EQ(panel_add(p, panel_charge, 4), 0);
  EXPECT_EQ(p.count, panel_capacity);
  EXPECT_EQ(sprites_taken(), sprites) << "nothing taken for a refused item";
  // Score and lives still replace their items on a full panel.
  EXPECT_EQ(panel_add(p, panel_score, 10), 1);
  EXPECT_EQ(panel_add(p, panel_lives, 2), 1);
  EXPECT_EQ(p.count, panel_capacity);
  EXPECT_EQ(sprites_taken(), sprites);
  // A slot shared by two items, or by an item and its shadow, would leave the set smaller than two
  // per item.
  std::set<int> slots;
  for (int i = 0; i < p.count; ++i) {
    slots.insert(p.items[i].item_sprite);
    slots.insert(p.items[i].shadow_sprite);
  }
  EXPECT_EQ(int(slots.size()), 2 * panel_capacity);
}

TEST_F(StatusPanel, TwoFullPanelsAndTheTimerFitTheScene) {
  // The kit's scene is as large as the session makes panel_scene.
  ASSERT_EQ(strip.scene().sprites().in_use(), timer_sprites);
  for (int n = 0; n < 2; ++n) {
    status_panel& p = strip.panel(n);
    for (int c = 0; c < 8; ++c) panel_add(p, panel_key, c);
    for (int c = 0; c < 3; ++c) panel_add(p, panel_charge, c);
    for (panel_item_kind k : {panel_number, panel_lives, panel_name, panel_caption, panel_score, panel_bridge})
      panel_add(p, k, 0, "Jo");
    ASSERT_EQ(p.count, panel_capacity);
  }
  EXPECT_EQ(strip.scene().sprites().in_use(), 2 * panel_sprites + timer_sprites);
}

TEST_F(StatusPanel, UnboundPanelSceneIsFatal) {
  // Binding returns the scene bound until now, kept here so that it can be put back.
  const panel_scene* before = bind_panel_scene(nullptr);
  status_panel p;
  EXPECT_EQ(kit::fatal_text([&] { panel_add(p, panel_key, 0); }), "panel scene used before it was bound");
  // The fixture's panels are destroyed after the test body, so their scene is bound again before
  // that.
  bind_panel_scene(before);
}

}  // namespace
