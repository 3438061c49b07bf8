// The sprite scene: a fixed array of sprite records that game code takes,
// positions, orders by depth and gives a mask and a drawing routine. Once a
// frame the redraw repaints exactly the areas that changed since the last
// one, so only those reach the dirty list.
#pragma once

#include <cstdint>

#include "common/scene_redraw.h"
#include "winlib/spriteset.h"

namespace winlib {

// Sprite flags.
enum : uint8_t {
  sprite_allocated = 1,
  sprite_visible = 2,
  sprite_redraw = 4,      // drawn again at the next redraw even if unchanged
  sprite_translucent = 8, // what lies below must be complete before it is drawn
};

struct i_sprite {
  int16_t x = 0, y = 0;  // the hot spot's position
  int16_t z = 0;         // lower is drawn first
  uint16_t mask = 0;     // index into the scene's masks
  int32_t user = 0;      // for the drawing routine
  uint8_t drawer = 0;    // slot of drawer_table
  uint8_t flags = 0;
};

// What was drawn for one sprite on one buffer; y2 = 0: nothing.
struct i_sprite_state {
  int16_t x = 0, y = 0, z = 0;
  uint16_t mask = 0;
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

using drawer_fn = void (*)(spritemask& mask, int x, int y, i_sprite& sprite);
constexpr int drawer_slots = 16;
// Slot 0 is the plain mask draw; 1-15 are given out by register_drawer.
extern drawer_fn drawer_table[drawer_slots];
int register_drawer(i_sprite& sprite, drawer_fn routine);

struct i_session {
  int32_t last_sprite = -1;
  int32_t last_mask = -1;
  i_sprite_state* states = nullptr;  // buffer b's records at b x capacity
  uint8_t current_buffer = 0;
  uint8_t buffer_count = 0;
  uint8_t owns_sprites = 0;
  i_sprite* sprites = nullptr;
  uint32_t high_water = 0;
  uint32_t capacity = 0;
  uint32_t mask_count = 0;
  spritemask* masks = nullptr;  // the attached set's (not owned)
  const uint16_t* groups = nullptr;
  uint16_t group_count = 0;
  uint32_t bad_masks = 0;  // sprites met with a mask outside the set
  common::scene_scratch scratch;

  i_session() = default;
  ~i_session() { destroy(*this); }
  i_session(const i_session&) = delete;
  i_session& operator=(const i_session&) = delete;

  // Flags bit 0: two buffers (a page-flipping display).
  static int create(i_session& s, i_sprite* array, uint32_t capacity, int flags);
  static void destroy(i_session& s);
  static int geti(i_session& s);
  static void freei(i_session& s, int slot);
  static void attach(i_session& s, spriteset& set);
  static int getm(i_session& s);
  static void freem(i_session& s, int slot);
  static void update_z(i_session& s, int slot);
  static void flip(i_session& s);
  static void redraw(i_session& s);
  static void shift(i_session& s, int dx, int dy, int flags);
  static void redraw_area(i_session& s, int x, int y, int w, int h);
};

}  // namespace winlib
