/*
 * Keeps a fixed array of star records, each holding a scene sprite from star_create until release.
 * stars_outline and stars_scatter only choose targets; star_step does the moving, and gives back
 * the sprites of stars marked to be freed once they arrive. A place is computed as the target plus
 * the part of the distance still to go, so rounding does not add up and a star lands exactly.
 */
#include "flow/stars.h"

#include "flow/screen_library.h"
#include "flow/screen_motion.h"

#include <cstddef>
#include <vector>

namespace flow {
namespace {

constexpr int16_t star_depth = 20;
constexpr int32_t base_speed = 13107, speed_spread = 6553;   // 0.2 + below 0.1

int whole(int32_t v) { return v >> 16; }

void show(const star& s) {
  policy::screen_sprite sprite = policy::get_sprite(s.sprite);
  sprite.x = int16_t(whole(s.x));
  sprite.y = int16_t(whole(s.y));
  sprite.mask = uint16_t(s.first_mask + twinkle_frame(s.phase));
  sprite.visible = true;
  policy::put_sprite(s.sprite, sprite);
}

void release(star& s) {
  policy::free_sprite(s.sprite);
  s.sprite = -1;
  s.active = false;
}

// Takes a random entry of the list out of it.
int take_random(std::vector<int>& list, common::rnd_source_fn random) {
  // The list must not be empty. The last entry fills the gap, which changes the order but keeps
  // removal cheap, and the next pick is random anyway.
  const size_t k = common::rnd_below(uint32_t(list.size()), random);
  const int v = list[k];
  list[k] = list.back();
  list.pop_back();
  return v;
}

}  // namespace

void star_create(star_swarm& w, star& s, int x, int y) {
  // Clears the whole record, sprite number included, so the star must not hold a sprite at this
  // point.
  s = star{};
  s.sprite = int16_t(policy::take_sprite());
  s.first_mask = w.first_mask;
  s.speed = base_speed + int32_t(common::rnd_below(speed_spread, w.random));
  s.x = s.target_x = x << 16;
  s.y = s.target_y = y << 16;
  s.active = true;
  policy::screen_sprite sprite;
  sprite.z = star_depth;
  // Stored before show, which reads the sprite back and changes only place, mask and visibility,
  // so the depth stays.
  policy::put_sprite(s.sprite, sprite);
  show(s);
}

void star_step(star_swarm& w, int ticks) {
  for (int i = star_count; i-- > 0;) {
    star& s = w.stars[i];
    if (!s.active) continue;
    if (s.remaining > 0) {
      s.remaining = uint8_t(s.remaining > ticks ? s.remaining - ticks : 0);
      if (s.remaining == 0 && s.free_on_arrival) {
        release(s);
        // The sprite is already given back and its number is -1, so show must not run.
        continue;
      }
      // With 80 pixels to go at the start, 10 of 40 ticks remaining put the star 20 pixels from
      // its target. The product needs 64 bits: 900 pixels in 16.16 times 40 is above the int32_t
      // range.
      s.x = s.target_x + int32_t(int64_t(s.distance_x) * s.remaining / s.total);
      s.y = s.target_y + int32_t(int64_t(s.distance_y) * s.remaining / s.total);
    }
    s.phase = advance_twinkle(s.phase, ticks * s.speed);
    show(s);
  }
}

void star_move_to(star& s, int x, int y, int ticks, bool free_on_arrival) {
  s.target_x = x << 16;
  s.target_y = y << 16;
  s.distance_x = s.x - s.target_x;
  s.distance_y = s.y - s.target_y;
  // Ticks must be 1 to 255 to fit the byte. With 0, star_step would see no move under way and the
  // star would neither travel nor be freed.
  s.remaining = s.total = uint8_t(ticks);
  s.free_on_arrival = free_on_arrival;
}

void stars_outline(star_swarm& w, int x, int y, int w_box, int h_box) {
  const std::vector<point> points = outline_points(x, y, w_box, h_box);
  std::vector<int> active, idle;
  for (int i = 0; i < star_count; ++i) (w.stars[i].active ? active : idle).push_back(i);
  // A copy, because take_random empties active while new stars still need a starting place among
  // the stars that were there before.
  const std::vector<int> were_active = active;
  for (const point& p : points) {
    int chosen;
    if (!active.empty()) {
      chosen = take_random(active, w.random);
    } else if (!idle.empty()) {
      chosen = take_random(idle, w.random);
      point from = off_screen_point(w.random);
      if (!were_active.empty()) {
        const star& near = w.stars[were_active[common::rnd_below(uint32_t(were_active.size()), w.random)]];
        from = {whole(near.x), whole(near.y)};
      }
      star_create(w, w.stars[chosen], from.x, from.y);
    } else {
      break;
    }
    star_move_to(w.stars[chosen], p.x, p.y, star_move_ticks, false);
  }
  // Stars are left here only when there were more of them than points; without any points they all
  // go to (x, y).
  for (int i : active) {
    const point p = points.empty() ? point{x, y} : points[common::rnd_below(uint32_t(points.size()), w.random)];
    star_move_to(w.stars[i], p.x, p.y, star_move_ticks, true);
  }
}

void stars_scatter(star_swarm& w) {
  for (star& s : w.stars)
    if (s.active) {
      const point p = off_screen_point(w.random);
      star_move_to(s, p.x, p.y, star_move_ticks, true);
    }
}

bool any_star_active(const star_swarm& w) {
  for (const star& s : w.stars)
    if (s.active) return true;
  return false;
}

void stars_release(star_swarm& w) {
  for (star& s : w.stars)
    if (s.active) release(s);
}

}  // namespace flow
