// bench-deps: winlib
// The software frame copy of the full-screen game (dodraws_full_soft) for a
// whole 800x600 frame and for 50 small rectangles, each beside a memcpy of
// the same bytes, so that its cost shows against memory bandwidth.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/vs_baseline.h"
#include "platform/host/headless.h"
#include "winlib/draw_state.h"
#include "winlib/graph_state.h"
#include "winlib/screen.h"

namespace {

// Measures frames of dodraws() against plain copies of as many bytes. open_game_screen() sets up
// the headless screen; each timed frame then queues its area with add_dirty() and calls dodraws()
// once. small_rect() gives the drawn and the copied set the same positions, and both copies also
// run as benchmarks of their own.
constexpr int width = 800, height = 600;
constexpr int small_count = 50, small_w = 32, small_h = 24;

void open_game_screen() {
  setenv("KORVA_HOST", "headless", 1);
  host::init();
  host::headless::reset();
  initgraph(width, height, 0xE3, 8);
  dirty_mode = dirty_append;
}

// Rectangle i of the small set, spread over the screen without overlap.
void small_rect(int i, int& x, int& y) {
  // Ten to a row, 80 pixels apart, with rows 120 apart: rectangle 37 lands at x = 560, y = 360.
  // The last one, 49, starts at 720, 480 and still ends inside the screen.
  x = (i % 10) * 80;
  y = (i / 10) * 120;
}

struct full_copy {
  // `from` is initialised first, so `to` starts as its copy; both buffers have been written before
  // timing, which keeps first-touch page faults out of the loop.
  std::vector<uint8_t> from = std::vector<uint8_t>(size_t(width) * height, 1), to = from;
  void operator()() {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
  }
};

struct small_copy {
  std::vector<uint8_t> from = std::vector<uint8_t>(size_t(width) * height, 1), to = from;
  void operator()() {
    for (int i = 0; i < small_count; ++i) {
      int x, y;
      small_rect(i, x, y);
      // Rows lie `width` bytes apart, so each rectangle needs 24 copies of 32 bytes: 38,400 bytes
      // for all 50.
      for (int r = 0; r < small_h; ++r)
        std::memcpy(&to[size_t(y + r) * width + x], &from[size_t(y + r) * width + x], small_w);
    }
    benchmark::DoNotOptimize(to.data());
  }
};

void dodraws_full_frame(benchmark::State& state) {
  open_game_screen();
  auto frame = [] {
    add_dirty(0, 0, width, height);
    dodraws();
  };
  bench::against_baseline(state, frame, full_copy{}, 0.8);
  state.SetBytesProcessed(int64_t(state.iterations()) * width * height);
  closegraph();
}
BENCHMARK(dodraws_full_frame);

void memcpy_full_frame(benchmark::State& state) {
  full_copy copy;
  for (auto _ : state) copy();
  state.SetBytesProcessed(int64_t(state.iterations()) * width * height);
}
BENCHMARK(memcpy_full_frame);

void dodraws_small_rectangles(benchmark::State& state) {
  open_game_screen();
  auto frame = [] {
    for (int i = 0; i < small_count; ++i) {
      int x, y;
      small_rect(i, x, y);
      add_dirty(x, y, small_w, small_h);
    }
    dodraws();
  };
  bench::against_baseline(state, frame, small_copy{}, 0.5);
  state.SetBytesProcessed(int64_t(state.iterations()) * small_count * small_w * small_h);
  closegraph();
}
BENCHMARK(dodraws_small_rectangles);

void memcpy_small_rectangles(benchmark::State& state) {
  small_copy copy;
  for (auto _ : state) copy();
  state.SetBytesProcessed(int64_t(state.iterations()) * small_count * small_w * small_h);
}
BENCHMARK(memcpy_small_rectangles);

}  // namespace
