// The level timer: the level time counted down in three digits beside an
// hourglass in the right corner of the panel strip, drawn through
// panel_scene. One timer, a static of the level module.
#pragma once

#include <cstdint>

namespace world {

constexpr int ticks_per_second = 60;
// The most seconds three digits show.
constexpr int timer_max_shown = 999;
// Sprites the timer takes in panel_scene: the hourglass, its shadow, three digits.
constexpr int timer_sprites = 5;

struct level_timer_t {
  int32_t remaining = 0;   // ticks
  int32_t sand = 0;        // ticks of the hourglass's run or turn
  int16_t digits[3] = {-1, -1, -1};   // hundreds, tens, units
  int16_t hourglass = -1;
  int16_t hourglass_shadow = -1;
  uint8_t created = 0;     // non-zero while the sprites exist
  uint8_t turning = 0;     // non-zero while the glass turns over
  int32_t shown = -1;      // the seconds the digits show
};
extern level_timer_t level_timer;

// Takes the timer's five sprites and starts it at `seconds`. A timer whose
// sprites exist is not created again (a fatal error: it would lose them).
void timer_create(level_timer_t& t, int32_t seconds);
// Counts `ticks` down: false, doing nothing, once no time remains; otherwise
// shows the seconds left (a warning sounds for each new second at 10 and
// below), runs the hourglass and answers whether time remains.
bool timer_tick(level_timer_t& t, int32_t ticks);
// Adds seconds and shows them (no warning).
void timer_add(level_timer_t& t, int32_t seconds);
// The seconds the digits show: the remaining ticks rounded up to whole
// seconds, within what three digits show.
int32_t timer_seconds(const level_timer_t& t);
// Gives the sprites back to panel_scene; the session calls it before it
// destroys the scene. Nothing when the timer does not exist.
void timer_release(level_timer_t& t);

}  // namespace world
