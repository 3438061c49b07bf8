// A player can tell the art apart: masks of different kinds differ in shape
// or colour, and the frames of every animation differ from one another.
#include "sample_folder.h"
#include "sprite_check.h"

#include "tools/sample-data/cell_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct loaded_set {
  winlib::spriteset set;
};

// A set of the sample set, loaded once for the suite.
const winlib::spriteset& set_of(const std::string& archive, const std::string& member) {
  static std::map<std::string, std::unique_ptr<loaded_set>> cache;
  std::unique_ptr<loaded_set>& slot = cache[archive + "/" + member];
  if (!slot) {
    slot = std::make_unique<loaded_set>();
    sample_test::open_archives open({archive});
    EXPECT_TRUE(sample_test::load_set(slot->set, member)) << member;
  }
  return slot->set;
}

struct mask_ref {
  std::string archive, member;
  int index;   // counted over the whole file
};

std::string zone_file(const char* pattern, int zone) {
  char name[32];
  std::snprintf(name, sizeof name, pattern, static_cast<unsigned>(zone));
  return name;
}

// How much of a mask each colour ramp (16 entries) covers.
std::vector<double> ramp_shares(const std::vector<uint8_t>& px) {
  std::vector<double> share(16, 0.0);
  int opaque = 0;
  for (uint8_t p : px)
    if (p) {
      share[p / 16] += 1;
      ++opaque;
    }
  for (double& s : share) s /= std::max(opaque, 1);
  return share;
}

// Different kinds of things: their colours differ (at least a quarter of
// what one covers is in ramps the other does not use as much), or their
// outlines, placed on their hot spots, differ in at least a sixth of what
// either covers.
bool told_apart(const winlib::spritemask& a, const winlib::spritemask& b) {
  const std::vector<uint8_t> pa = sample_test::mask_pixels(a), pb = sample_test::mask_pixels(b);
  const std::vector<double> sa = ramp_shares(pa), sb = ramp_shares(pb);
  double colour = 0;
  for (size_t r = 0; r < 16; ++r) colour += std::fabs(sa[r] - sb[r]);
  if (colour >= 0.5) return true;
  const int left = std::min(-a.hot_x, -b.hot_x), top = std::min(-a.hot_y, -b.hot_y);
  const int right = std::max(a.width - a.hot_x, b.width - b.hot_x);
  const int bottom = std::max(a.height - a.hot_y, b.height - b.hot_y);
  auto opaque = [](const winlib::spritemask& m, const std::vector<uint8_t>& px, int x, int y) {
    const int u = x + m.hot_x, v = y + m.hot_y;
    return u >= 0 && v >= 0 && u < m.width && v < m.height && px[static_cast<size_t>(v) * m.width + u] != 0;
  };
  int differ = 0, covered = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const bool oa = opaque(a, pa, x, y), ob = opaque(b, pb, x, y);
      covered += oa || ob;
      differ += oa != ob;
    }
  return covered > 0 && differ * 6 >= covered;
}

const winlib::spritemask& mask(const mask_ref& r) {
  const winlib::spriteset& s = set_of(r.archive, r.member);
  return s.masks.at(static_cast<size_t>(r.index));
}

class SampleArt : public ::testing::Test {
 protected:
  void SetUp() override { sample_test::eight_bit_library(); }
};

TEST_F(SampleArt, DifferentKindsOfThingsLookDifferent) {
  const std::string d = "vmdemo.dta";
  auto men = [&](int i) { return mask_ref{d, "men.spr", i}; };
  auto items = [&](int i) { return mask_ref{d, "items.spr", i}; };
  auto mech = [&](int zone, int i) { return mask_ref{d, zone_file("cells%2.2u.spr", zone), 256 + i}; };
  // Kinds a player meets side by side: figures, items, doors, mechanisms.
  std::vector<std::pair<mask_ref, mask_ref>> pairs = {
      {men(12), men(25)},   {men(12), men(57)},    {men(25), men(57)},   {men(57), men(1027)},
      {men(12), men(705)},  {men(72), men(80)},    {men(72), men(130)},  {men(80), men(120)},
      {men(120), men(136)}, {men(136), men(192)},  {men(152), men(160)}, {men(12), men(441)},
      {men(989), men(12)},  {men(115), men(72)},   {men(168), men(152)}, {men(496), men(130)},
      {items(13), items(25)}, {items(13), items(83)}, {items(83), items(169)}, {items(169), items(181)},
      {items(25), items(69)}, {items(181), men(25)},
  };
  for (int z = 1; z <= 5; ++z) {
    for (int a : {0, 10, 22, 24, 25, 27})
      for (int b : {0, 10, 22, 24, 25, 27})
        if (a < b) pairs.push_back({mech(z, a), mech(z, b)});
  }
  // Keys and padlocks of different colours.
  for (int k = 0; k < 8; ++k)
    for (int j = k + 1; j < 8; ++j) {
      pairs.push_back({men(72 + k), men(72 + j)});
      pairs.push_back({men(80 + k), men(80 + j)});
      pairs.push_back({items(234 + k), items(234 + j)});
    }
  for (const auto& [a, b] : pairs)
    EXPECT_TRUE(told_apart(mask(a), mask(b))) << a.member << " " << a.index << " and " << b.member << " " << b.index;
}

TEST_F(SampleArt, EveryCellLookOfAZoneIsItsOwn) {
  for (int zone = 0; zone < 5; ++zone) {
    const std::vector<sample::cell_code> codes = sample::zone_cell_codes(zone);
    const std::string cells = zone_file("cells%2.2u.spr", zone + 1);
    std::map<sample::cell_look, int> first;
    for (const sample::cell_code& c : codes)
      if (c.look != sample::cell_look::empty && !first.count(c.look)) first[c.look] = c.code;
    for (auto a = first.begin(); a != first.end(); ++a)
      for (auto b = std::next(a); b != first.end(); ++b)
        EXPECT_TRUE(told_apart(mask({"vmdemo.dta", cells, a->second}), mask({"vmdemo.dta", cells, b->second})))
            << cells << " codes " << a->second << " and " << b->second;
    // Every code the zone defines shows something, every other code nothing.
    std::vector<bool> defined(256, false);
    for (const sample::cell_code& c : codes) defined[c.code] = c.look != sample::cell_look::empty;
    for (int k = 0; k < 256; ++k) {
      const std::vector<uint8_t> px = sample_test::mask_pixels(mask({"vmdemo.dta", cells, k}));
      EXPECT_EQ(std::any_of(px.begin(), px.end(), [](uint8_t p) { return p != 0; }), bool(defined[k]))
          << cells << " code " << k;
    }
  }
}

struct animation {
  std::string archive, member;
  int first, count;
};

std::vector<animation> animations() {
  const std::string d = "vmdemo.dta";
  std::vector<animation> a;
  // men.spr: climb, turn, walks, shade in and out, ladders, doors, exits,
  // flames, sparkles, ceiling ambient, gates, falls, charms, captives in the
  // cage, patrollers, deaths, halos, levers, spheres, pushes, teleports,
  // idles, fidgets, snappers, boulders, hands, balloon rides, the storm.
  for (const auto& [first, count] : std::vector<std::pair<int, int>>{
           {0, 8},     {8, 16},    {25, 12},   {37, 12},   {49, 4},    {53, 4},    {57, 14},   {72, 8},
           {80, 8},    {88, 4},    {96, 8},    {104, 8},   {115, 4},   {120, 8},   {131, 4},   {136, 5},
           {144, 8},   {152, 8},   {160, 7},   {168, 16},  {184, 8},   {192, 24},  {216, 16},  {232, 16},
           {248, 8},   {256, 5},   {261, 5},   {266, 16},  {282, 16},  {298, 8},   {306, 8},   {314, 12},
           {326, 14},  {340, 7},   {347, 21},  {368, 5},   {373, 17},  {390, 16},  {411, 15},  {426, 15},
           {441, 11},  {452, 11},  {463, 6},   {469, 8},   {487, 5},   {492, 4},   {496, 16},  {513, 13},
           {526, 13},  {545, 11},  {556, 11},  {567, 10},  {577, 10},  {587, 8},   {595, 8},   {603, 8},
           {611, 14},  {627, 8},   {635, 8},   {643, 8},   {651, 12},  {663, 12},  {675, 18},  {901, 44},
           {945, 44},  {989, 37},  {1027, 8},  {1035, 8},  {1043, 8},  {1051, 14}, {1065, 18}, {1083, 6},
           {1089, 8},  {1099, 21}, {1159, 4},  {1163, 4},  {1167, 8},  {1245, 6},  {1251, 4},  {1273, 6},
           {1295, 33}})
    a.push_back({d, "men.spr", first, count});
  // items.spr: boulder, fire creature, dying flame, ground ambient, balloons,
  // magic box, pods, storm, puffs; the icons' keys, digits and hourglass.
  for (const auto& [first, count] : std::vector<std::pair<int, int>>{
           {1, 7},   {25, 36},  {69, 8},   {77, 6},   {83, 8},    {91, 8},    {99, 8},    {107, 8},
           {115, 4}, {119, 7},  {126, 7},  {133, 7},  {140, 7},   {157, 12},  {169, 11},  {181, 16},
           {210, 20}, {230, 4}, {234, 8},  {234 + 16, 10}, {234 + 26, 31}, {234 + 59, 6}})
    a.push_back({d, "items.spr", first, count});
  for (const auto& [first, count] : std::vector<std::pair<int, int>>{
           {0, 8}, {9, 8}, {17, 7}, {26, 6}, {32, 6}, {38, 16}, {54, 16}})
    a.push_back({d, "help.spr", first, count});
  for (int z = 1; z <= 5; ++z) {
    const std::string cells = zone_file("cells%2.2u.spr", z);
    for (const auto& [first, count] : std::vector<std::pair<int, int>>{{0, 8}, {11, 8}, {19, 3}, {27, 6}})
      a.push_back({d, cells, 256 + first, count});
    if (z == 1 || z == 3)
      for (int q = 0; q < 4; ++q) a.push_back({d, cells, 256 + 33 + 11 * q, 11});
    if (z == 2 || z == 4) {
      a.push_back({d, cells, 256 + 33, 8});
      a.push_back({d, cells, 256 + 41, 16});
    }
    if (z != 5) a.push_back({d, cells, 256 + 77, 4});
    if (z == 5) {
      for (int t = 0; t < 7; ++t) a.push_back({d, cells, 256 + 33 + 6 * t, 6});
      a.push_back({d, cells, 256 + 76, 4});
      for (int v = 0; v < 3; ++v) a.push_back({d, cells, 256 + 80 + 8 * v, 8});
      a.push_back({d, cells, 256 + 104, 12});
      a.push_back({d, cells, 256 + 116, 17});
    }
  }
  a.push_back({"vmintro.dta", "intro.spr", 0, 7});
  for (int dev = 0; dev < 4; ++dev) a.push_back({"vmintro.dta", "intro.spr", 8 + 16 * dev, 16});
  a.push_back({"vmmap.dta", "map.spr", 0, 7});
  a.push_back({"vmmap.dta", "m_help.spr", 0, 10});
  a.push_back({"vmdemo.dta", "vmlaunch.spr", 0, 7});
  return a;
}

bool same(const winlib::spritemask& a, const winlib::spritemask& b) {
  return a.width == b.width && a.height == b.height && a.hot_x == b.hot_x && a.hot_y == b.hot_y &&
         sample_test::mask_pixels(a) == sample_test::mask_pixels(b);
}

TEST_F(SampleArt, TheFramesOfEveryAnimationDiffer) {
  for (const animation& an : animations()) {
    const winlib::spriteset& s = set_of(an.archive, an.member);
    for (int i = an.first; i < an.first + an.count; ++i)
      for (int j = i + 1; j < an.first + an.count; ++j)
        EXPECT_FALSE(same(s.masks.at(static_cast<size_t>(i)), s.masks.at(static_cast<size_t>(j))))
            << an.member << " frames " << i << " and " << j;
  }
  // Each pipe piece changes through its seven pictures of liquid.
  const winlib::spriteset& cells = set_of("vmdemo.dta", "cells05.spr");
  for (int p = 0; p < 6; ++p)
    for (int t = 0; t < 7; ++t)
      for (int u = t + 1; u < 7; ++u)
        EXPECT_FALSE(same(cells.masks[256 + 33 + 6 * t + p], cells.masks[256 + 33 + 6 * u + p])) << p << t << u;
}

}  // namespace
