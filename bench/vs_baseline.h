// A path measured against its baseline in the same run: the benchmark's
// loop runs the path, then the baseline runs for at least as long, and the
// counter "vs_baseline" is the baseline's time per run over the path's (1.0:
// as fast as the baseline; above: faster). "goal", where one is set, is the
// ratio the path is meant to reach, so one run shows whether it holds.
// Both are timed in the thread's processor time, so that a busy machine
// taking the core away now and then does not tilt the ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <ctime>

namespace bench {

// Seconds of processor time this thread has used.
inline double thread_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Seconds per run of `op`, over batches of `batch` runs until `at_least`
// seconds of processor time have passed.
template <class Op>
double seconds_per_run(Op&& op, int64_t batch, double at_least) {
  batch = std::max<int64_t>(batch, 1);
  int64_t runs = 0;
  const double start = thread_seconds();
  double spent = 0;
  do {
    for (int64_t i = 0; i < batch; ++i) op();
    runs += batch;
    spent = thread_seconds() - start;
  } while (spent < at_least);
  return spent / double(runs);
}

// Seconds per run of the benchmark's own loop over `path`.
template <class Path>
double timed_loop(benchmark::State& state, Path&& path) {
  const double start = thread_seconds();
  for (auto _ : state) path();
  return (thread_seconds() - start) / double(std::max<int64_t>(state.iterations(), 1));
}

// Seconds per run of `baseline`, timed for at least as long as the loop ran.
template <class Baseline>
double baseline_seconds(benchmark::State& state, double own, Baseline&& baseline) {
  return seconds_per_run(baseline, state.iterations(), std::max(0.05, own * double(state.iterations())));
}

inline void report_ratio(benchmark::State& state, double own, double base, double goal) {
  state.counters["vs_baseline"] = base / own;
  if (goal > 0) state.counters["goal"] = goal;
}

template <class Path, class Baseline>
void against_baseline(benchmark::State& state, Path&& path, Baseline&& baseline, double goal = 0) {
  const double own = timed_loop(state, path);
  report_ratio(state, own, baseline_seconds(state, own, baseline), goal);
}

}  // namespace bench
