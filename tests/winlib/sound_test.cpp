/*
 * Loads samples, plays them and checks the voices, the volume and pan tables and the mix that
 * comes out, all on the virtual clock of SoundTest. A test opens an archive, calls sound_start,
 * loads a file into s and plays it. Loading makes the first voice, and instances that overlap get
 * duplicates linked behind s.first. Counting the live buffers shows whether voices are made, used
 * again or dropped. Loading gives 0 until the sound system has been started, so that order
 * matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sound_fixture.h"
#include "winlib/sample.h"
#include "winlib/voice_driver.h"

using win32::DWORD;
using win32::LONG;

namespace {

class Samples : public SoundTest {
 protected:
  // The sample is freed first, while the sound system that its buffers belong to is still running.
  // Once SoundTest has stopped the system, no buffer may remain.
  void TearDown() override {
    sample_free(&s);
    SoundTest::TearDown();
    EXPECT_EQ(dsound::test::live_buffers(), 0);
  }

  // Opens an archive holding "boom.wav" (a 1 s tone at 1000 Hz, 16-bit mono)
  // and starts the sound system.
  void start() {
    open_archive({{"boom.wav", fixtures::wav_file(boom, fixtures::sine_pcm(boom, 1000.0, 22050, 0.5))}});
    ASSERT_EQ(sound_start(), 1);
  }

  // Secondary buffers beyond the music driver's own.
  static int sample_buffers() { return dsound::test::live_buffers() - 1; }

  // DirectSound gives volumes in hundredths of a decibel, from 0 for full volume down to -10000
  // for silence.
  static LONG volume_of(sample_voice v) {
    LONG x = 0;
    v->GetVolume(&x);
    return x;
  }
  // Below 0 the right side is attenuated and above 0 the left, so -10000 is heard on the left only
  // and 10000 on the right only.
  static LONG pan_of(sample_voice v) {
    LONG x = 0;
    v->GetPan(&x);
    return x;
  }

  fixtures::wav_desc boom{.rate = 22050, .bits = 16};
  sample s;
};

}  // namespace

TEST_F(Samples, LoadFromTheArchiveThroughMmioAndPlay) {
  start();
  // The archive holds "boom.wav", so the capitals also check that the name is found whatever its
  // case.
  ASSERT_EQ(sample_load(&s, "BOOM.WAV"), 1);
  ASSERT_NE(s.first, nullptr);
  EXPECT_EQ(s.pan, 64);
  EXPECT_EQ(s.volume, 64);
  sample_voice v = sample_play(&s, sample_new_voice);
  // The first instance plays on the buffer made by the load; no duplicate is needed yet.
  ASSERT_EQ(v, s.first->buffer);
  EXPECT_EQ(volume_of(v), 0);
  EXPECT_EQ(pan_of(v), 0);
  EXPECT_EQ(sample_playing(&s, nullptr), 1);
  const auto left = play_for(500'000, 0);
  EXPECT_NEAR(fixtures::dominant_hz(left, rate), 1000.0, 2.0);
  // A sine with a peak of 0.5 has a root mean square of 0.5 / sqrt(2), about 0.354.
  EXPECT_NEAR(fixtures::audio_rms(left), 0.5 / std::sqrt(2.0), 0.02);
  // Together with the 0.5 s already played this makes 1.1 s, past the end of the 1 s tone.
  host::headless::advance(600'000);
  EXPECT_EQ(sample_playing(&s, v), 0);

  // A plain file when no archive holds the name.
  const std::string path = dir / "plain.wav";
  fixtures::wav_desc stereo8{.channels = 2, .rate = 11025, .bits = 8};
  ASSERT_TRUE(fixtures::write_file(path, fixtures::wav_file(stereo8, fixtures::sine_pcm(stereo8, 500, 100))));
  sample other;
  EXPECT_EQ(sample_load(&other, path.c_str()), 1);
  sample_free(&other);
  EXPECT_EQ(other.first, nullptr);
}

TEST_F(Samples, RefuseFilesThatAreNotPlainPcm) {
  const auto tone = fixtures::sine_pcm({}, 500, 200);
  struct bad_case {
    const char* name;
    fixtures::wav_desc desc;
  } cases[] = {
      {"float.wav", {.format_tag = 3}},
      {"nochan.wav", {.channels = 0, .block_align = 1}},
      {"three.wav", {.channels = 3}},
      {"bits24.wav", {.bits = 24}},
      {"nodata.wav", {.data_chunk = false}},
      {"nofmt.wav", {.fmt_chunk = false}},
  };
  std::vector<fixtures::arc_member> members;
  for (const auto& c : cases) members.emplace_back(c.name, fixtures::wav_file(c.desc, tone));
  members.emplace_back("empty.wav", fixtures::wav_file({}, {}));
  auto cut = fixtures::wav_file({}, tone);
  // The sizes inside the file still promise the 50 bytes that are gone.
  cut.resize(cut.size() - 50);
  members.emplace_back("cut.wav", cut);
  // The tag is RIFX instead of RIFF, and six bytes are too few for the twelve of a RIFF header.
  members.emplace_back("text.wav", fixtures::bytes{'R', 'I', 'F', 'X', 0, 0});
  members.emplace_back("listed.wav", fixtures::wav_file({.list_chunk = true}, tone));
  open_archive(members);
  ASSERT_EQ(sound_start(), 1);
  for (const char* name : {"float.wav", "nochan.wav", "three.wav", "bits24.wav", "nodata.wav", "nofmt.wav",
                           "empty.wav", "cut.wav", "text.wav", "missing.wav"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(sample_load(&s, name), 0);
    EXPECT_EQ(s.first, nullptr);
  }
  // Counted after all the refusals, so a buffer left behind by one of them would show here.
  EXPECT_EQ(sample_buffers(), 0);
  // Chunks the loader does not know are passed over.
  EXPECT_EQ(sample_load(&s, "listed.wav"), 1);
}

TEST_F(Samples, NothingLoadsBeforeTheSoundSystemStarts) {
  // The archive is open and its file is good, so the missing sound_start is what makes the load
  // fail. The calls below then work on a sample without voices.
  open_archive({{"boom.wav", fixtures::wav_file(boom, fixtures::sine_pcm(boom, 1000.0, 100))}});
  EXPECT_EQ(sample_load(&s, "boom.wav"), 0);
  EXPECT_EQ(sample_play(&s, sample_new_voice), nullptr);
  EXPECT_EQ(sample_playing(&s, nullptr), 0);
}

TEST_F(Samples, VolumeAndPanTablesHoldHundredthsOfADecibel) {
  build_sound_tables();
  // Every halving of the volume takes 6.25 dB; volume 0 is silence.
  const struct {
    int volume, hundredths;
  } volumes[] = {{0, -10000}, {1, -3750}, {2, -3125}, {3, -2760}, {4, -2500}, {8, -1875},
                 {16, -1250}, {20, -1049}, {32, -625}, {48, -260}, {63, -15}, {64, 0}};
  for (const auto& v : volumes) EXPECT_EQ(volume_table[v.volume], v.hundredths) << v.volume;
  // A pan attenuates the far side by what half of the distance to the
  // middle would take off the volume; the ends are silence on one side.
  const struct {
    int pan, hundredths;
  } pans[] = {{0, -10000}, {1, -3750}, {2, -3750}, {3, -3125}, {60, -684}, {64, -625},
              {100, -223}, {126, -15}, {127, 0}, {128, 0}, {129, 15}, {130, 15},
              {191, 625}, {192, 625}, {254, 3750}, {255, 10000}};
  for (const auto& p : pans) EXPECT_EQ(pan_table[p.pan], p.hundredths) << p.pan;
  for (int v = 0; v < 64; ++v) EXPECT_LT(volume_table[v], volume_table[v + 1]) << v;
  // The mirror runs around 127 and 128, so both are the middle and hold 0.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(pan_table[255 - i], -pan_table[i]) << "pan " << i << " mirrors";
}

TEST_F(Samples, VolumesAndPansComeFromTheTables) {
  start();
  ASSERT_EQ(sample_load(&s, "boom.wav"), 1);
  // A sample's pan goes from 0 to 128 with 64 in the middle, half the scale of the table: 65
  // matches table entry 130, which is 15. An effects volume of 128 out of 255 makes 64 sound like
  // 32, hence -625.
  struct play_case {
    int volume, pan;
    uint32_t effects;
    LONG want_volume, want_pan;
  } cases[] = {
      {64, 64, 255, 0, 0},
      {100, 64, 255, 0, 0},           // volume capped at 64
      {64, 0, 255, 0, -10000},
      {64, 128, 255, 0, 10000},
      {64, 300, 255, 0, 10000},       // pan capped at 128
      {64, 65, 255, 0, 15},
      {32, 64, 255, -625, 0},
      {64, 64, 128, -625, 0},
      {64, 64, 0, -10000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.volume << " " << c.pan << " " << c.effects);
    effects_set_volume(c.effects);
    sample_voice v = sample_play_pan(&s, c.volume, c.pan, sample_restart);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(volume_of(v), c.want_volume);
    EXPECT_EQ(pan_of(v), c.want_pan);
  }
  sample_play_pan(&s, 64, 300, sample_restart);
  // The sample keeps the capped pan, not the 300 it was given.
  EXPECT_EQ(s.pan, 128);
  effects_set_volume(1000);
  EXPECT_EQ(effects_get_volume(), 255u);
}

TEST_F(Samples, OverlappingInstancesGetDuplicatesThatAreUsedAgain) {
  start();
  ASSERT_EQ(sample_load(&s, "boom.wav"), 1);
  sample_voice a = sample_play(&s, sample_new_voice);
  sample_voice b = sample_play(&s, sample_new_voice);
  sample_voice c = sample_play(&s, sample_new_voice);
  ASSERT_TRUE(a && b && c);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  EXPECT_NE(a, c);
  // The buffer from the load and two duplicates.
  EXPECT_EQ(sample_buffers(), 3);
  for (sample_voice v : {a, b, c}) EXPECT_EQ(sample_playing(&s, v), 1);

  // Finished voices play the next instances; no new buffer is made.
  host::headless::advance(1'100'000);
  for (int i = 0; i < 3; ++i) EXPECT_NE(sample_play(&s, sample_new_voice), nullptr);
  EXPECT_EQ(sample_buffers(), 3);

  // At most sample_max_voices at once.
  for (int i = 3; i < sample_max_voices; ++i) EXPECT_NE(sample_play(&s, sample_new_voice), nullptr);
  // The clock has stood still since the last check, so no voice has finished and there is none to
  // use again.
  EXPECT_EQ(sample_play(&s, sample_new_voice), nullptr);
  EXPECT_EQ(sample_buffers(), sample_max_voices);

  // Stopping a duplicate drops it; stopping the first voice keeps it.
  sample_stop(&s, b);
  EXPECT_EQ(sample_playing(&s, b), 0);
  EXPECT_EQ(sample_buffers(), sample_max_voices - 1);
  sample_stop(&s, nullptr);
  EXPECT_EQ(sample_playing(&s, a), 0);
  ASSERT_NE(s.first, nullptr);

  // A voice given as the mode is replaced by the new instance.
  sample_voice d = s.first->next->buffer;
  // The argument that takes sample_restart or sample_new_voice also takes a voice, turned into a
  // sample_mode.
  sample_play(&s, sample_mode(d));
  EXPECT_EQ(sample_playing(&s, d), 0);

  // TearDown frees s once more, so freeing a sample that is already empty must do no harm.
  sample_free(&s);
  EXPECT_EQ(s.first, nullptr);
  EXPECT_EQ(sample_buffers(), 0);
}

TEST_F(Samples, RestartPlaysTheFirstVoiceFromItsBeginning) {
  start();
  ASSERT_EQ(sample_load(&s, "boom.wav"), 1);
  sample_voice v = sample_play(&s, sample_restart);
  host::headless::advance(300'000);
  DWORD play = 0;
  v->GetCurrentPosition(&play, nullptr);
  // 0.3 s of 16-bit mono at 22050 Hz is 13230 bytes, so 10000 leaves some room.
  EXPECT_GT(play, 10000u);
  EXPECT_EQ(sample_play(&s, sample_restart), v);
  v->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, 0u);
  // Restarting goes back to the start of the same buffer and makes no duplicate.
  EXPECT_EQ(sample_buffers(), 1);
}

TEST_F(Samples, AnEffectOverTheMusicIsHeardAtItsPan) {
  fixtures::mod_desc m = tone_module();
  m.patterns[0].rows[0][0] = {1, middle_c};   // the music on the left
  open_archive({{"tune.mod", fixtures::mod_file(m)},
                {"boom.wav", fixtures::wav_file(boom, fixtures::sine_pcm(boom, 1000.0, 22050, 0.5))}});
  ASSERT_EQ(sound_start(), 1);
  ASSERT_EQ(music_load("tune.mod"), 1);
  ASSERT_EQ(sample_load(&s, "boom.wav"), 1);
  music_play(0);
  host::headless::advance(300'000);
  ASSERT_NE(sample_play_pan(&s, 64, 128, sample_new_voice), nullptr);
  // Cleared after the effect has started, and the 0.7 s captured next are shorter than its 1 s, so
  // both sounds fill the whole stretch.
  host::headless::audio_clear();
  host::headless::advance(700'000);
  const auto& mix = host::headless::audio_captured();
  const auto left = fixtures::audio_channel(mix, 2, 0), right = fixtures::audio_channel(mix, 2, 1);
  EXPECT_NEAR(fixtures::dominant_hz(left, rate), tone_hz, tone_hz * 0.02);
  EXPECT_NEAR(fixtures::dominant_hz(right, rate), 1000.0, 2.0);
  // The effect, fully right, adds nothing on the left.
  sample_stop(&s, nullptr);
  const double music_left = fixtures::audio_rms(play_for(500'000, 0), rate / 5);
  // With the effect stopped, the left side holds the music alone. Any part of the effect leaking
  // there would have made the earlier measure louder.
  EXPECT_NEAR(fixtures::audio_rms(left) / music_left, 1.0, 0.05);
}
