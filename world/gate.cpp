#include "world/gate.h"

#include "world/class_lists.h"
#include "world/frames.h"
#include "world/motion.h"
#include "world/object_table.h"
#include "world/random.h"
#include "world/samples.h"

namespace world {
namespace {

constexpr int gate_group = 4;
constexpr int appear_frame = 192;   // 17 frames up to 208, the first open one
constexpr int open_frame = 208;     // eight frames, looping
constexpr int open_frames = 8;
constexpr int vanish_frame = 207;   // counting down to 192
constexpr int frame_ticks = 4;
constexpr int appear_ticks = 64;
constexpr int let_out_tick = 30;
constexpr int open_ticks = 80;
constexpr int vanish_ticks = 64;
constexpr int first_wait = 120;
constexpr int next_wait = 240;

// The object at `address` when it is a live entry of object_table: queued
// pointers are compared, never followed, until they are known to be live.
game_object* live_object(intptr_t address) {
  for (int i = 0; i < object_table.count; ++i) {
    game_object* o = man_at(i);
    if (o && reinterpret_cast<intptr_t>(o) == address) return o;
  }
  return nullptr;
}

}  // namespace

gate::gate(int cx, int cy) {
  kind = kind_gate;
  // A level holding more gates than the list keeps has the extra ones unlisted.
  gate_list.add(this);
  depth = 16;
  cell_x = static_cast<int16_t>(cx);
  cell_y = static_cast<int16_t>(cy);
  timer = static_cast<int32_t>(rnd(7));
}

intptr_t gate::enqueue(intptr_t arg) {
  game_object* o = live_object(arg);
  if (!o || queue_count >= gate_queue_size) return 0;
  queue[queue_count++] = o;
  if (!moving) {
    state = gate_waiting;
    moving = 1;
    timer = first_wait + static_cast<int32_t>(rnd(4));
  }
  return 1;
}

// The first waiting object steps out on the gate's cell; one removed from
// the level while it waited is dropped.
void gate::let_out() {
  if (!queue_count) return;
  game_object* o = queue[0];
  for (int i = 1; i < queue_count; ++i) queue[i - 1] = queue[i];
  queue[--queue_count] = nullptr;
  if (!live_object(reinterpret_cast<intptr_t>(o))) return;
  o->cell_x = cell_x;
  o->cell_y = cell_y;
  o->x = fix(resting_x(cell_x));
  o->y = fix(resting_y(cell_y));
  o->message(msg_wake, 0);
}

void gate::appear_tick() {
  if (++timer <= appear_ticks) return show_frame(sprite, gate_group, appear_frame + timer / frame_ticks);
  state = gate_waiting;
  timer = 0;
  open = 1;
}

void gate::open_tick() {
  ++timer;
  if (timer == let_out_tick) let_out();
  if (timer % frame_ticks == 0) show_frame(sprite, gate_group, open_frame + timer / frame_ticks % open_frames);
  if (timer >= open_ticks) {
    state = gate_vanishing;
    timer = 0;
    play_sample(sample_gate);
  }
}

void gate::vanish_tick() {
  if (++timer < vanish_ticks) return show_frame(sprite, gate_group, vanish_frame - timer / frame_ticks);
  open = 0;
  release_sprite(*this);
  if (queue_count) {
    state = gate_waiting;
    timer = next_wait;
  } else {
    moving = 0;
  }
}

void gate::update() {
  if (!moving) return;
  switch (state) {
    case gate_waiting:
      if (open) return open_tick();
      if (--timer > 0) return;
      state = gate_appearing;
      timer = 0;
      play_sample(sample_gate);
      place_at_cell(*this, cell_x, cell_y, appear_frame, gate_group);
      return;
    case gate_appearing:
      return appear_tick();
    case gate_vanishing:
      return vanish_tick();
    default:
      return;
  }
}

intptr_t gate::message(uint8_t type, intptr_t arg) {
  if (type == msg_nudge) return enqueue(arg);
  return type == msg_query && arg == query_blocks_cell;
}

}  // namespace world
