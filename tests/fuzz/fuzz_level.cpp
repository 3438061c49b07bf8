// fuzz-deps: world_kit world flow fixtures
// Whole levels as the game builds them: the input chooses a zone, a map of
// floors, ladders, lift shafts, houses with their fronts, exits and (in the
// fifth zone) pipes, object codes anywhere, an order list whose blocks hold
// each scripted object's own words, one or two players and their controls
// tick by tick. The real set-up places the objects and the level runs for a
// few thousand ticks. A level error (a full object table or scene, too many
// pushables, a short order line) ends a run; any other fatal error, and
// anything the sanitizers find, is a fault.
#include "tests/fuzz/level_choices.h"

#include "flow/level_setup.h"
#include "tests/kit/headless_panel.h"
#include "tests/kit/test_world.h"
#include "tests/kit/text_recorder.h"
#include "world/ceiling_ambient.h"
#include "world/ground_ambient.h"
#include "world/level_timer.h"
#include "world/orders.h"
#include "world/player.h"
#include "world/tick.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr int ticks = 3000;

level_fuzz::choices* controls_from = nullptr;
world::control_bits fuzzed_controls(int) { return controls_from ? controls_from->byte() & 0x1F : 0; }

// What level data can ask for beyond what the game holds, or write badly.
bool level_error(std::string_view text) {
  for (std::string_view e : {"unable to allocate man", "too many boulders and blocks in the level",
                             "not enough arguments in order-list", "invalid argument in order-list",
                             "i_session::geti - unable to allocate i_sprite"})
    if (text == e) return true;
  return false;
}

void run_level(level_fuzz::choices& in) {
  kit::headless_panel panels;   // outlives the world, whose end deletes the players
  kit::text_recorder texts(32);  // the 32 masks the zone keeps for texts made in play
  kit::test_world w(in.word());
  const level_fuzz::level level = level_fuzz::build_level(in);
  std::string why;
  if (!world::parse_level(world::current_map, level.map.data(), level.map.size(), &why)) return;
  level_fuzz::define_cells(level.zone_index);
  world::set_orders(level.orders);
  int32_t seconds = 150;
  world::read_time(seconds);

  world::player_progress.players = level.players;
  world::player_progress.lives[0] = world::player_progress.lives[1] = 3;
  controls_from = &in;
  world::set_player_controls_source(fuzzed_controls);
  world::timer_create(world::level_timer, seconds);
  if (level.zone_index == 0 || level.zone_index == 1) world::spawn<world::ceiling_ambient>(2, 1);
  if (level.zone_index == 2 || level.zone_index == 4) world::spawn<world::ground_ambient>(6, 21);
  flow::placement place;
  place.players = level.players;
  place.lives[0] = place.lives[1] = 3;
  place.zone_index = level.zone_index;
  place.scene = level.scene;
  flow::place_level_objects(world::current_map, place);
  for (int t = 0; t < ticks; ++t) world::run_tick();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  level_fuzz::choices in(data, size);
  try {
    run_level(in);
  } catch (const kit::fatal_error& e) {
    // A level error ends the level, as the game's fatal box would.
    if (!level_error(e.what())) {
      std::fprintf(stderr, "fatal error that no level data explains: %s\n", e.what());
      std::abort();
    }
  }
  controls_from = nullptr;
  world::set_player_controls_source(nullptr);
  return 0;
}
