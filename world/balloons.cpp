/*
 * Animates bunches of balloons and lets a figure take one off and ride it, with a scene sprite per
 * balloon. update() advances the current state, while message() is how a rider asks for a take, a
 * straight rise or a drift, and reports that it has let go. A take turns this object into the
 * single ridden balloon and hands the other array entries to a newly spawned bunch. Leaving the
 * top of the level and finishing the burst both end in the same removal message, which lets the
 * rider go, leaves balloons_list and gives up the sprites.
 */
#include "world/balloons.h"

#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/level_map.h"
#include "world/object_table.h"
#include "world/policy.h"
#include "world/random.h"
#include "world/samples.h"
#include "world/scene.h"

#include <algorithm>

namespace world {

namespace {

constexpr int balloons_group = 5;
// The mask runs adjoin: four colours of eight sway frames fill 83 to 114, the taken masks 115 to
// 118, and the burst's 28 masks start at 119.
constexpr int sway_first = 83;      // + 8 colour + frame 0-7
constexpr int taken_first = 115;    // + colour
constexpr int burst_first = 119;    // + 7 colour + frame 0-6
constexpr int hover_first = 157;    // + 3 colour + frame 0-2
constexpr int32_t one = 0x10000;
constexpr int32_t sway_period = 8 * one;
constexpr int32_t sway_base = 13107;      // 0.2 frames a tick
constexpr uint32_t sway_spread = 3276;    // up to 0.05 more
// Seven frames at this step run out on the 22nd burst update, as 21 * 21626 = 454146 is still
// below 458752.
constexpr int32_t burst_step = 21626;     // 0.33 frames a tick
constexpr int32_t burst_frames = 7 * one;
// Timer values 0 to 16 divided by 8 give frames 0, 1 and 2; frame 2 first appears at 16 and then
// simply stays on the sprite.
constexpr int hover_shown_ticks = 17;
constexpr int hover_ticks = 60;

int sway_mask(int colour, int frame) { return sway_first + 8 * colour + frame; }

// The -1 for an unlisted bunch makes take() refuse and remove() skip the list step.
int list_index(const game_object* o) {
  for (int i = 0; i < balloons_list.count; ++i)
    if (balloons_list.items[i] == o) return i;
  return -1;
}

// Balloons go through no solid cell.
bool solid(int x, int y) { return (cell_flags_at(x, y) & cell_solid) != 0; }

}  // namespace

balloons::balloons(int cx, int cy, int n) {
  count = static_cast<uint8_t>(std::clamp(n, 1, balloons_max));
  kind = kind_balloons;
  depth = 8;
  move_speed = one;
  sprite_group = balloons_group;
  balloons_list.add(this);
  for (int i = 0; i < count; ++i) {
    sway_speed[i] = sway_base + static_cast<int32_t>(rnd(sway_spread));
    sway_phase[i] = static_cast<int32_t>(rnd(sway_period));
    // A colour already used moves on to the next free one: with 2 and 3 taken, a draw of 2 ends at
    // 0. The search ends because at most three of the four are used by then.
    int c = static_cast<int>(rnd(4));
    while (std::find(colour, colour + i, c) != colour + i) c = (c + 1) % 4;
    colour[i] = static_cast<uint8_t>(c);
  }
  place_at_cell(*this, cx, cy, sway_mask(colour[0], 0), balloons_group);
  sprites[0] = sprite;
  sprite_record first = scene_get(sprite);
  // Needs x and y, so it follows place_at_cell(). The bracket has to stay below 2048 for the
  // result to fit 16 bits; at x 320, y 200 it is 320 + 612 - 200 - 16 = 716, giving 11457.
  first.z = static_cast<int16_t>(((x >> 16) + 612 - (y >> 16) - 2 * depth) * 16 + 1);
  scene_put(sprite, first);
  const policy::sprite_flag_bits& f = policy::sprite_flags;
  for (int i = 1; i < count; ++i) {
    sprites[i] = static_cast<int16_t>(scene_geti());
    sprite_record r = scene_get(sprites[i]);
    r.x = static_cast<int16_t>(first.x + 4 - static_cast<int>(rnd(8)));
    r.y = first.y;
    r.z = first.z;
    r.mask = static_cast<uint16_t>(scene_group_first(balloons_group) + sway_mask(colour[i], 0));
    r.flags |= f.allocated | f.visible | f.redraw;
    scene_put(sprites[i], r);
  }
  set_state(*this, balloons_swaying);
}

// `frame` is a full offset from the group's first mask, such as sway_mask() returns. An unchanged
// mask returns before the sprite is written back.
void balloons::show(int balloon, int frame) {
  sprite_record r = scene_get(sprites[balloon]);
  uint16_t mask = static_cast<uint16_t>(scene_group_first(balloons_group) + frame);
  if (r.mask == mask) return;
  r.mask = mask;
  scene_put(sprites[balloon], r);
}

void balloons::update() {
  if (!moving) return;
  switch (state) {
    case balloons_swaying: sway(); break;
    case balloons_rising: case balloons_up_left: case balloons_up_right: rise(); break;
    case balloons_hovering: hover(); break;
    case balloons_burst: burst(); break;
    default: break;
  }
}

void balloons::sway() {
  for (int i = 0; i < count; ++i) {
    sway_phase[i] += sway_speed[i];
    // One subtraction is enough, since a tick adds far less than a period, and it keeps the
    // fraction that a reset to 0 would lose.
    if (sway_phase[i] >= sway_period) sway_phase[i] -= sway_period;
    show(i, sway_mask(colour[i], sway_phase[i] >> 16));
  }
}

// When a step ends, a balloon without a rider asks itself to rise again, whereas a ridden one
// stands still until its rider's next message.
void balloons::rise() {
  object_update(*this);
  if (cell_y < 0) {
    drop_rider();
    message(msg_hit, hit_balloons_remove);
  } else if (!moving && !rider) {
    message(msg_raise, raise_rise);
  }
}

// The rider finds this balloon by its rider answer while it lets go.
void balloons::drop_rider() {
  if (rider) rider->message(msg_raise, raise_let_go);
  rider = nullptr;
}

void balloons::hover() {
  if (timer < hover_shown_ticks) show(0, hover_first + 3 * colour[0] + timer / 8);
  if (++timer < hover_ticks) return;
  drop_rider();
  set_state(*this, balloons_burst);
  play_sample(sample_baloon);
  // burst() counts its frames here. A leftover sway phase would start the burst part-way, or end
  // it at once if it was 7.0 or more.
  sway_phase[0] = 0;
}

void balloons::burst() {
  sway_phase[0] += burst_step;
  if (sway_phase[0] < burst_frames)
    show(0, burst_first + 7 * colour[0] + (sway_phase[0] >> 16));
  else
    message(msg_hit, hit_balloons_remove);
}

// A rider must be able to find the balloon it lets go of, so a take needs
// this bunch listed and, when balloons stay behind, room in the list for them.
intptr_t balloons::take() {
  if (state != balloons_swaying || list_index(this) < 0) return 0;
  if (count > 1 && balloons_list.count >= balloons_list.capacity) return 0;
  show(0, taken_first + colour[0]);
  if (count > 1) {
    balloons* rest = spawn<balloons>(cell_x, cell_y, count - 1);
    for (int i = 0; i < rest->count; ++i) {
      // The new bunch's constructor drew sprites of its own; they are freed and the existing ones
      // handed over, so the balloons left behind keep their places and looks. Colours 2, 0, 1
      // split into 2 here and 0, 1 there.
      scene_freei(rest->sprites[i]);
      rest->colour[i] = colour[i + 1];
      rest->sway_speed[i] = sway_speed[i + 1];
      rest->sway_phase[i] = sway_phase[i + 1];
      rest->sprites[i] = sprites[i + 1];
      sprites[i + 1] = -1;
    }
    // `sprite` still names the freed slot at this point and must follow sprites[0].
    rest->sprite = rest->sprites[0];
  }
  // With count 0, remove() frees no extra sprites; the ridden balloon is still drawn through
  // sprites[0].
  count = 0;
  set_state(*this, balloons_rising);
  return 1;
}

// The side cell, the one above it and the one overhead must all be free of solids, so no corner is
// cut. In row 1 and above the test is ignored.
intptr_t balloons::drift(uint8_t to, int side) {
  bool clear = !solid(cell_x + side, cell_y) && !solid(cell_x + side, cell_y - 1) &&
               !solid(cell_x, cell_y - 1);
  if (cell_y > 1 && !clear) return 0;
  set_state(*this, to);
  return 1;
}

// Its sprites go with it: a swaying bunch still holds one for each balloon.
// A rider still hanging on is let go first.
void balloons::remove() {
  drop_rider();
  int i = list_index(this);
  if (i >= 0) {
    // The last entry fills the gap, so list order is not kept; removing the last entry itself
    // works the same way.
    balloons_list.items[i] = balloons_list.items[balloons_list.count - 1];
    balloons_list.items[--balloons_list.count] = nullptr;
  }
  // Starts at 1 because sprites[0] is the same slot as `sprite`, which release_sprite() handles.
  for (int b = 1; b < count; ++b) scene_freei(sprites[b]);
  std::fill(sprites, sprites + balloons_max, int16_t{-1});
  release_sprite(*this);
  remove_man(this);
}

intptr_t balloons::message(uint8_t type, intptr_t arg) {
  if (type == msg_hit) {
    if (arg != hit_balloons_remove) return 0;
    remove();
    return 1;
  }
  if (type != msg_raise) return 0;
  switch (arg) {
    case raise_take: return take();
    case raise_free_to_ride: return state == balloons_rising && !rider;
    case raise_rise:
      // A ceiling counts from row 2 down; higher up the balloon rises regardless and leaves the
      // level. The 0 tells the caller it is hovering instead.
      if (cell_y > 1 && solid(cell_x, cell_y - 1)) {
        set_state(*this, balloons_hovering);
        return 0;
      }
      set_state(*this, balloons_rising);
      return 1;
    case raise_up_left: return drift(balloons_up_left, -1);
    case raise_up_right: return drift(balloons_up_right, 1);
    case raise_released:
      rider = nullptr;
      // An empty balloon never rises into a ceiling: it hovers there and bursts.
      if (!moving) message(msg_raise, raise_rise);
      return 1;
    case raise_rider: return reinterpret_cast<intptr_t>(rider);
    default: return 0;
  }
}

}  // namespace world
