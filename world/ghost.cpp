/*
 * Drives a floating creature through drifting, blowing and dying. Each update first checks for
 * liquid, then, if no motion is running, looks for players to attack and only after that picks a
 * drift step; the running state is advanced last. last_state doubles as the facing, which selects
 * the animation record and the next drift direction, so several steps here set it by hand around
 * set_state.
 */
#include "world/ghost.h"

#include "world/cell_flags.h"
#include "world/contacts.h"
#include "world/ghost_storm.h"
#include "world/level_map.h"
#include "world/object_table.h"
#include "world/player.h"
#include "world/policy.h"
#include "world/random.h"
#include "world/samples.h"
#include "world/scene.h"

namespace world {

namespace {

// As dying shares the value of sink, set_state moves the cell one row down, yet update only steps
// the animation, so the drawn position stays put.
enum : uint8_t { blowing = 20, dying = sink };

constexpr int own_group = 8;
constexpr int32_t float_speed = 0xB333;    // 0.7 px a tick
constexpr int32_t float_frames = 0x6666;   // 0.4 frames a tick
constexpr int32_t sink_frames = 0x4000;    // 0.25

// The blowing and dying records are keyed by facing and have no fallback keyed by their own state.
// Dying shows 16 frames at 0.25 a tick, 64 ticks in all.
const anim_record ghost_anims[] = {
    {step_left, 26, 6, float_frames, step_left},
    {step_right, 32, 6, float_frames, step_right},
    {blowing, 26, 6, float_frames, step_left},
    {blowing, 32, 6, float_frames, step_right},
    {dying, 53, -16, sink_frames, step_left},
    {dying, 69, -16, sink_frames, step_right},
    {anim_end, 0, 0, 0, 0},
};

bool free_cell(int x, int y) { return !(cell_flags_at(x, y) & cell_solid); }

// The sinking animation has a record per facing only; a ghost that has not
// floated yet sinks facing left rather than vanishing without one.
void face_for_sinking(ghost& g) {
  if (g.last_state != step_right) g.last_state = step_left;
}

// A flowing pipe (one answering 0 to 500) that touches the ghost ends it.
void meet_liquid(ghost& g) {
  // Turning inert ends the loop, so several touching pipes start the sinking only once.
  for (int k = 0; k < g.contact_count && g.kind == kind_deadly && g.state != dying; ++k) {
    game_object* c = contact(g, k);
    if (!c || c->kind != kind_pipe_flow || c->message(msg_query, 500) != 0) continue;
    g.kind = kind_inert;
    face_for_sinking(g);
    set_state(g, dying);
    play_sample(sample_gh_death);
  }
}

// One storm per player standing diagonally below. The pause is drawn facing
// the last one blown at, and the ghost floats on that way afterwards.
void attack(ghost& g) {
  int players = player_progress.players < player_list.capacity ? player_progress.players : player_list.capacity;
  for (int i = players - 1; i >= 0; --i) {
    game_object* p = player_list.at(i);
    // A ghost at (10, 5) can blow at players in (9, 6) and (11, 6).
    if (!p || !p->active || p->kind != kind_player || p->cell_y != g.cell_y + 1) continue;
    int side = p->cell_x - g.cell_x;
    if ((side != -1 && side != 1) || !p->message(msg_query, 18222)) continue;
    g.message(msg_nudge, side);
    uint8_t facing = side < 0 ? step_left : step_right;
    // Set before set_state so that the lookup finds the blowing record of this side.
    g.last_state = facing;
    set_state(g, blowing);
    // set_state has stored blowing here. Without the facing restored, the record lookup after the
    // first animation pass would find nothing, and drift would no longer know which way to go on.
    g.last_state = facing;
    g.timer = 30 + static_cast<int32_t>(rnd(30));
  }
}

// A blocked side only flips the facing, and the step the other way is tried on the next tick.
// Walled in on both sides, the ghost flips in place while update keeps looking for players.
void drift(ghost& g) {
  bool left = free_cell(g.cell_x - 1, g.cell_y), right = free_cell(g.cell_x + 1, g.cell_y);
  switch (g.last_state) {
    case step_left:
      if (left) set_state(g, step_left);
      else g.last_state = step_right;
      return;
    case step_right:
      if (right) set_state(g, step_right);
      else g.last_state = step_left;
      return;
    default:
      if (left && right) set_state(g, rnd(2) ? step_right : step_left);
      else if (left) set_state(g, step_left);
      else if (right) set_state(g, step_right);
      return;
  }
}

}  // namespace

ghost::ghost(int cx, int cy) {
  sprite_group = own_group;
  anim_table = ghost_anims;
  place_at_cell(*this, cx, cy, ghost_anims[0].first, own_group);
  // The drawer and the translucent flag belong to the sprite record, so they can be set only once
  // place_at_cell has taken a slot.
  sprite_record r = scene_get(sprite);
  r.drawer = static_cast<uint8_t>(scene_register_drawer(drawer_kind::fog_glass));
  r.flags |= policy::sprite_flags.translucent;
  scene_put(sprite, r);
  speed = float_speed;
  kind = kind_deadly;
}

void ghost::update() {
  meet_liquid(*this);
  if (!moving) attack(*this);
  if (!moving) drift(*this);
  if (!moving) return;
  switch (state) {
    case blowing:
      anim_step(*this);
      if (--timer <= 0) moving = 0;
      return;
    case dying:
      // The 0 marks the end of the single pass, since no record matches a repeat.
      if (!anim_step(*this)) {
        release_sprite(*this);
        remove_man(this);
      }
      return;
    default:
      creature_update(*this);
      return;
  }
}

intptr_t ghost::message(uint8_t type, intptr_t arg) {
  switch (type) {
    case msg_hit:
      if (arg != 4) return 0;
      // A ghost that has not floated has no facing, and sinking would find no record.
      if (state != dying) face_for_sinking(*this);
      return creature_message(*this, type, arg);
    case msg_nudge:
      if (arg != -1 && arg != 1) return 0;
      // For a side of -1 or 1 this is the cell diagonally below, where attack found the player.
      spawn<ghost_storm>(cell_x + static_cast<int>(arg), cell_y + 1, static_cast<int>(arg));
      return 1;
    case msg_query:
      switch (arg) {
        case 200: return 6;
        case query_blocks_move: return 1;
        case query_blocks_cell: case query_body: return 0;
        case query_snappable: return kind == kind_deadly;
        default: return creature_message(*this, type, arg);
      }
    case msg_push:
      return 0;
    default:
      return creature_message(*this, type, arg);
  }
}

}  // namespace world
