// bench-deps: data fixtures
// LZARI throughput on 1 MB of text-like data (decoding against the plainest
// form of the same decoder, bench/lzari_reference.h), and opening a
// 2,000-member archive from its cache and by scanning.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/lzari_reference.h"
#include "bench/vs_baseline.h"
#include "data/archive.h"
#include "common/lzari.h"
#include "data/toc_cache.h"
#include "fixtures/arc_writer.h"
#include "fixtures/lzar_writer.h"
#include "fixtures/temp_folder.h"

namespace {

using fixtures::memory_file;
using fixtures::memory_io;

// Times packing and unpacking of one generated text, and opening one generated archive with and
// without a cache. The decode case first checks that both decoders give back the plain text, then
// times them side by side. Each archive case builds its own big_archive and asks toc_cache_last()
// after each timed open whether the cache was trusted, so a run that took the other path ends as
// an error instead of a misleading time.
void BM_LzariDecode(benchmark::State& state) {
  const fixtures::bytes plain = fixtures::sample_text(1 << 20);
  const fixtures::bytes packed = fixtures::lzar_pack(plain);
  std::vector<uint8_t> out(plain.size());
  auto decode = [&] {
    memory_file in(&packed);
    common::lzar_output o;
    o.memory = out.data();
    o.limit = static_cast<uint32_t>(out.size());
    benchmark::DoNotOptimize(common::lzar_decode_io(memory_io(in), o, common::lzar_buffer_windows));
  };
  auto reference = [&] {
    benchmark::DoNotOptimize(bench::reference_lzari::decode(packed.data(), packed.size()));
  };
  decode();
  if (bench::reference_lzari::decode(packed.data(), packed.size()) != out || out != plain) {
    state.SkipWithError("the decoders disagree");
    return;
  }
  bench::against_baseline(state, decode, reference, 1.5);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(plain.size()));
}
BENCHMARK(BM_LzariDecode)->Unit(benchmark::kMillisecond);

void BM_LzariEncode(benchmark::State& state) {
  const fixtures::bytes plain = fixtures::sample_text(1 << 20);
  for (auto _ : state) {
    // Both files are made anew in each iteration, so no read position or packed output carries
    // over; making them is part of the time measured.
    memory_file in(&plain), out;
    benchmark::DoNotOptimize(common::lzar_encode_io(memory_io(in), static_cast<uint32_t>(plain.size()),
                                                  memory_io(out), nullptr, 0, common::lzar_buffer_windows));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(plain.size()));
}
BENCHMARK(BM_LzariEncode)->Unit(benchmark::kMillisecond);

// A 2,000-member archive in a folder of its own.
struct big_archive {
  temp_folder dir;
  // Has to stay below `dir`, which its initialiser reads: members are initialised in order of
  // declaration.
  std::string path = dir / "big.dta";
  big_archive() {
    std::vector<fixtures::arc_member> members;
    // Sizes run from 64 to 263 bytes and the fill byte wraps at 256: member 300 holds 164 bytes of
    // value 44.
    for (int i = 0; i < 2000; ++i)
      members.emplace_back("m" + std::to_string(i) + ".dat", fixtures::bytes(64 + i % 200, uint8_t(i)));
    fixtures::write_file(path, fixtures::arc_build(members));
  }
};

void BM_OpenFromCache(benchmark::State& state) {
  big_archive a;
  data::data_archive archive;
  data::arc_open(archive, a.path.c_str());   // writes the cache
  for (auto _ : state) {
    data::arc_open(archive, a.path.c_str());
    if (!data::toc_cache_last().trusted) state.SkipWithError("cache not trusted");
  }
}
BENCHMARK(BM_OpenFromCache)->Unit(benchmark::kMicrosecond);

void BM_OpenByScanning(benchmark::State& state) {
  big_archive a;
  // No folder takes a cache: every open walks the headers.
  data::toc_cache_set_folder_probe([](const std::string&) { return false; });
  // An ordinary file, which XDG_CACHE_HOME names below; since it is not a folder, nothing can be
  // created beneath it.
  fixtures::write_file(a.dir / "no-cache-here", {0});
  const char* old = std::getenv("XDG_CACHE_HOME");
  // Copied, because the setenv below may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  setenv("XDG_CACHE_HOME", (a.dir / "no-cache-here").c_str(), 1);
  data::data_archive archive;
  for (auto _ : state) {
    if (!data::arc_open(archive, a.path.c_str()) || data::toc_cache_last().trusted)
      state.SkipWithError("open failed");
  }
  data::arc_close(archive);
  // The environment is shared by the whole process, so a variable that was absent must be removed
  // again, not left empty.
  if (old) setenv("XDG_CACHE_HOME", saved.c_str(), 1); else unsetenv("XDG_CACHE_HOME");
  data::toc_cache_set_folder_probe(nullptr);
}
BENCHMARK(BM_OpenByScanning)->Unit(benchmark::kMicrosecond);

}  // namespace
