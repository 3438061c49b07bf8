// bench-deps: winlib fixtures
// Ten seconds of a 4-channel module with 8 effect voices over it, through
// the tracker driver and the DirectSound mixer on the headless host, as a
// multiple of real time; and the module alone through the driver against
// the tracker library's own software mixer rendering the same module, timed
// in the same run (the two cannot be set up side by side: the library has
// one set of globals, so the driver is stopped before the mixer starts).
#include <benchmark/benchmark.h>

#include <mikmod.h>

#include <functional>
#include <vector>

#include "bench/vs_baseline.h"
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

// The module (and an effect) in an archive, the sound system started and the
// module loaded; ready() is false when any of it failed.
struct driver_run {
  temp_folder dir;
  data::data_archive archive;
  sample fx;
  bool started = false;
  driver_run() {
    host::init();
    host::headless::reset();
    fixtures::wav_desc w{.rate = 22050, .bits = 16};
    const std::string path = dir / "bench.dta";
    fixtures::write_file(path, fixtures::arc_build({{"tune.mod", busy_module()},
                                                    {"fx.wav", fixtures::wav_file(w, fixtures::sine_pcm(w, 700, 44100))}}));
    started = data::arc_open(archive, path.c_str()) && sound_start() && music_load("tune.mod");
    if (started) sample_load(&fx, "fx.wav");
  }
  ~driver_run() {
    sample_free(&fx);
    sound_stop();
    data::arc_close(archive);
    host::headless::reset();
  }
  // `seconds` of a game's frames: 20 ms waits, optionally with effects kept
  // sounding.
  void play(bool effects) {
    if (effects)
      for (int i = 0; i < 8; ++i) sample_play_pan(&fx, 64, i * 16, sample_new_voice);
    for (int frame = 0; frame < seconds * 50; ++frame) {
      host::headless::advance(20'000);
      if (effects && frame % 50 == 49)
        for (int i = 0; i < 8; ++i) sample_play(&fx, sample_new_voice);
    }
    host::headless::audio_clear();
  }
};

void x_realtime(benchmark::State& state) {
  state.counters["x_realtime"] = benchmark::Counter(double(seconds) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

void BM_DriverWithEffects(benchmark::State& state) {
  driver_run run;
  if (!run.started) {
    state.SkipWithError("sound did not start");
    return;
  }
  music_play(0);
  for (auto _ : state) run.play(true);
  x_realtime(state);
}
BENCHMARK(BM_DriverWithEffects)->Unit(benchmark::kMillisecond);

// The library's software mixer behind its silent driver, the module alone.
struct library_mixer {
  MODULE* module = nullptr;
  std::vector<SBYTE> out = std::vector<SBYTE>(4096);
  library_mixer() {
    fixtures::bytes mod = busy_module();
    md_mixfreq = 22050;
    md_mode = DMODE_16BITS | DMODE_STEREO | DMODE_SOFT_MUSIC;
    MikMod_RegisterDriver(&drv_nos);
    MikMod_RegisterLoader(&load_mod);
    md_device = 0;
    for (int i = 1; MDRIVER* d = MikMod_DriverByOrdinal(i); ++i)
      if (d == &drv_nos) md_device = UWORD(i);
    if (MikMod_Init("") != 0) return;
    module = Player_LoadMem(reinterpret_cast<const char*>(mod.data()), int(mod.size()), 32, 0);
    if (!module) {
      MikMod_Exit();
      return;
    }
    module->wrap = 1;
    Player_Start(module);
  }
  ~library_mixer() {
    if (!module) return;
    Player_Stop();
    Player_Free(module);
    MikMod_Exit();
  }
  library_mixer(const library_mixer&) = delete;
  void operator()() {
    for (ULONG left = ULONG(seconds * 22050 * 4); left > 0;) {
      const ULONG n = std::min<ULONG>(left, ULONG(out.size()));
      VC_WriteBytes(out.data(), n);
      left -= n;
    }
    benchmark::DoNotOptimize(out.data());
  }
};

void BM_LibraryMixer(benchmark::State& state) {
  library_mixer mixer;
  if (!mixer.module) {
    state.SkipWithError("library mixer did not start");
    return;
  }
  for (auto _ : state) mixer();
  x_realtime(state);
}
BENCHMARK(BM_LibraryMixer)->Unit(benchmark::kMillisecond);

// The module alone through the driver, against the library's mixer.
void BM_DriverModuleAlone(benchmark::State& state) {
  double own = 0;
  {
    driver_run run;
    if (!run.started) {
      state.SkipWithError("sound did not start");
      return;
    }
    music_play(0);
    own = bench::timed_loop(state, [&] { run.play(false); });
  }
  library_mixer mixer;
  if (!mixer.module) {
    state.SkipWithError("library mixer did not start");
    return;
  }
  bench::report_ratio(state, own, bench::baseline_seconds(state, own, std::ref(mixer)), 0.8);
  x_realtime(state);
}
BENCHMARK(BM_DriverModuleAlone)->Unit(benchmark::kMillisecond);

}  // namespace
