/*
 * Runs a hatch through opening, held and closing, with timer driving both the frames and the time
 * it stands ajar. Openers arrive as messages: the first starts a partial opening, and a different
 * one during the hold resumes the movement to fully open. That second opening spawns the sphere,
 * clears moving and sets ball_out, after which open refuses every request.
 */
#include "world/sphere_hole.h"

#include "world/class_lists.h"
#include "world/frames.h"
#include "world/hint_hand.h"
#include "world/motion.h"
#include "world/object_table.h"
#include "world/samples.h"
#include "world/scene.h"
#include "world/sphere.h"

namespace world {
namespace {

// The place of each word must match hole_command, whose values order_next's result is compared
// with.
constexpr char hole_vocabulary[] = "BallOut\0Hand\0*";
enum hole_command { ball_out_command = 0, hand_command };

constexpr int hole_group = 3;
constexpr int hole_first = 33;
constexpr int frames_per_quarter = 11;
constexpr int ajar_frame = 3, open_frame = 10;
constexpr int32_t ajar_ticks = 16, full_ticks = 44;

}  // namespace

sphere_hole::sphere_hole(int cx, int cy)
    : base_frame(static_cast<uint16_t>(scene_group_first(hole_group) + hole_first)) {
  order_find(orders, sphere_hole_code, hole_vocabulary);
  // Holes beyond the list's capacity work but no lever can name them.
  sphere_hole_list.add(this);
  depth = 16;
  cell_x = static_cast<int16_t>(cx);
  cell_y = static_cast<int16_t>(cy);
  const int X = resting_x(cx), Y = resting_y(cy);
  x = fix(X);
  y = fix(Y);
  for (int q = 0; q < 4; ++q) {
    const int qx = X + cell_width * (q & 1), qy = Y + cell_height * (q / 2);
    quarter_sprites[q] = take_sprite(qx + 8, qy - 4, (qx - qy + 580) * 16, base_frame + frames_per_quarter * q);
  }
  kind = kind_inert;
}

// Each quarter owns 11 frames in a row, so frame 3 of quarter 2 is base_frame + 25.
void sphere_hole::show(int k) {
  for (int q = 0; q < 4; ++q) {
    sprite_record r = scene_get(quarter_sprites[q]);
    r.mask = static_cast<uint16_t>(base_frame + frames_per_quarter * q + k);
    scene_put(quarter_sprites[q], r);
  }
}

void sphere_hole::update() {
  if (!moving) return;
  const int32_t end = full_opening ? full_ticks : ajar_ticks;
  switch (state) {
    case hole_opening:
      // One frame every four ticks: an ajar opening ends on 15 / 4 = 3, a full one on 43 / 4 = 10.
      if (++timer < end) return show(timer / 4);
      return opened();
    case hole_held:
      // An open time of 0 (or less) holds the hatch ajar for good.
      if (timer > 0 && --timer == 0) set_state(*this, hole_closing);
      return;
    case hole_closing:
      if (++timer < end) return show((full_opening ? open_frame : ajar_frame) - timer / 4);
      moving = 0;
      return;
    default:
      return;
  }
}

void sphere_hole::opened() {
  set_state(*this, hole_held);
  if (!full_opening) {
    timer = open_time;
    return;
  }
  release_ball();
}

void sphere_hole::release_ball() {
  spawn<sphere>(cell_x, cell_y, nullptr, 0);
  moving = 0;
  ball_out = 1;
  if (order_next(orders) != hand_command) return;
  // Separate declarators are evaluated left to right, which keeps the reads in the order of the
  // line; as call arguments their order would be unspecified.
  const int32_t hx = order_int(orders), hy = order_int(orders), d = order_int(orders);
  spawn<hint_hand>(hx, hy, d, 0);
  order_line(orders);
}

// The low 16 bits of arg identify the opener, the rest is the open time. Returns 1 when the
// request is taken, 0 while the hatch is moving, when the same opener asks again, or once the ball
// is out.
intptr_t sphere_hole::open(intptr_t arg) {
  const int32_t by = static_cast<int32_t>(arg & 0xFFFF);
  if (!moving && !ball_out) {
    set_state(*this, hole_opening);
    full_opening = 0;
    open_time = static_cast<int32_t>(arg >> 16);
    opener = by;
    return 1;
  }
  if (state != hole_held || full_opening || by == opener) return 0;
  play_sample(sample_hole);
  full_opening = 1;
  set_state(*this, hole_opening);
  // Set after set_state so that the movement goes on from the ajar position; tick 17 shows frame
  // 4.
  timer = ajar_ticks;
  return 1;
}

intptr_t sphere_hole::message(uint8_t type, intptr_t arg) {
  if (type == msg_open) return open(arg);
  if (type == msg_query) {
    if (arg == 10) return ball_out;
    return arg == query_blocks_cell;
  }
  return 0;
}

}  // namespace world
