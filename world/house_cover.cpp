/*
 * Covers a house with sprites built from a block of the map, and hides or shows them as the inside
 * fills and empties. The first update() builds the block; later ones test who is inside and run a
 * delay. When the delay is up the object sends itself a nudge, and message() switches the sprites
 * and records the result in hidden, which decides what update() waits for next.
 */
#include "world/house_cover.h"

#include "world/cell_flags.h"
#include "world/frames.h"
#include "world/level_map.h"
#include "world/object_table.h"
#include "world/player.h"
#include "world/policy.h"
#include "world/samples.h"
#include "world/scene.h"

namespace world {

namespace {

constexpr int block_columns = 36;    // columns of a stored block that are looked at
constexpr int cover_group = 2;
constexpr int hide_delay = 28;
constexpr int show_delay = 64;
constexpr int cover_volume = 32;

bool row_empty(const level_map& m, int row) {
  for (int c = 0; c < block_columns; ++c)
    if (cell_code_at(m, c, row)) return false;
  return true;
}

}  // namespace

house_cover::house_cover(int cx, int cy, int index, int all)
    : left(static_cast<uint16_t>(cx)), top(static_cast<uint16_t>(cy)),
      block_index(static_cast<uint8_t>(index)), watch_all(static_cast<uint8_t>(all)) {
  cell_x = static_cast<int16_t>(cx);
  cell_y = static_cast<int16_t>(cy);
  x = resting_x(cx) << 16;
  y = resting_y(cy) << 16;
  state = idle;
  // Moving while idle marks a cover whose sprites are not built yet; update() tests for this pair.
  moving = 1;
}

// Finds the block below the level area and lays its sprites. A level file
// without that block leaves the cover empty: it never hides anything.
void house_cover::build() {
  const level_map& m = current_map;
  int row = level_rows;
  auto skip_empty = [&] { while (row < m.height && row_empty(m, row)) ++row; };
  skip_empty();
  // Blocks are parted by one or more empty rows. With filled rows 25-28 and 30-33, index 0 starts
  // at row 25 and index 1 at row 30.
  for (int k = 0; k < block_index && row < m.height; ++k) {
    while (row < m.height && !row_empty(m, row)) ++row;
    skip_empty();
  }
  int first = row, w = 0;
  // The limit of 255 rows keeps the height within its uint8_t.
  while (row < m.height && !row_empty(m, row) && row - first < 255) {
    // Scanning from the right down to w lets the width only grow: rows ending in columns 4 and 6
    // give 5, then 7.
    for (int c = block_columns - 1; c >= w; --c)
      if (cell_code_at(m, c, row)) { w = c + 1; break; }
    ++row;
  }
  width = static_cast<uint8_t>(w);
  height = static_cast<uint8_t>(row - first);
  sprites.assign(static_cast<size_t>(width) * height, -1);
  int base = scene_group_first(cover_group);
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) {
      int code = cell_code_at(m, c, first + r);
      if (!code) continue;
      int value = cell_values[code];
      // The offset uses the value made even, the draw order the full one. A value of 11 moves the
      // sprite 5 right and 3 up and lowers its z by 11.
      int shift = value & ~1;
      int x0 = resting_x(left + c), y0 = resting_y(top + r);
      sprites[static_cast<size_t>(r) * width + c] =
          take_sprite(x0 + shift * 40 / 80, y0 - shift * 24 / 80, sprite_z(x0, y0, 666) - value, base + code);
    }
}

bool house_cover::covers(int cx, int cy) const {
  int c = cx - left, r = cy - top;
  if (c < 0 || r < 0 || c >= width || r >= height) return false;
  // Holes in the block do not count as covered, so a figure standing in one is not inside.
  return sprites[static_cast<size_t>(r) * width + c] != -1;
}

bool house_cover::someone_inside() const {
  if (!watch_all) {
    for (int i = 0; i < player_list.capacity; ++i) {
      const game_object* p = player_list.at(i);
      if (p && p->active && covers(p->cell_x, p->cell_y)) return true;
    }
    return false;
  }
  // Only objects in play count, as only active players do before.
  for (int i = 0; i < object_table.count; ++i) {
    game_object* o = man_at(i);
    if (o && o != this && o->active && covers(o->cell_x, o->cell_y) &&
        o->message(msg_query, query_counts_inside))
      return true;
  }
  return false;
}

void house_cover::show_front(bool visible) {
  uint8_t bit = policy::sprite_flags.visible;
  for (int16_t slot : sprites) {
    if (slot < 0) continue;
    sprite_record r = scene_get(slot);
    // The redraw bit is set when hiding as well as when showing, and the other flag bits are kept.
    r.flags = static_cast<uint8_t>((visible ? r.flags | bit : r.flags & ~bit) | policy::sprite_flags.redraw);
    scene_put(slot, r);
  }
}

void house_cover::update() {
  bool first = moving && state == idle;
  bool inside = !first && someone_inside();
  if (first) {
    build();
    moving = 0;
  }
  if (!moving) {
    if (!hidden && inside) set_state(*this, house_hiding);
    else if (hidden && !inside) set_state(*this, house_showing);
    if (!moving) return;
  }
  // Each delay counts only while the condition holds; a break calls it off.
  bool waiting = state == house_hiding ? inside : !inside;
  if (!waiting) {
    // hidden stays as it is here, so the next update() decides afresh which delay, if any, is due.
    moving = 0;
    return;
  }
  ++timer;
  // The test for equality keeps the nudge from being repeated on the following ticks. The state
  // runs on after it until the inside empties, and only then can the opposite delay begin.
  if (state == house_hiding && timer == hide_delay) message(msg_nudge, house_hide);
  if (state == house_showing && timer == show_delay) message(msg_nudge, house_show);
}

intptr_t house_cover::message(uint8_t type, intptr_t arg) {
  if (type != msg_nudge || (arg != house_hide && arg != house_show)) return 0;
  bool hide = arg == house_hide;
  // After the first hiding, other objects that count as inside also keep the front away, not just
  // players.
  if (hide) watch_all = 1;
  show_front(!hide);
  play_sample_vol(hide ? sample_h_enter : sample_h_leave, cover_volume);
  hidden = hide ? 1 : 0;
  return 0;
}

}  // namespace world
