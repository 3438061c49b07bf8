// A path measured against its baseline in the same run: the benchmark's
// loop runs the path, then the baseline runs for at least as long, and the
// counter "vs_baseline" is the baseline's time per run over the path's (1.0:
// as fast as the baseline; above: faster). "goal", where one is set, is the
// ratio the path is meant to reach, so one run shows whether it holds.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace bench {

using run_clock = std::chrono::steady_clock;

// Seconds per run of `op`, over batches of `batch` runs until `at_least`
// seconds have passed.
template <class Op>
double seconds_per_run(Op&& op, int64_t batch, double at_least) {
  batch = std::max<int64_t>(batch, 1);
  int64_t runs = 0;
  const run_clock::time_point start = run_clock::now();
  double spent = 0;
  do {
    for (int64_t i = 0; i < batch; ++i) op();
    runs += batch;
    spent = std::chrono::duration<double>(run_clock::now() - start).count();
  } while (spent < at_least);
  return spent / double(runs);
}

template <class Path, class Baseline>
void against_baseline(benchmark::State& state, Path&& path, Baseline&& baseline, double goal = 0) {
  const run_clock::time_point start = run_clock::now();
  for (auto _ : state) path();
  const double own = std::chrono::duration<double>(run_clock::now() - start).count() /
                     double(std::max<int64_t>(state.iterations(), 1));
  const double base = seconds_per_run(baseline, state.iterations(), std::max(0.05, own * double(state.iterations())));
  state.counters["vs_baseline"] = base / own;
  if (goal > 0) state.counters["goal"] = goal;
}

}  // namespace bench
