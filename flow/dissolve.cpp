/*
 * Reveals a region through one shuffled cell order that all the waves share, each wave taking
 * every tenth band on its way down. build_dissolve clears the whole state, so it must run before
 * start_dissolve sets the waves off; step_dissolve is then called until dissolving answers false.
 */
#include "flow/dissolve.h"

namespace flow {
namespace {

constexpr int tile_width = 32, band_height = 8;

}  // namespace

void build_dissolve(dissolve_state& d, const dissolve_region& region, common::rnd_source_fn random) {
  d = dissolve_state{};
  d.region = region;
  bool taken[dissolve_cells] = {};
  for (int i = dissolve_cells; i-- > 0;) {
    int cell = int(common::rnd_below(dissolve_cells, random));
    while (taken[cell]) cell = (cell + 1) % dissolve_cells;
    taken[cell] = true;
    d.order[i] = uint8_t(cell);
  }
}

void start_dissolve(dissolve_state& d) {
  // The delay is a negative step: wave 1 starts at -25 and wave 9 at -230, and nothing is revealed
  // before step 1.
  for (int i = 0; i < dissolve_waves; ++i) d.waves[i] = {true, i, -(dissolve_cells * i / dissolve_waves)};
}

bool dissolving(const dissolve_state& d) {
  for (const auto& w : d.waves)
    if (w.active) return true;
  return false;
}

void step_dissolve(dissolve_state& d, int steps, reveal_fn reveal, void* context) {
  const dissolve_region& r = d.region;
  for (int n = 0; n < steps; ++n)
    for (int i = dissolve_waves; i-- > 0;) {
      dissolve_state::wave& w = d.waves[i];
      if (!w.active) continue;
      ++w.step;
      if (w.step >= 1 && w.step <= dissolve_cells) {
        const int cell = d.order[w.step - 1];
        const int row = band_height * w.band + cell / tile_width;
        // A last band may stick out below the region; its cells there are skipped but still use up
        // their steps.
        if (row < r.h) reveal(context, r.y + row, r.x + cell % tile_width, r.x + r.w, tile_width);
      }
      if (w.step < dissolve_cells) continue;
      w.step = 0;
      w.band += dissolve_waves;
      if (band_height * w.band >= r.h) w.active = false;
    }
}

}  // namespace flow
