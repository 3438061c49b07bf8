/*
 * Manages a scene of sprites and remembers what each screen buffer last showed of it. The sprites
 * hold what the program wants; a parallel array of states holds position, depth, mask and
 * rectangle as last drawn, and comparing the two tells a redraw which sprites changed. A session
 * needs create first and attach before anything is drawn. redraw then hands the scene to the
 * shared routine through scene_view, while redraw_area repaints one rectangle directly. With two
 * buffers, flip selects the states that belong to the other one.
 */
#include "winlib/i_session.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "common/radix_sort.h"
#include "winlib/draw_state.h"
#include "winlib/app_frame.h"

namespace winlib {

namespace {

// Fits spritemask::draw to the drawer signature; the sprite itself is not needed.
void plain_draw(spritemask& mask, int x, int y, i_sprite&) { spritemask::draw(mask, x, y); }

common::scene_rect rect_of(const i_sprite_state& t) { return {t.x1, t.y1, t.x2, t.y2}; }

common::scene_rect clip_as_rect() { return {clip_rect.x1, clip_rect.y1, clip_rect.x2, clip_rect.y2}; }

// Stores the corners unchecked, so r must already lie inside the draw target.
void set_clip_rect(const common::scene_rect& r) { clip_rect = {r.x1, r.y1, r.x2, r.y2}; }

// The scene as the shared redraw sees it, on the current buffer's states.
struct scene_view {
  i_session& s;
  // Taken once when the view is made, so a view must not be kept across flip.
  i_sprite_state* states;

  size_t slots() { return s.high_water; }
  bool shown(size_t i) {
    const i_sprite& sp = s.sprites[i];
    // Both flags are required, so a visible flag left on a freed slot draws nothing.
    if ((sp.flags & (sprite_allocated | sprite_visible)) != (sprite_allocated | sprite_visible)) return false;
    // place and draw index the masks without a check and rely on this test having passed.
    if (sp.mask < s.mask_count) return true;
    // Never drawn; said once per scene so a frame loop does not flood.
    if (s.bad_masks++ == 0)
      std::fprintf(stderr, "i_session::redraw - sprite %zu has mask %u outside the %u masks of the set\n", i,
                   sp.mask, s.mask_count);
    return false;
  }
  bool unchanged(size_t i) {
    const i_sprite& sp = s.sprites[i];
    const i_sprite_state& t = states[i];
    // A new drawer, or new pixels under the same mask number, goes unnoticed here; sprite_redraw
    // is what forces those through.
    return !(sp.flags & sprite_redraw) && sp.x == t.x && sp.y == t.y && sp.z == t.z && sp.mask == t.mask;
  }
  int16_t depth(size_t i) { return s.sprites[i].z; }
  bool translucent(size_t i) { return (s.sprites[i].flags & sprite_translucent) != 0; }
  // A y2 of 0 marks a state with nothing on the screen. The bottom is exclusive and the clip lies
  // inside the draw target, so a visible rectangle has y2 of at least 1.
  bool drawn(size_t i) { return states[i].y2 != 0; }
  common::scene_rect drawn_rect(size_t i) { return rect_of(states[i]); }
  common::scene_rect place(size_t i) {
    const i_sprite& sp = s.sprites[i];
    const spritemask& m = s.masks[sp.mask];
    // The sprite's position is where the hot spot lands: x 100 with hot_x 8 and width 32 covers 92
    // up to, not including, 124.
    const int x1 = sp.x - m.hot_x, y1 = sp.y - m.hot_y;
    return {x1, y1, x1 + m.width, y1 + m.height};
  }
  void store(size_t i, const common::scene_rect& r) {
    const i_sprite& sp = s.sprites[i];
    states[i] = {sp.x, sp.y, sp.z, sp.mask, static_cast<int16_t>(r.x1), static_cast<int16_t>(r.y1),
                 static_cast<int16_t>(r.x2), static_cast<int16_t>(r.y2)};
  }
  void forget(size_t i) { states[i] = i_sprite_state{}; }
  void clear_redraw(size_t i) { s.sprites[i].flags &= static_cast<uint8_t>(~sprite_redraw); }
  void draw(size_t i) {
    i_sprite& sp = s.sprites[i];
    // The modulo keeps any drawer number inside the table; an empty slot draws nothing.
    drawer_fn f = drawer_table[sp.drawer % drawer_slots];
    if (f != nullptr) f(s.masks[sp.mask], sp.x, sp.y, sp);
  }
  void begin_collect() {
    // Saved so that collecting in band mode leaves the caller's drawing state alone; end_collect
    // must follow to restore it.
    savegpxstate();
    dirty_mode = dirty_bands;
  }
  void add_dirty(const common::scene_rect& r) { ::add_dirty(r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1); }
  void end_collect(std::vector<common::scene_rect>& out) {
    out.clear();
    // The rectangles are copied out before restgpxstate brings the earlier state back.
    for (int k = dirty_list.start; k < dirty_list.end; ++k) {
      const common::dirty_rect& d = dirty_list.entries[k];
      out.push_back({d.x1, d.y1, d.x2, d.y2});
    }
    restgpxstate();
  }
  common::scene_rect clip() { return clip_as_rect(); }
  void set_clip(const common::scene_rect& r) { set_clip_rect(r); }
  void restore_background(const common::scene_rect& r) { copybgnd(r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1); }
};

// Each buffer has capacity states in a row: with capacity 100, buffer 1 starts at index 100.
i_sprite_state* current_states(i_session& s) { return s.states + s.current_buffer * s.capacity; }

}  // namespace

// Shared by all sessions. Slot 0 is the plain drawer, which geti gives to new sprites; the rest
// start empty.
drawer_fn drawer_table[drawer_slots] = {plain_draw};

// Reuses the slot of a routine already registered. Otherwise, as the search runs downwards, empty
// ends as the lowest free slot; 0 means the table is full, and the sprite keeps its drawer.
int register_drawer(i_sprite& sprite, drawer_fn routine) {
  int empty = 0;
  for (int slot = drawer_slots - 1; slot >= 1; --slot) {
    if (drawer_table[slot] == routine) {
      sprite.drawer = static_cast<uint8_t>(slot);
      return 1;
    }
    if (drawer_table[slot] == nullptr) empty = slot;
  }
  if (empty == 0) return 0;
  drawer_table[empty] = routine;
  sprite.drawer = static_cast<uint8_t>(empty);
  return 1;
}

int i_session::create(i_session& s, i_sprite* array, uint32_t capacity, int flags) {
  // Frees what an earlier create left, so the session's pointers must be null or valid on entry.
  destroy(s);
  s.high_water = 0;
  s.last_sprite = s.last_mask = -1;
  if (array == nullptr) {
    array = new (std::nothrow) i_sprite[capacity];
    s.owns_sprites = array != nullptr;
  }
  if (array == nullptr) {
    s.capacity = 0;
    return 0;
  }
  s.sprites = array;
  s.capacity = capacity;
  // Flag bit 0 asks for two sets of states, one per buffer of a flipped screen.
  s.buffer_count = (flags & 1) ? 2 : 1;
  s.current_buffer = 0;
  s.states = new (std::nothrow) i_sprite_state[static_cast<size_t>(s.buffer_count) * capacity];
  if (s.states == nullptr) {
    if (s.owns_sprites) delete[] s.sprites;  // a caller's array is only dropped
    s.sprites = nullptr;
    s.owns_sprites = 0;
    s.capacity = 0;
    s.buffer_count = 0;
    return 0;
  }
  return 1;
}

// Masks and groups are not freed, as they belong to the attached set.
void i_session::destroy(i_session& s) {
  if (s.owns_sprites) delete[] s.sprites;
  delete[] s.states;
  s.sprites = nullptr;
  s.states = nullptr;
  s.owns_sprites = 0;
  s.current_buffer = s.buffer_count = 0;
}

int i_session::geti(i_session& s) {
  // One full turn at most, whatever the last slot holds.
  for (uint32_t k = 0; k < s.capacity; ++k) {
    // The search starts after the last slot handed out and wraps: with capacity 8 and last_sprite
    // 5 it tries 6, 7, 0 and so on up to 5.
    const uint32_t slot = static_cast<uint32_t>(s.last_sprite + 1 + static_cast<int64_t>(k)) % s.capacity;
    i_sprite& sp = s.sprites[slot];
    if (sp.flags & sprite_allocated) continue;
    s.last_sprite = static_cast<int32_t>(slot);
    // Position, depth and mask keep their old values, so the sprite stays hidden until the caller
    // has set them.
    sp.flags = static_cast<uint8_t>((sp.flags | sprite_allocated) & ~(sprite_visible | sprite_translucent));
    sp.drawer = 0;
    sp.user = 0;
    // Loops over the sprites stop here. It does not shrink when a sprite is freed, so slots drawn
    // earlier are still visited.
    s.high_water = std::max(s.high_water, slot + 1);
    return static_cast<int>(slot);
  }
  fatal_error("i_session::geti - unable to allocate i_sprite");
}

void i_session::freei(i_session& s, int slot) {
  if (s.sprites == nullptr || slot == -1) return;  // -1 is "no sprite"
  if (slot < 0 || static_cast<uint32_t>(slot) >= s.high_water)
    fatal_error("i_session::freei - attempt to free i_sprite out of array");
  i_sprite& sp = s.sprites[slot];
  if (!(sp.flags & sprite_allocated)) return;
  sp.flags &= static_cast<uint8_t>(~sprite_allocated);
  // Makes the next geti start at the freed slot: freeing 3 when last_sprite is 7 sets it to 2.
  if (slot <= s.last_sprite) s.last_sprite = slot - 1;
}

// Borrows the set's arrays, so the set must outlive their use and be attached again if its storage
// moves.
void i_session::attach(i_session& s, spriteset& set) {
  s.masks = set.masks.data();
  s.mask_count = set.count();
  s.groups = set.groups.data();
  s.group_count = set.group_count();
}

// The slot is not marked as taken; it counts as free until the caller fills the mask.
int i_session::getm(i_session& s) {
  for (uint32_t k = 0; k < s.mask_count; ++k) {
    const uint32_t slot = static_cast<uint32_t>(s.last_mask + 1 + static_cast<int64_t>(k)) % s.mask_count;
    if (!s.masks[slot].in_use()) {
      s.last_mask = static_cast<int32_t>(slot);
      return static_cast<int>(slot);
    }
  }
  fatal_error("i_session::getm - unable to allocate mask");
}

void i_session::freem(i_session& s, int slot) {
  if (slot < 0 || static_cast<uint32_t>(slot) >= s.mask_count)
    fatal_error("i_session::freem - attempt to free mask out of array");
  spritemask::destroy(s.masks[slot]);
}

void i_session::update_z(i_session& s, int slot) {
  if (slot < 0 || static_cast<uint32_t>(slot) >= s.high_water)
    fatal_error("i_session::update_z - attempt to access i_sprite out of array");
  // Makes the recorded depth match, so a change of z alone no longer counts as a change in this
  // buffer.
  current_states(s)[slot].z = s.sprites[slot].z;
}

void i_session::flip(i_session& s) {
  if (s.buffer_count == 0) return;
  s.current_buffer = static_cast<uint8_t>((s.current_buffer + 1) % s.buffer_count);
}

void i_session::redraw(i_session& s) {
  if (s.high_water == 0) return;
  scene_view view{s, current_states(s)};
  common::scene_redraw(view, s.scratch);
}

void i_session::shift(i_session& s, int dx, int dy, int flags) {
  // Bit 0 moves the shown sprites, bit 1 the recorded rectangles in every buffer.
  if (flags & 1) {
    for (uint32_t i = 0; i < s.high_water; ++i) {
      i_sprite& sp = s.sprites[i];
      if ((sp.flags & (sprite_allocated | sprite_visible)) != (sprite_allocated | sprite_visible)) continue;
      sp.x = static_cast<int16_t>(sp.x + dx);
      sp.y = static_cast<int16_t>(sp.y + dy);
    }
  }
  if (flags & 2) {
    const common::scene_rect clip = clip_as_rect();
    for (size_t i = 0; i < static_cast<size_t>(s.buffer_count) * s.capacity; ++i) {
      i_sprite_state& t = s.states[i];
      if (t.y2 == 0) continue;
      // A rectangle spanning 10 to 30, moved by -20 with the clip starting at 0, becomes 0 to 10;
      // moved by -30 it is empty and the state is forgotten.
      const common::scene_rect moved =
          common::rect_intersect({t.x1 + dx, t.y1 + dy, t.x2 + dx, t.y2 + dy}, clip);
      if (moved.empty()) {
        t = i_sprite_state{};
        continue;
      }
      // The recorded x and y stay as they were, so a sprite moved by bit 0 still compares as
      // changed.
      t.x1 = static_cast<int16_t>(moved.x1);
      t.y1 = static_cast<int16_t>(moved.y1);
      t.x2 = static_cast<int16_t>(moved.x2);
      t.y2 = static_cast<int16_t>(moved.y2);
    }
  }
}

void i_session::redraw_area(i_session& s, int x, int y, int w, int h) {
  const common::scene_rect area = common::rect_intersect({x, y, x + w, y + h}, clip_as_rect());
  if (area.empty()) return;
  scene_view view{s, current_states(s)};
  auto& records = s.scratch.records;
  records.clear();
  for (uint32_t i = 0; i < s.high_water; ++i) {
    if (!view.shown(i)) continue;
    const common::scene_rect now = common::rect_intersect(view.place(i), clip_as_rect());
    if (!common::rects_overlap(now, area)) continue;
    records.push_back({s.sprites[i].z, 0, i});
    i_sprite_state& t = view.states[i];
    // What is drawn now counts as drawn, so a later change repaints it all.
    if (t.y2 != 0) {
      t.x1 = static_cast<int16_t>(std::min<int>(t.x1, now.x1));
      t.y1 = static_cast<int16_t>(std::min<int>(t.y1, now.y1));
      t.x2 = static_cast<int16_t>(std::max<int>(t.x2, now.x2));
      t.y2 = static_cast<int16_t>(std::max<int>(t.y2, now.y2));
    }
  }
  s.scratch.sorted.resize(records.size());
  // Orders the sprites by depth; the drawing loop reads the result from records, with sorted as
  // work space.
  common::radix_sort16_with(records.data(), s.scratch.sorted.data(), records.size());
  const common::scene_rect saved = clip_as_rect();
  // Narrowed before drawing, so that sprites reaching beyond the area do not paint over neighbours
  // that are not being redrawn.
  set_clip_rect(area);
  copybgnd(area.x1, area.y1, area.x2 - area.x1, area.y2 - area.y1);
  for (const common::scene_record& r : records) view.draw(r.slot);
  set_clip_rect(saved);
}

}  // namespace winlib
