// The map screen's sparkles and dissolve, shared by the Windows and the DOS
// build's tests: the including file names the suites through MAP_SUITE.
#pragma once

#include "common/rnd.h"
#include "flow/dissolve.h"
#include "flow/map_records.h"
#include "flow/sparkles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace map_cases {

inline uint32_t seed_state = 0;
inline uint32_t seeded() { return common::lcg_next(seed_state); }

inline double whole(int32_t v) { return v / 65536.0; }

// Where a sparkle of the orbit stands at an angle.
inline std::pair<double, double> on_orbit(const flow::zone_record& r, uint16_t angle) {
  const double a = (angle >> 4) * 2 * 3.14159265358979323846 / 4096;
  return {r.centre_x + r.radius * std::sin(a), r.centre_y + r.radius / 2 * std::cos(a)};
}

// A screen and its background for the dissolve: the reveal copies pixels.
struct canvas {
  int w = 0, h = 0;
  std::vector<uint8_t> screen, background;
  canvas(int width, int height) : w(width), h(height), screen(size_t(w * h), 1), background(size_t(w * h)) {
    for (size_t i = 0; i < background.size(); ++i) background[i] = uint8_t(2 + i % 200);
  }
  static void reveal(void* self, int y, int x, int x_end, int step) {
    canvas& c = *static_cast<canvas*>(self);
    ASSERT_TRUE(y >= 0 && y < c.h && x >= 0 && x_end <= c.w);
    for (int u = x; u < x_end; u += step) c.screen[size_t(y * c.w + u)] = c.background[size_t(y * c.w + u)];
  }
};

}  // namespace map_cases

TEST(MAP_SUITE(Sparkles), TheyStartOnTheOrbitSpacedAndTwinklingAtRandom) {
  map_cases::seed_state = 99;
  const flow::zone_record& from = flow::zone_records[1];
  for (int k = 0; k < flow::sparkle_count; ++k) {
    const flow::sparkle s = flow::make_sparkle(k, from, flow::zone_records[2], map_cases::seeded);
    const auto [x, y] = map_cases::on_orbit(from, uint16_t(k * 4096));
    EXPECT_NEAR(map_cases::whole(s.x), x, 0.05) << k;
    EXPECT_NEAR(map_cases::whole(s.y), y, 0.05) << k;
    EXPECT_EQ(s.phase & 0xFFFF, 0) << "a whole frame";
    EXPECT_LT(s.phase >> 16, 12);
    EXPECT_GE(s.speed, 13107);
    EXPECT_LT(s.speed, 26214);
  }
}

TEST(MAP_SUITE(Sparkles), TheyLeaveAfterTheirLapsAndSettleOnTheNextOrbit) {
  // Zone 0: from off the screen on the left (one lap) to the first zone's place.
  map_cases::seed_state = 5;
  const flow::zone_record &from = flow::zone_records[0], &to = flow::zone_records[1];
  flow::sparkle s = flow::make_sparkle(3, from, to, map_cases::seeded);
  int passes = 0;
  std::vector<double> xs;
  while (s.state == flow::sparkle_circling && passes < 1000) {
    flow::step_sparkle(s, 2);
    const auto [x, y] = map_cases::on_orbit(from, s.angle);
    if (s.state == flow::sparkle_circling) {
      EXPECT_NEAR(map_cases::whole(s.x), x, 0.05);
      EXPECT_NEAR(map_cases::whole(s.y), y, 0.05);
    }
    ++passes;
  }
  // Sparkle 3 starts at 0x3000 and leaves on passing 0 after most of a turn:
  // 0xD000 / (2 x 192) passes.
  EXPECT_EQ(passes, int(0xD000 / 384) + 1);
  ASSERT_EQ(s.state, flow::sparkle_flying);
  const auto [tx, ty] = map_cases::on_orbit(to, to.entry_angle);
  // The flight: once a pass, whatever the ticks, slowing to the target.
  double last = 1e9;
  int flights = 0;
  while (s.state == flow::sparkle_flying && flights < 1000) {
    flow::step_sparkle(s, 11);
    const double d = std::hypot(map_cases::whole(s.x) - tx, map_cases::whole(s.y) - ty);
    if (s.state == flow::sparkle_flying) {
      EXPECT_LE(d, last + 0.01);
    }
    last = d;
    ++flights;
  }
  EXPECT_GT(flights, 5);
  EXPECT_LT(flights, 1000);
  // On the next orbit for good: no laps left, it never leaves again.
  EXPECT_EQ(s.laps, 0);
  EXPECT_EQ(s.centre_x, to.centre_x);
  for (int i = 0; i < 2000; ++i) flow::step_sparkle(s, 3);
  EXPECT_EQ(s.state, flow::sparkle_circling);
  const auto [x, y] = map_cases::on_orbit(to, s.angle);
  EXPECT_NEAR(map_cases::whole(s.x), x, 0.05);
  EXPECT_NEAR(map_cases::whole(s.y), y, 0.05);
}

TEST(MAP_SUITE(Sparkles), AfterTheLastZoneTheyLeaveAboveTheTopEdge) {
  map_cases::seed_state = 1;
  flow::sparkle s = flow::make_sparkle(0, flow::zone_records[5], flow::zone_records[6], map_cases::seeded);
  for (int i = 0; i < 3000 && !(s.state == flow::sparkle_circling && s.laps == 0); ++i) flow::step_sparkle(s, 2);
  EXPECT_EQ(s.centre_y, -20);
  EXPECT_LT(map_cases::whole(s.y), 0);
}

TEST(MAP_SUITE(Dissolve), TheCellOrderIsAPermutationForAnySeed) {
  for (uint32_t seed : {0u, 1u, 77u, 123456u, 0xFFFFFFFFu}) {
    map_cases::seed_state = seed;
    flow::dissolve_state d;
    flow::build_dissolve(d, {10, 20, 300, 40}, map_cases::seeded);
    std::vector<int> cells(d.order, d.order + flow::dissolve_cells);
    std::sort(cells.begin(), cells.end());
    for (int i = 0; i < flow::dissolve_cells; ++i) ASSERT_EQ(cells[size_t(i)], i) << "seed " << seed;
  }
}

TEST(MAP_SUITE(Dissolve), AllStepsRevealTheWholeRegionAndNothingElse) {
  struct region_case {
    flow::dissolve_region region;
    int steps;   // a pass's worth: 3 x ticks
  };
  const region_case cases[] = {{{7, 5, 250, 37}, 3}, {{0, 0, 96, 8}, 33}, {{40, 30, 200, 170}, 1}};
  for (const region_case& c : cases) {
    SCOPED_TRACE(c.region.h);
    map_cases::seed_state = 3;
    map_cases::canvas canvas(300, 220);
    const std::vector<uint8_t> before = canvas.screen;
    flow::dissolve_state d;
    flow::build_dissolve(d, c.region, map_cases::seeded);
    EXPECT_FALSE(flow::dissolving(d));
    flow::start_dissolve(d);
    int passes = 0;
    while (flow::dissolving(d) && passes < 100000) {
      flow::step_dissolve(d, c.steps, map_cases::canvas::reveal, &canvas);
      ++passes;
    }
    ASSERT_FALSE(flow::dissolving(d));
    for (int y = 0; y < canvas.h; ++y)
      for (int x = 0; x < canvas.w; ++x) {
        const bool inside = x >= c.region.x && x < c.region.x + c.region.w && y >= c.region.y &&
                            y < c.region.y + c.region.h;
        const size_t i = size_t(y * canvas.w + x);
        ASSERT_EQ(canvas.screen[i], inside ? canvas.background[i] : before[i]) << x << " " << y;
      }
  }
}

TEST(MAP_SUITE(Dissolve), TheWavesStartATenthOfATileApart) {
  map_cases::seed_state = 8;
  map_cases::canvas canvas(300, 200);
  flow::dissolve_state d;
  flow::build_dissolve(d, {0, 0, 300, 200}, map_cases::seeded);
  flow::start_dissolve(d);
  // After 25 steps the second wave (25 steps late) has not revealed a pixel
  // yet; the first has revealed 25 cells of its band. One step more and the
  // second wave starts.
  flow::step_dissolve(d, 25, map_cases::canvas::reveal, &canvas);
  int band_one = 0, band_two = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 300; ++x)
      if (canvas.screen[size_t(y * 300 + x)] != 1) ++(y < 8 ? band_one : band_two);
  EXPECT_GT(band_one, 0);
  EXPECT_EQ(band_two, 0);
  flow::step_dissolve(d, 1, map_cases::canvas::reveal, &canvas);
  for (int y = 8; y < 16; ++y)
    for (int x = 0; x < 300; ++x)
      if (canvas.screen[size_t(y * 300 + x)] != 1) ++band_two;
  EXPECT_GT(band_two, 0);
}
