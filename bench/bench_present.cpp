// bench-deps: platform_host
// Presenting an 800x600 8-bit frame through the headless host (the palette
// turns it into 32-bit pixels, as the SDL back end does) beside a plain copy
// of the same bytes, so the cost shows against memory bandwidth.
#include "platform/host/headless.h"
#include "platform/host/host.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int width = 800, height = 600;

std::vector<uint8_t> test_frame() {
  std::vector<uint8_t> px(size_t(width) * height);
  for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 7 + i / width);
  return px;
}

void present_indexed(benchmark::State& state) {
  setenv("KORVA_HOST", "headless", 1);
  host::init();
  host::headless::reset();
  host::display_desc d;
  d.width = width;
  d.height = height;
  host::display_id id = host::display_open(d);
  std::vector<uint8_t> px = test_frame();
  for (auto _ : state) host::display_present(id, px.data(), width);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(px.size()));
  host::headless::reset();
}
BENCHMARK(present_indexed);

void memcpy_frame(benchmark::State& state) {
  std::vector<uint8_t> px = test_frame(), out(px.size());
  for (auto _ : state) {
    std::memcpy(out.data(), px.data(), px.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(px.size()));
}
BENCHMARK(memcpy_frame);

}  // namespace
