/*
 * Runs the LZAR decoder on in-memory files and compares its results with what the fixture packer
 * was given. Two helpers cover the two kinds of output: decode_to_memory fills a bounded buffer,
 * and decode_to_file collects the writes of a sink and can pass a progress callback. The tests
 * pack known data, decode it and check status, count and bytes, then turn to limits, damaged
 * streams, failing writes and the number of progress calls.
 */
#include "data/lzari.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "fixtures/lzar_writer.h"

namespace {

using fixtures::bytes;

using fixtures::memory_file;
using fixtures::memory_io;

// Decodes into memory with `limit` bytes of room and a guard zone behind it.
data::lzar_outcome decode_to_memory(const bytes& packed, uint32_t limit, bytes& out) {
  memory_file m(&packed);
  data::lzar_file_io in = memory_io(m);
  // limit is widened before the 64 guard bytes are added, so the sum cannot wrap in 32 bits. The
  // filler 0xEE also shows which bytes the decoder left alone.
  out.assign(size_t(limit) + 64, 0xEE);
  data::lzar_output o;
  o.memory = out.data();
  o.limit = limit;
  data::lzar_outcome r = data::lzar_decode_io(in, o, data::lzar_buffer_windows);
  for (size_t i = limit; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << "written past the limit at " << i;
  out.resize(limit);
  return r;
}

data::lzar_outcome decode_to_file(const bytes& packed, bytes& out, uint32_t buffer_size,
                                  data::lzar_progress progress = nullptr, uint32_t steps = 0) {
  memory_file m(&packed), sink;
  data::lzar_file_io in = memory_io(m), file = memory_io(sink);
  data::lzar_output o;
  o.file = &file;
  o.progress = progress;
  o.steps = steps;
  data::lzar_outcome r = data::lzar_decode_io(in, o, buffer_size);
  out = sink.out;
  return r;
}

// The same seed gives the same bytes on each run, because mt19937's sequence is fixed by the C++
// standard, so a failing case can be repeated.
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
    data::lzar_outcome r = decode_to_memory(packed, static_cast<uint32_t>(c.plain.size()), back);
    EXPECT_EQ(r.status, data::lzar_status::ok) << c.what;
    EXPECT_EQ(r.written, c.plain.size()) << c.what;
    EXPECT_TRUE(back == c.plain) << c.what;
    // The buffer size may change how output is handed to the file, but not the bytes.
    for (uint32_t buffer : {data::lzar_buffer_windows, data::lzar_buffer_dos}) {
      bytes file;
      EXPECT_EQ(decode_to_file(packed, file, buffer).status, data::lzar_status::ok) << c.what;
      EXPECT_TRUE(file == c.plain) << c.what;
    }
  }
}

TEST(Lzari, EverySmallSizeRoundTrips) {
  // The closing bits must make the last symbols decodable for every length.
  for (size_t n = 1; n <= 700; ++n) {
    // Odd lengths use random bytes seeded with the length and even ones the repetitive text, so 7
    // is random and 8 is not.
    const bytes plain = n % 2 ? random_bytes(n, static_cast<uint32_t>(n)) : fixtures::sample_text(n);
    bytes back;
    data::lzar_outcome r = decode_to_memory(fixtures::lzar_pack(plain), static_cast<uint32_t>(n), back);
    ASSERT_EQ(r.status, data::lzar_status::ok) << n;
    ASSERT_TRUE(back == plain) << n;
  }
}

TEST(Lzari, RepetitiveDataPacksSmall) {
  const bytes plain = fixtures::sample_text(1 << 20);
  EXPECT_LT(fixtures::lzar_pack(plain).size(), plain.size() / 4);
  // A run of spaces at the start is one match from the preset ring: a few bytes.
  EXPECT_LT(fixtures::lzar_pack(bytes(60, ' ')).size(), 8u + 4u);
}

// Packing nothing gives a bare header with size 0, which is a valid file: the status is ok and the
// first byte of the room keeps its filler.
TEST(Lzari, EmptyFileDecodesToNothing) {
  const bytes packed = fixtures::lzar_with_header(0, {});
  EXPECT_EQ(fixtures::lzar_pack({}), packed);
  bytes out;
  data::lzar_outcome r = decode_to_memory(packed, 16, out);
  EXPECT_EQ(r.status, data::lzar_status::ok);
  EXPECT_EQ(r.written, 0u);
  EXPECT_EQ(out[0], 0xEE);
}

TEST(Lzari, MemoryLimitGivesExactlyThatManyBytes) {
  const bytes plain = fixtures::sample_text(20000);
  const bytes packed = fixtures::lzar_pack(plain);
  // Each limit is below the 20000 bytes packed, so the output is cut short; that counts as ok and
  // not as corrupt, with written equal to the limit.
  for (uint32_t limit : {0u, 1u, 59u, 61u, 4096u, 19999u}) {
    bytes out;
    data::lzar_outcome r = decode_to_memory(packed, limit, out);
    EXPECT_EQ(r.status, data::lzar_status::ok);
    EXPECT_EQ(r.written, limit);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), plain.begin())) << limit;
  }
}

TEST(Lzari, DamagedInputFailsCleanly) {
  const bytes plain = fixtures::sample_text(50000);
  const bytes packed = fixtures::lzar_pack(plain);
  bytes stream(packed.begin() + 8, packed.end());
  struct {
    const char* what;
    bytes input;
    data::lzar_status expected;
  } cases[] = {
      {"not LZAR", {'L', 'Z', 'W', '!', 1, 0, 0, 0}, data::lzar_status::not_lzar},
      {"short header", {'L', 'Z', 'A'}, data::lzar_status::not_lzar},
      {"truncated stream", bytes(packed.begin(), packed.begin() + packed.size() / 2), data::lzar_status::corrupt},
      {"header only", fixtures::lzar_with_header(1000, {}), data::lzar_status::corrupt},
      {"size too large", fixtures::lzar_with_header(0xFFFFFFF0u, stream), data::lzar_status::corrupt},
  };
  for (const auto& c : cases) {
    bytes out;
    data::lzar_outcome r = decode_to_file(c.input, out, data::lzar_buffer_windows);
    EXPECT_EQ(r.status, c.expected) << c.what;
    // Only a bad header must leave the output empty. A corrupt stream may have given some bytes
    // before the damage was met, so those cases check the status alone.
    if (c.expected == data::lzar_status::not_lzar) {
      EXPECT_TRUE(out.empty()) << c.what;
    }
  }
}

TEST(Lzari, FailedWritesAreReported) {
  const bytes packed = fixtures::lzar_pack(random_bytes(20000, 9));
  memory_file m(&packed), sink;
  sink.writes_left = 1;
  data::lzar_file_io in = memory_io(m), file = memory_io(sink);
  data::lzar_output o;
  o.file = &file;
  EXPECT_EQ(data::lzar_decode_io(in, o, data::lzar_buffer_windows).status,
            data::lzar_status::write_failed);
}

// At namespace scope because the progress lambdas capture nothing; it is set to 0 before each
// counted decode.
int progress_calls = 0;

TEST(Lzari, ProgressIsCalledPerStepAndNeverLoopsOnAZeroInterval) {
  const bytes plain = fixtures::sample_text(10000);
  const bytes packed = fixtures::lzar_pack(plain);
  bytes out;
  progress_calls = 0;
  decode_to_file(packed, out, data::lzar_buffer_windows, [] { ++progress_calls; }, 10);
  // 10000 bytes in 10 steps make an interval of 1000 bytes, hence 10 calls.
  EXPECT_EQ(progress_calls, 10);
  // More steps than bytes: an interval of 0 bytes is taken as 1.
  const bytes tiny = fixtures::lzar_pack({1, 2, 3});
  progress_calls = 0;
  decode_to_file(tiny, out, data::lzar_buffer_windows, [] { ++progress_calls; }, 100);
  // 3 / 100 is 0 in whole numbers, and with the interval raised to 1 there is one call per byte.
  EXPECT_EQ(progress_calls, 3);
}

}  // namespace
