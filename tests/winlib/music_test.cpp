/*
 * Plays small generated MOD files through winlib's music functions and judges the result by the
 * sound the simulated host captures. A test builds a module, puts it in an archive, starts sound,
 * loads and plays, then advances simulated time, which runs the driver's timer ticks. Pitch, level
 * and silence are measured on the left or right channel, and the timer and its timing periods are
 * checked for balance. Sound has to be started before a module is loaded; a load without it fails.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "sound_fixture.h"
#include "platform/win32/mmsystem.h"
#include "winlib/voice_driver.h"

namespace {

class Music : public SoundTest {
 protected:
  // Loads the module as "tune.mod" from the archive and starts the system.
  void start_with(const fixtures::mod_desc& m) {
    open_archive({{"tune.mod", fixtures::mod_file(m)}});
    // ASSERT leaves this helper alone, not the test that called it. Sound must be running before
    // music_load, and the upper-case name shows that the archive lookup ignores case.
    ASSERT_EQ(sound_start(), 1);
    ASSERT_EQ(music_load("TUNE.MOD"), 1);
  }
};

fixtures::mod_desc one_note() {
  auto m = tone_module();
  // Cells are addressed as rows[row][channel] and hold a sample number and a period. Sample
  // numbers count from 1, so sample 1 is m.samples[0].
  m.patterns[0].rows[0][0] = {1, middle_c};
  return m;
}

}  // namespace

TEST_F(Music, ThePlayedModuleReachesTheDriverAtItsNote) {
  start_with(one_note());
  EXPECT_EQ(md_driver, &voice_driver);
  ASSERT_NE(direct_sound, nullptr);
  music_play(0);
  EXPECT_TRUE(music_playing());
  host::headless::advance(2'000'000);
  const auto& captured = host::headless::audio_captured();
  const auto left = fixtures::audio_channel(captured, 2, 0);
  const auto right = fixtures::audio_channel(captured, 2, 1);
  // Measuring from rate / 2 leaves out the first half second.
  EXPECT_NEAR(fixtures::dominant_hz(left, rate, rate / 2), tone_hz, tone_hz * 0.02);
  // The loop from 0 keeps the 62 ms sample sounding.
  EXPECT_GT(fixtures::audio_rms(left, rate * 3 / 2, rate / 4), 0.05);
  // Channel 0 of a module stands to the left.
  EXPECT_GT(fixtures::audio_rms(left), 2.0 * fixtures::audio_rms(right));
}

TEST_F(Music, TwoChannelsPlayOneSampleAndASampleWithoutLoopEnds) {
  auto m = tone_module();
  m.patterns[0].rows[0][0] = {1, middle_c};
  m.patterns[0].rows[0][1] = {1, middle_c};
  // MOD channels stand left, right, right, left, so channels 1 and 2 share the right side. Sample
  // 2 has no loop and adds to that side until it ends.
  m.patterns[0].rows[0][2] = {2, middle_c};
  start_with(m);
  music_play(0);
  const auto left = play_for(1'000'000, 0);
  const auto right = play_for(1'000'000, 1);
  EXPECT_GT(fixtures::audio_rms(left), 0.05);
  EXPECT_GT(fixtures::audio_rms(right), 0.05);
  EXPECT_NEAR(fixtures::dominant_hz(right, rate), tone_hz, tone_hz * 0.02);
  // The right side carries the looping voice only: one voice's level.
  EXPECT_NEAR(fixtures::audio_rms(right) / fixtures::audio_rms(left), 1.0, 0.1);
}

TEST_F(Music, TempoEffectMovesTheTimer) {
  auto m = one_note();
  // A speed value of 32 or more sets the tempo in beats per minute. At the MOD defaults of 6 ticks
  // a row and 20 ms a tick, row 4 is reached after 4 * 6 * 20 = 480 ms, between the two checks.
  m.patterns[0].rows[4][3] = {0, 0, fixtures::mod_set_speed, 150};
  start_with(m);
  music_play(0);
  host::headless::advance(50'000);
  EXPECT_TRUE(voice_timer_running());
  EXPECT_EQ(voice_timer_delay(), 20u);
  host::headless::advance(1'000'000);
  // 2500 / 150 is 16.67 ms. The timer takes whole milliseconds and gets 16, while
  // voice_timer_period keeps the fraction.
  EXPECT_EQ(voice_timer_delay(), 16u);
  EXPECT_NEAR(voice_timer_period(), 2500.0 / 150.0, 1e-9);
  music_free();
  EXPECT_FALSE(voice_timer_running());
  // Each begun timer period has to be ended again, so the count returns to 0 once the module is
  // freed.
  EXPECT_EQ(win32::test::periods_begun(), 0);
}

TEST_F(Music, ARefusedTimerAtATempoChangeLeavesTheMusicSilent) {
  auto m = one_note();
  m.patterns[0].rows[4][3] = {0, 0, fixtures::mod_set_speed, 150};
  start_with(m);
  music_play(0);
  host::headless::advance(50'000);
  ASSERT_TRUE(voice_timer_running());
  // Armed after the first timer is known to run, so the refusal falls on the new timer that the
  // tempo change in row 4 asks for.
  host::fault_arm("winmm.timeSetEvent", 1, -1);
  host::headless::advance(1'000'000);
  EXPECT_FALSE(voice_timer_running());
  host::fault_clear();
  // What the stream held is not played round and round.
  EXPECT_LT(fixtures::audio_rms(play_for(2'000'000, 0)), 0.001);
  music_free();
  EXPECT_EQ(win32::test::periods_begun(), 0);
}

TEST_F(Music, PlayStartsTheDriverOnceAndJumpsWhileTheTimerTicks) {
  auto m = one_note();
  m.patterns.resize(3);
  m.order = {0, 1, 2};
  start_with(m);
  music_play(0);
  music_play(0);
  // The second music_play finds the driver running and must not begin another period, which a
  // single stop would leave behind.
  EXPECT_EQ(win32::test::periods_begun(), 1);
  // Song-position jumps from another thread while the ticks run here.
  std::atomic<bool> done = false;
  std::thread jumper([&] {
    // Jumps between positions 1 and 2 as fast as it can, while the ticks run on the main thread
    // inside advance(). Both sides use the player at once, so its state has to be guarded.
    for (int i = 0; !done; ++i) music_play(int8_t(1 + i % 2));
  });
  for (int i = 0; i < 100; ++i) host::headless::advance(10'000);
  done = true;
  // Joined before music_stop, since a late music_play from the thread would start the driver
  // again.
  jumper.join();
  EXPECT_TRUE(voice_timer_running());
  EXPECT_EQ(win32::test::periods_begun(), 1);
  music_stop();
  EXPECT_FALSE(voice_timer_running());
  EXPECT_EQ(win32::test::periods_begun(), 0);
  EXPECT_LT(fixtures::audio_rms(play_for(300'000, 0), rate / 5), 0.001);
}

TEST_F(Music, VolumeZeroSilencesAVoiceUntilItsNextNote) {
  auto m = one_note();
  auto& rows = m.patterns[0].rows;
  // A value below 32 sets the ticks per row instead: 3 ticks of 20 ms make the 60 ms.
  rows[0][3] = {0, 0, fixtures::mod_set_speed, 3};   // 60 ms a row
  rows[16][0] = {0, 0, fixtures::mod_set_volume, 0};
  rows[32][0] = {0, 0, fixtures::mod_set_volume, 64};
  rows[48][0] = {1, middle_c};
  start_with(m);
  music_play(0);
  // 3.6 s is 60 rows, so the pattern of 64 does not come round and strike row 0 again.
  const auto left = play_for(3'600'000, 0);
  auto level_at_row = [&](int row) { return fixtures::audio_rms(left, size_t(row * 0.06 * rate), rate / 10); };
  EXPECT_GT(level_at_row(8), 0.05);
  EXPECT_LT(level_at_row(24), 0.001);
  // Volume 64 came back at row 32, but volume 0 at row 16 had given the voice up, and only the new
  // note at row 48 brings it back.
  EXPECT_LT(level_at_row(40), 0.001);
  EXPECT_GT(level_at_row(56), 0.05);
}

TEST_F(Music, MusicVolumeScalesTheMix) {
  start_with(one_note());
  music_set_volume(128);
  music_play(0);
  EXPECT_EQ(music_module()->volume, 50);   // 128 x 100 / 255
  const double half = fixtures::audio_rms(play_for(1'000'000, 0), rate / 2);
  music_set_volume(300);
  // Volumes above 255 are clamped, so 300 becomes 255 and the module gets 100 percent.
  EXPECT_EQ(music_get_volume(), 255u);
  EXPECT_EQ(music_module()->volume, 100);
  const double full = fixtures::audio_rms(play_for(1'000'000, 0), rate / 2);
  EXPECT_NEAR(half / full, 0.5, 0.03);
  music_set_volume(0);
  EXPECT_LT(fixtures::audio_rms(play_for(1'000'000, 0), rate / 2), 0.001);
}

TEST_F(Music, MissingModuleLeavesNoneAndPlayDoesNothing) {
  start_with(one_note());
  EXPECT_EQ(music_load("absent.mod"), 0);
  // A failed load also drops the module that was loaded before it.
  EXPECT_EQ(music_module(), nullptr);
  music_play(3);
  EXPECT_FALSE(music_playing());
  EXPECT_FALSE(voice_timer_running());
  EXPECT_LT(fixtures::audio_rms(play_for(500'000, 0)), 0.001);
  // Not a module at all.
  EXPECT_EQ(music_load("sound.dta"), 0);
}

TEST_F(Music, SoundsOffPlaysNothing) {
  open_archive({{"tune.mod", fixtures::mod_file(one_note())}});
  // The archive holds a good module; the load is refused because sound was never started.
  EXPECT_EQ(music_load("tune.mod"), 0);
  music_play(0);
  EXPECT_EQ(direct_sound, nullptr);
  host::headless::advance(500'000);
  EXPECT_TRUE(host::headless::audio_captured().empty());
  // Started and stopped again: the same.
  ASSERT_EQ(sound_start(), 1);
  sound_stop();
  EXPECT_EQ(music_load("tune.mod"), 0);
  EXPECT_FALSE(host::audio_is_open());
}

TEST_F(Music, SongPositionAndRestart) {
  auto m = tone_module();
  m.patterns.resize(2);
  // Halving the period doubles the frequency, hence tone_hz * 2 below.
  m.patterns[1].rows[0][0] = {2, middle_c / 2};   // an octave up, once
  m.order = {0, 1};
  start_with(m);
  music_play(1);
  const auto left = play_for(500'000, 0);
  // Measured from the first sample on, because this note plays once and does not last.
  EXPECT_NEAR(fixtures::dominant_hz(left, rate, 0), tone_hz * 2, tone_hz * 0.05);
  // A restart keeps the music system working.
  ASSERT_EQ(sound_start(), 1);
  // Starting sound again drops the loaded module, so it has to be loaded anew.
  EXPECT_EQ(music_module(), nullptr);
  ASSERT_EQ(music_load("tune.mod"), 1);
}

TEST_F(Music, EmptyLoopsPlayOnce) {
  auto m = tone_module();
  // The loop starts beyond the sample's end: nothing to repeat.
  m.samples[0].loop_start = 4000;
  m.samples[0].loop_length = 64;
  m.patterns[0].rows[0][0] = {1, middle_c};
  start_with(m);
  music_play(0);
  const auto left = play_for(1'000'000, 0);
  // The 62 ms sample fills about a quarter of this 250 ms window, which roughly halves its level
  // there, so the bound is lower than in the other tests.
  EXPECT_GT(fixtures::audio_rms(left, 0, rate / 4), 0.02);
  EXPECT_LT(fixtures::audio_rms(left, rate / 2, rate / 4), 0.001);
}

TEST_F(Music, VoicePansAndVolumesMapOntoTheTables) {
  start_with(one_note());
  music_play(0);
  host::headless::advance(100'000);
  voice_driver.VoiceSetPanning(0, PAN_SURROUND);
  EXPECT_EQ(voice_driver.VoiceGetPanning(0), PAN_CENTER);
  voice_driver.VoiceSetPanning(0, 300);
  EXPECT_EQ(voice_driver.VoiceGetPanning(0), PAN_RIGHT);
  voice_driver.VoiceSetVolume(0, 256);
  EXPECT_EQ(voice_driver.VoiceGetVolume(0), 256);
  voice_driver.VoiceSetVolume(0, 129);
  // Volumes go to 64 steps and back: 129 / 4 gives step 32, which reads as 32 * 4 = 128.
  EXPECT_EQ(voice_driver.VoiceGetVolume(0), 128);   // 32 of 64
  // The quietest volume still sounds: 1 of 64, the voice not given up.
  voice_driver.VoiceSetVolume(0, 1);
  EXPECT_EQ(voice_driver.VoiceGetVolume(0), 4);
  EXPECT_FALSE(voice_driver.VoiceStopped(0));
  voice_driver.VoiceSetVolume(0, 0);
  EXPECT_TRUE(voice_driver.VoiceStopped(0));
}

TEST_F(Music, RefusedOutputOrTimerFailQuietly) {
  open_archive({{"tune.mod", fixtures::mod_file(one_note())}});
  for (const char* point : {"dsound.DirectSoundCreate", "dsound.SetFormat", "dsound.CreateSoundBuffer"}) {
    SCOPED_TRACE(point);
    // The eighth character tells the points apart: 'D' occurs there only in DirectSoundCreate,
    // which is armed with -1 instead of 1.
    host::fault_arm(point, dsound::DSERR_GENERIC, point[7] == 'D' ? -1 : 1);
    EXPECT_EQ(sound_start(), 0);
    host::fault_clear();
    EXPECT_EQ(direct_sound, nullptr);
    // A start that fails halfway must release what it had already made, or the next pass would
    // begin with leftovers.
    EXPECT_EQ(dsound::test::live_buffers(), 0);
    EXPECT_FALSE(host::audio_is_open());
    EXPECT_EQ(music_load("tune.mod"), 0);
  }
  // Without its timer the music stays silent, and nothing else goes wrong.
  ASSERT_EQ(sound_start(), 1);
  ASSERT_EQ(music_load("tune.mod"), 1);
  host::fault_arm("winmm.timeSetEvent", 1, -1);
  music_play(0);
  EXPECT_FALSE(voice_timer_running());
  EXPECT_LT(fixtures::audio_rms(play_for(2'000'000, 0), rate / 5), 0.001);
  host::fault_clear();
  music_free();
  // The period is given back even though the timer itself never ran.
  EXPECT_EQ(win32::test::periods_begun(), 0);
}
