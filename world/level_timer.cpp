/*
 * Counts the level time down in ticks and shows it as three digits and an hourglass. timer_create
 * takes the sprites, timer_tick lowers the count and then moves the glass, and timer_release gives
 * the sprites back. The count and the shown seconds are kept even without sprites, since only the
 * drawing depends on the created flag. Sums are made in 64 bits and saturated, so large values
 * stop at the 32-bit limits.
 */
#include "world/level_timer.h"

#include "world/fatal.h"
#include "world/panel_scene.h"
#include "world/samples.h"

#include <algorithm>
#include <limits>

namespace world {

level_timer_t level_timer;

namespace {

enum : int { icon_group = 6, shadow_group = 7 };
constexpr int digit_icon = 16;     // icon 16 + digit
constexpr int glass_first = 26;    // frames 26-48 while the sand runs
constexpr int glass_full = 48;     // 48-56 while it turns
constexpr int glass_run = 30 * ticks_per_second;
constexpr int glass_run_frames = 23;  // 26 + sand x 23 / 1800 reaches 48 at the end of the run
constexpr int glass_turn = 27;
constexpr int warning_seconds = 10;

int icon(int k) { return panel::group_first(icon_group) + k; }
int shadow(int k) { return panel::group_first(shadow_group) + k; }

int32_t saturate(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void show_seconds(level_timer_t& t, int32_t s) {
  t.shown = s;
  if (!t.created) return;
  panel::set_mask(t.digits[0], icon(digit_icon + s / 100));
  panel::set_mask(t.digits[1], icon(digit_icon + s / 10 % 10));
  panel::set_mask(t.digits[2], icon(digit_icon + s % 10));
}

// Alternates between two phases that share the sand counter: a run of 1800 ticks and a turn of 27.
// Each phase restarts the counter at zero, dropping any ticks beyond its end.
void run_sand(level_timer_t& t, int32_t ticks) {
  t.sand = saturate(int64_t{t.sand} + ticks);
  if (!t.created) return;
  if (!t.turning) {
    if (t.sand < glass_run) {
      // At sand 900 this gives 26 + 900 x 23 / 1800 = 37, the division rounding down.
      panel::set_mask(t.hourglass, icon(glass_first + t.sand * glass_run_frames / glass_run));
      return;
    }
    panel::set_mask(t.hourglass, icon(glass_full));
    panel::set_mask(t.hourglass_shadow, shadow(glass_full));
    t.sand = 0;
    t.turning = 1;
    return;
  }
  // Each turning frame lasts three ticks: sand 26 gives 48 + 8 = 56, and at 27 the glass is back
  // on frame 26 for the next run.
  const int frame = t.sand < glass_turn ? glass_full + t.sand / 3 : glass_first;
  if (t.sand >= glass_turn) {
    t.turning = 0;
    t.sand = 0;
  }
  panel::set_mask(t.hourglass, icon(frame));
  panel::set_mask(t.hourglass_shadow, shadow(frame));
}

}  // namespace

int32_t timer_seconds(const level_timer_t& t) {
  // Rounding up keeps 1 on show until the last tick is gone: 61 ticks read 2, 60 read 1, 0 reads
  // 0.
  return static_cast<int32_t>(std::clamp<int64_t>((int64_t{t.remaining} + 59) / 60, 0, timer_max_shown));
}

void timer_create(level_timer_t& t, int32_t seconds) {
  if (t.created) fatal("timer_create - the level timer already exists");
  t.hourglass = static_cast<int16_t>(panel::show(748, 570, 0, icon(glass_first)));
  t.hourglass_shadow = static_cast<int16_t>(panel::show_shadow(754, 576, -1, shadow(glass_first)));
  const int xs[3] = {740, 747, 754};
  for (int i = 0; i < 3; ++i) t.digits[i] = static_cast<int16_t>(panel::show(xs[i], 590, 10, icon(digit_icon)));
  t.remaining = saturate(int64_t{seconds} * ticks_per_second);
  t.sand = 0;
  t.turning = 0;
  // Set before show_seconds, which leaves the digit sprites alone while the flag is clear.
  t.created = 1;
  show_seconds(t, timer_seconds(t));
}

bool timer_tick(level_timer_t& t, int32_t ticks) {
  if (t.remaining == 0) return false;
  t.remaining = std::max<int32_t>(saturate(int64_t{t.remaining} - ticks), 0);
  const int32_t s = timer_seconds(t);
  if (s != t.shown) {
    // Compared with the seconds last shown, so one call that skips several seconds sounds once.
    if (s <= warning_seconds) play_sample(sample_cink1);
    show_seconds(t, s);
  }
  run_sand(t, ticks);
  return t.remaining > 0;
}

void timer_add(level_timer_t& t, int32_t seconds) {
  t.remaining = saturate(int64_t{t.remaining} + int64_t{seconds} * ticks_per_second);
  show_seconds(t, timer_seconds(t));
}

void timer_release(level_timer_t& t) {
  if (!t.created) return;
  panel::freei(t.hourglass);
  panel::freei(t.hourglass_shadow);
  for (int16_t& d : t.digits) {
    panel::freei(d);
    d = -1;
  }
  t.hourglass = t.hourglass_shadow = -1;
  t.created = 0;
}

}  // namespace world
