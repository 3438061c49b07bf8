/*
 * Lets coloured liquid run through pipes cell by cell and pour out of their open ends. An object
 * is either a flow inside the pipes, which alternates between enter_cell, finding the way through
 * a cell, and travel, redrawing that cell and moving on, or one cell of a falling stream, which
 * spawns the next cell below. Inside pipes mode 1 fills empty pieces and mode 0 drains filled
 * ones; in a stream it selects the sprites. Directions 0 to 3 are left, up, right and down, so ^ 2
 * gives the opposite. last_state carries the direction into the next cell, and no_direction there
 * ends the flow.
 */
#include "world/pipe_flow.h"

#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/contacts.h"
#include "world/level_map.h"
#include "world/object_table.h"
#include "world/random.h"
#include "world/samples.h"
#include "world/scene.h"

namespace world {

// The two open sides, a and b, of each piece: piece 0 joins left and right, piece 1 up and down,
// piece 2 down and right. The index is the cell's code less empty_pipe_code or filled_pipe_code.
const pipe_sides pipe_pieces[7] = {{0, 2}, {1, 3}, {3, 2}, {0, 3}, {2, 1}, {1, 0}, {0, 0}};

namespace {

constexpr int pipe_group = 3;
constexpr int empty_group = 2;
constexpr int redraw_first = 33;
constexpr int stream_first = 80;
constexpr int head_first = 104;
constexpr int last_stream_row = 22;
constexpr uint8_t no_direction = idle;

constexpr intptr_t query_flame = 200;
constexpr intptr_t query_colour = 500;
constexpr intptr_t query_find_pushable = 8117;
constexpr intptr_t query_find_box = 8118;
constexpr intptr_t query_vent_direction = 220;
constexpr intptr_t query_code_under = 10001;
constexpr intptr_t query_reread_cell = 10501;
constexpr intptr_t hit_douse = 105;
constexpr intptr_t open_by_liquid = 1300;

// Picture of a pipe cell at frames 0-3, by filling/draining and side; -1 empty.
constexpr int redraw_pictures[2][2][4] = {
    {{6, 5, 4, -1}, {2, 1, 0, -1}},   // draining, through A / B
    {{0, 1, 2, 3}, {4, 5, 6, 3}},     // filling
};

uint8_t code_b(int x, int y) {
  const level_map& m = current_map;
  return m.has_b() && m.inside(x, y) ? m.layer_b[size_t(y) * m.width + x] : 0;
}

void set_code_b(int x, int y, int code) {
  level_map& m = current_map;
  if (m.has_b() && m.inside(x, y)) m.layer_b[size_t(y) * m.width + x] = static_cast<uint8_t>(code);
}

bool is_pipe(uint32_t flags) { return flags & (cell_pipe | cell_filled_pipe); }
bool solid(int x, int y) { return cell_flags_at(x, y) & cell_solid; }

game_object* on_cell(game_object* o, int x, int y) {
  return o && o->cell_x == x && o->cell_y == y ? o : nullptr;
}

int16_t cell_slot(std::vector<int16_t>& slots, int x, int y) {
  const int16_t* s = sprite_slot_at(current_map, slots, x, y);
  return s ? *s : -1;
}

void put_drawer(int slot, int colour) {
  if (slot < 0) return;
  sprite_record r = scene_get(slot);
  r.drawer = static_cast<uint8_t>(scene_required_drawer(drawer_kind::pipe_remap));
  r.user = colour;
  scene_put(slot, r);
}

}  // namespace

pipe_flow::pipe_flow(int cx, int cy, int c, int stream) : colour(static_cast<uint8_t>(c)) {
  kind = kind_pipe_flow;
  flow_list.add(this);
  depth = 12;
  cell_x = static_cast<int16_t>(cx);
  cell_y = static_cast<int16_t>(cy);
  x = resting_x(cx) << 16;
  y = resting_y(cy) << 16;
  if (stream) {
    mode = 0;
    place_at_cell(*this, cx, cy, stream_first, pipe_group);
    put_drawer(sprite, colour);
    set_state(*this, flow_head);
    return;
  }
  const uint32_t flags = cell_flags_at(cx, cy) | cell_flags_b_at(current_map, cx, cy);
  if (!is_pipe(flags)) return;   // no direction: it ends at its first update
  mode = (flags & cell_pipe) ? 1 : 0;
  state = flow_start;
  moving = 1;
}

pipe_flow::~pipe_flow() { leave_flow_list(); }

// The last entry moves into the gap, so the list's order changes. A second call finds nothing,
// which matters because message calls this before the destructor does.
void pipe_flow::leave_flow_list() {
  for (int i = 0; i < flow_list.count; ++i)
    if (flow_list.items[i] == this) {
      flow_list.items[i] = flow_list.items[flow_list.count - 1];
      flow_list.items[--flow_list.count] = nullptr;
      return;
    }
}

void pipe_flow::show(int mask) {
  if (sprite < 0) return;
  sprite_record r = scene_get(sprite);
  r.mask = static_cast<uint16_t>(scene_group_first(pipe_group) + mask);
  scene_put(sprite, r);
}

// Only deadly contacts that answer 1 to query_flame are doused; a patroller, for one, answers 2
// and is left alone.
void pipe_flow::douse_flames() {
  for (int k = contact_count - 1; k >= 0; --k) {
    game_object* c = contact(*this, k);
    if (c && c->kind == kind_deadly && c->message(msg_query, query_flame) == 1) c->message(msg_hit, hit_douse);
  }
}

void pipe_flow::update() {
  douse_flames();
  if (moving) {
    switch (state) {
      case flow_start: {
        moving = 0;
        const int base = mode ? empty_pipe_code : filled_pipe_code;
        // Outside 0 to 6 there is no piece here; last_state stays no_direction and enter_cell ends
        // the flow in this same tick.
        const int p = cell_code_at(current_map, cell_x, cell_y) - base;
        last_state = no_direction;
        if (p < 0 || p > 6) break;
        piece = static_cast<uint8_t>(p);
        const pipe_sides s = pipe_pieces[piece];
        auto flags_toward = [&](int d) { return cell_flags_at(cell_x + dir_dx[d], cell_y + dir_dy[d]); };
        // last_state is set as if the flow had just come in. With piece 0 and a pipe on the right,
        // a ^ 2 is 2; enter_cell turns that into entry 0, and take_piece leaves through side 2.
        // The flow runs toward a neighbouring pipe, but away from a vent.
        if (is_pipe(flags_toward(s.b))) last_state = s.a ^ 2;
        else if (is_pipe(flags_toward(s.a))) last_state = s.b ^ 2;
        else if (flags_toward(s.b) & cell_vent) last_state = s.b ^ 2;
        else if (flags_toward(s.a) & cell_vent) last_state = s.a ^ 2;
        break;
      }
      case step_left: case step_up: case step_right: case step_down: travel(); break;
      case flow_head: stream_head(); return;
      case flow_body: stream_body(); return;
      case flow_ending: ending(); return;
      case flow_restart:
        place_at_cell(*this, cell_x, cell_y, stream_first + 8 * mode, pipe_group);
        put_drawer(sprite, colour);
        set_state(*this, flow_head);
        return;
      default: return;
    }
  }
  if (!moving && active) enter_cell();
}

void pipe_flow::travel() {
  // pushable and magic_box are positions in lists that may change between ticks, so they are
  // looked up again before use.
  message(msg_query, query_find_pushable);
  message(msg_query, query_find_box);
  if (timer % 4 == 0 && timer <= 12 && cell_kind != 1 && cell_sprite >= 0) {
    // Four pictures come at ticks 0, 4, 8 and 12, and side tells from which end they run. Piece 1
    // filling through side 0 shows 33 + 6 * 0 + 1 = 34, then 40, 46 and 52.
    const int t = redraw_pictures[mode ? 1 : 0][side][timer / 4];
    sprite_record r = scene_get(cell_sprite);
    if (t < 0) {
      r.drawer = 0;
      r.mask = static_cast<uint16_t>(scene_group_first(empty_group) + empty_pipe_code + piece);
    } else {
      r.mask = static_cast<uint16_t>(scene_group_first(pipe_group) + redraw_first + 6 * t + piece);
    }
    scene_put(cell_sprite, r);
  }
  if (timer == 16) {
    if (cell_kind == 0) {
      // Only a layer A cell waits until tick 16 for its final code; pass_layer_b writes it on
      // entry.
      set_cell_code(current_map, cell_x, cell_y, (mode ? filled_pipe_code : empty_pipe_code) + piece);
      if (game_object* p = pushable_list.at(pushable)) p->message(msg_query, query_reread_cell);
      if (game_object* b = magic_box_list.at(magic_box)) b->message(msg_query, query_reread_cell);
    }
    cell_x = static_cast<int16_t>(cell_x + dir_dx[state]);
    cell_y = static_cast<int16_t>(cell_y + dir_dy[state]);
    x = resting_x(cell_x) << 16;
    y = resting_y(cell_y) << 16;
    // With moving cleared, update calls enter_cell for the new cell in the same tick.
    moving = 0;
  }
  ++timer;
}

void pipe_flow::stream_head() {
  // The number is drawn every tick, sound or not, so that two machines of a
  // network game keep drawing the same numbers.
  const int ripple = rnd(2) ? sample_ripple2 : sample_ripple1;
  if (!sample_playing(sample_ripple1) && !sample_playing(sample_ripple2)) play_sample_vol(ripple, 32);
  // The cell grows for 8 ticks, two to a picture: at timer 5, mode 0 shows 80 + 2 = 82.
  if (timer < 8) {
    show(stream_first + 8 * mode + timer / 2);
    ++timer;
    return;
  }
  if (solid(cell_x, cell_y)) {
    message(msg_hit, hit_flow_end);
    return;
  }
  if (++timer % 4 == 0) show(head_first + 4 * mode + (timer / 4) % 4);
  // The grown head spawns a new head below and turns into body itself. Row 22 is the last one a
  // stream reaches.
  if (cell_y < last_stream_row && !solid(cell_x, cell_y + 1)) {
    spawn<pipe_flow>(cell_x, cell_y + 1, colour, 1);
    set_state(*this, flow_body);
    return;
  }
  if (!(cell_flags_at(cell_x, cell_y + 1) & cell_blocks_push)) return;
  for (int i = pushable_list.count - 1; i >= 0; --i) {
    game_object* p = on_cell(pushable_list.at(i), cell_x, cell_y + 1);
    if (!p || !p->active) continue;
    if (p->kind == kind_captive_pod) { p->message(msg_open, open_by_liquid + colour); return; }
    if (p->kind == kind_boulder) { p->message(msg_hit, 0); return; }
  }
}

void pipe_flow::stream_body() {
  if (solid(cell_x, cell_y)) {
    message(msg_hit, hit_flow_end);
    return;
  }
  // The cell below has turned solid. The flow spawned there ends after its 8 growing ticks because
  // its own cell is solid, while this one becomes the head.
  if (cell_y < last_stream_row && solid(cell_x, cell_y + 1)) {
    spawn<pipe_flow>(cell_x, cell_y + 1, colour, 1);   // it splashes on the solid cell
    set_state(*this, flow_head);
    return;
  }
  if (++timer % 4 == 0) show(stream_first + 3 + 8 * mode + (timer / 4) % 2);
}

void pipe_flow::ending() {
  if (timer < 8) {
    show(stream_first + 4 + 8 * mode + timer / 2);
    ++timer;
    return;
  }
  // The end runs down the stream: a cell that has finished its own 8 ticks passes it on to the one
  // below.
  for (int i = flow_list.count - 1; i >= 0; --i)
    if (game_object* f = on_cell(flow_list.at(i), cell_x, cell_y + 1); f && f != this) {
      f->message(msg_hit, hit_flow_end);
      break;
    }
  release_sprite(*this);
  if (outlet) set_state(*this, flow_restart);
  else remove_man(this);
}

void pipe_flow::begin_ending() {
  state = flow_ending;
  timer = 0;
  // update runs a state only while moving is not 0, so it is raised here and held at 255 at most.
  if (moving < 255) ++moving;
}

// entry is the side the liquid comes in by; the other side becomes the direction of travel. side
// records which end was used, for the pictures in travel.
bool pipe_flow::take_piece(int p, int entry) {
  const pipe_sides s = pipe_pieces[p];
  piece = static_cast<uint8_t>(p);
  if (s.a == entry) { state = s.b; side = 0; return true; }
  if (s.b == entry) { state = s.a; side = 1; return true; }
  return false;
}

bool pipe_flow::pass_layer_a(uint32_t u_flags, int u, int entry) {
  // Filling takes only empty pipes and draining only filled ones, so a flow does not run on
  // through cells it has already changed.
  const uint32_t own = mode ? cell_pipe : cell_filled_pipe;
  if (u_flags & own) {
    if (!take_piece(u - (mode ? empty_pipe_code : filled_pipe_code), entry)) return false;
    // Neither empty nor filled while the liquid is inside; travel writes the final code. An object
    // on the cell is told because it answers for the code under it.
    set_cell_code(current_map, cell_x, cell_y, 0);
    if (game_object* p = pushable_list.at(pushable)) p->message(msg_query, query_reread_cell);
    if (game_object* b = magic_box_list.at(magic_box)) b->message(msg_query, query_reread_cell);
    cell_kind = 0;
    cell_sprite = cell_slot(current_map.sprite_a, cell_x, cell_y);
    put_drawer(cell_sprite, colour);
    return true;
  }
  if (!(u_flags & cell_vent)) return false;
  game_object* v = nullptr;
  for (int i = vent_list.count - 1; i >= 0 && !v; --i) v = on_cell(vent_list.at(i), cell_x, cell_y);
  if (!v) return false;
  const intptr_t to = v->message(msg_query, query_vent_direction);
  // A vent has no piece code, so the piece joining the entry side with the vent's direction is
  // used: entry 0 and direction 2 give piece 0. cell_kind 1 keeps travel from redrawing the cell.
  for (int p = 6; p >= 0; --p) {
    const pipe_sides s = pipe_pieces[p];
    if ((s.a == entry && s.b == to) || (s.b == entry && s.a == to)) {
      if (!take_piece(p, entry)) return false;
      cell_kind = 1;
      return true;
    }
  }
  return false;
}

bool pipe_flow::pass_layer_b(int entry) {
  const int code = code_b(cell_x, cell_y);
  if (!(cell_flags_b_at(current_map, cell_x, cell_y) & (mode ? cell_pipe : cell_filled_pipe))) return false;
  const int p = code - (mode ? empty_pipe_code : filled_pipe_code);
  if (p < 0 || p > 6 || !take_piece(p, entry)) return false;
  set_code_b(cell_x, cell_y, (mode ? filled_pipe_code : empty_pipe_code) + p);
  cell_kind = 2;
  cell_sprite = cell_slot(current_map.sprite_b, cell_x, cell_y);
  put_drawer(cell_sprite, colour);
  return true;
}

void pipe_flow::become_stream() {
  // From here on mode picks the stream's sprites: 1 for leaving to the left, 2 to the right, 0
  // otherwise.
  mode = last_state == step_left ? 1 : last_state == step_right ? 2 : 0;
  place_at_cell(*this, cell_x, cell_y, stream_first + 8 * mode, pipe_group);
  put_drawer(sprite, colour);
  set_state(*this, flow_head);
  // With an outlet, hit_flow_end leads to an ending and a restart instead of removal.
  ++outlet;
}

void pipe_flow::enter_cell() {
  // Liquid never leaves the map: a flow that reaches its border ends there.
  if (last_state == no_direction || !current_map.inside(cell_x, cell_y)) {
    message(msg_hit, hit_flow_end);
    return;
  }
  pushable = magic_box = 255;
  message(msg_query, query_find_pushable);
  message(msg_query, query_find_box);
  game_object* push = pushable_list.at(pushable);
  game_object* box = magic_box_list.at(magic_box);
  // An object standing here hides the cell's code, so it is asked for the one beneath; a pushable
  // goes before a box.
  const int u = push ? int(push->message(msg_query, query_code_under))
              : box  ? int(box->message(msg_query, query_code_under))
                     : cell_code_at(current_map, cell_x, cell_y);
  const int entry = last_state ^ 2;
  const uint32_t uf = cell_flags[u & 0xFF];
  bool passage = pass_layer_a(uf, u, entry);
  if (!passage && !(uf & (cell_pipe | cell_filled_pipe | cell_vent)) && push && push->kind == kind_boulder &&
      !is_pipe(cell_flags_b_at(current_map, cell_x, cell_y))) {
    // A nonzero answer means try again: moving stays 0, so the next update enters this cell once
    // more.
    if (push->message(msg_nudge, last_state == step_left ? -1 : 1)) return;
    message(msg_hit, hit_flow_end);
    return;
  }
  if (!passage) passage = pass_layer_b(entry);
  if (!passage) {
    // A wall, or a vent that gives no passage, is crossed straight on without redrawing.
    if (uf & (cell_solid | cell_vent)) {
      cell_kind = 1;
      state = last_state;
    } else if (mode) {
      become_stream();
      return;
    } else {
      // Draining has come out at an open end: other flows on this cell are stopped for good, then
      // this one.
      for (int i = flow_list.count - 1; i >= 0; --i)
        if (game_object* f = on_cell(flow_list.at(i), cell_x, cell_y); f && f != this)
          f->message(msg_hit, hit_flow_end_for_good);
      message(msg_hit, hit_flow_end_for_good);
      return;
    }
  }
  timer = 0;
  last_state = state;
  if (moving < 255) ++moving;
}

intptr_t pipe_flow::message(uint8_t type, intptr_t arg) {
  if (type == msg_hit) {
    if (arg == hit_flow_end && outlet) {
      begin_ending();
      return 1;
    }
    if (arg != hit_flow_end && arg != hit_flow_end_for_good) return 0;
    // With outlet cleared, ending removes the object instead of restarting it. It leaves the list
    // now, so searches no longer find it while its last pictures play.
    outlet = 0;
    leave_flow_list();
    if (sprite >= 0) begin_ending();
    else remove_man(this);
    return 1;
  }
  if (type != msg_query) return 0;
  switch (arg) {
    case query_body: case query_sets_off: case query_snappable: return 1;
    case query_colour: return colour;
    case query_find_pushable:
      // 255 stands for none and is set before the search, so a failed one leaves no old position
      // behind.
      pushable = 255;
      if (!(cell_flags_at(cell_x, cell_y) & cell_blocks_push)) return 0;
      for (int i = pushable_list.count - 1; i >= 0; --i)
        if (game_object* p = on_cell(pushable_list.at(i), cell_x, cell_y); p && p->active) {
          pushable = static_cast<uint8_t>(i);
          return 1;
        }
      return 0;
    case query_find_box:
      magic_box = 255;
      if (!(cell_flags_at(cell_x, cell_y) & cell_magic_box)) return 0;
      for (int i = magic_box_list.count - 1; i >= 0; --i)
        if (on_cell(magic_box_list.at(i), cell_x, cell_y)) {
          magic_box = static_cast<uint8_t>(i);
          return 1;
        }
      return 0;
    default: return 0;
  }
}

}  // namespace world
