/*
 * Moves a deadly walker from cell to cell and takes it through its deaths. An update first lets
 * contacts hurt the walker; if no move is running, it picks the next one, a fall before anything
 * else, and handle_state then advances the current state in the same tick. A state ends by
 * clearing moving, which is the signal to choose again. Patrol choices are sets of four direction
 * bits: options collects the open ways, two_ways or junction narrows them, and carry_out turns the
 * result into a state. The two memories serve all walkers together, so one walker's choice can
 * change another's.
 */
#include "world/patroller.h"

#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/contacts.h"
#include "world/level_map.h"
#include "world/motion.h"
#include "world/player.h"
#include "world/random.h"
#include "world/samples.h"
#include "world/scene.h"
#include "world/script_push.h"

#include <bit>
#include <cstdlib>
#include <iterator>

namespace world {

patrol_memory patrol_turns;
patrol_memory patrol_drops;

// The two records form a ring: the cursor alternates between 0 and 1, so a third write replaces
// the oldest entry, whichever walker made it.
void patrol_memory::write(int cx, int cy, uint8_t b) {
  records[cursor] = {static_cast<int16_t>(cx), static_cast<int16_t>(cy), b};
  cursor = static_cast<uint8_t>((cursor + 1) % 2);
}

namespace {

constexpr int32_t per_tick(double frames) { return static_cast<int32_t>(frames * 65536); }

constexpr int own_group = 4;
constexpr int32_t walk_speed = 0xC000;
// Added to the 16.16 y once a tick while burning: a quarter of a pixel, so one pixel in four
// ticks.
constexpr int32_t burn_sink = 0x4000;
constexpr uint8_t wait_marker = 252;
constexpr int wait_ticks = 127, stun_ticks = 240, beat_ticks = 108;
constexpr int beat_volume = 32;

// Index = command number; the empty entries are holes that end the reading.
const char patroller_words[] = "Walk\0Pause\0Nop\0\0\0\0\0" "1\0\0\0\0CanGo\0\0*";
// The values are positions in patroller_words with the empty entries counted: four follow Nop (3
// to 6), which puts "1" at 7, and three more put CanGo at 11.
enum word : int { w_walk = 0, w_pause = 1, w_nop = 2, w_next = 7, w_can_go = 11 };

// Frames of the pause animation (variant 0 only), a tenth of a step a tick.
constexpr uint8_t pause_frames[] = {0, 1, 2,  3,  3,  3, 2, 1,  0,  4, 5, 6,  6,  6, 5, 4,  0,  7, 8,
                                    9, 10, 11, 10, 9, 10, 11, 10, 9, 10, 11, 10, 9, 10, 11, 10, 9, 8, 7};
constexpr int pause_first = 651, pause_row = 12;
constexpr int32_t pause_step = per_tick(0.1);

// The stunned animation's first sprite for each state it may be stunned in.
#define STUN_KEYS(s, k1, k2, k3, k4, k5, k6, k7) \
  {patroller_stunned, k1, 7, s, 0}, {patroller_stunned, k2, 7, s, 1}, {patroller_stunned, k3, 7, s, 2}, \
  {patroller_stunned, k4, 7, s, 3}, {patroller_stunned, k5, 7, s, 9}, {patroller_stunned, k6, 7, s, 10}, \
  {patroller_stunned, k7, 7, s, 51}

// The constructor takes its sprite from row 0, so step_left has to stay first. step_down names the
// same sprites as step_up from the other end: first 111 with count -8, against 104 with 8.
const anim_record anims_0[] = {
    {step_left, 57, 14, per_tick(0.4), step_left},
    {step_right, 326, 14, per_tick(0.4), step_right},
    {step_up, 104, 8, per_tick(0.3), step_up},
    {step_down, 111, -8, per_tick(0.3), step_down},
    {shade_out, 340, 7, per_tick(0.4), shade_out},
    STUN_KEYS(per_tick(0.3), 347, 354, 354, 354, 347, 354, 347),
    {patroller_burning, 545, 11, per_tick(0.2), 0}, {patroller_burning, 545, 11, per_tick(0.2), 1},
    {patroller_burning, 545, 11, per_tick(0.2), 3}, {patroller_burning, 545, 11, per_tick(0.2), 8},
    {patroller_burning, 545, 11, per_tick(0.2), 9}, {patroller_burning, 556, 11, per_tick(0.2), 2},
    {patroller_burning, 556, 11, per_tick(0.2), 10},
    {patroller_beating, 368, 5, per_tick(0.2), patroller_beating},
    {patroller_recovering, 390, 8, per_tick(0.1), 0},
    {patroller_recovering, 398, 8, per_tick(0.1), 2},
    {crushed, 611, 14, per_tick(0.1), crushed},
    {anim_end, 0, 0, 0, 0},
};

// The fading, burning and crushed rows name the same sprites as in anims_0; the other rows have
// their own, and wilt and wilt_other exist only here.
const anim_record anims_1[] = {
    {step_left, 1027, 8, per_tick(0.2), step_left},
    {step_right, 1035, 8, per_tick(0.2), step_right},
    {step_up, 1043, 8, per_tick(0.3), step_up},
    {step_down, 1050, -8, per_tick(0.3), step_down},
    {shade_out, 340, 7, per_tick(0.4), shade_out},
    STUN_KEYS(per_tick(0.3), 1051, 1051, 1058, 1051, 1051, 1058, 1058),
    {patroller_burning, 545, 11, per_tick(0.2), 0}, {patroller_burning, 545, 11, per_tick(0.2), 1},
    {patroller_burning, 545, 11, per_tick(0.2), 3}, {patroller_burning, 545, 11, per_tick(0.2), 8},
    {patroller_burning, 545, 11, per_tick(0.2), 9}, {patroller_burning, 556, 11, per_tick(0.2), 2},
    {patroller_burning, 556, 11, per_tick(0.2), 10},
    {patroller_beating, 1083, 6, per_tick(0.2), patroller_beating},
    {patroller_recovering, 1065, 8, per_tick(0.1), 0},
    {patroller_recovering, 1074, 8, per_tick(0.1), 2},
    {crushed, 611, 14, per_tick(0.1), crushed},
    {wilt_other, 1089, 4, per_tick(0.1), wilt_other},
    {wilt, 1093, 4, per_tick(0.1), wilt},
    {anim_end, 0, 0, 0, 0},
};
#undef STUN_KEYS

// ---- the cells around

bool solid(int x, int y) { return cell_flags_at(x, y) & cell_solid; }
bool ground(int x, int y) { return cell_flags_at(x, y) & (cell_ladder | cell_floor); }
bool ladder(int x, int y) { return cell_flags_at(x, y) & cell_ladder; }
bool ladder_up_free(const game_object& o) { return ladder(o.cell_x, o.cell_y) && !solid(o.cell_x, o.cell_y - 1); }
// Two cases allow the climb: standing on a ladder with no solid cell below, or having a ladder
// right below, even if that cell counts as solid.
bool ladder_down_free(const game_object& o) {
  return (ladder(o.cell_x, o.cell_y) && !solid(o.cell_x, o.cell_y + 1)) || ladder(o.cell_x, o.cell_y + 1);
}
void mark(const game_object& o, uint8_t code) { set_cell_code(current_map, o.cell_x, o.cell_y, code); }

// Keeps the side the walker was facing. fall_2 maps to itself, so a fall chosen again further down
// does not flip to the other side.
uint8_t fall_for(uint8_t last) { return last == step_left || last == fall_2 ? fall_2 : fall_3; }

// ---- the patrol choice

enum : uint8_t { opt_l = 1, opt_u = 2, opt_r = 4, opt_d = 8, all_ways = 15 };

// A side counts as open even when it leads off an edge; drops_in sorts those out later. Down needs
// a ladder in the cell below, so the end of a ladder over free air offers no way down.
uint8_t options(const game_object& o) {
  int x = o.cell_x, y = o.cell_y;
  uint8_t m = 0;
  if (!solid(x - 1, y)) m |= opt_l;
  if (ladder(x, y) && !solid(x, y - 1)) m |= opt_u;
  if (!solid(x + 1, y)) m |= opt_r;
  if (ladder(x, y + 1) && !(cell_flags_at(x, y + 1) & cell_blocks_push)) m |= opt_d;
  return m;
}

// The way back along a step; a state that is no step has none.
uint8_t reverse_of(uint8_t last) {
  switch (last) {
    case step_left: return opt_r;
    case step_up: return opt_d;
    case step_right: return opt_l;
    case step_down: return opt_u;
    default: return 0;
  }
}

struct offsets { int dx = 0, dy = 0; };

// The nearest active player character, searched from the last; without
// one the offsets stay 0.
offsets target_of(const game_object& o) {
  int players = player_progress.players < player_list.capacity ? player_progress.players : player_list.capacity;
  offsets best;
  bool found = false;
  for (int i = players - 1; i >= 0; --i) {
    const game_object* p = player_list.at(i);
    if (!p || !p->active || p->kind != kind_player) continue;
    offsets t{static_cast<int8_t>(p->cell_x - o.cell_x), static_cast<int8_t>(p->cell_y - o.cell_y)};
    // Being nearer on one axis is enough to take over, even when farther on the other: (2, 9)
    // replaces (5, 1).
    if (!found || std::abs(t.dx) < std::abs(best.dx) || std::abs(t.dy) < std::abs(best.dy)) best = t;
    found = true;
  }
  return best;
}

// The move toward the target among `m`, 0 when none leads there. With
// `hesitant` a sideways move replaces a vertical one only one time in eight.
uint8_t chase(uint8_t m, offsets t, bool hesitant) {
  int best = -1;
  uint8_t choice = 0;
  // The move along the longer gap wins, and a tie stays with the earlier offer, so vertical goes
  // before sideways. With a target at (3, -2) and all ways open, up is taken at 2 and right
  // replaces it at 3; a hesitant walker lets right through only when rnd(8) draws 0.
  auto offer = [&](uint8_t bit, bool toward, int distance, bool sideways) {
    if (!(m & bit) || !toward || distance <= best) return;
    if (sideways && hesitant && choice && rnd(8) != 0) return;
    choice = bit;
    best = distance;
  };
  offer(opt_u, t.dy <= 0, std::abs(t.dy), false);
  offer(opt_d, t.dy >= 0, std::abs(t.dy), false);
  offer(opt_l, t.dx <= 0, std::abs(t.dx), true);
  offer(opt_r, t.dx >= 0, std::abs(t.dx), true);
  return choice;
}

// Strikes out directions at random until one is left; 0 or a single bit comes back without a draw.
// From left and right (5), draws of 1 and 3 change nothing, 0 leaves right and 2 leaves left.
uint8_t random_one(uint8_t m) {
  while (std::popcount(m) > 1) m = static_cast<uint8_t>(m & ~(1u << rnd(4)));
  return m;
}

// The sides of `m` that walk off an edge.
uint8_t drops_in(const game_object& o, uint8_t m) {
  uint8_t d = 0;
  if ((m & opt_l) && !ground(o.cell_x - 1, o.cell_y + 1)) d |= opt_l;
  if ((m & opt_r) && !ground(o.cell_x + 1, o.cell_y + 1)) d |= opt_r;
  return d;
}

// With compare the record must also hold the same options m, as two_ways asks; junction only wants
// to know whether the cell is on record.
const patrol_record* drop_record(const game_object& o, bool compare, uint8_t m) {
  for (const patrol_record& r : patrol_drops.records)
    if (r.cell_x == o.cell_x && r.cell_y == o.cell_y && (!compare || r.bits == m)) return &r;
  return nullptr;
}

// Takes out one side only, left if both drop, so that the other edge stays open. drops must not be
// 0, or right would be struck out.
uint8_t without_drop(uint8_t m, uint8_t drops) { return static_cast<uint8_t>(m & ~(drops & opt_l ? opt_l : opt_r)); }

uint8_t two_ways(const game_object& o, uint8_t mask, offsets t) {
  if (o.last_state == fall_2 || o.last_state == fall_3) {
    uint8_t c = chase(mask, t, false);
    return c ? c : random_one(mask);
  }
  // Walking left with both sides open, mask is 5 and m is 1. If left is an edge, the first visit
  // records the cell with 1 and walks off; while that record lasts, the next visit takes left out
  // of the full mask and turns back right (4).
  uint8_t m = static_cast<uint8_t>(mask & ~reverse_of(o.last_state));
  if (uint8_t d = drops_in(o, m)) {
    if (drop_record(o, true, m)) m = without_drop(mask, d);
    else patrol_drops.write(o.cell_x, o.cell_y, m);
  }
  return std::popcount(m) == 1 ? m : random_one(mask);
}

uint8_t preferred_step(uint8_t mask) {
  if (mask & opt_u) return step_up;
  if (mask & opt_d) return step_down;
  return mask & opt_l ? step_left : step_right;
}

// Leaves the moves taken last time here out while more than one remains.
uint8_t without_recent_turns(const game_object& o, uint8_t m) {
  // A turn record holds a single move, so a pass strikes out one bit and the loop never empties m.
  // It starts over after a removal because the other record may name the same cell.
  for (bool removed = true; removed && std::popcount(m) > 1;) {
    removed = false;
    for (int i = 1; i >= 0 && !removed; --i) {
      const patrol_record& r = patrol_turns.records[i];
      if (r.cell_x == o.cell_x && r.cell_y == o.cell_y && (r.bits & m)) {
        m = static_cast<uint8_t>(m & ~r.bits);
        removed = true;
      }
    }
  }
  return m;
}

uint8_t junction(game_object& o, uint8_t mask, offsets t) {
  // After a fall or another state that is no step, a step is assumed, so that reverse_of has a way
  // back to offer when no other choice is found.
  if (o.last_state > step_down) o.last_state = preferred_step(mask);
  uint8_t back = reverse_of(o.last_state);
  uint8_t m = static_cast<uint8_t>(mask & ~back);
  uint8_t edge_sides = 0;
  if (uint8_t d = drops_in(o, m)) {
    if (drop_record(o, false, 0)) m = without_drop(m, d);
    else edge_sides = m & (opt_l | opt_r);
  }
  m = without_recent_turns(o, m);
  // The chase needs two or more moves; with one left, or none leading to the target, the walker
  // turns back. Arriving leftward with left, up and right open (7), m is 3; if left is on record
  // here, only up remains and the choice is right.
  uint8_t choice = std::popcount(m) > 1 ? chase(m, t, mask == all_ways) : 0;
  if (!choice) choice = back;
  patrol_turns.write(o.cell_x, o.cell_y, choice);
  // edge_sides holds both open sides as soon as one of them drops, so a sideways move in either
  // direction puts the cell on record.
  if (edge_sides & choice) patrol_drops.write(o.cell_x, o.cell_y, m);
  return choice;
}

void carry_out(game_object& o, uint8_t choice) {
  switch (choice) {
    case opt_u: return set_state(o, step_up);
    case opt_l: return set_state(o, step_left);
    case opt_r: return set_state(o, step_right);
    case opt_d:
      if (ladder(o.cell_x, o.cell_y + 1)) return set_state(o, step_down);
      if (!solid(o.cell_x, o.cell_y + 1)) return set_state(o, fall_for(o.last_state));
      return;
    default: return;
  }
}

void enter_wait(game_object& o) {
  set_state(o, patroller_waiting);
  mark(o, wait_marker);
}

// The number of open ways picks the rule: none waits, a single one is taken whatever its
// direction, which is how the walker turns at a dead end, two go to two_ways, and three or four to
// junction.
void patrol(game_object& o) {
  uint8_t mask = options(o);
  int n = std::popcount(mask);
  if (n == 0) return enter_wait(o);
  offsets t = target_of(o);
  uint8_t choice = n == 1 ? mask : n == 2 ? two_ways(o, mask, t) : junction(o, mask, t);
  // Only a way that is open is walked (a turn back may lead into a wall).
  carry_out(o, choice & mask);
}

}  // namespace

patroller::patroller(int cx, int cy, int v) {
  order_find(orders, patroller_code, patroller_words);
  variant = v ? 1 : 0;
  anim_table = variant ? anims_1 : anims_0;
  place_at_cell(*this, cx, cy, anim_table[0].first, own_group);
  speed = walk_speed;
  kind = kind_deadly;
}

void patroller::update() {
  meet_contacts();
  if (!moving) {
    if (!ground(cell_x, cell_y + 1)) set_state(*this, fall_for(last_state));
    else if (orders.found) read_orders();
    else patrol(*this);
  }
  handle_state();
  // Lets a gate take a walker that went inactive while still deadly. One killed earlier is
  // kind_inert, so hit drops this message and it is not handed over twice.
  if (!active) message(msg_hit, hit_remove);
}

void patroller::meet_contacts() {
  for (int k = 0; k < contact_count; ++k) {
    game_object* c = contact(*this, k);
    if (!c || c->kind != kind_deadly) continue;
    // Answer 1 burns this walker; 3 sends it flying if it is level with the other or below it.
    // Walkers answer 2 themselves, so two of them leave each other alone.
    intptr_t answer = c->message(msg_query, 200);
    if (answer == 1) message(msg_hit, 3);
    else if (answer == 3 && y >= c->y) message(msg_hit, 4);
  }
}

void patroller::handle_state() {
  switch (state) {
    case patroller_waiting: return wait_tick();
    case patroller_pause: return pause_tick();
    case idle: return push_tick();
    case shade_out:
      creature_update(*this);
      // The hit made it inert and msg_wake does not change that, so the walker cannot be hit again
      // until the fade is over.
      if (!moving) kind = kind_deadly;
      return;
    case patroller_stunned: return stun_tick();
    case patroller_recovering: return recover_tick();
    case patroller_burning: return burn_tick();
    case patroller_beating: return beat_tick();
    default: return creature_update(*this);
  }
}

// ---- the script

// A block whose words only read on ends the reading after one pass.
void patroller::read_orders() {
  for (uint32_t read = 0; read < orders.pass_words; ++read) {
    int w = order_next(orders);
    if (w < 0 || !run_word(w)) break;
  }
  // Reached without a move after a blocked Walk, a Nop or an unknown word: the walker waits and
  // then reads again.
  if (!moving) enter_wait(*this);
}

// Carries out one word; true when the reading goes on to the next.
bool patroller::run_word(int w) {
  switch (w) {
    case w_walk: walk(order_int(orders)); return false;
    case w_pause:
      direction = last_state == step_left || last_state == fall_2 ? 0 : 1;
      set_state(*this, patroller_pause);
      timer = order_int(orders);
      frame_position = 0;
      order_line(orders);
      return false;
    case w_nop: order_line(orders); return false;
    case w_next: order_line(orders); return true;
    case w_can_go: {
      // The direction is read in a statement of its own because the expected answer follows it on
      // the same cursor. With direction 0 and expected answer 0, the condition holds when the left
      // cell is solid.
      int d = order_int(orders);
      bool holds = (can_go(d) ? 1 : 0) == order_int(orders);
      if (holds) order_line(orders);
      else order_skip(orders);
      return true;
    }
    default: return false;
  }
}

// order_line is called only once a step has started. A closed way leaves the cursor on its line,
// so the same Walk is tried again later.
void patroller::walk(int d) {
  switch (d) {
    case 0: return walk_side(-1);
    case 2: return walk_side(1);
    case 4: {
      bool left = !solid(cell_x - 1, cell_y), right = !solid(cell_x + 1, cell_y);
      int side = 0;
      // Keeping the last direction comes first. Chance decides only when both sides are open and
      // the last state names neither; a walker that came rightward and finds right closed goes
      // left.
      if ((last_state == step_right || last_state == fall_3) && right) side = 1;
      else if ((last_state == step_left || last_state == fall_2) && left) side = -1;
      else if (left && right) side = rnd(2) ? 1 : -1;
      else side = left ? -1 : right ? 1 : 0;
      if (!side) return;
      set_state(*this, side < 0 ? step_left : step_right);
      return order_line(orders);
    }
    case 5:
      if (!ladder_up_free(*this)) return;
      set_state(*this, step_up);
      return order_line(orders);
    case 6:
      if (!ladder_down_free(*this)) return;
      set_state(*this, step_down);
      return order_line(orders);
    default: return;
  }
}

void patroller::walk_side(int side) {
  uint32_t s = cell_flags_at(cell_x + side, cell_y);
  if (!(s & cell_solid)) {
    set_state(*this, side < 0 ? step_left : step_right);
    return order_line(orders);
  }
  if (s & cell_blocks_push) script_push(*this, orders, side);
}

bool patroller::can_go(int d) const {
  switch (d) {
    case 0: case 2: return !solid(cell_x + d - 1, cell_y);
    case 5: return ladder_up_free(*this);
    case 6: return ladder_down_free(*this);
    // 7 and 8 ask for something to stand on diagonally below, left and right: whether a step to
    // that side would be followed by a fall.
    case 7: case 8: return ground(cell_x + (d == 7 ? -1 : 1), cell_y + 1);
    default: return false;
  }
}

void patroller::pause_tick() {
  if (--timer <= 0) {
    moving = 0;
    return;
  }
  if (variant != 0 || sprite < 0) return;
  // The 38 entries take about 380 ticks a round. At position 9 the frame is 4, so a walker facing
  // right shows 651 + 12 + 4 = 667, counted from the start of its group.
  frame_position = (frame_position + pause_step) % fix(int(std::size(pause_frames)));
  sprite_record r = scene_get(sprite);
  r.mask = static_cast<uint16_t>(scene_group_first(own_group) + pause_first + pause_row * direction +
                                 pause_frames[pixels(frame_position)]);
  scene_put(sprite, r);
}

// Pushing in place lasts as long as its animation (a tick without one);
// then the word that started it runs again.
void patroller::push_tick() {
  if (!anim_step(*this)) moving = 0;
}

void patroller::wait_tick() {
  // Timer 0 means shut in: the walker stays until a side is open or a ladder is in reach, and only
  // then do the 127 ticks start.
  if (timer == 0) {
    bool open = !solid(cell_x - 1, cell_y) || !solid(cell_x + 1, cell_y) || ladder(cell_x, cell_y) ||
                ladder(cell_x, cell_y + 1);
    if (open) timer = wait_ticks;
    return;
  }
  if (--timer == 0) {
    moving = 0;
    mark(*this, 0);
    return;
  }
  if (ground(cell_x, cell_y + 1)) return;
  // The ground went away during the countdown. The marker is cleared while cell_x and cell_y still
  // name the waiting cell.
  mark(*this, 0);
  if (cell_y >= bottom_row) message(msg_hit, hit_remove);
  else set_state(*this, fall_for(last_state));
}

void patroller::stun_tick() {
  anim_step(*this);
  if (++timer < stun_ticks) return;
  // The recovering rows have keys for left and right only, so a walker stunned on a ladder or in a
  // fall recovers facing left.
  last_state = stun_direction == step_left || stun_direction == step_right ? stun_direction : uint8_t{step_left};
  set_state(*this, patroller_recovering);
}

void patroller::recover_tick() {
  if (anim_step(*this)) return;
  // hit returns from a stun without calling a gate, so the walker is handed over here, after the
  // recovery has played.
  to_gate();
  leave_level(*this);
}

void patroller::burn_tick() {
  y += burn_sink;
  sprite_sync(*this);
  if (!anim_step(*this)) leave_level(*this);
}

void patroller::beat_tick() {
  if (++timer >= beat_ticks) {
    moving = 0;
    return;
  }
  if (!anim_step(*this)) play_sample_vol(sample_beat + variant, beat_volume);
}

// Every way out of the wait clears the marker it left on its cell, which
// would otherwise stand there as a wall for good.
intptr_t patroller::message(uint8_t type, intptr_t arg) {
  // State and cell are noted first because the answer may change both. The code is compared with
  // wait_marker before clearing, so that another code written there meanwhile survives.
  const bool waiting = moving && state == patroller_waiting;
  const int wx = cell_x, wy = cell_y;
  const intptr_t answer = answer_message(type, arg);
  if (waiting && !(moving && state == patroller_waiting) && cell_code_at(current_map, wx, wy) == wait_marker)
    set_cell_code(current_map, wx, wy, 0);
  return answer;
}

intptr_t patroller::answer_message(uint8_t type, intptr_t arg) {
  switch (type) {
    case msg_hit: return hit(arg);
    // Puts the walker back into play at cell_x and cell_y, so a sender that wants it elsewhere has
    // to set them before.
    case msg_wake:
      active = 1;
      place_at_cell(*this, cell_x, cell_y, 57, own_group);
      shade = 16;
      set_state(*this, shade_out);
      sprite_sync(*this);
      return 0;
    case msg_nudge:
      if (arg != 1) return creature_message(*this, type, arg);
      set_state(*this, patroller_beating);
      return 1;
    case msg_query:
      switch (arg) {
        case 200: return 2;
        case query_blocks_move: case query_opens_doors: case query_sets_off: return 1;
        case query_blocks_cell: return 0;
        case query_body: return depth >= 0;
        case query_snappable: return kind == kind_deadly;
        default: return creature_message(*this, type, arg);
      }
    default: return creature_message(*this, type, arg);
  }
}

intptr_t patroller::hit(intptr_t arg) {
  if (kind != kind_deadly) return 0;
  // Set before anything else, so that a second hit in the same tick, or one while it is dying,
  // stops at the test above.
  kind = kind_inert;
  switch (arg) {
    case 1: stun(); return 0;
    case 3:
      set_state(*this, patroller_burning);
      play_sample(sample_fire);
      break;
    case 4: set_state(*this, fly_off); break;
    case 0: creature_message(*this, msg_hit, 0); break;
    case hit_remove: break;
    default:
      to_gate();
      return creature_message(*this, msg_hit, arg);
  }
  to_gate();
  return 0;
}

void patroller::stun() {
  // Saved before last_state is overwritten, because stun_tick needs it for the recovery. The
  // animation is also chosen by the old state, which is why state and last_state are set by hand
  // after it.
  stun_direction = last_state;
  anim_select(*this, patroller_stunned, last_state);
  state = last_state = patroller_stunned;
  moving = 1;
  timer = 0;
  play_sample_vol(sample_bbfall + variant, beat_volume);
}

// A random gate takes the patroller and lets it out later; a full gate, or
// a level without gates, leaves it out of play.
void patroller::to_gate() {
  // Besides leaving scripted walkers out, this keeps rnd from being asked for a number out of 0.
  if (orders.found || gate_list.count == 0) return;
  if (game_object* g = gate_list.at(static_cast<int>(rnd(gate_list.count))))
    g->message(msg_nudge, reinterpret_cast<intptr_t>(this));
}

}  // namespace world
