/*
 * Drives a player's tick and its idle behaviour. Controls come through a replaceable function,
 * last tick's contacts are applied first, then a resting player decides, and a move begun by that
 * decision already runs in the same tick. A player still at rest afterwards plays its idle picture
 * and, when a countdown ends, a short fidget. Score, lives and texts live in player_progress, from
 * which the constructor fills the new panel.
 */
#include "world/player.h"

#include "world/cell_flags.h"
#include "world/level_map.h"
#include "world/object_table.h"
#include "world/player_halo.h"
#include "world/random.h"
#include "world/scene.h"

namespace world {

player_progress_t player_progress;
player_slots player_list;

namespace {

// Converts to 16.16 and cuts off the rest: 0.5 becomes 32768 and 0.3 becomes 19660.
constexpr int32_t frames_a_tick(double f) { return static_cast<int32_t>(f * 65536); }
// The key is the second argument here but the last field of the record. A row is found by action
// and key together, as when idle_tick passes idle with last_state.
constexpr anim_record rec(uint8_t action, uint8_t key, int16_t first, int8_t frames, double step) {
  return {action, first, frames, frames_a_tick(step), key};
}

// Both players share the rows; each draws from its own sprite range.
const anim_record player_anims[] = {
    rec(step_left, step_left, 216, 16, 0.5),
    rec(step_right, step_right, 232, 16, 0.5),
    rec(step_up, step_up, 0, 8, 0.3), rec(step_up, step_right, 15, -4, 0.5), rec(step_up, step_left, 9, 4, 0.5),
    rec(step_down, step_down, 0, 8, 0.3), rec(step_down, step_right, 15, -4, 0.5), rec(step_down, step_left, 9, 4, 0.5),
    rec(fall, fall, 23, -16, 1.0), rec(fall, step_down, 12, -4, 0.5),
    rec(fall_2, step_left, 256, 5, 0.5), rec(fall_3, step_right, 261, 5, 0.5),
    rec(sink, sink, 23, -16, 1.0), rec(fall_on, fall_on, 23, -16, 1.0),
    rec(fly_off, fly_off, 23, -16, 1.0), rec(fly_drop, fly_drop, 23, -16, 1.0),
    rec(turn_left, step_right, 15, -8, 0.85), rec(turn_left, charm_right, 15, -8, 0.85),
    rec(turn_left, pushed_right, 15, -8, 0.85), rec(turn_left, fall_3, 15, -8, 0.85),
    rec(turn_left, step_up, 11, -4, 0.85), rec(turn_left, step_down, 11, -4, 0.85),
    rec(turn_left, shade_out, 20, 4, 0.85), rec(turn_left, teleport, 20, 4, 0.85),
    rec(turn_left, front_pose, 12, -4, 0.85),
    rec(turn_right, step_left, 9, 8, 0.85), rec(turn_right, charm_left, 9, 8, 0.85),
    rec(turn_right, pushed_left, 9, 8, 0.85), rec(turn_right, fall_2, 9, 8, 0.85),
    rec(turn_right, step_up, 13, 4, 0.85), rec(turn_right, step_down, 13, 4, 0.85),
    rec(turn_right, shade_out, 19, -4, 0.85), rec(turn_right, teleport, 19, -4, 0.85),
    rec(turn_right, front_pose, 12, 4, 0.85),
    rec(front_pose, step_left, 9, 4, 0.85), rec(front_pose, charm_left, 9, 4, 0.85),
    rec(front_pose, fall_2, 9, 4, 0.85), rec(front_pose, shade_out, 19, -8, 0.85),
    rec(front_pose, step_right, 15, -4, 0.85), rec(front_pose, charm_right, 15, -4, 0.85),
    rec(front_pose, fall_3, 15, -4, 0.85), rec(front_pose, front_pose, 12, 1, 1.0),
    rec(shade_in, step_right, 15, -4, 0.7), rec(shade_in, step_left, 9, 4, 0.7),
    rec(shade_in, shade_in, 96, 8, 0.7), rec(shade_in, shade_out, 19, -8, 1.0),
    rec(shade_out, shade_out, 248, 8, 0.7), rec(shade_out, shade_in, 12, 8, 1.0),
    rec(charm_left, charm_left, 266, 16, 0.5), rec(charm_right, charm_right, 282, 16, 0.5),
    rec(idle, step_left, 216, 1, 0.5), rec(idle, charm_left, 216, 1, 0.5),
    rec(idle, step_right, 232, 1, 0.5), rec(idle, charm_right, 232, 1, 0.5),
    rec(idle, fall_2, 259, -4, 0.5), rec(idle, fall_3, 264, -4, 0.5),
    rec(idle, shade_in, 13, 8, 1.0), rec(idle, teleport, 21, 1, 1.0),
    rec(walk_left, step_left, 595, 8, 0.25), rec(strain_left, step_left, 595, 8, 0.25),
    rec(walk_right, step_right, 603, 8, 0.25), rec(strain_right, step_right, 603, 8, 0.25),
    rec(lever_back, front_pose, 495, -4, 0.2), rec(lever_forth, front_pose, 492, 4, 0.2),
    rec(teleport, teleport, 643, 8, 0.2),
    rec(ride_balloons, front_pose, 1245, 3, 1.0),
    rec(trodden, trodden, 373, 17, 0.1), rec(trodden, fall_on, 373, 17, 0.4),
    rec(burnt, step_left, 411, 15, 0.2), rec(burnt, fall_2, 411, 15, 0.2),
    rec(burnt, step_up, 411, 15, 0.2), rec(burnt, step_down, 411, 15, 0.2),
    rec(burnt, fall, 411, 15, 0.2), rec(burnt, fall_on, 411, 15, 0.2),
    rec(burnt, step_right, 426, 15, 0.2), rec(burnt, fall_3, 426, 15, 0.2),
    rec(sphere_death, step_right, 513, 13, 0.3), rec(sphere_death, step_left, 526, 13, 0.3),
    rec(crushed, crushed, 611, 14, 0.1),
    rec(wilt, wilt, 473, 4, 0.1), rec(wilt_other, wilt_other, 469, 4, 0.1),
    {anim_end, 0, 0, 0, 0},
};

control_bits device_controls(int number) { return read_controls(player_controls.device[number & 1]); }
player_controls_fn controls_source = device_controls;

}  // namespace

// Returns the source in use before, so a caller can put it back. Null selects the device reader,
// which keeps controls_source callable at all times.
player_controls_fn set_player_controls_source(player_controls_fn source) {
  player_controls_fn before = controls_source;
  controls_source = source ? source : device_controls;
  return before;
}

player::player(int cx, int cy, uint8_t n) : number(static_cast<uint8_t>(n & 1)) {
  anim_table = player_anims;
  // The slot must be filled before the halo ends, because the halo reaches the player through
  // player_list.
  player_list.enter(number, this);
  if (player_progress.local[number])
    set_control_device(player_controls.device[number], player_progress.device[number]);
  speed = player_speed;
  kind = kind_player;
  cell_x = static_cast<int16_t>(cx);
  cell_y = static_cast<int16_t>(cy);
  x = resting_x(cx) << 16;
  y = resting_y(cy) << 16;
  panel.origin = panel_origin(number, player_progress.players);
  panel_add(panel, panel_number, player_progress.icon[number]);
  panel_add(panel, panel_lives, player_progress.lives[number]);
  panel_add(panel, panel_name, 0, player_progress.name[number]);
  panel_add(panel, panel_caption, 0, player_progress.caption);
  panel_add(panel, panel_score, player_progress.score[number]);
  // Invisible until its halo arrives.
  state = waiting;
  // Counting as moving while it waits keeps decide from being called before the halo has arrived.
  // The halo's parts start at even steps round a full turn of 65536.
  moving = 1;
  for (int k = 0; k < halo_count; ++k) spawn<player_halo>(cx, cy, number, k * 65536 / halo_count);
}

player::~player() {
  for (panel_item_kind k : {panel_number, panel_lives, panel_name, panel_caption, panel_score})
    panel_remove(panel, k, -1);
  // The slot is cleared by pointer, so one that a newer player has taken over stays as it is.
  player_list.forget(this);
}

uint32_t player::exit_flag() const { return number ? cell_pass_two : cell_pass_one; }

void player::update() {
  control_bits c = controls_source(number);
  // Holding fire hides the bit and leaves the lock unchanged; each tick without fire lowers it by
  // one. With the starting value 1, a button already held when the player appears has no effect
  // until it has been let go.
  if (fire_lock) {
    if (c & control_fire) c &= static_cast<control_bits>(~control_fire);
    else --fire_lock;
  }
  // Contacts come before the decision, since a touch can kill the player or change its move. A
  // false result ends the whole tick.
  if (contacts_apply()) {
    if (!touch_contacts()) return;
  } else if (teleporting(*this)) {
    // Contacts gathered during a teleport are dropped, so they are not applied at the other end.
    contact_count = 0;
  }
  if (!moving && !decide(c)) return;
  // This is tested afresh because decide may just have started a move.
  if (moving) {
    run_move(c);
    // The range test relies on the fall states having consecutive values. Any other move clears
    // the count, which lands_on needs to be at least 1.
    if (state < fall || state > fall_3) fall_count = 0;
  }
  if (!moving && active) idle_tick();
}

void player_add_score(player& p, int32_t points) {
  player_progress.score[p.number] += points;
  // The panel keeps a running number, so it gets the points and not the new total; the constructor
  // starts it with the full score.
  panel_add(p.panel, panel_score, points);
}

}  // namespace world

namespace world {
namespace {

// Indexed by fidget kind: bit 0 picks the variant, bit 1 means facing right and bit 2 is the
// player number. Even kinds use 16 pictures, odd ones 6.
constexpr int fidget_base[8] = {901, 933, 917, 939, 945, 977, 961, 983};
constexpr uint8_t fidget_frames[2][16] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
    {0, 1, 2, 3, 4, 5, 5, 4, 4, 5, 5, 4, 3, 2, 1, 0},
};
// Rounded down, so 80 steps fall just short of frame 16 and a fidget is drawn for 81 ticks.
constexpr int32_t fidget_step = 13107;   // 0.2 frames a tick

int32_t idle_countdown() { return 240 + static_cast<int32_t>(rnd(180)); }

}  // namespace

// Kind 3 at frame 6 gives 939 + 5 = 944, as odd kinds run their six pictures forth and back.
int fidget_mask(int k, int frame) { return fidget_base[k & 7] + fidget_frames[k & 1][frame & 15]; }

// The first resting tick after a move drops a fidget left over from before and starts a new
// countdown. last_state is kept, so the idle picture still faces the way the player went.
void player::idle_tick() {
  if (state != idle) {
    fidget = 0;
    timer = idle_countdown();
    state = idle;
  }
  if (fidget) return fidget_tick();
  anim_select(*this, idle, last_state);
  anim_step(*this);
  if (--timer <= 0) start_fidget();
}

void player::start_fidget() {
  frame_position = 0;
  int k = static_cast<int>(rnd(2)) + (facing_right_state(last_state) ? 2 : 0) + 4 * number;
  // Even kinds need the cell above to be free of solid, ladder and floor; otherwise the odd kind
  // of the same facing and player is taken.
  if (!(k & 1) && (cell_flags_at(cell_x, cell_y - 1) & (cell_solid | cell_ladder | cell_floor))) k |= 1;
  // Stored one higher because 0 means no fidget.
  fidget = static_cast<uint8_t>(k + 1);
  anim = nullptr;
}

void player::fidget_tick() {
  int frame = frame_position >> 16;
  // Ending before the drawing step keeps the frame within the 16 table entries.
  if (frame >= 16) {
    fidget = 0;
    timer = idle_countdown();
    return;
  }
  if (sprite >= 0) {
    sprite_record r = scene_get(sprite);
    r.mask = static_cast<uint16_t>(scene_group_first(4) + fidget_mask(fidget - 1, frame));
    scene_put(sprite, r);
  }
  frame_position += fidget_step;
}

// Climbing, plain falling and the front pose count as neither facing; start_fidget then uses the
// left-hand kinds.
bool facing_right_state(uint8_t s) { return s == step_right || s == fall_3 || s == turn_right || s == charm_right; }
bool facing_left_state(uint8_t s) { return s == step_left || s == fall_2 || s == turn_left || s == charm_left; }

}  // namespace world
