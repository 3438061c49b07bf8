// bench-deps: flow world_kit fixtures
// World ticks of a level filled through the object factory: every object
// code that makes something on its own, spread over the level (no players,
// scripts or remote controls beyond what the factory makes), ticked
// headless. Reports ticks a second and the multiple of real time (the game
// ticks 58.83 times a second); how the cost grows from 48 to 100 objects
// shows in the sizes. No goal: tracked only.
#include "flow/object_factory.h"
#include "tests/kit/headless_panel.h"
#include "tests/kit/test_world.h"
#include "world/object_table.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr double game_ticks_per_second = 58.83;

// The codes the factory makes an object for in a test world, each tried
// once on its own (a code that stops the world is left out).
std::vector<uint8_t> standalone_codes() {
  std::vector<uint8_t> codes;
  for (int code = 1; code < 256; ++code) {
    kit::headless_panel panels;
    kit::test_world w;
    flow::placement p;
    try {
      if (flow::place_object(p, uint8_t(code), 10, 10) > 0) {
        w.run(60);
        codes.push_back(uint8_t(code));
      }
    } catch (const kit::fatal_error&) {
    }
  }
  return codes;
}

void world_tick(benchmark::State& state) {
  static const std::vector<uint8_t> codes = standalone_codes();
  const int wanted = int(state.range(0));
  kit::headless_panel panels;
  kit::test_world w;
  flow::placement p;
  int made = 0;
  // Cells 2-35 across, rows 3-21 down, every other one, codes in turn.
  for (int i = 0; made < wanted && i < 34 * 10; ++i) {
    const int x = 2 + (i % 17) * 2, y = 3 + (i / 17) * 2;
    if (y > 21) break;
    try {
      made += flow::place_object(p, codes[size_t(i) % codes.size()], x, y);
    } catch (const kit::fatal_error& e) {
      // The game would end here; so does the measurement.
      state.SkipWithError(e.what());
      return;
    }
  }
  try {
    for (auto _ : state) w.tick();
  } catch (const kit::fatal_error& e) {
    state.SkipWithError(e.what());
    return;
  }
  state.counters["objects"] = made;
  state.counters["ticks_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["x_realtime"] =
      benchmark::Counter(double(state.iterations()) / game_ticks_per_second, benchmark::Counter::kIsRate);
}
// The table holds 112 objects, and some objects make others as they run.
BENCHMARK(world_tick)->Arg(48)->Arg(80)->Arg(100)->ArgNames({"objects"});

}  // namespace
