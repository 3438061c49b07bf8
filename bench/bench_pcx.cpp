// bench-deps: common fixtures
// PCX decoding throughput: an 800 x 600 8-bit picture of mixed runs and
// single pixels, and a 24-bit picture of the same size.
#include "common/pcx.h"
#include "fixtures/pcx_writer.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

fixtures::bytes picture(size_t n) {
  std::mt19937 rng(3);
  fixtures::bytes px(n);
  for (size_t i = 0; i < n;) {
    const auto v = static_cast<uint8_t>(rng());
    for (size_t k = 1 + rng() % 12; k > 0 && i < n; --k) px[i++] = v;
  }
  return px;
}

void decode(benchmark::State& state, const fixtures::bytes& file, size_t pixels) {
  common::pcx_image img;
  for (auto _ : state) {
    common::pcx_decode(file.data(), file.size(), img);
    benchmark::DoNotOptimize(img.pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(pixels));
}

void decode8(benchmark::State& state) {
  const fixtures::bytes file = fixtures::pcx_write8(800, 600, picture(800 * 600), fixtures::bytes(768, 7));
  decode(state, file, 800 * 600);
}
BENCHMARK(decode8);

void decode24(benchmark::State& state) {
  const fixtures::bytes file = fixtures::pcx_write24(800, 600, picture(800 * 600 * 3));
  decode(state, file, 800 * 600 * 3);
}
BENCHMARK(decode24);

}  // namespace
