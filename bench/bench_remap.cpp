// bench-deps: common
// Building a remap table from one 256-colour palette onto another, as a
// picture or sprite set does when it is fitted to the screen palette.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "common/color_match.h"

namespace {

std::vector<uint8_t> random_palette(unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<uint8_t> p(768);
  for (auto& v : p) v = static_cast<uint8_t>(gen());
  return p;
}

void BM_MakeRemap(benchmark::State& state) {
  const auto target = random_palette(1), source = random_palette(2);
  uint8_t table[256];
  for (auto _ : state) {
    common::make_remap(target.data(), 1, 254, source.data(), table, nullptr, 1);
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(BM_MakeRemap);

// The plain search over every candidate, for comparison.
void BM_NearestColorPerEntry(benchmark::State& state) {
  const auto target = random_palette(1), source = random_palette(2);
  uint8_t table[256];
  for (auto _ : state) {
    for (int p = 1; p < 256; ++p)
      table[p] = static_cast<uint8_t>(common::nearest_color(target.data(), 1, 254, source[3 * p],
                                                            source[3 * p + 1], source[3 * p + 2]));
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(BM_NearestColorPerEntry);

}  // namespace
