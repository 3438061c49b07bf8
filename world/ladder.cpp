/*
 * Grows a ladder upwards by animating one row, handing it to the map and starting the next.
 * msg_nudge leads to start_row(), update() runs the frames, and complete_row() writes the cell,
 * moves up and nudges again. A row's sprite belongs to the object until the map's slot has it and
 * the object moves on or ends.
 */
#include "world/ladder.h"

#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/level_map.h"
#include "world/object_table.h"
#include "world/policy.h"
#include "world/samples.h"
#include "world/scene.h"

namespace world {

namespace {

constexpr int ladder_group = 3;
constexpr int first_frame = 19;      // three frames of six ticks, from the group's first mask + 19
constexpr int frame_ticks = 6;
constexpr int row_ticks = 18;
constexpr int done_frame = 21;
constexpr uint32_t blocks_growth = cell_solid | cell_ladder;

bool blocked(int x, int y) { return (cell_flags_at(x, y) & blocks_growth) != 0; }

// A side of (x, y) where a figure could step off: free here, standing below.
bool ledge_beside(int x, int y) {
  // The cell beside must be free and the one beneath it solid or a ladder.
  for (int side : {-1, 1})
    if (!blocked(x + side, y) && blocked(x + side, y + 1)) return true;
  return false;
}

void show_frame(int slot, int frame) {
  sprite_record r = scene_get(slot);
  r.mask = static_cast<uint16_t>(scene_group_first(ladder_group) + frame);
  scene_put(slot, r);
}

// The push block standing on (x, y), searched from the list's end.
game_object* pushable_at(int x, int y) {
  for (int i = pushable_list.count - 1; i >= 0; --i) {
    game_object* p = pushable_list.at(i);
    if (p && p->active && p->cell_x == x && p->cell_y == y) return p;
  }
  return nullptr;
}

}  // namespace

ladder::ladder(int cx, int cy, uint8_t rows) : length(rows) {
  cell_x = static_cast<int16_t>(cx);
  cell_y = static_cast<int16_t>(cy);
  depth = 8;
  kind = kind_ladder;
  message(msg_nudge, 0);
}

void ladder::start_row() {
  if (moving || !active) return;
  moving = 1;
  timer = 0;
  int px = resting_x(cell_x), py = resting_y(cell_y);
  sprite = static_cast<int16_t>(scene_geti());
  sprite_record r = scene_get(sprite);
  r.x = static_cast<int16_t>(px + 4);
  r.y = static_cast<int16_t>(py - 2);
  r.z = static_cast<int16_t>((px - py + 596) * 16);
  r.mask = static_cast<uint16_t>(scene_group_first(ladder_group) + first_frame);
  const policy::sprite_flag_bits& f = policy::sprite_flags;
  r.flags |= f.allocated | f.visible | f.redraw;
  scene_put(sprite, r);
  play_sample(sample_cink1);
  // A cell that blocks pushes may hold a push block, which is told that a ladder is growing there.
  if (cell_flags_at(cell_x, cell_y) & cell_blocks_push)
    if (game_object* p = pushable_at(cell_x, cell_y)) p->message(msg_query, query_ladder_under);
}

void ladder::complete_row() {
  // A cell that still blocks pushes keeps its own code; the ladder's sprite is stored for it all
  // the same.
  if (!(cell_flags_at(cell_x, cell_y) & cell_blocks_push))
    set_cell_code(current_map, cell_x, cell_y, ladder_cell_code);
  if (int16_t* slot = sprite_slot_at(current_map, current_map.sprite_a, cell_x, cell_y)) *slot = sprite;
  show_frame(sprite, done_frame);
  // The count excludes the current row, so a length of 3 makes four rows.
  if (length == 0) {
    // The map owns the row's sprite now.
    sprite = -1;
    return remove_man(this);
  }
  // moving and the timer stay as they are, so each update() comes back here and tries again.
  // Repeating the steps above is harmless, as the sprite is still the same.
  if (blocked(cell_x, cell_y - 1)) return;   // wait under the blocked cell
  --cell_y;
  // start_row() refuses while moving is set, so this must be cleared before the nudge below.
  moving = 0;
  sprite = -1;
  if (length == ladder_to_ledge) {
    // cell_y is already the next row up, so growth ends before a row is started there.
    if (cell_y <= 0 || ledge_beside(cell_x, cell_y)) return remove_man(this);
  } else {
    --length;
  }
  message(msg_nudge, 0);
}

void ladder::update() {
  if (!moving) return;
  ++timer;
  if (timer >= row_ticks) return complete_row();
  int frame = timer / frame_ticks;
  show_frame(sprite, first_frame + frame);
  // Sounds when the frame changes, at ticks 6 and 12; start_row() plays the first one.
  if (frame != (timer - 1) / frame_ticks) play_sample(sample_cink1);
}

intptr_t ladder::message(uint8_t type, intptr_t arg) {
  switch (type) {
    case msg_nudge:
      start_row();
      return 1;
    case msg_query:
      return arg == query_blocks_move || arg == query_blocks_cell;
    default:
      return 0;
  }
}

}  // namespace world
