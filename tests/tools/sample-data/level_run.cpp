/*
 * Sets up one level of the sample set on a test world and plays it tick by tick, with the players
 * steered from a script. The constructor registers the level's files, loads them and places the
 * objects; each tick then moves the world, the timer and the recorded state of both players. The
 * script and its position are file-level variables, because the controls source is a plain
 * function that knows no run. Player progress and the level timer are global too, so only one run
 * may be alive at a time.
 */
#include "tests/tools/sample-data/level_run.h"

#include "flow/level_setup.h"
#include "flow/object_factory.h"
#include "world/ceiling_ambient.h"
#include "world/ground_ambient.h"
#include "world/level_map.h"
#include "world/level_timer.h"
#include "world/messages.h"
#include "world/object_table.h"
#include "world/player.h"

#include <gtest/gtest.h>

#include <sstream>

namespace levels_kit {

namespace {

sample::solution steering;
int steering_tick = 0;

world::control_bits scripted(int number) {
  return sample::bits_at(steering.player[number & 1], steering_tick);
}

world::player* player_numbered(int number) { return static_cast<world::player*>(world::player_list.at(number)); }

}  // namespace

const sample::file_list& set_files() {
  // Generated on the first call and kept, so references into the files stay valid for the rest of
  // the program.
  static const sample::file_list files = sample::level_files();
  return files;
}

const std::vector<uint8_t>& set_file(const std::string& name) {
  for (const sample::named_file& f : set_files())
    if (f.name == name) return f.bytes;
  static const std::vector<uint8_t> none;
  ADD_FAILURE() << name << " is not in the set";
  return none;
}

level_run::level_run(const sample::level_entry& e, uint32_t seed) : world_(seed), entry_(e) {
  world_.files().add(e.name, set_file(e.name));
  world_.files().add(sample::order_list_name(e.name), set_file(sample::order_list_name(e.name)));
  std::string cells = flow::cells_file_name(e.zone_index);
  world_.files().add(cells, set_file(cells));

  world::player_progress = world::player_progress_t();
  world::player_progress.players = e.players;
  // Drops the script of an earlier run, so players stand unsteered until steer() is called.
  steering = sample::solution();
  steering_tick = 0;
  world::set_player_controls_source(scripted);
  world_.occupation_flags(e.zone_index);

  loaded_ = flow::load_level_files(e.name, e.zone_index, level_time_);
  // A failed load leaves in_play_ at 0, so run_to_end() returns 0 at once.
  if (!loaded_) return;
  if (e.zone_index <= 1) world::spawn<world::ceiling_ambient>(2, 1);
  if (e.zone_index == 2 || e.zone_index == 4) world::spawn<world::ground_ambient>(6, 21);
  flow::placement p;
  p.players = e.players;
  p.lives[0] = p.lives[1] = 3;
  p.zone_index = e.zone_index;
  p.scene = e.kind != 'l';
  created_ = flow::place_level_objects(world::current_map, p);
  state_[0] = p.player_state[0];
  state_[1] = p.player_state[1];
  in_play_ = p.players_in_play;
  if (e.kind == 'l') world::timer_create(world::level_timer, level_time_);
}

level_run::~level_run() {
  world::timer_release(world::level_timer);
  world::level_timer = world::level_timer_t();
  world::set_player_controls_source(nullptr);
}

void level_run::steer(const sample::solution& s) {
  steering = s;
  steering_tick = 0;
}

void level_run::tick() {
  world_.tick();
  ++ticks_;
  ++steering_tick;
  // Once the timer has run out, each player still playing is sent the hit again on every tick
  // until it is no longer active.
  if (entry_.kind == 'l' && !world::timer_tick(world::level_timer, 1))
    for (int n = 0; n < 2; ++n)
      if (world::player* p = player_numbered(n); p && state_[n] == 1 && p->active)
        world_.send(*p, world::msg_hit, 101);
  for (int n = 0; n < 2; ++n) {
    world::player* p = player_numbered(n);
    if (state_[n] != 1 || !p || p->active) continue;
    // An inactive player has left; its answer to the query tells exit (2) from death (3). The
    // state is then no longer 1, so the player is counted out only once.
    state_[n] = p->message(world::msg_query, 0) ? 2 : 3;
    --in_play_;
  }
}

int level_run::run_to_end(int limit) {
  // The limit counts from this call, not from the start of the level.
  int start = ticks_;
  while (in_play_ > 0 && ticks_ - start < limit) tick();
  return ticks_ - start;
}

std::string level_run::where() const {
  std::ostringstream out;
  out << entry_.name << " tick " << ticks_ << ":";
  for (int n = 0; n < 2; ++n)
    if (const world::player* p = player_numbered(n))
      out << " player " << n + 1 << " at (" << p->cell_x << "," << p->cell_y << ") state " << int(p->state)
          << " outcome " << int(p->outcome) << ";";
  return out.str();
}

}  // namespace levels_kit
