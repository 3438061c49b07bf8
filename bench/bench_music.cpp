// bench-deps: winlib fixtures
// Ten seconds of a 4-channel module with 8 effect voices over it, through
// the tracker driver and the DirectSound mixer on the headless host, as a
// multiple of real time; beside it the tracker library's own software mixer
// rendering the same module alone.
#include <benchmark/benchmark.h>

#include <mikmod.h>

#include <vector>

#include "data/archive.h"
#include "fixtures/arc_writer.h"
#include "fixtures/mod_writer.h"
#include "fixtures/temp_folder.h"
#include "fixtures/wav_writer.h"
#include "platform/host/headless.h"
#include "winlib/music.h"
#include "winlib/sample.h"

namespace {

constexpr int seconds = 10;

// Four patterns of notes on every channel, every fourth row, from four
// samples (two of them looping).
fixtures::bytes busy_module() {
  fixtures::mod_desc m;
  for (int i = 0; i < 4; ++i) {
    fixtures::mod_sample s{"s", fixtures::sine_cycles(16 + 8 * i, 64)};
    if (i % 2 == 0) s.loop_length = uint32_t(s.data.size());
    m.samples.push_back(s);
  }
  const uint16_t periods[] = {428, 381, 339, 320, 285, 254, 226, 214};
  m.patterns.resize(4);
  for (int p = 0; p < 4; ++p)
    for (int row = 0; row < fixtures::mod_rows; row += 4)
      for (int ch = 0; ch < fixtures::mod_channels; ++ch)
        m.patterns[p].rows[row][ch] = {uint8_t(1 + (ch + p) % 4), periods[(row / 4 + ch + p) % 8]};
  return fixtures::mod_file(m);
}

void BM_DriverWithEffects(benchmark::State& state) {
  host::init();
  host::headless::reset();
  temp_folder dir;
  fixtures::wav_desc w{.rate = 22050, .bits = 16};
  const std::string path = dir / "bench.dta";
  fixtures::write_file(path, fixtures::arc_build({{"tune.mod", busy_module()},
                                                  {"fx.wav", fixtures::wav_file(w, fixtures::sine_pcm(w, 700, 44100))}}));
  data::data_archive archive;
  if (!data::arc_open(archive, path.c_str()) || !sound_start() || !music_load("tune.mod")) {
    state.SkipWithError("sound did not start");
    return;
  }
  sample fx;
  sample_load(&fx, "fx.wav");
  music_play(0);
  for (auto _ : state) {
    for (int i = 0; i < 8; ++i) sample_play_pan(&fx, 64, i * 16, sample_new_voice);
    // A game's frames: 20 ms waits, the effects kept sounding.
    for (int frame = 0; frame < seconds * 50; ++frame) {
      host::headless::advance(20'000);
      if (frame % 50 == 49)
        for (int i = 0; i < 8; ++i) sample_play(&fx, sample_new_voice);
    }
    host::headless::audio_clear();
  }
  state.counters["x_realtime"] = benchmark::Counter(double(seconds) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
  sample_free(&fx);
  sound_stop();
  data::arc_close(archive);
}
BENCHMARK(BM_DriverWithEffects)->Unit(benchmark::kMillisecond);

// The library's software mixer behind its silent driver, the module alone.
void BM_LibraryMixer(benchmark::State& state) {
  fixtures::bytes mod = busy_module();
  md_mixfreq = 22050;
  md_mode = DMODE_16BITS | DMODE_STEREO | DMODE_SOFT_MUSIC;
  MikMod_RegisterDriver(&drv_nos);
  MikMod_RegisterLoader(&load_mod);
  md_device = 0;
  for (int i = 1; MDRIVER* d = MikMod_DriverByOrdinal(i); ++i)
    if (d == &drv_nos) md_device = UWORD(i);
  MODULE* module = nullptr;
  if (MikMod_Init("") != 0 ||
      !(module = Player_LoadMem(reinterpret_cast<const char*>(mod.data()), int(mod.size()), 32, 0))) {
    state.SkipWithError("library mixer did not start");
    return;
  }
  module->wrap = 1;
  Player_Start(module);
  std::vector<SBYTE> out(4096);
  for (auto _ : state) {
    for (ULONG left = ULONG(seconds * 22050 * 4); left > 0;) {
      const ULONG n = std::min<ULONG>(left, ULONG(out.size()));
      VC_WriteBytes(out.data(), n);
      left -= n;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["x_realtime"] = benchmark::Counter(double(seconds) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
  Player_Stop();
  Player_Free(module);
  MikMod_Exit();
}
BENCHMARK(BM_LibraryMixer)->Unit(benchmark::kMillisecond);

}  // namespace
