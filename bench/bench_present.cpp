// bench-deps: platform_host
// Presenting an 800x600 8-bit frame through the headless host beside a plain
// copy of the same bytes, so the cost shows against memory bandwidth: the
// same frame again (what a game's full-screen copy mostly is), and a frame
// that differs from the last one everywhere.
#include "bench/vs_baseline.h"
#include "platform/host/headless.h"
#include "platform/host/host.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int width = 800, height = 600;

std::vector<uint8_t> test_frame(int seed) {
  std::vector<uint8_t> px(size_t(width) * height);
  for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 7 + i / width + seed);
  return px;
}

struct frame_copy {
  std::vector<uint8_t> from = test_frame(0), to = std::vector<uint8_t>(from.size());
  void operator()() {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
};

host::display_id open_display() {
  setenv("KORVA_HOST", "headless", 1);
  host::init();
  host::headless::reset();
  host::display_desc d;
  d.width = width;
  d.height = height;
  return host::display_open(d);
}

void present_indexed(benchmark::State& state) {
  const host::display_id id = open_display();
  const std::vector<uint8_t> px = test_frame(0);
  bench::against_baseline(state, [&] { host::display_present(id, px.data(), width); }, frame_copy{}, 0.8);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(px.size()));
  host::headless::reset();
}
BENCHMARK(present_indexed);

void present_indexed_changing(benchmark::State& state) {
  const host::display_id id = open_display();
  const std::vector<uint8_t> frames[2] = {test_frame(0), test_frame(1)};
  int next = 0;
  bench::against_baseline(
      state, [&] { host::display_present(id, frames[next ^= 1].data(), width); }, frame_copy{});
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frames[0].size()));
  host::headless::reset();
}
BENCHMARK(present_indexed_changing);

void memcpy_frame(benchmark::State& state) {
  frame_copy copy;
  for (auto _ : state) copy();
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(copy.from.size()));
}
BENCHMARK(memcpy_frame);

}  // namespace
