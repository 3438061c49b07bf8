/*
 * Shows a small decoration that appears at random spots, plays a frame list and hides again. It
 * alternates between waiting, with no sprite held, and idle, when play walks the list. moving is
 * not cleared here, so update keeps running through both.
 */
#include "world/ground_ambient.h"

#include "world/cell_flags.h"
#include "world/frames.h"
#include "world/level_map.h"
#include "world/random.h"

namespace world {

// While this is null, no backdrop test is made.
bool (*ground_backdrop_fits)(int pixel_x, int pixel_y) = nullptr;

namespace {

constexpr uint8_t waiting = 20;
constexpr int group = 5;
constexpr int first_sprite = 77;
constexpr int32_t frame_step = 0x3333;   // 0.2 frames a tick

// Rise, hold, one (list A) or two (list B) flourishes, hold, sink.
constexpr int8_t list_a[] = {
    0, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 4, 5, 5, 4, 3, 2, 2, 2, 2, 2,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 0, -1};
// The -1 ends playback before the index can leave the list. At 0.2 frames a tick, list A reaches
// it on tick 216 and list B on tick 321.
constexpr int8_t list_b[] = {
    0, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 4, 5, 5, 4, 3, 2, 2, 2, 2, 2,
    2, 2, 2, 2, 3, 4, 5, 5, 4, 3, 2, 3, 4, 5, 4, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 0, -1};
static_assert(sizeof(list_a) == 44 && sizeof(list_b) == 65);

void wait_again(ground_ambient& a) {
  set_state(a, waiting);
  // Set after set_state, which zeroes timer.
  a.timer = 500 + static_cast<int32_t>(rnd(500));
}

// One random try for a free cell on solid ground.
void try_cell(ground_ambient& a) {
  int cx = 1 + static_cast<int>(rnd(36));
  int cy = 1 + static_cast<int>(rnd(22));
  // A failed try leaves timer at 0, so another cell is tried on the next tick.
  if (cell_code_at(current_map, cx, cy) != 0 || !(cell_flags_at(cx, cy + 1) & cell_solid)) return;
  if (ground_backdrop_fits && !ground_backdrop_fits(resting_x(cx), cy * cell_height - 1)) return;
  place_at_cell(a, cx, cy, first_sprite, group);
  // set_state would not reset this, as the empty animation table keeps the record null; a leftover
  // position would index past the list.
  a.frame_position = 0;
  set_state(a, idle);
  a.frame_list = rnd(2) != 0 ? list_a : list_b;
}

void play(ground_ambient& a) {
  a.frame_position += frame_step;
  int8_t frame = a.frame_list[a.frame_position >> 16];
  if (frame < 0) {
    wait_again(a);
    // Frees the slot, since the next place_at_cell takes a new one.
    release_sprite(a);
    return;
  }
  show_frame(a.sprite, group, first_sprite + frame);
}

}  // namespace

ground_ambient::ground_ambient(int, int) {
  kind = kind_inert;
  depth = 17;
  wait_again(*this);
}

void ground_ambient::update() {
  if (!moving) return;
  if (state == waiting) {
    if (timer != 0) --timer;
    else try_cell(*this);
  } else if (state == idle && frame_list) {
    play(*this);
  }
}

intptr_t ground_ambient::message(uint8_t, intptr_t) { return 0; }

}  // namespace world
