#include "platform/directx/dsound.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "fixtures/audio_probe.h"
#include "fixtures/wav_writer.h"
#include "platform/host/headless.h"

using namespace dsound;

namespace {

// The primary buffer's rate and the rate handed to the pitch measurement; if the two differed,
// each measured frequency would be off by their ratio.
constexpr int out_rate = 22050;

class DirectSound : public ::testing::Test {
 protected:
  // The order matters: the host is reset before the device exists, so sound captured by an earlier
  // test is not measured here.
  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    ASSERT_EQ(ds->SetCooperativeLevel(nullptr, DSSCL_EXCLUSIVE), DS_OK);
    // DirectSound wants a primary buffer described with no size and no format; its format is given
    // afterwards through SetFormat.
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
    ASSERT_EQ(ds->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
    // Two channels of 16 bits make 4 bytes a frame, so 22050 * 4 = 88200 bytes a second.
    WAVEFORMATEX f{WAVE_FORMAT_PCM, 2, out_rate, out_rate * 4, 4, 16, 0};
    ASSERT_EQ(primary->SetFormat(&f), DS_OK);
    ASSERT_EQ(primary->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  }
  // The count is read after the releases, so a secondary buffer that a test forgot shows up as a
  // failure here. Clearing faults keeps one that was armed but not reached out of the next test.
  void TearDown() override {
    primary->Release();
    ds->Release();
    host::fault_clear();
    EXPECT_EQ(test::live_buffers(), 0);
  }

  // A static buffer holding `pcm` in the given format.
  IDirectSoundBuffer* make(const fixtures::wav_desc& w, const fixtures::bytes& pcm,
                           DWORD caps = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN |
                                        DSBCAPS_CTRLVOLUME | DSBCAPS_GETCURRENTPOSITION2) {
    // Bytes in one frame: mono at 16 bits gives 1 * 16 / 8 = 2, so 11025 Hz makes 22050 bytes a
    // second.
    const WORD align = WORD(w.channels * w.bits / 8);
    WAVEFORMATEX f{WAVE_FORMAT_PCM, w.channels, w.rate, w.rate * align, align, w.bits, 0};
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), caps, DWORD(pcm.size()), 0, &f};
    IDirectSoundBuffer* b = nullptr;
    // EXPECT and not ASSERT, since a fatal assertion returns nothing and this function has to
    // return a pointer; the null check below takes its place.
    EXPECT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
    if (!b) return nullptr;
    void* p1;
    DWORD n1;
    // The flag makes Lock ignore the zero offset and size. The whole buffer cannot wrap, so no
    // second part is asked for, and n1 equals the size of pcm.
    EXPECT_EQ(b->Lock(0, 0, &p1, &n1, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
    std::memcpy(p1, pcm.data(), n1);
    EXPECT_EQ(b->Unlock(p1, n1, nullptr, 0), DS_OK);
    return b;
  }

  // The capture interleaves two channels; c is 0 for left and 1 for right.
  std::vector<float> channel(int c) {
    return fixtures::audio_channel(host::headless::audio_captured(), 2, c);
  }

  IDirectSound* ds = nullptr;
  IDirectSoundBuffer* primary = nullptr;
};

// Runs at half the output rate, so playing it at its own rate already goes through resampling.
fixtures::wav_desc mono16{.rate = 11025, .bits = 16};

}  // namespace

// One second of 441 Hz at 11025 Hz is 441 whole cycles of 25 frames, so the loop joins without a
// click that would disturb the measurements.
TEST_F(DirectSound, EveryFormatPlaysItsToneOnBothChannels) {
  struct format_case {
    uint16_t channels, bits;
  } cases[] = {{1, 8}, {1, 16}, {2, 8}, {2, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.bits << " bits");
    // Without this the capture would still hold the previous format's tone and could hide a silent
    // one.
    host::headless::audio_clear();
    fixtures::wav_desc w{.channels = c.channels, .rate = 11025, .bits = c.bits};
    IDirectSoundBuffer* b = make(w, fixtures::sine_pcm(w, 441.0, 11025, 0.5));
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    host::headless::advance(1'000'000);
    b->Release();
    for (int ch = 0; ch < 2; ++ch) {
      auto s = channel(ch);
      EXPECT_NEAR(fixtures::dominant_hz(s, out_rate), 441.0, 2.0);
      // A sine of amplitude 0.5 has an rms of about 0.354. The mono cases must reach this on both
      // sides, so a single channel is copied and not split.
      EXPECT_NEAR(fixtures::audio_rms(s), 0.5 / std::sqrt(2.0), 0.02);
    }
  }
}

TEST_F(DirectSound, VolumeAndPanFollowTheDecibelLaws) {
  // Volume and pan are in hundredths of a decibel, so the amplitude is 10^(v / 2000): -600 gives
  // 0.501 and -2000 gives 0.1. Pan lowers just the side it moves away from. In the last row volume
  // brings both sides to 0.501 and pan lowers the left again, to 0.501 * 0.501 = 0.251.
  struct law_case {
    LONG volume, pan;
    double left, right;   // expected amplitudes relative to full
  } cases[] = {
      {0, 0, 1.0, 1.0},          {-600, 0, 0.501, 0.501}, {-10000, 0, 0.0, 0.0},
      {0, -2000, 1.0, 0.1},      {0, 2000, 0.1, 1.0},     {0, DSBPAN_LEFT, 1.0, 0.0},
      {0, DSBPAN_RIGHT, 0.0, 1.0}, {-600, 600, 0.251, 0.501},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
    host::headless::audio_clear();
    IDirectSoundBuffer* b = make(mono16, fixtures::sine_pcm(mono16, 441.0, 11025, 0.5));
    ASSERT_EQ(b->SetVolume(c.volume), DS_OK);
    ASSERT_EQ(b->SetPan(c.pan), DS_OK);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    host::headless::advance(500'000);
    b->Release();
    const double full = 0.5 / std::sqrt(2.0);
    EXPECT_NEAR(fixtures::audio_rms(channel(0)) / full, c.left, 0.02);
    EXPECT_NEAR(fixtures::audio_rms(channel(1)) / full, c.right, 0.02);
  }
}

TEST_F(DirectSound, FrequencyResamplesAndPositionsFollowTheClock) {
  // 44100 frames of two bytes: 88200 bytes, or four seconds at the data's own rate.
  IDirectSoundBuffer* b = make(mono16, fixtures::sine_pcm(mono16, 441.0, 11025 * 4, 0.5));
  ASSERT_EQ(b->SetFrequency(22050), DS_OK);
  DWORD f = 0;
  b->GetFrequency(&f);
  EXPECT_EQ(f, 22050u);
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  host::headless::advance(100'000);
  DWORD play = 0, write = 0;
  ASSERT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
  // 0.1 s at 22050 Hz, two bytes a frame.
  EXPECT_NEAR(double(play), 2205.0 * 2, 4.0);
  // The write position runs ahead of the play position, as what lies between them is already on
  // its way out.
  EXPECT_GT(write, play);
  host::headless::advance(400'000);
  // Twice the data's rate doubles the pitch, from 441 to 882 Hz.
  EXPECT_NEAR(fixtures::dominant_hz(channel(0), out_rate), 882.0, 2.0);

  // Back to the data's own rate; the frames left play once and stop.
  ASSERT_EQ(b->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
  // Half a second at 22050 Hz used 11025 of the 44100 frames. The other 33075 last 3.0 s at 11025
  // Hz, so the buffer still plays after 2.9 s and has stopped after 3.1 s.
  host::headless::advance(2'900'000);
  DWORD status = 0;
  b->GetStatus(&status);
  EXPECT_EQ(status & DSBSTATUS_PLAYING, DSBSTATUS_PLAYING);
  host::headless::advance(200'000);
  b->GetStatus(&status);
  EXPECT_EQ(status, 0u);
  b->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, 0u);   // a finished buffer starts over from its beginning

  // DirectSound's lowest frequency is 100 Hz.
  EXPECT_EQ(b->SetFrequency(50), DSERR_INVALIDPARAM);
  // 88200 is the buffer's size, and so the first offset past its end.
  EXPECT_EQ(b->SetCurrentPosition(11025 * 8), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetCurrentPosition(1001), DS_OK);
  b->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, 1000u);   // rounded down to a whole frame
  b->Release();
}

TEST_F(DirectSound, LockWrapsAndLostBuffersComeBackWithRestore) {
  IDirectSoundBuffer* b = make(mono16, fixtures::bytes(1000, 0));
  void *p1, *p2;
  DWORD n1, n2;
  // 300 bytes from offset 900 of 1000 come in two parts: 100 up to the end and 200 from the
  // beginning. The pointers lie 900 apart because the second is the buffer's base.
  ASSERT_EQ(b->Lock(900, 300, &p1, &n1, &p2, &n2, 0), DS_OK);
  EXPECT_EQ(n1, 100u);
  EXPECT_EQ(n2, 200u);
  EXPECT_EQ(static_cast<uint8_t*>(p1) - static_cast<uint8_t*>(p2), 900);
  EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
  // The same range without a place for the second part is refused, not cut short. The two calls
  // after it ask for more than the buffer holds and start at its end.
  EXPECT_EQ(b->Lock(900, 300, &p1, &n1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->Lock(0, 1001, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->Lock(1000, 2, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);

  // The fault does more than fail one call: the buffer stays lost, and Play and Lock refuse it
  // until Restore. The Lock after Restore succeeds, so the fault is spent by then.
  host::fault_arm("dsound.Lock", DSERR_BUFFERLOST);
  EXPECT_EQ(b->Lock(0, 0, &p1, &n1, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DSERR_BUFFERLOST);
  DWORD status = 0;
  b->GetStatus(&status);
  EXPECT_EQ(status, DSBSTATUS_BUFFERLOST);
  EXPECT_EQ(b->Play(0, 0, 0), DSERR_BUFFERLOST);
  EXPECT_EQ(b->Lock(0, 0, &p1, &n1, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DSERR_BUFFERLOST);
  EXPECT_EQ(b->Restore(), DS_OK);
  EXPECT_EQ(b->Lock(0, 0, &p1, &n1, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
  EXPECT_EQ(n1, 1000u);
  b->Unlock(p1, n1, nullptr, 0);

  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  // Losing a buffer that plays also stops it: the status is the lost flag alone, without the
  // playing or looping bits.
  test::lose_buffers();
  b->GetStatus(&status);
  EXPECT_EQ(status, DSBSTATUS_BUFFERLOST);
  b->Release();
}

TEST_F(DirectSound, DuplicatesShareDataAndPlayOnTheirOwn) {
  IDirectSoundBuffer* b = make(mono16, fixtures::bytes(22050 * 2, 0));
  // Set before duplicating, so that the duplicate's pan shows it starts from the original's
  // settings.
  ASSERT_EQ(b->SetPan(DSBPAN_LEFT), DS_OK);
  IDirectSoundBuffer* dup = nullptr;
  ASSERT_EQ(ds->DuplicateSoundBuffer(b, &dup), DS_OK);
  // The primary buffer is not in this count.
  EXPECT_EQ(test::live_buffers(), 2);
  LONG pan = 0;
  dup->GetPan(&pan);
  EXPECT_EQ(pan, DSBPAN_LEFT);
  ASSERT_EQ(dup->SetPan(DSBPAN_RIGHT), DS_OK);

  // Data written through the original after duplication sounds in the duplicate.
  const auto tone = fixtures::sine_pcm(mono16, 441.0, 22050, 0.5);
  void* p1;
  DWORD n1;
  ASSERT_EQ(b->Lock(0, 0, &p1, &n1, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
  // 22050 frames of two bytes fill the buffer exactly, so n1 bytes can be copied from the tone.
  std::memcpy(p1, tone.data(), n1);
  b->Unlock(p1, n1, nullptr, 0);
  ASSERT_EQ(dup->Play(0, 0, 0), DS_OK);
  DWORD status = 0;
  b->GetStatus(&status);
  EXPECT_EQ(status, 0u);
  host::headless::advance(500'000);
  // The duplicate's pan to the right leaves the left channel silent; the original's own pan to the
  // left plays no part.
  EXPECT_LT(fixtures::audio_rms(channel(0)), 0.001);
  EXPECT_NEAR(fixtures::dominant_hz(channel(1), out_rate), 441.0, 2.0);

  // The data outlives the original.
  b->Release();
  EXPECT_EQ(test::live_buffers(), 1);
  // The duplicate is still playing here, so the mixer goes on reading data whose first owner is
  // gone.
  host::headless::advance(500'000);
  dup->Release();
  EXPECT_EQ(ds->DuplicateSoundBuffer(primary, &dup), DSERR_INVALIDCALL);
}

TEST_F(DirectSound, RefusesWhatItCannotDo) {
  // Created without any control flag, so the setters refuse even values that would change nothing.
  IDirectSoundBuffer* plain = make(mono16, fixtures::bytes(100, 0), DSBCAPS_STATIC);
  EXPECT_EQ(plain->SetPan(0), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(plain->SetVolume(0), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(plain->SetFrequency(22050), DSERR_CONTROLUNAVAIL);
  plain->Release();

  IDirectSoundBuffer* b = nullptr;
  // Three channels of 8 bits with a matching frame size and byte rate: the channel count is what
  // gets it refused.
  WAVEFORMATEX bad{WAVE_FORMAT_PCM, 3, 11025, 11025 * 3, 3, 8, 0};
  DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_STATIC, 300, 0, &bad};
  EXPECT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DSERR_BADFORMAT);
  WAVEFORMATEX odd{WAVE_FORMAT_PCM, 1, 11025, 22050, 2, 16, 0};
  // 301 bytes do not divide into whole frames of two.
  desc = {sizeof(DSBUFFERDESC), DSBCAPS_STATIC, 301, 0, &odd};
  EXPECT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DSERR_INVALIDPARAM);
  desc.dwBufferBytes = 0;
  EXPECT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DSERR_INVALIDPARAM);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(primary->SetFormat(&bad), DSERR_BADFORMAT);
  // The arguments are just places for Lock to write to; a primary buffer refuses the call.
  EXPECT_EQ(primary->Lock(0, 4, reinterpret_cast<void**>(&b), &desc.dwSize, nullptr, nullptr, 0),
            DSERR_INVALIDCALL);

  host::fault_arm("dsound.DirectSoundCreate", DSERR_NODRIVER);
  IDirectSound* other = nullptr;
  EXPECT_EQ(DirectSoundCreate(nullptr, &other, nullptr), DSERR_NODRIVER);
  EXPECT_EQ(other, nullptr);
}

// One thread creates, changes and releases duplicates while this one mixes. What the mix sounds
// like depends on timing, so the check is on its length alone.
TEST_F(DirectSound, ThreadsChangeBuffersWhileTheOutputMixes) {
  IDirectSoundBuffer* b = make(mono16, fixtures::sine_pcm(mono16, 441.0, 4410, 0.5));
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  std::atomic<bool> done = false;
  std::thread other([&] {
    for (int i = 0; !done; ++i) {
      IDirectSoundBuffer* d = nullptr;
      if (ds->DuplicateSoundBuffer(b, &d) == DS_OK) {
        // Pan runs over the full range from -10000 to 10000, and the frequency from 8000 to 17000.
        d->SetPan((i % 21 - 10) * 1000);
        d->SetFrequency(8000 + (i % 10) * 1000);
        d->Play(0, 0, 0);
        DWORD play;
        d->GetCurrentPosition(&play, nullptr);
        // Released right after Play, so the buffer can go while the mixer is using it.
        d->Release();
      }
    }
  });
  // 200 steps of 5 ms make one second, in pieces small enough for the threads to interleave often.
  for (int i = 0; i < 200; ++i) host::headless::advance(5'000);
  done = true;
  // The thread uses b and ds by reference, so it must have ended before b is released.
  other.join();
  b->Release();
  // One second of output is 22050 frames of 4 bytes, however many duplicates came and went.
  EXPECT_EQ(host::headless::audio_captured().size(), size_t(22050) * 4);
}
