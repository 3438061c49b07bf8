#include "world/score_popup.h"

#include "world/motion.h"
#include "world/object_table.h"
#include "world/policy.h"
#include "world/scene.h"
#include "world/text_scene.h"

#include <cstdio>
#include <cstring>

namespace world {
namespace {

constexpr uint8_t alive = 1;
constexpr int32_t rise_per_tick = 0x3333;   // 0.2 px
constexpr int name_size = 9;

constexpr int32_t text_scale = 0x10000;
constexpr int text_space_width = 1;

const popup_players one_player;
const popup_players* bound_players = &one_player;

// The popup's text into `out`. A player index the game does not have shows
// the one-player text rather than reading past the names.
void popup_text(const popup_players& s, int value, char (&out)[32]) {
  if (value >= 0) {
    std::snprintf(out, sizeof out, "Time bonus\n%i", value);
    return;
  }
  int player = value + 2;
  if (s.players <= 1 || !s.names || player < 0 || player >= s.players) {
    std::snprintf(out, sizeof out, "Bonus\n250");
    return;
  }
  // Names are 9 bytes, not always terminated.
  const char* name = s.names[player];
  int length = static_cast<int>(strnlen(name, name_size));
  std::snprintf(out, sizeof out, "%.*s\n250", length, name);
}

// Off the side columns the popup shows 3 cells inwards and a row higher;
// it always stays clear of the top and bottom two rows.
void popup_cell(int& x, int& row) {
  if (x <= 1 || x >= 36) {
    x += x <= 1 ? 3 : -3;
    --row;
  }
  if (row <= 1) row = 2;
  else if (row >= 22) row -= 2;
}

}  // namespace

const popup_players* bind_popup_players(const popup_players* players) {
  const popup_players* before = bound_players == &one_player ? nullptr : bound_players;
  bound_players = players ? players : &one_player;
  return before;
}

score_popup::score_popup(int cx, int cy, int value) {
  const text_scene& s = bound_text_scene();
  mask_slot = static_cast<int16_t>(s.getm(s.self));
  char text[32];
  popup_text(*bound_players, value, text);
  s.render(s.self, mask_slot, text, text_scale, text_space_width);

  popup_cell(cx, cy);
  cell_x = static_cast<int16_t>(cx);
  cell_y = static_cast<int16_t>(cy);
  x = fix(resting_x(cx));
  y = fix(resting_y(cy));

  sprite = static_cast<int16_t>(scene_geti());
  sprite_record r = scene_get(sprite);
  r.x = static_cast<int16_t>(pixels(x));
  r.y = static_cast<int16_t>(pixels(y));
  r.z = popup_z;
  r.mask = static_cast<uint16_t>(mask_slot);
  const policy::sprite_flag_bits& f = policy::sprite_flags;
  r.flags |= f.allocated | f.visible | f.redraw;
  scene_put(sprite, r);

  state = alive;
  timer = 0;
}

score_popup::~score_popup() {
  if (const text_scene* s = current_text_scene()) s->freem(s->self, mask_slot);
  release_sprite(*this);
}

void score_popup::update() {
  if (state != alive) return;
  if (++timer >= popup_ticks) {
    remove_man(this);
    return;
  }
  y -= rise_per_tick;
  sprite_record r = scene_get(sprite);
  r.y = static_cast<int16_t>(pixels(y));
  scene_put(sprite, r);
}

intptr_t score_popup::message(uint8_t type, intptr_t arg) {
  if (type == msg_hit) return 0;
  if (type == msg_query && arg >= query_blocks_move && arg <= query_opens_doors) return 0;
  return object_message(*this, type, arg);
}

}  // namespace world
