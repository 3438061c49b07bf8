/*
 * Turns weight on a floor plate into remote commands. Each update compares the contacts with
 * pressed; a difference starts a pressing or releasing run, which keeps going until
 * run_remote_commands reports it finished. Only then do pressed and the picture change, so a
 * weight that comes or goes during a run is noticed afterwards.
 */
#include "world/switch.h"

#include "world/contacts.h"
#include "world/frames.h"
#include "world/remote_commands.h"
#include "world/samples.h"
#include "world/scene.h"

#include <iterator>

namespace world {
namespace {

// Runs parallel to switch_commands, so a word added here needs its command at the same place
// there. The literal is broken before the 1 because \01 would be read as a single octal escape.
constexpr char switch_words[] =
    "MoveLift\0OpenHole\0-\0Hand\0HeavyDoor\0Ladder\0MoveCell\0Nop\0MoveIsle\0BackCell\0"
    "1\0Rotate\0HandOff\0TurnVent\0*";
constexpr remote_command switch_commands[] = {
    rc_move_lift, rc_open_hole, rc_none, rc_hand, rc_heavy_door, rc_ladder, rc_move_cell,
    rc_nop, rc_move_isle, rc_back_cell, rc_next_line, rc_rotate, rc_hand_off, rc_turn_vent,
};
constexpr remote_vocabulary switch_vocabulary{switch_words, switch_commands, std::size(switch_commands), true};

constexpr int switch_group = 3;
constexpr int switch_up_mask = 25;
constexpr int switch_down_mask = 26;

}  // namespace

switcher::switcher(int cx, int cy) {
  order_find(orders, switch_code, switch_words);
  kind = kind_switch;
  depth = 0;
  place_at_cell(*this, cx, cy, switch_up_mask, switch_group);
  // The plate lies flat in the floor, drawn before what stands on it.
  sprite_record r = scene_get(sprite);
  const int px = resting_x(cx), py = resting_y(cy);
  r.y = static_cast<int16_t>(py - 14);
  r.z = static_cast<int16_t>((px - py + 626) * 16);
  scene_put(sprite, r);
}

// One contact answering query_body is enough; a sphere quarter does so while it is deadly.
bool switcher::weighed_down() const {
  for (int k = contact_count - 1; k >= 0; --k)
    if (game_object* o = contact(*this, k); o && o->message(msg_query, query_body)) return true;
  return false;
}

void switcher::update() {
  const bool down = weighed_down();
  if (!moving) {
    if (down != (pressed != 0)) {
      state = down ? switch_pressing : switch_releasing;
      moving = 1;
    }
  }
  if (!moving || !run_remote_commands(*this, orders, switch_vocabulary)) return;
  moving = 0;
  if (state == switch_releasing) {
    pressed = 0;
    show_frame(sprite, switch_group, switch_up_mask);
  } else if (state == switch_pressing) {
    play_sample(sample_lever1);
    pressed = 1;
    show_frame(sprite, switch_group, switch_down_mask);
  }
}

// The plate takes no hits, and it blocks its cell without blocking movement.
intptr_t switcher::message(uint8_t type, intptr_t arg) {
  if (type == msg_hit) return 0;
  if (type == msg_query) {
    if (arg == query_blocks_cell) return 1;
    if (arg == query_blocks_move || arg == query_body || arg == query_opens_doors) return 0;
  }
  return object_message(*this, type, arg);
}

}  // namespace world
