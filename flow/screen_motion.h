// How things move on the title menu and the map: items sliding in, fading
// out and moving sideways, the box the stars outline, and the twinkle of
// stars and sparkles. Times are 16.16 progress values and game ticks.
#pragma once

#include "common/rnd.h"

#include <cstdint>
#include <vector>

namespace flow {

constexpr int32_t progress_one = 0x10000;
constexpr int32_t slide_in_rate = 1310;     // 0.02 a tick
constexpr int32_t fade_out_rate = 2621;
constexpr int32_t sideways_rate = 1966;
constexpr int32_t item_stagger = 5242;      // 0.08 between the items of a page

// An item sliding in: target + s x (800 - round(800 sin(progress x 90°))),
// s -1 from the left, +1 from the right.
int slide_x(int target, int32_t progress, bool from_left);
// An icon moving sideways: to - (to - from) x (1 + cos(progress x 180°)) / 2.
int sideways_x(int to, int from, int32_t progress);
// The tint of a fading item (user value 15 down to 0) while progress is
// below 1.0.
int fade_tint(int32_t progress);

struct point {
  int x = 0, y = 0;
  bool operator==(const point&) const = default;
};
// The points the stars take round a box centred on x with its bottom at y:
// w / 15 along the top, as many along the bottom, h / 15 down each side.
std::vector<point> outline_points(int x, int y, int w, int h);
// A random point just outside a random edge of the 800 x 600 screen.
point off_screen_point(common::rnd_source_fn random);

// The twinkle of a star or sparkle: a 16.16 phase running 0 to 12 and the
// frame it shows, played forth and back.
int32_t advance_twinkle(int32_t phase, int32_t by);
int twinkle_frame(int32_t phase);

}  // namespace flow
