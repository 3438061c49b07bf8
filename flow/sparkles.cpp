/*
 * Moves one sparkle at a time through two states: on an orbit its place is recomputed from the
 * angle, and in flight it is interpolated between the point where it left and the entry point of
 * the next orbit. make_sparkle copies both orbits out of the zone records, so step_sparkle needs
 * no record later. Counting laps down to 0 starts the flight; landing leaves laps at 0, so the
 * second orbit has no end.
 */
#include "flow/sparkles.h"

#include "common/fixed.h"
#include "common/sin16.h"
#include "flow/screen_motion.h"

namespace flow {
namespace {

constexpr uint16_t angle_per_tick = 192;
// A sixteenth of the 65536-unit turn, so k from 0 to 14 leaves one place of the ring empty.
constexpr uint16_t spacing = 4096;
constexpr int32_t base_speed = 13107, speed_spread = 13107;   // 0.2 + below 0.2
constexpr uint32_t start_frames = 12;

// A point of an orbit: the radius across, half of it up and down.
void place_on_orbit(int32_t cx, int32_t cy, int32_t r, uint16_t angle, int32_t& x, int32_t& y) {
  x = (cx << 16) + r * common::sin16(angle);
  y = (cy << 16) + r / 2 * common::cos16(angle);
}

void start_flight(sparkle& s) {
  s.state = sparkle_flying;
  // circle has already placed the sparkle at its new angle, so the flight starts there, slightly
  // past the exit angle, without a jump.
  s.start_x = s.x;
  s.start_y = s.y;
  place_on_orbit(s.next_centre_x, s.next_centre_y, s.next_radius, s.next_entry, s.target_x, s.target_y);
  s.t = common::fix_one;
}

void circle(sparkle& s, int ticks) {
  const uint16_t old = s.angle;
  const uint32_t moved = uint32_t(ticks) * angle_per_tick;
  s.angle = uint16_t(old + s.direction * int32_t(moved));
  place_on_orbit(s.centre_x, s.centre_y, s.radius, s.angle, s.x, s.y);
  if (s.laps == 0) return;
  // Passed the exit angle on the way from old to the new angle.
  const uint16_t ahead = s.direction > 0 ? uint16_t(s.exit_angle - old - 1) : uint16_t(old - s.exit_angle - 1);
  // Going up from 1000 by 2 ticks, moved is 384; an exit at 1100 is 99 ahead, so it was passed.
  // The - 1 turns an exit equal to the old angle into 65535, so it is not counted twice.
  if (ahead >= moved) return;
  if (--s.laps == 0) start_flight(s);
}

void fly(sparkle& s) {
  // The step blends from start_speed at 1.0 to arrival_speed at 0. Landing needs t below 0; at
  // exactly 0 the sparkle stands on the target for one more pass.
  s.t -= common::fix_mul(s.start_speed, s.t) + common::fix_mul(s.arrival_speed, common::fix_one - s.t);
  if (s.t >= 0) {
    s.x = s.target_x - common::fix_mul(s.target_x - s.start_x, s.t);
    s.y = s.target_y - common::fix_mul(s.target_y - s.start_y, s.t);
    return;
  }
  s.centre_x = s.next_centre_x;
  s.centre_y = s.next_centre_y;
  s.direction = s.next_direction;
  s.radius = s.next_radius;
  s.angle = s.next_entry;
  s.laps = 0;
  s.state = sparkle_circling;
  place_on_orbit(s.centre_x, s.centre_y, s.radius, s.angle, s.x, s.y);
}

}  // namespace

sparkle make_sparkle(int k, const zone_record& from, const zone_record& to, common::rnd_source_fn random) {
  sparkle s;
  s.direction = from.direction;
  s.centre_x = from.centre_x;
  s.centre_y = from.centre_y;
  s.radius = from.radius;
  s.angle = uint16_t(k * spacing);
  s.exit_angle = from.exit_angle;
  s.laps = from.laps;
  s.next_direction = to.direction;
  s.next_centre_x = to.centre_x;
  s.next_centre_y = to.centre_y;
  s.next_radius = to.radius;
  s.next_entry = to.entry_angle;
  s.start_speed = from.flight_speed;
  s.arrival_speed = to.arrival_speed;
  s.phase = int32_t(common::rnd_below(start_frames, random) << 16);
  s.speed = base_speed + int32_t(common::rnd_below(speed_spread, random));
  place_on_orbit(s.centre_x, s.centre_y, s.radius, s.angle, s.x, s.y);
  return s;
}

void step_sparkle(sparkle& s, int ticks) {
  if (s.state == sparkle_circling) circle(s, ticks);
  else fly(s);
  s.phase = advance_twinkle(s.phase, s.speed);
}

int sparkle_frame(const sparkle& s) { return twinkle_frame(s.phase); }

}  // namespace flow
