// The map screen on the sample set: what the frames and the palette show,
// keys as a person types them, missing files, and network games over a
// scripted link.
#include "flow/map_screen.h"

#include "flow/cd_path.h"
#include "flow/win/screen_parts.h"
#include "tests/flow/screens/map_probes.h"
#include "winlib/fade.h"
#include "winlib/i_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace screen_test;

struct MapZone : ::testing::TestWithParam<int> {};

TEST_P(MapZone, NameTextsDissolveFlickerSparklesAndTheFadeOut) {
  const int zone = GetParam();
  screen_driver d;
  d.records.settings.zone = uint8_t(zone);
  d.tap(4.0, vk_space);
  d.tap(9.0, vk_space);
  const std::vector<uint8_t> picture = picture_pixels("map.pic");
  std::vector<uint8_t> before_key, after_dissolve, settled, flickering;
  std::vector<bool> covered(800 * 600);
  std::vector<sprite_seen> early, late;
  d.each_pass = [&](int, int) {
    const double t = d.now();
    if (t < 0.4) early = sprites_now();
    if (t < 1.2) settled = palette_now();
    if (t < 3.9) before_key = d.frame(), flickering = palette_now();
    if (t > 3.9 && t < 8.9) mark_sprites(covered);
    if (t < 8.9) after_dissolve = d.frame(), late = sprites_now();
  };
  EXPECT_EQ(flow::run_map_screen(d.records, d.texts()), 1);
  EXPECT_LT(d.now(), 10.5);
  EXPECT_FALSE(any_lit(d.frame_rgb())) << "faded to black";

  // The zone's name at the bottom left and its first text on the right.
  ASSERT_EQ(before_key.size(), picture.size());
  EXPECT_TRUE(differs(before_key, picture, 100, 540, 240, 50));
  EXPECT_TRUE(differs(before_key, picture, 540, 280, 220, 60));
  // The dissolve changed the screen only where the texts stand (the
  // sprites' areas aside).
  int changed = 0, x1 = 800, y1 = 600, x2 = 0, y2 = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const size_t i = size_t(y * 800 + x);
      if (covered[i] || before_key[i] == after_dissolve[i]) continue;
      ++changed;
      x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
    }
  EXPECT_GT(changed, 100);
  EXPECT_GE(x1, 480);
  EXPECT_GE(y1, 250);
  EXPECT_LE(y2, 400);

  // The flicker dims entries 160-211 and nothing else; after the last zone it is off.
  EXPECT_FALSE(entries_differ(settled, flickering, 1, 159));
  EXPECT_FALSE(entries_differ(settled, flickering, 212, 254));
  EXPECT_EQ(entries_differ(settled, flickering, 160, 211), zone != 5);

  // The sparkles (masks 0-6) leave the orbit they start on for the next zone's.
  auto sparkles = [](const std::vector<sprite_seen>& all) {
    std::vector<sprite_seen> out;
    for (const sprite_seen& s : all)
      if (s.mask <= 6) out.push_back(s);
    return out;
  };
  ASSERT_EQ(sparkles(early).size(), 15u);
  ASSERT_EQ(sparkles(late).size(), 15u);
  if (zone == 0) {
    for (const sprite_seen& s : sparkles(early)) EXPECT_LT(s.x, 0) << "off the screen on the left";
    int settled_there = 0;
    for (const sprite_seen& s : sparkles(late)) settled_there += std::abs(s.x - 98) <= 92 && std::abs(s.y - 420) <= 47;
    EXPECT_GT(settled_there, 0);
  } else {
    int gone_up = 0;
    for (const sprite_seen& s : sparkles(late)) gone_up += s.y < 40;
    EXPECT_GT(gone_up, 0);
  }
  // The last zone's map shows the tower (mask 13) instead of the mark (12).
  auto shows = [&](int mask) {
    return std::any_of(late.begin(), late.end(), [&](const sprite_seen& s) { return s.mask == mask; });
  };
  EXPECT_EQ(shows(13), zone == 5);
  EXPECT_EQ(shows(12), zone != 5);
}

INSTANTIATE_TEST_SUITE_P(Zones, MapZone, ::testing::Values(0, 5));

TEST(MapScreen, EscFadesOutAtOnceAndAHeldShiftIsOneKey) {
  screen_driver d;
  d.hold(2.0, vk_shift, true);
  d.hold(4.0, vk_shift, false);
  d.tap(5.0, vk_escape);
  int fade_started = 0, passes_fading = 0;
  d.each_pass = [&](int pass, int) {
    if (winlib::palstreams[0].steps_left.load() > 0 && d.now() > 1) {
      if (!fade_started) fade_started = pass;
      ++passes_fading;
    }
  };
  EXPECT_EQ(flow::run_map_screen(d.records, d.texts()), 1);
  // The held Shift dissolved (no fade); Esc faded out at once.
  EXPECT_GT(d.now(), 5.0);
  EXPECT_LT(d.now(), 6.0);
  EXPECT_GT(fade_started, 0);
}

TEST(MapScreen, AZoneOutsideTheMapEndsAtOnce) {
  screen_driver d;
  flow::cd_path = "/nonexistent/";
  d.records.settings.zone = 6;
  EXPECT_EQ(flow::run_map_screen(d.records, d.texts()), 1);
  d.records.settings.zone = 255;
  EXPECT_EQ(flow::run_map_screen(d.records, d.texts()), 1);
  EXPECT_EQ(d.passes, 0);
}

TEST(MapScreen, WithoutItsArchiveItEndsWithItsText) { expect_archive_needed(flow::run_map_screen); }

TEST(MapScreen, AMissingMemberLeavesTheScreenRunning) {
  for (const char* member : {"map.pic", "map.spr", "f7s.spr", "map.xrf"})
    expect_runs_without(flow::run_map_screen, member, 2);
}

// The map dissolves at the first key and fades at the second.
TEST(MapScreen, HostAndGuestRunTheSamePasses) { network_run(flow::run_map_screen, 150); }

TEST(MapScreen, AFailingExchangeEndsTheScreenWithZero) {
  expect_failing_exchanges_end(flow::run_map_screen);
  // A network game without a link fails at its first pass.
  screen_driver d;
  d.records.settings.network = 1;
  EXPECT_EQ(flow::run_map_screen(d.records, d.texts()), 0);
}
TEST(MapScreen, TicksOutsideWhatAHostCanSendFailTheExchange) {
  for (uint8_t ticks : {0, 12, 200}) {
    screen_driver d;
    d.records.settings.network = 1;
    scripted_peer host(false);
    host.answer = [&](int n, std::vector<uint8_t>& m) {
      m = {0xFF, uint8_t(n < 10 ? 1 : ticks)};
      return true;
    };
    EXPECT_EQ(flow::run_map_screen(d.records, d.texts()), 0) << int(ticks);
    EXPECT_EQ(d.passes, 9);
  }
}

}  // namespace
