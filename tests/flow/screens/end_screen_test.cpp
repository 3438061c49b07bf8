// The ending on the sample set: its lines, flames and translucent picture,
// a key that fades it out, missing files, and network games over a
// scripted link.
#include "flow/end_screen.h"

#include "flow/win/screen_parts.h"
#include "tests/flow/screens/map_probes.h"
#include "winlib/fade.h"
#include "winlib/i_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace screen_test;

TEST(Ending, TwoLinesFlamesAndOneKeyFadesOut) {
  screen_driver d;
  d.taps(3.0, 0.3, {vk_space, vk_space, vk_escape});
  std::vector<uint8_t> first, second;
  std::vector<std::vector<sprite_seen>> flames;
  d.each_pass = [&](int, int) {
    if (d.now() < 1.0) first = d.frame();
    if (d.now() < 2.9) second = d.frame();
    if (d.now() < 2.9) flames.push_back(sprites_now());
  };
  EXPECT_EQ(flow::run_end_screen(d.records, d.texts()), 1);
  EXPECT_LT(d.now(), 4.0);
  EXPECT_FALSE(any_lit(d.frame_rgb()));
  const std::vector<uint8_t> picture = picture_pixels("end.pic");
  EXPECT_TRUE(differs(second, picture, 250, 90, 300, 40));    // text 49 at the top
  EXPECT_TRUE(differs(second, picture, 200, 500, 400, 40));   // text 50 at the bottom
  // Seven flames (group 1 of the set: the map's 14 masks before it) change
  // their frames; the large picture stays.
  ASSERT_FALSE(flames.empty());
  int flame_sprites = 0;
  for (const sprite_seen& s : flames.back()) flame_sprites += s.mask >= 14 && s.mask < 24;
  EXPECT_EQ(flame_sprites, 7);
  EXPECT_EQ(flames.back().size(), 8u);
  std::vector<int> masks_first, masks_last;
  for (const sprite_seen& s : flames.front()) masks_first.push_back(s.mask);
  for (const sprite_seen& s : flames.back()) masks_last.push_back(s.mask);
  EXPECT_NE(masks_first, masks_last);
}

// The flames flicker under the large translucent picture: each of their
// frames is drawn on what lies below, once, so the picture's shade at the
// edges of a flame's box is the shade beside it (the picture's rows are of
// one colour each).
TEST(Ending, FlamesUnderThePictureAreShadedOnce) {
  screen_driver d;
  d.tap(3.0, vk_escape);
  int checked = 0, alike = 0;
  d.each_pass = [&](int, int) {
    if (d.now() < 2.0 || d.now() > 2.9) return;
    const std::vector<uint8_t> f = d.frame();
    const winlib::i_session& scene = flow::policy::screen_scene();
    for (uint32_t i = 0; i < scene.high_water; ++i) {
      const winlib::i_sprite_state& st = scene.states[i];
      if (st.y2 == 0 || st.mask < 14 || st.mask >= 24) continue;   // the flames
      for (int y = st.y1; y < st.y2; ++y) {
        ++checked;
        alike += f[size_t(y * 800 + st.x1)] == f[size_t(y * 800 + st.x1 - 1)];
      }
    }
  };
  EXPECT_EQ(flow::run_end_screen(d.records, d.texts()), 1);
  ASSERT_GT(checked, 100);
  EXPECT_GT(alike, checked * 9 / 10);
}

TEST(Ending, WithoutItsArchiveItEndsWithItsText) { expect_archive_needed(flow::run_end_screen); }

TEST(Ending, AMissingMemberLeavesTheScreenRunning) {
  for (const char* member : {"end.pic", "help.spr", "m_help.spr", "map.xrf", "the_end.mod"})
    expect_runs_without(flow::run_end_screen, member, 1);
}

// The ending fades at the first key.
TEST(Ending, HostAndGuestRunTheSamePasses) { network_run(flow::run_end_screen, 60); }

TEST(Ending, AFailingExchangeEndsTheScreenWithZero) { expect_failing_exchanges_end(flow::run_end_screen); }

}  // namespace
