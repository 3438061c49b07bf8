// The title menu's decisions and motions, shared by the Windows and the DOS
// build's tests: the including file names the suites through MENU_SUITE.
#pragma once

#include "flow/game_records.h"
#include "flow/menu_rules.h"
#include "flow/policy.h"
#include "flow/screen_motion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace menu_cases {

inline void set_text(flow::game_records& r, int record, const char* text) {
  std::strncpy(r.passwords.records[record].text, text, 8);
}

}  // namespace menu_cases

TEST(MENU_SUITE(TextEntry), EightCharactersUpperCaseFirstAndANewEntryStartsAnew) {
  flow::name_field name = "Tarvenzo", other = "Gombalo";
  const void* last = nullptr;
  const int one = 1, two = 2;   // the entries' identities
  // The first key starts the entry anew, upper case at position 0.
  EXPECT_TRUE(flow::type_into(name, &one, last, 'b'));
  EXPECT_STREQ(name, "B");
  for (char c : std::string("cdefghi")) EXPECT_TRUE(flow::type_into(name, &one, last, c));
  EXPECT_STREQ(name, "Bcdefghi");
  EXPECT_FALSE(flow::type_into(name, &one, last, 'j')) << "the ninth key";
  EXPECT_STREQ(name, "Bcdefghi");
  EXPECT_TRUE(flow::type_into(name, &one, last, 8));
  EXPECT_STREQ(name, "Bcdefgh");
  // Another entry: its text starts anew too, and the first entry again as well.
  EXPECT_TRUE(flow::type_into(other, &two, last, 'x'));
  EXPECT_STREQ(other, "X");
  EXPECT_TRUE(flow::type_into(name, &one, last, 'z'));
  EXPECT_STREQ(name, "Z");
  // Only characters 32-122 are typed; Backspace on nothing changes nothing.
  EXPECT_FALSE(flow::type_into(name, &one, last, 13));
  EXPECT_FALSE(flow::type_into(name, &one, last, '{'));
  EXPECT_TRUE(flow::type_into(name, &one, last, ' '));
  EXPECT_TRUE(flow::type_into(name, &one, last, 8));
  EXPECT_TRUE(flow::type_into(name, &one, last, 8));
  EXPECT_FALSE(flow::type_into(name, &one, last, 8));
  EXPECT_STREQ(name, "");
  // A field that held no terminator still ends within its 9 bytes.
  std::memset(name, 'Q', sizeof name);
  last = &one;
  EXPECT_FALSE(flow::type_into(name, &one, last, 'a'));
  EXPECT_TRUE(flow::type_into(name, &one, last, 8));
  EXPECT_EQ(std::string(name), "QQQQQQQ");
}

TEST(MENU_SUITE(Volumes), StepsOf25WithinTheEnds) {
  struct step {
    uint32_t from;
    int direction;
    uint32_t to;
    bool refused;
  };
  const step steps[] = {
      {240, 1, 255, false}, {255, 1, 255, true}, {0, -1, 0, true}, {10, -1, 0, false},
      {128, -1, 103, false}, {128, 1, 153, false}, {254, 1, 255, false}, {0, 1, 25, false},
  };
  for (const step& s : steps) {
    const flow::volume_step v = flow::step_volume(s.from, s.direction);
    EXPECT_EQ(v.volume, s.to) << s.from << " " << s.direction;
    EXPECT_EQ(v.refused, s.refused) << s.from << " " << s.direction;
  }
}

TEST(MENU_SUITE(ControlDevices), AssignedAndSwappedWithTheirColumns) {
  struct swap_case {
    const char* what;
    uint8_t control[2];
    int device, player;
    uint8_t after[2];
    std::vector<std::pair<int, int>> moves;   // (device, x)
  };
  const swap_case cases[] = {
      {"Right on player one's set: the players swap", {0, 1}, 0, 1, {1, 0}, {{0, 550}, {1, 250}}},
      {"Left on player two's set: the players swap", {0, 1}, 1, 0, {1, 0}, {{1, 250}, {0, 550}}},
      {"a free device: the player's old one goes to the middle", {0, 1}, 2, 0, {2, 1}, {{2, 250}, {0, 400}}},
      {"the player's own device: nothing", {0, 1}, 1, 1, {0, 1}, {}},
  };
  for (const swap_case& c : cases) {
    SCOPED_TRACE(c.what);
    uint8_t control[2] = {c.control[0], c.control[1]};
    flow::device_move moves[2];
    const int n = flow::assign_device(control, c.device, c.player, moves);
    EXPECT_EQ(control[0], c.after[0]);
    EXPECT_EQ(control[1], c.after[1]);
    std::vector<std::pair<int, int>> seen;
    for (int k = 0; k < n; ++k) seen.push_back({moves[k].device, moves[k].x});
    EXPECT_EQ(seen, c.moves);
    for (int d = 0; d < 4; ++d)
      EXPECT_EQ(flow::column_of(control, d), d == control[0] ? 250 : d == control[1] ? 550 : 400);
  }
}

TEST(MENU_SUITE(Passwords), ATypedPasswordStartsTheLevelAfterItsRecord) {
  flow::game_records r = flow::start_records();
  // Record 5: zone index 0, one player, level index 9, the zone's last
  // password: the game starts at the next zone's first level.
  menu_cases::set_text(r, 5, "Zebra");
  ASSERT_EQ(r.passwords.records[5].level, 9);
  r.settings.lives[0] = r.settings.lives[1] = 1;
  EXPECT_EQ(flow::password_start(r, "Zebra", false), flow::password_outcome::start);
  EXPECT_EQ(r.settings.players, 1);
  EXPECT_EQ(r.settings.zone, 1);
  EXPECT_EQ(r.settings.level, 0);
  EXPECT_EQ(r.settings.lives[0], 4);
  // A rivalry record: two players, rivalry, the level after.
  menu_cases::set_text(r, 13, "Rival");
  ASSERT_EQ(r.passwords.records[13].mode, 3);
  EXPECT_EQ(flow::password_start(r, "Rival", false), flow::password_outcome::start);
  EXPECT_EQ(r.settings.players, 2);
  EXPECT_EQ(r.settings.rivalry, 1);
  EXPECT_EQ(r.settings.level, r.passwords.records[13].level + 1);
  // Nothing typed matches nothing, even though the other records have no text.
  const flow::game_settings before = r.settings;
  EXPECT_EQ(flow::password_start(r, "", true), flow::password_outcome::wrong);
  EXPECT_EQ(flow::password_start(r, "zebra", true), flow::password_outcome::wrong);
  EXPECT_EQ(r.settings.zone, before.zone);
  EXPECT_EQ(r.settings.level, before.level);
}

TEST(MENU_SUITE(Passwords), AFirstLetterTypedInLowerCaseStillMatches) {
  flow::game_records r = flow::start_records();
  menu_cases::set_text(r, 2, "Mokari");
  flow::name_field typed = {};
  const void* last = nullptr;
  for (char c : std::string("mokari")) flow::type_into(typed, &typed, last, c);
  EXPECT_EQ(flow::password_start(r, typed, false), flow::password_outcome::start);
  EXPECT_EQ(r.settings.level, r.passwords.records[2].level + 1);
}

TEST(MENU_SUITE(Passwords), ANetworkRecordOnTheHostAndOnTheGuest) {
  flow::game_records r = flow::start_records();
  // The Windows table's first network record (team, zone 0, level 0); in the
  // DOS table every record is marked 1 and record 23 is a local team record.
  const int record = flow::policy::network_games ? 75 : 23;
  menu_cases::set_text(r, record, "Wire");
  ASSERT_EQ(r.passwords.records[record].network, 1);
  ASSERT_EQ(r.passwords.records[record].mode, 2);
  r.settings.network = 0;
  const flow::password_outcome guest = flow::password_start(r, "Wire", false);
  if (flow::policy::network_games) {
    EXPECT_EQ(guest, flow::password_outcome::network_page);
    EXPECT_EQ(r.settings.network, 0);
  } else {
    EXPECT_EQ(guest, flow::password_outcome::start);
  }
  EXPECT_EQ(flow::password_start(r, "Wire", true), flow::password_outcome::start);
  EXPECT_EQ(r.settings.players, 2);
  EXPECT_EQ(r.settings.network, flow::policy::network_games ? 1 : 0);
}

TEST(MENU_SUITE(GameStarts), WhatEachStartPutsInTheSettings) {
  flow::game_settings s = flow::start_settings();
  s.zone = 3;
  s.level = 5;
  s.lives[0] = s.lives[1] = 1;
  s.rivalry = 1;
  flow::start_game(s, flow::game_start::one_player);
  EXPECT_EQ(s.players, 1);
  EXPECT_EQ(s.rivalry, 1) << "left as it was";
  EXPECT_EQ(s.zone, 0);
  EXPECT_EQ(s.level, 0);
  EXPECT_EQ(s.lives[0], 4);
  EXPECT_EQ(s.lives[1], 1);
  flow::start_game(s, flow::game_start::team);
  EXPECT_EQ(s.players, 2);
  EXPECT_EQ(s.rivalry, 0);
  EXPECT_EQ(s.lives[1], 4);
  EXPECT_EQ(s.network, 0);
  flow::start_game(s, flow::game_start::network_rivalry);
  EXPECT_EQ(s.rivalry, 1);
  EXPECT_EQ(s.network, 1);
}

TEST(MENU_SUITE(MenuMotion), SlideFadeAndSidewaysAtSomeProgressValues) {
  struct slide {
    int32_t progress;
    bool from_left;
    int x;
  };
  // 400 + (800 - round(800 sin(p x 90°))) from the right, minus from the left.
  const slide slides[] = {{0, false, 1200}, {0, true, -400},      {0x8000, false, 634},
                          {0x8000, true, 166}, {0x10000, false, 400}, {0xC000, true, 339}};
  for (const slide& c : slides) EXPECT_EQ(flow::slide_x(400, c.progress, c.from_left), c.x) << c.progress;
  // From 250 to 550: (1 + cos(p x 180°)) / 2 of the way left to go.
  EXPECT_EQ(flow::sideways_x(550, 250, 0), 250);
  EXPECT_EQ(flow::sideways_x(550, 250, 0x8000), 400);
  EXPECT_EQ(flow::sideways_x(550, 250, 0x4000), 294);
  EXPECT_EQ(flow::sideways_x(550, 250, 0x10000), 550);
  EXPECT_EQ(flow::fade_tint(0xFFFF), 15);
  EXPECT_EQ(flow::fade_tint(0x8000), 8);
  EXPECT_EQ(flow::fade_tint(0x0FFF), 0);
}

TEST(MENU_SUITE(MenuMotion), TheStarsOutlineOfABox) {
  using flow::point;
  // A box 60 wide and 30 high centred on 400, its bottom at 200: 4 points
  // along the top, 4 along the bottom, 2 down each side.
  EXPECT_EQ(flow::outline_points(400, 200, 60, 30),
            (std::vector<point>{{370, 170}, {385, 170}, {400, 170}, {415, 170},
                                {385, 200}, {400, 200}, {415, 200}, {430, 200},
                                {370, 185}, {370, 200},
                                {430, 170}, {430, 185}}));
  EXPECT_EQ(flow::outline_points(100, 50, 44, 29).size(), 2u * 2 + 2u * 1);
  EXPECT_EQ(flow::outline_points(100, 50, 14, 14).size(), 0u);
  EXPECT_EQ(flow::outline_points(400, 300, 330, 60).size(), 2u * 22 + 2u * 4);
}

TEST(MENU_SUITE(MenuMotion), TheTwinklePlaysItsSevenFramesForthAndBack) {
  std::vector<int> frames;
  int32_t phase = 0;
  for (int i = 0; i < 14; ++i) {
    frames.push_back(flow::twinkle_frame(phase));
    phase = flow::advance_twinkle(phase, 0x10000);
  }
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1, 0, 1}));
  EXPECT_EQ(flow::advance_twinkle(11 << 16, 0x18000), 0x8000);
}
