// Every sprite set of the sample set loads through the Windows library with
// the groups and masks the game counts on; index art carries no palette and
// only the table numbers its draw accepts; colour art keeps to entries 1..254
// that are not black; every font is a font.
#include "sample_folder.h"
#include "sprite_check.h"

#include "flow/win/zone_resources.h"
#include "tests/kit/fatal_trap.h"
#include "winlib/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Pixels allowed in a run of masks of an index set.
struct index_range {
  int first_mask, last_mask;   // inclusive
  int low, high;
};

struct set_case {
  std::string archive;          // "" for a plain file
  std::string member;
  std::vector<int> group_sizes;
  bool palette;
  std::vector<index_range> ranges;   // index art: every mask of an index set, some of a coloured one
};

std::string zone_file(const char* pattern, int zone) {
  char name[32];
  std::snprintf(name, sizeof name, pattern, static_cast<unsigned>(zone));
  return name;
}

const std::vector<index_range> font_glow = {{0, 101, 2, 16}};

std::vector<set_case> cases() {
  std::vector<set_case> c = {
      {"vmdemo.dta", "table.spr", {4}, true, {}},
      {"vmdemo.dta", "men.spr", {1328}, true, {}},
      {"vmdemo.dta", "items.spr", {234, 65}, true, {}},
      {"vmdemo.dta", "items.shd", {65}, false, {{0, 64, 2, 16}}},
      {"vmdemo.dta", "help.spr", {85}, false, {{0, 8, 2, 16}, {9, 84, 1, 16}}},
      {"vmdemo.dta", "f7s.spr", {102}, true, {}},
      {"vmdemo.dta", "f7s.shd", {102}, false, font_glow},
      {"vmdemo.dta", "g_font.spr", {102}, true, {}},
      {"vmdemo.dta", "logofont.spr", {102}, true, {}},
      {"vmdemo.dta", "vmlaunch.spr", {7}, true, {}},
      {"vmdemo.dta", "f7s1.spr", {102}, true, {}},
      {"vmdata.dta", "men.spr", {1328}, true, {}},
      {"vmdata.dta", "logofont.spr", {102}, true, {}},
      {"vmintro.dta", "i_font.spr", {102}, true, {}},
      {"vmintro.dta", "i_font.shd", {102}, false, font_glow},
      {"vmintro.dta", "i_font1.spr", {102}, false, {{0, 101, 2, 17}}},
      // The volume scale and knob are tints, as the menu font's letters.
      {"vmintro.dta", "intro.spr", {72, 2}, true, {{72, 73, 2, 17}}},
      {"vmintro.dta", "i_help.spr", {1}, false, {{0, 0, 1, 16}}},
      {"vmmap.dta", "f7s.spr", {102}, true, {}},
      {"vmmap.dta", "f7s.shd", {102}, false, font_glow},
      {"vmmap.dta", "g_font.spr", {102}, true, {}},
      {"vmmap.dta", "g_font.shd", {102}, false, {{0, 101, 1, 16}}},
      {"vmmap.dta", "map.spr", {14}, true, {}},
      {"vmmap.dta", "m_help.spr", {10}, false, {{0, 9, 1, 16}}},
      {"vmmap.dta", "help.spr", {85}, false, {{0, 8, 2, 16}, {9, 84, 1, 16}}},
      {"", "font.spr", {102}, true, {}},
  };
  for (int z = 1; z <= 5; ++z) {
    c.push_back({"vmdemo.dta", zone_file("cells%2.2u.spr", z), {256, 133}, true, {}});
    c.push_back({"vmdata.dta", zone_file("cells%2.2u.spr", z), {256, 133}, true, {}});
    c.push_back({"vmdemo.dta", zone_file("bgnd%2.2u.spr", z), {1}, true, {}});
  }
  return c;
}

bool is_font(const set_case& c) { return c.group_sizes == std::vector<int>{102}; }

class SampleSprites : public ::testing::Test {
 protected:
  void SetUp() override { sample_test::eight_bit_library(); }
};

TEST_F(SampleSprites, EverySetLoadsWithItsGroupsPaletteAndPixels) {
  for (const set_case& c : cases()) {
    SCOPED_TRACE(c.archive + " " + c.member);
    sample_test::open_archives open(c.archive.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.archive});
    ASSERT_TRUE(open.all_open());
    // Every set is run-length coded: the remap, shade and zoom draws need it.
    const fixtures::bytes raw = c.archive.empty() ? sample_test::plain_file(c.member) : sample_test::read_member(c.member);
    ASSERT_GE(raw.size(), 16u);
    EXPECT_EQ(raw[7], 2);

    winlib::spriteset set;
    ASSERT_TRUE(sample_test::load_set(set, (c.archive.empty() ? sample_test::set_folder() + "/" : "") + c.member));
    std::vector<uint16_t> groups = {0};
    for (int n : c.group_sizes) groups.push_back(static_cast<uint16_t>(groups.back() + n));
    EXPECT_EQ(set.groups, groups);
    EXPECT_EQ(set.palette.empty(), !c.palette);
    for (size_t i = 0; i < set.masks.size(); ++i) {
      const winlib::spritemask& m = set.masks[i];
      ASSERT_EQ(m.storage, winlib::storage_rle) << "mask " << i;
      EXPECT_GE(m.width, 1);
      EXPECT_GE(m.height, 1);
      for (uint8_t p : sample_test::mask_pixels(m)) {
        if (!p) continue;
        bool ranged = false, inside = false;
        for (const index_range& r : c.ranges)
          if (int(i) >= r.first_mask && int(i) <= r.last_mask) {
            ranged = true;
            inside = p >= r.low && p <= r.high;
          }
        if (c.palette && !ranged) {
          ASSERT_TRUE(p >= 1 && p <= 254) << "mask " << i << " pixel " << int(p);
          const uint8_t* rgb = &set.palette[3 * p];
          ASSERT_TRUE(rgb[0] || rgb[1] || rgb[2]) << "mask " << i << " draws black entry " << int(p);
          continue;
        }
        ASSERT_TRUE(inside) << "mask " << i << " pixel " << int(p);
      }
    }
    if (is_font(c)) {
      EXPECT_EQ(winlib::setfont(set), 1);
    }
  }
  winlib::spriteset none;
  winlib::setfont(none);
}

TEST_F(SampleSprites, FontsGiveTheirMetricsFromTheSpaceAndStandOnTheBaseline) {
  for (const set_case& c : cases()) {
    if (!is_font(c)) continue;
    SCOPED_TRACE(c.member);
    sample_test::open_archives open(c.archive.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.archive});
    winlib::spriteset set;
    ASSERT_TRUE(sample_test::load_set(set, (c.archive.empty() ? sample_test::set_folder() + "/" : "") + c.member));
    const std::vector<uint8_t> space = sample_test::mask_pixels(set.masks[0]);
    EXPECT_EQ(std::count(space.begin(), space.end(), 0), static_cast<long>(space.size())) << "the space is transparent";
    EXPECT_GE(set.masks[0].height, set.masks['A' - 32].height) << "the line height holds a capital";
    for (int code = 0x21; code <= 0x85; ++code) {
      const winlib::spritemask& g = set.masks[code - 32];
      const std::vector<uint8_t> px = sample_test::mask_pixels(g);
      EXPECT_NE(std::count(px.begin(), px.end(), 0), static_cast<long>(px.size())) << "glyph " << code << " shows";
      if (code >= 0x80) {
        EXPECT_EQ(g.hot_x, g.width / 2) << "accent " << code;
        EXPECT_EQ(g.hot_y, g.height - 1) << "accent " << code;
      } else {
        EXPECT_EQ(g.hot_x, 0) << "glyph " << code;
      }
    }
    // Letters with descenders reach below the baseline, others stand on it.
    EXPECT_LT(set.masks['g' - 32].hot_y, set.masks['g' - 32].height - 1);
    EXPECT_GT(set.masks['H' - 32].hot_y, 0);
  }
}

TEST_F(SampleSprites, TheLauncherKeepsWithinTheWindowsFreeEntries) {
  sample_test::open_archives open({"vmdemo.dta"});
  ASSERT_TRUE(open.all_open());
  auto non_black = [](const uint8_t* p) {
    int n = 0;
    for (int i = 0; i < 256; ++i) n += (p[3 * i] || p[3 * i + 1] || p[3 * i + 2]) ? 1 : 0;
    return n;
  };
  const fixtures::bytes picture = sample_test::read_member("vmlaunch.pic");
  ASSERT_GT(picture.size(), 128u + 769u);
  const int in_picture = non_black(&picture[picture.size() - 768]);
  winlib::spriteset stars, font;
  ASSERT_TRUE(sample_test::load_set(stars, "vmlaunch.spr"));
  ASSERT_TRUE(sample_test::load_set(font, "f7s1.spr"));
  EXPECT_LE(in_picture, 200);
  EXPECT_LE(non_black(stars.palette.data()), 16);
  EXPECT_LE(non_black(font.palette.data()), 16);
  EXPECT_LE(in_picture + non_black(stars.palette.data()) + non_black(font.palette.data()), 236);
}

TEST_F(SampleSprites, EachZoneBuildsTheCombinedSetTheGameCountsOn) {
  const std::vector<uint16_t> firsts = {0,   32,  36,   292,  425,  1753, 1987,
                                        2052, 2117, 2202, 2203, 2305, 2407};
  for (const char* archive : {"vmdemo.dta", "vmdata.dta"}) {
    sample_test::open_archives open({archive});
    ASSERT_TRUE(open.all_open());
    for (int zone = 0; zone < 5; ++zone) {
      SCOPED_TRACE(std::string(archive) + " zone " + std::to_string(zone + 1));
      flow::zone_resources z;
      kit::fatal_trap trap;
      ASSERT_EQ(flow::load_zone_sprites(z, zone), 1);
      EXPECT_EQ(z.set.groups, firsts);
      EXPECT_EQ(z.font.count(), 102);
      // The backdrop fills the screen from its top-left corner.
      const winlib::spritemask& back = z.set.masks[z.set.groups[9]];
      EXPECT_EQ(back.width, 800);
      EXPECT_EQ(back.height, 600);
      EXPECT_EQ(back.hot_x, 0);
      EXPECT_EQ(back.hot_y, 0);
    }
  }
}

}  // namespace

namespace {

TEST_F(SampleSprites, TheScenesWindowShowsTheWholeSceneAroundTheScreensMiddle) {
  sample_test::open_archives open({"vmdemo.dta"});
  winlib::spriteset help;
  ASSERT_TRUE(sample_test::load_set(help, "help.spr"));
  const winlib::spritemask& w = help.masks[8];
  EXPECT_EQ(w.hot_x * 2, w.width);
  EXPECT_EQ(w.hot_y * 2, w.height);
  EXPECT_LE(w.hot_y, 240);
  // Drawn at (400, 300): the scene levels keep their objects in columns
  // 8-29 and rows 5-19 (x 180-620, y 108-468).
  EXPECT_LE(400 - w.hot_x, 180);
  EXPECT_GE(400 + w.hot_x, 620);
  EXPECT_LE(300 - w.hot_y, 108);
  EXPECT_GE(300 + w.hot_y, 468);
}

}  // namespace

namespace {

// The pixels of a set in [first, last) that fall outside [low, high].
int pixels_outside(const winlib::spriteset& set, int first, int last, int low, int high) {
  int n = 0;
  for (int i = first; i < last; ++i)
    for (uint8_t p : sample_test::mask_pixels(set.masks[static_cast<size_t>(i)]))
      n += p && (p < low || p > high) ? 1 : 0;
  return n;
}

TEST_F(SampleSprites, SharedSetsKeepToTheSharedColoursAndOnlyLiquidTakesTheLiquidEntries) {
  sample_test::open_archives open({"vmdemo.dta"});
  // The sets every zone remaps keep to the ramps all zone palettes share
  // (entries 1-159), so they look the same in every zone.
  for (const char* member : {"table.spr", "men.spr", "items.spr", "f7s.spr", "g_font.spr"}) {
    winlib::spriteset set;
    ASSERT_TRUE(sample_test::load_set(set, member));
    EXPECT_EQ(pixels_outside(set, 0, set.count(), 1, 159), 0) << member;
  }
  // In the fifth zone entries 252-254 are the pipes' liquid, recoloured by
  // flow: only the pictures of liquid use them.
  winlib::spriteset cells;
  ASSERT_TRUE(sample_test::load_set(cells, "cells05.spr"));
  const int mech = cells.groups[1];
  EXPECT_EQ(pixels_outside(cells, 0, mech + 33, 1, 251), 0);
  EXPECT_EQ(pixels_outside(cells, mech + 75, mech + 80, 1, 251), 0) << "the vents";
  EXPECT_GT(pixels_outside(cells, mech + 33, mech + 75, 1, 251), 0) << "the pipes carry liquid";
  EXPECT_GT(pixels_outside(cells, mech + 80, mech + 133, 1, 251), 0) << "streams and tanks";
}

}  // namespace
