// The headless host with an archive of generated sound files open and the
// music system started, and the measures the sound tests take of the mix.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/archive.h"
#include "fixtures/arc_writer.h"
#include "fixtures/audio_probe.h"
#include "fixtures/mod_writer.h"
#include "fixtures/temp_folder.h"
#include "fixtures/wav_writer.h"
#include "platform/host/headless.h"
#include "winlib/music.h"

class SoundTest : public ::testing::Test {
 protected:
  static constexpr int rate = 22050;

  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
    music_set_volume(255);
    effects_set_volume(255);
  }
  void TearDown() override {
    sound_stop();
    data::arc_close(archive);
  }

  // Writes the members into "sound.dta" and opens it.
  void open_archive(const std::vector<fixtures::arc_member>& members) {
    const std::string path = dir / "sound.dta";
    ASSERT_TRUE(fixtures::write_file(path, fixtures::arc_build(members)));
    ASSERT_TRUE(data::arc_open(archive, path.c_str()));
  }

  // Runs the virtual clock on and returns what was mixed meanwhile, both
  // channels.
  std::vector<float> play_for(uint64_t us, int channel) {
    host::headless::audio_clear();
    host::headless::advance(us);
    return fixtures::audio_channel(host::headless::audio_captured(), 2, channel);
  }

  static std::vector<float> sum(const std::vector<float>& a, const std::vector<float>& b) {
    std::vector<float> out(a.size());
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) out[i] = a[i] + b[i];
    return out;
  }

  temp_folder dir;
  data::data_archive archive;
};

// A module of one pattern: sample 1 a looping sine of 32 samples a cycle
// (the loop starting at 0), sample 2 the same without a loop, both of one
// second's worth of cycles at the middle C.
inline fixtures::mod_desc tone_module() {
  fixtures::mod_desc m;
  fixtures::mod_sample looped{"looped", fixtures::sine_cycles(32, 16)};
  looped.loop_start = 0;
  looped.loop_length = uint32_t(looped.data.size());
  m.samples.push_back(looped);
  m.samples.push_back({"once", fixtures::sine_cycles(32, 16)});
  m.patterns.resize(1);
  return m;
}

// 8363 Hz for the middle C (period 428), 32 samples a cycle.
constexpr double tone_hz = 8363.0 / 32.0;
constexpr uint16_t middle_c = 428;
