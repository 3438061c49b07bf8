// Each play design is played to its exit with its solution, one player and
// two playing together, under a few random seeds.
#include "tests/tools/sample-data/level_run.h"

#include <gtest/gtest.h>

namespace {

using levels_kit::level_run;

// The first play level drawn from each design, in one- and two-player form.
std::vector<sample::level_entry> design_levels() {
  std::vector<sample::level_entry> out;
  bool seen[sample::design_count][3] = {};
  for (const sample::level_entry& e : sample::level_catalogue()) {
    if (e.kind != 'l' || e.rivalry) continue;
    bool& s = seen[int(e.design)][e.players];
    if (!s) out.push_back(e);
    s = true;
  }
  return out;
}

TEST(DesignSolutions, EveryPlayerReachesTheExit) {
  for (const sample::level_entry& e : design_levels()) {
    for (uint32_t seed : {1u, 2u, 3u}) {
      level_run run(e, seed);
      ASSERT_TRUE(run.loaded()) << e.name;
      run.steer(sample::design_solution(e.design, e.players));
      run.run_to_end(12000);
      for (int n = 0; n < e.players; ++n)
        EXPECT_EQ(run.state(n), 2) << sample::design_name(e.design) << " seed " << seed << ": " << run.where();
    }
  }
}

}  // namespace
