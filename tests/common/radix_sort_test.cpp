/*
 * Compares three radix sorts, for 16-bit keys, 16-bit keys with a payload and 32-bit keys, with
 * the order a stable sort gives. Keys are signed, and records with equal keys must keep their
 * input order. The plain 16-bit sort fills in each record's index itself, while the other two
 * carry the caller's data along.
 */
#include "common/radix_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

TEST(RadixSort, MatchesStableSortOnSignedKeys) {
  std::mt19937 gen(7);
  for (size_t n : {1u, 2u, 17u, 300u, 5000u}) {
    std::vector<common::sort_record16> recs(n);
    std::uniform_int_distribution<int> key(-40, 40);   // many equal keys
    // 81 possible keys from -32000 to 32000 fit int16_t and use both of its bytes; with 300 or
    // 5000 records, ties are certain.
    for (auto& r : recs) r.key = static_cast<int16_t>(key(gen) * 800);
    std::vector<int16_t> keys;
    // The sort reorders recs in place, so the keys are copied first to look up what stood at each
    // index.
    for (auto& r : recs) keys.push_back(r.key);

    common::radix_sort16(recs.data(), n);

    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    for (size_t i = 0; i < n; ++i) {
      ASSERT_EQ(recs[i].index, order[i]) << "n=" << n << " i=" << i;
      ASSERT_EQ(recs[i].key, keys[order[i]]);
    }
  }
}

TEST(RadixSort, ExtremeKeysAndEmptyInput) {
  common::sort_record16 recs[] = {{32767, 0}, {-32768, 0}, {0, 0}, {-1, 0}, {1, 0}};
  common::radix_sort16(recs, 5);
  const int16_t want[] = {-32768, -1, 0, 1, 32767};
  // Input positions of the sorted keys: -32768 stood at 1, -1 at 3. The input indexes are 0, so
  // these come from the sort.
  const uint16_t from[] = {1, 3, 2, 4, 0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(recs[i].key, want[i]);
    EXPECT_EQ(recs[i].index, from[i]);
  }
  common::radix_sort16(nullptr, 0);
}

TEST(RadixSort, WideKeepsPayloadsAndOrderOfEqualKeys) {
  common::sort_record16_wide recs[] = {
      {5, 9, 100}, {-3, 8, 200}, {5, 7, 300}, {-3, 6, 400}, {0, 5, 500}};
  common::radix_sort16_wide(recs, 5);
  const uint32_t want[] = {200, 400, 500, 100, 300};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(recs[i].value, want[i]) << i;
  EXPECT_EQ(recs[0].index, 8);   // indexes are the caller's, untouched
}

}  // namespace

namespace {

TEST(RadixSort32, MatchesStableSortOnSignedKeys) {
  std::mt19937 gen(29);
  // The spreads give many ties, keys wider than 16 bits, and keys close to the int32_t limits.
  for (int spread : {3, 70000, 2000000000}) {
    std::vector<common::sort_record32> recs(2000);
    std::uniform_int_distribution<int> key(-spread, spread);
    for (size_t i = 0; i < recs.size(); ++i) recs[i] = {key(gen), int32_t(i)};
    std::vector<common::sort_record32> want = recs;
    std::stable_sort(want.begin(), want.end(), [](auto& a, auto& b) { return a.key < b.key; });
    common::radix_sort32(recs.data(), recs.size());
    for (size_t i = 0; i < recs.size(); ++i) {
      ASSERT_EQ(recs[i].key, want[i].key) << "spread " << spread << " at " << i;
      ASSERT_EQ(recs[i].value, want[i].value) << "equal keys keep their order";
    }
  }
  common::sort_record32 edge[] = {{INT32_MAX, 0}, {INT32_MIN, 1}, {-1, 2}, {0, 3}, {-1, 4}};
  common::radix_sort32(edge, 5);
  const int32_t values[] = {1, 2, 4, 3, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(edge[i].value, values[i]);
}

}  // namespace
