/*
 * Plays audio through the headless host and compares the capture with what the callback produced.
 * The fixture's callback writes a running counter, so byte i of an intact capture is i modulo 256.
 * Tests open the device, move the virtual clock by waiting, polling or advancing, and work out
 * from the rate and the elapsed time how many bytes must have been pulled. The WAV test then reads
 * a written file back field by field.
 */
#include "host_fixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

class audio_test : public headless_host {
 protected:
  // The callback writes a running byte counter, so the capture shows any
  // lost, repeated or reordered buffer.
  uint8_t next = 0;
  std::vector<int> calls;   // bytes asked per call
  // The callback holds a pointer to the fixture, so it may be pulled only while the test object
  // lives. The rate granted is checked only after a successful open, because a refusal need not
  // fill in the format.
  bool open(int rate, int channels, host::sample_format f, int buffer_frames) {
    host::audio_format want{rate, channels, f, buffer_frames};
    host::audio_format got;
    bool ok = host::audio_open(
        want,
        [this](uint8_t* out, int bytes) {
          calls.push_back(bytes);
          for (int i = 0; i < bytes; ++i) out[i] = next++;
        },
        &got);
    if (ok) {
      EXPECT_EQ(got.rate, rate);
    }
    return ok;
  }
};

TEST_F(audio_test, capture_holds_exactly_what_the_callback_produced) {
  host::wait_until(123);   // the device's time starts when it opens
  ASSERT_TRUE(open(22050, 2, host::sample_format::s16, 256));
  EXPECT_FALSE(open(22050, 2, host::sample_format::s16, 256)) << "one device at a time";
  uint64_t opened = host::now_us();
  for (uint64_t step : {1u, 9u, 45u, 1000u, 33333u, 100000u}) {
    host::headless::advance(step);
    for (int i = 0; i < 3; ++i) host::poll_us();   // polling moves it too
    // Counting from the opening keeps rounding from adding up over the steps. The first step gives
    // 1 + 3 * 10 = 31 us, still 0 frames; the second brings it to 70 us, which is 1 frame or 4
    // bytes.
    uint64_t frames = (host::now_us() - opened) * 22050 / 1000000;
    ASSERT_EQ(host::headless::audio_captured().size(), frames * 4) << "at " << host::now_us();
  }
  auto cap = host::headless::audio_captured();
  for (size_t i = 0; i < cap.size(); ++i) ASSERT_EQ(cap[i], uint8_t(i)) << i;
  for (int bytes : calls) {
    EXPECT_LE(bytes, 256 * 4);
    EXPECT_EQ(bytes % 4, 0) << "whole frames only";
  }
  host::audio_close();
  host::headless::advance(100000);
  EXPECT_EQ(host::headless::audio_captured().size(), cap.size()) << "closed: no more pulls, capture kept";
}

TEST_F(audio_test, timers_see_the_audio_produced_up_to_their_instant) {
  ASSERT_TRUE(open(8000, 1, host::sample_format::u8, 64));
  size_t seen = 0;
  // At 8000 one-byte frames a second, 10000 us make 80 bytes and 50000 us make 400. The single
  // wait must therefore produce audio up to the timer's instant before calling it, not all at the
  // end.
  host::timer_start(10000, false, [&] { seen = host::headless::audio_captured().size(); });
  host::wait_until(50000);
  EXPECT_EQ(seen, 80u);
  EXPECT_EQ(host::headless::audio_captured().size(), 400u);
}

TEST_F(audio_test, refuses_a_nonsense_format) {
  EXPECT_FALSE(open(0, 2, host::sample_format::s16, 256));
  EXPECT_FALSE(open(22050, 0, host::sample_format::s16, 256));
  EXPECT_FALSE(open(22050, 2, host::sample_format::s16, 0));
  EXPECT_FALSE(host::audio_is_open());
}

// Reads n bytes, at most 4, lowest byte first: 0x11 0x2B gives 0x2B11, or 11025. The caller makes
// sure that at + n lies within the buffer.
uint32_t le(const std::vector<uint8_t>& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v |= uint32_t(b[at + i]) << (8 * i);
  return v;
}

TEST_F(audio_test, wav_file_has_a_correct_header) {
  ASSERT_TRUE(open(11025, 2, host::sample_format::u8, 128));
  host::headless::advance(100000);
  auto cap = host::headless::audio_captured();
  // 100000 us at 11025 Hz is 1102.5 frames; the half frame is not delivered.
  ASSERT_EQ(cap.size(), 1102u * 2);

  auto dir = std::filesystem::path(::testing::TempDir()) / "host_audio_test";
  std::filesystem::create_directories(dir);
  auto path = (dir / "out.wav").string();
  ASSERT_TRUE(host::headless::audio_write_wav(path));
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(f.size(), 44 + cap.size());
  EXPECT_EQ(std::string(f.begin(), f.begin() + 4), "RIFF");
  // The RIFF size leaves out its own 8 leading bytes, so it is 44 - 8 = 36 plus the data.
  EXPECT_EQ(le(f, 4, 4), 36 + cap.size());
  EXPECT_EQ(std::string(f.begin() + 8, f.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(le(f, 16, 4), 16u);
  EXPECT_EQ(le(f, 20, 2), 1u);       // PCM
  EXPECT_EQ(le(f, 22, 2), 2u);       // channels
  EXPECT_EQ(le(f, 24, 4), 11025u);   // rate
  EXPECT_EQ(le(f, 28, 4), 22050u);   // bytes per second
  EXPECT_EQ(le(f, 32, 2), 2u);       // block align
  EXPECT_EQ(le(f, 34, 2), 8u);       // bits
  EXPECT_EQ(std::string(f.begin() + 36, f.begin() + 40), "data");
  EXPECT_EQ(le(f, 40, 4), cap.size());
  EXPECT_TRUE(std::equal(cap.begin(), cap.end(), f.begin() + 44));
  EXPECT_FALSE(host::headless::audio_write_wav((dir / "missing" / "x.wav").string()));
  std::filesystem::remove_all(dir);
}

}  // namespace
