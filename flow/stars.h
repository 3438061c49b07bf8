// The swarm of small twinkling stars that outlines the title menu's
// selected item: 144 records, each a scene sprite while active, moving to
// a point in 40 ticks and freed on arrival when it leaves.
#pragma once

#include "common/rnd.h"

#include <cstdint>

namespace flow {

struct star {
  int16_t sprite = -1;
  bool free_on_arrival = false;
  int32_t phase = 0, speed = 0;     // 16.16 frames
  uint16_t first_mask = 0;
  bool active = false;
  int32_t x = 0, y = 0;             // 16.16
  int32_t target_x = 0, target_y = 0;
  int32_t distance_x = 0, distance_y = 0;   // target to start
  uint8_t remaining = 0, total = 0; // ticks
};

constexpr int star_count = 144;
constexpr int star_move_ticks = 40;

struct star_swarm {
  star stars[star_count];
  uint16_t first_mask = 0;            // the first twinkle frame of the scene's set
  common::rnd_source_fn random = nullptr;
};

// Takes a scene sprite at (x, y), depth 20, twinkling at 0.2 to 0.3 frames
// a tick.
void star_create(star_swarm& w, star& s, int x, int y);
// Moves and twinkles every active star, the last first.
void star_step(star_swarm& w, int ticks);
void star_move_to(star& s, int x, int y, int ticks, bool free_on_arrival);
// Puts stars on the outline of a box centred on x with its bottom at y:
// each point takes a random active star first, then a random inactive one
// (made at a random active star, or just off the screen); stars left over
// go to random points of the outline and are freed there. It stops taking
// stars when none is left.
void stars_outline(star_swarm& w, int x, int y, int w_box, int h_box);
// Sends every active star just off a random screen edge, freed there.
void stars_scatter(star_swarm& w);
bool any_star_active(const star_swarm& w);
// Releases the sprites of the stars still active.
void stars_release(star_swarm& w);

}  // namespace flow
