// The map's swarm of 15 sparkles: they circle the place of the zone just
// played, leave it lap by lap at its exit angle and fly, slowing down, to
// the orbit of the zone about to be played, where they circle on.
#pragma once

#include "common/rnd.h"
#include "flow/map_records.h"

#include <cstdint>

namespace flow {

enum sparkle_state : uint8_t { sparkle_circling = 1, sparkle_flying = 2 };

struct sparkle {
  int8_t direction = 1, next_direction = 1;
  int32_t centre_x = 0, centre_y = 0, next_centre_x = 0, next_centre_y = 0;
  int32_t radius = 0, next_radius = 0;
  uint16_t angle = 0, exit_angle = 0, next_entry = 0;
  uint8_t laps = 0;
  int16_t sprite = -1;
  int32_t phase = 0, speed = 0;   // 16.16 frames
  uint8_t state = sparkle_circling;
  int32_t start_x = 0, start_y = 0, target_x = 0, target_y = 0;   // 16.16
  int32_t start_speed = 0, arrival_speed = 0;
  int32_t t = 0;                  // 16.16 flight position, 1.0 down to 0
  int32_t x = 0, y = 0;           // 16.16, where it stands now
};

constexpr int sparkle_count = 15;

// Sparkle k on orbit `from` at angle k x 4096, bound for orbit `to`, its
// twinkle at a random whole frame below 12 and 0.2 to 0.4 frames a pass.
sparkle make_sparkle(int k, const zone_record& from, const zone_record& to, common::rnd_source_fn random);

// One pass of `ticks`: circling moves the angle by ticks x 192 and counts
// the laps off at the exit angle; flying moves once a pass, whatever the
// ticks; the twinkle advances once a pass.
void step_sparkle(sparkle& s, int ticks);

// The frame shown (0-6).
int sparkle_frame(const sparkle& s);

}  // namespace flow
