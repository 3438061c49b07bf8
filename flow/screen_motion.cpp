/*
 * Computes positions, tints and frames from progress values and phases that the caller keeps and
 * advances; nothing here holds state between calls. Positions come out as whole pixels on the 800
 * x 600 screen.
 */
#include "flow/screen_motion.h"

#include "common/sin16.h"

namespace flow {
namespace {

constexpr int screen_width = 800, screen_height = 600, off_screen = 10;
constexpr int outline_step = 15;
constexpr int32_t twinkle_length = 12 << 16;
constexpr int twinkle_frames[12] = {0, 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1};

// Adding half before the shift rounds to the nearest pixel: 0x18000 (1.5) gives 2.
int rounded(int64_t v) { return int((v + 0x8000) >> 16); }

}  // namespace

int slide_x(int target, int32_t progress, bool from_left) {
  // A progress of 1.0 becomes 0x4000, a quarter circle, so the sine climbs to 1 while the distance
  // shrinks from 800 to 0.
  const int32_t s = common::sin16(uint16_t(progress >> 2));
  const int away = screen_width - rounded(int64_t(screen_width) * s);
  return from_left ? target - away : target + away;
}

int sideways_x(int to, int from, int32_t progress) {
  const int64_t share = (progress_one + int64_t(common::cos16(uint16_t(progress >> 1)))) / 2;
  return to - rounded(int64_t(to - from) * share);
}

int fade_tint(int32_t progress) { return progress >> 12; }

// Opposite sides start one step apart, so no corner repeats when w and h divide by 15: a 30 x 30
// box gives 8 distinct points.
std::vector<point> outline_points(int x, int y, int w, int h) {
  std::vector<point> out;
  const int left = x - w / 2;
  const int across = w / outline_step, down = h / outline_step;
  for (int i = 0; i < across; ++i) out.push_back({left + outline_step * i, y - h});
  for (int i = 0; i < across; ++i) out.push_back({left + outline_step * (i + 1), y});
  for (int i = 0; i < down; ++i) out.push_back({left, y - h + outline_step * (i + 1)});
  for (int i = 0; i < down; ++i) out.push_back({left + w, y - h + outline_step * i});
  return out;
}

point off_screen_point(common::rnd_source_fn random) {
  switch (common::rnd_below(4, random)) {
    case 0: return {-off_screen, int(common::rnd_below(screen_height, random))};
    case 1: return {screen_width + off_screen, int(common::rnd_below(screen_height, random))};
    case 2: return {int(common::rnd_below(screen_width, random)), -off_screen};
    default: return {int(common::rnd_below(screen_width, random)), screen_height + off_screen};
  }
}

int32_t advance_twinkle(int32_t phase, int32_t by) {
  phase += by;
  while (phase >= twinkle_length) phase -= twinkle_length;
  return phase;
}

// A phase outside the table, such as a negative one, shows frame 0.
int twinkle_frame(int32_t phase) {
  const int i = phase >> 16;
  return twinkle_frames[i >= 0 && i < 12 ? i : 0];
}

}  // namespace flow
