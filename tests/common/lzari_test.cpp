/*
 * Checks the decoder of LZAR files on data packed by the fixture encoder and on streams written
 * out byte by byte. Packed bytes are read from a memory file, and the result goes either to a
 * memory block with a limit or through a buffer to a second memory file. Both helpers hand back
 * the decoder's outcome along with the bytes. Round trips over many shapes and lengths come first,
 * then limits, damaged input, failed writes and progress calls.
 */
#include "common/lzari.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <utility>

#include "fixtures/lzar_writer.h"

namespace {

using fixtures::bytes;

using fixtures::memory_file;
using fixtures::memory_io;

// Decodes into memory with `limit` bytes of room and a guard zone behind it.
common::lzar_outcome decode_to_memory(const bytes& packed, uint32_t limit, bytes& out) {
  memory_file m(&packed);
  common::lzar_file_io in = memory_io(m);
  // The 0xEE filler makes unwritten bytes visible, and the 64 extra bytes reveal a write past the
  // limit. The cast comes before the addition so that a limit near the top of 32 bits does not
  // wrap there. After the check the guard zone is cut off, which leaves out with exactly limit
  // bytes.
  out.assign(size_t(limit) + 64, 0xEE);
  common::lzar_output o;
  o.memory = out.data();
  o.limit = limit;
  common::lzar_outcome r = common::lzar_decode_io(in, o, common::lzar_buffer_windows);
  for (size_t i = limit; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << "written past the limit at " << i;
  out.resize(limit);
  return r;
}

common::lzar_outcome decode_to_file(const bytes& packed, bytes& out, uint32_t buffer_size,
                                  common::lzar_progress progress = nullptr, uint32_t steps = 0) {
  memory_file m(&packed), sink;
  common::lzar_file_io in = memory_io(m), file = memory_io(sink);
  common::lzar_output o;
  o.file = &file;
  o.progress = progress;
  o.steps = steps;
  common::lzar_outcome r = common::lzar_decode_io(in, o, buffer_size);
  // The output is handed over whatever the status, so a caller can see what was written before a
  // failure.
  out = sink.out;
  return r;
}

// The same seed gives the same bytes on every run, so a failing case can be repeated.
bytes random_bytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  bytes b(n);
  for (auto& c : b) c = static_cast<uint8_t>(rng());
  return b;
}


TEST(Lzari, RoundTripsEveryShapeOfInput) {
  struct {
    const char* what;
    bytes plain;
  } cases[] = {
      {"1 byte", {0x41}},
      {"4095 random", random_bytes(4095, 1)},
      {"4096 random", random_bytes(4096, 2)},
      {"4097 random", random_bytes(4097, 3)},
      {"all equal", bytes(10000, 0x00)},
      {"leading spaces", [] { bytes b(100, ' '); b.push_back('x'); return b; }()},
      {"overlapping pattern", [] { bytes b; for (int i = 0; i < 5000; ++i) b.push_back("abc"[i % 3]); return b; }()},
      {"1 MB random", random_bytes(1 << 20, 4)},
      {"1 MB repetitive", fixtures::sample_text(1 << 20)},
  };
  for (const auto& c : cases) {
    const bytes packed = fixtures::lzar_pack(c.plain);
    ASSERT_GE(packed.size(), 8u) << c.what;
    EXPECT_EQ(std::memcmp(packed.data(), "LZAR", 4), 0) << c.what;
    bytes back;
    // The limit is the exact plain size, so the guard zone catches a decoder that goes even one
    // byte too far.
    common::lzar_outcome r = decode_to_memory(packed, static_cast<uint32_t>(c.plain.size()), back);
    EXPECT_EQ(r.status, common::lzar_status::ok) << c.what;
    EXPECT_EQ(r.written, c.plain.size()) << c.what;
    EXPECT_TRUE(back == c.plain) << c.what;
    for (uint32_t buffer : {common::lzar_buffer_windows, common::lzar_buffer_dos}) {
      bytes file;
      EXPECT_EQ(decode_to_file(packed, file, buffer).status, common::lzar_status::ok) << c.what;
      EXPECT_TRUE(file == c.plain) << c.what;
    }
  }
}

// Streams whose every bit follows from the coder's definition, written by an
// independent encoder: they pin the format, which a round trip through our own
// encoder and decoder alone would not.
TEST(Lzari, MatchesTheFormatBitForBit) {
  // One line of 56 bytes is repeated three times, 168 in all, so the later copies can be packed as
  // matches with the first.
  const std::string line = "Hello, hello, hello world!   spaces    and more spaces\r\n";
  const std::string greeting = line + line + line;
  const bytes greeting_packed = {
      0x4C, 0x5A, 0x41, 0x52, 0xA8, 0x00, 0x00, 0x00, 0xC5, 0x08, 0x16, 0xCF, 0xF1, 0x3E,
      0x47, 0xBD, 0xEE, 0x20, 0x42, 0x5D, 0xFC, 0x74, 0x2B, 0xD8, 0xAC, 0x70, 0x87, 0x8B,
      0x4C, 0xD0, 0xE3, 0x5E, 0x42, 0xB1, 0x5C, 0x5D, 0x1D, 0x59, 0x31, 0x4F, 0xFC, 0xCB,
      0x5A, 0x8F, 0xF2, 0xB2, 0xF5, 0x05, 0x8A, 0xFA, 0x0B, 0x4D, 0x80};
  EXPECT_EQ(fixtures::lzar_pack(bytes(greeting.begin(), greeting.end())), greeting_packed);

  // Matches chosen otherwise than our encoder would: from the first symbol on,
  // the spaces are matches one byte back that run over their own output (and
  // the preset ring), and "abc" repeats as one match three bytes back.
  std::string spaced(200, ' ');
  for (int i = 0; i < 7; ++i) spaced += "abc";
  spaced += "x";
  const bytes spaced_packed = {0x4C, 0x5A, 0x41, 0x52, 0xDE, 0x00, 0x00, 0x00, 0x00, 0xCF, 0xFF, 0xFF,
                               0xFF, 0xFF, 0xC2, 0x2E, 0x77, 0xDF, 0xF1, 0x9F, 0xEA, 0x94, 0xC6};
  // The second stream is only decoded: our encoder would choose other matches, so its output could
  // not be compared with these bytes.
  for (const auto& [packed, plain] : {std::pair{greeting_packed, greeting}, std::pair{spaced_packed, spaced}}) {
    bytes back;
    const common::lzar_outcome r = decode_to_memory(packed, static_cast<uint32_t>(plain.size()), back);
    EXPECT_EQ(r.status, common::lzar_status::ok);
    EXPECT_EQ(std::string(back.begin(), back.end()), plain);
  }
}

TEST(Lzari, EverySmallSizeRoundTrips) {
  // The closing bits must make the last symbols decodable for every length.
  for (size_t n = 1; n <= 700; ++n) {
    // Odd lengths are random and even ones repetitive, so the end of the stream is tried both
    // after data that packs badly and after data that packs well.
    const bytes plain = n % 2 ? random_bytes(n, static_cast<uint32_t>(n)) : fixtures::sample_text(n);
    bytes back;
    common::lzar_outcome r = decode_to_memory(fixtures::lzar_pack(plain), static_cast<uint32_t>(n), back);
    ASSERT_EQ(r.status, common::lzar_status::ok) << n;
    ASSERT_TRUE(back == plain) << n;
  }
}

TEST(Lzari, RepetitiveDataPacksSmall) {
  const bytes plain = fixtures::sample_text(1 << 20);
  EXPECT_LT(fixtures::lzar_pack(plain).size(), plain.size() / 4);
  // A run of spaces at the start is one match from the preset ring: a few bytes.
  EXPECT_LT(fixtures::lzar_pack(bytes(60, ' ')).size(), 8u + 4u);
}

TEST(Lzari, EmptyFileDecodesToNothing) {
  const bytes packed = fixtures::lzar_with_header(0, {});
  EXPECT_EQ(fixtures::lzar_pack({}), packed);
  bytes out;
  common::lzar_outcome r = decode_to_memory(packed, 16, out);
  EXPECT_EQ(r.status, common::lzar_status::ok);
  EXPECT_EQ(r.written, 0u);
  // The filler is still there: nothing was written although there was room for 16 bytes.
  EXPECT_EQ(out[0], 0xEE);
}

TEST(Lzari, MemoryLimitGivesExactlyThatManyBytes) {
  const bytes plain = fixtures::sample_text(20000);
  const bytes packed = fixtures::lzar_pack(plain);
  // Reaching the limit is a success, not an error. Each limit is below the 20000 bytes packed, yet
  // the status is ok and written equals the limit, even for 0.
  for (uint32_t limit : {0u, 1u, 59u, 61u, 4096u, 19999u}) {
    bytes out;
    common::lzar_outcome r = decode_to_memory(packed, limit, out);
    EXPECT_EQ(r.status, common::lzar_status::ok);
    EXPECT_EQ(r.written, limit);
    // out holds just limit bytes by now, so this compares it with the start of plain.
    EXPECT_TRUE(std::equal(out.begin(), out.end(), plain.begin())) << limit;
  }
}

TEST(Lzari, DamagedInputFailsCleanly) {
  const bytes plain = fixtures::sample_text(50000);
  const bytes packed = fixtures::lzar_pack(plain);
  // The 8-byte header is taken off so that the stream can stand behind one that promises another
  // size. With 0xFFFFFFF0 bytes promised and the data of 50000 present, the decoder has to notice
  // that its input has run out.
  bytes stream(packed.begin() + 8, packed.end());
  struct {
    const char* what;
    bytes input;
    common::lzar_status expected;
  } cases[] = {
      {"not LZAR", {'L', 'Z', 'W', '!', 1, 0, 0, 0}, common::lzar_status::not_lzar},
      {"short header", {'L', 'Z', 'A'}, common::lzar_status::not_lzar},
      {"truncated stream", bytes(packed.begin(), packed.begin() + packed.size() / 2), common::lzar_status::corrupt},
      {"header only", fixtures::lzar_with_header(1000, {}), common::lzar_status::corrupt},
      {"size too large", fixtures::lzar_with_header(0xFFFFFFF0u, stream), common::lzar_status::corrupt},
  };
  for (const auto& c : cases) {
    bytes out;
    // A memory limit could end the decoding early with ok, so the damaged inputs are decoded to a
    // file instead.
    common::lzar_outcome r = decode_to_file(c.input, out, common::lzar_buffer_windows);
    EXPECT_EQ(r.status, c.expected) << c.what;
    // Input refused by its header must leave the file empty. A corrupt stream may have produced
    // bytes before the damage showed, so its output is not checked.
    if (c.expected == common::lzar_status::not_lzar) {
      EXPECT_TRUE(out.empty()) << c.what;
    }
  }
}

TEST(Lzari, FailedWritesAreReported) {
  const bytes packed = fixtures::lzar_pack(random_bytes(20000, 9));
  memory_file m(&packed), sink;
  sink.writes_left = 1;
  common::lzar_file_io in = memory_io(m), file = memory_io(sink);
  common::lzar_output o;
  o.file = &file;
  EXPECT_EQ(common::lzar_decode_io(in, o, common::lzar_buffer_windows).status,
            common::lzar_status::write_failed);
}

// The progress lambdas capture nothing and count here instead; the count must be set back to 0
// before each decode.
int progress_calls = 0;

TEST(Lzari, ProgressIsCalledPerStepAndNeverLoopsOnAZeroInterval) {
  const bytes plain = fixtures::sample_text(10000);
  const bytes packed = fixtures::lzar_pack(plain);
  bytes out;
  progress_calls = 0;
  // 10000 bytes in 10 steps make an interval of 1000 bytes, so 10 calls are due.
  decode_to_file(packed, out, common::lzar_buffer_windows, [] { ++progress_calls; }, 10);
  EXPECT_EQ(progress_calls, 10);
  // More steps than bytes: an interval of 0 bytes is taken as 1.
  const bytes tiny = fixtures::lzar_pack({1, 2, 3});
  progress_calls = 0;
  // 3 / 100 is 0 in whole numbers; taken as 1, it gives a call for each of the 3 bytes.
  decode_to_file(tiny, out, common::lzar_buffer_windows, [] { ++progress_calls; }, 100);
  EXPECT_EQ(progress_calls, 3);
}

}  // namespace
