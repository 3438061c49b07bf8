/*
 * Drives a list of rectangles through its three insertion kinds, and a box that gathers one
 * bounding rectangle. A table pins the exact entries each kind leaves, and a random test checks
 * band mode point by point. Rectangles go in as position and size and are stored as two corners,
 * with the right and bottom edges outside. The live entries run from start up to end, so an outer
 * sub-list can lie below start.
 */
#include "common/dirty_rects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

namespace {

using common::dirty_insert_kind;
using common::dirty_list;
using common::dirty_rect;

struct input {
  int x, y, w, h;
};

struct algebra_case {
  const char* name;
  dirty_insert_kind kind;
  std::vector<input> added;
  std::vector<dirty_rect> expected;   // in list order
};

std::vector<dirty_rect> entries(const dirty_list& l) {
  return {l.entries + l.start, l.entries + l.end};
}

// Left edges round down and right edges up to multiples of 4, while y stays exact: x 5 with width
// 2 spans 5 to 7 and is stored as 4 to 8. Where merge takes several, the new rectangle unites with
// the first and third entries into 0,0 to 24,4 and ends up behind the untouched one. The corner
// overlap in band mode is cut at y 8 and 16, which gives three bands spanning x 0-16, 0-24 and
// 8-24.
const algebra_case algebra_cases[] = {
    {"append aligns x to words", dirty_insert_kind::append, {{5, 0, 2, 10}}, {{4, 0, 8, 10}}},
    {"append keeps overlaps", dirty_insert_kind::append, {{0, 0, 8, 8}, {4, 4, 8, 8}},
     {{0, 0, 8, 8}, {4, 4, 12, 12}}},
    {"empty width records nothing", dirty_insert_kind::append, {{0, 0, 0, 5}, {0, 0, -3, 5}}, {}},
    {"empty height records nothing (merge)", dirty_insert_kind::merge, {{0, 0, 5, 0}}, {}},
    {"empty height records nothing (bands)", dirty_insert_kind::bands, {{0, 0, 5, -1}}, {}},
    {"merge joins touching edges", dirty_insert_kind::merge, {{0, 0, 8, 8}, {8, 0, 8, 8}},
     {{0, 0, 16, 8}}},
    {"merge leaves apart ones", dirty_insert_kind::merge, {{0, 0, 4, 4}, {12, 0, 4, 4}},
     {{0, 0, 4, 4}, {12, 0, 16, 4}}},
    {"merge takes several and moves the last entry", dirty_insert_kind::merge,
     {{0, 0, 4, 4}, {40, 40, 4, 4}, {20, 0, 4, 4}, {0, 0, 24, 2}},
     {{40, 40, 44, 44}, {0, 0, 24, 4}}},
    {"bands split a corner overlap", dirty_insert_kind::bands, {{0, 0, 16, 16}, {8, 8, 16, 16}},
     {{0, 0, 16, 8}, {0, 8, 24, 16}, {8, 16, 24, 24}}},
    {"bands join a shared vertical edge", dirty_insert_kind::bands,
     {{0, 0, 8, 8}, {8, 0, 8, 8}}, {{0, 0, 16, 8}}},
    {"bands keep a shared horizontal edge", dirty_insert_kind::bands,
     {{0, 0, 8, 8}, {0, 8, 8, 8}}, {{0, 0, 8, 8}, {0, 8, 8, 16}}},
    {"bands cut the host of a contained rectangle", dirty_insert_kind::bands,
     {{0, 0, 32, 32}, {8, 8, 8, 8}}, {{0, 0, 32, 8}, {0, 8, 32, 16}, {0, 16, 32, 32}}},
    {"negative x rounds down", dirty_insert_kind::append, {{-3, 0, 2, 1}}, {{-4, 0, 0, 1}}},
    {"coordinates stay in 16 bits", dirty_insert_kind::append, {{40000, 70000, 8, 8}},
     {}},
};

class DirtyAlgebra : public ::testing::TestWithParam<algebra_case> {};

TEST_P(DirtyAlgebra, RecordsTheExpectedEntries) {
  const algebra_case& c = GetParam();
  dirty_list l;
  for (const input& r : c.added) common::dirty_insert(l, c.kind, r.x, r.y, r.w, r.h);
  EXPECT_EQ(entries(l), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DirtyAlgebra, ::testing::ValuesIn(algebra_cases),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores and must be
                           // unique, so two cases must not differ in punctuation alone.
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST(DirtyRects, FullListGrowsTheFirstEntryOfTheSubList) {
  for (auto kind : {dirty_insert_kind::append, dirty_insert_kind::merge, dirty_insert_kind::bands}) {
    dirty_list l;
    l.start = l.end = 8;   // an outer sub-list below
    // Append is used for the filling whatever the kind under test, because it adds one entry per
    // rectangle and joins none.
    for (int i = 0; l.end < common::dirty_capacity; ++i)
      common::dirty_insert(l, dirty_insert_kind::append, (i % 100) * 8, (i / 100) * 4, 4, 2);
    common::dirty_insert(l, kind, 900, 700, 4, 4);
    EXPECT_EQ(l.end, common::dirty_capacity);
    // The first entry, 0,0 to 4,2, becomes the box around itself and the rectangle that found no
    // room, 900,700 to 904,704. The area stays covered although no entry was added.
    EXPECT_EQ(l.entries[8], (dirty_rect{0, 0, 904, 704}));
  }
}

// Every area a sequence of rectangles covers stays covered, and band mode
// leaves no two entries overlapping.
TEST(DirtyRects, BandsCoverEverythingWithoutOverlap) {
  std::mt19937 gen(11);
  for (int round = 0; round < 50; ++round) {
    dirty_list l;
    std::vector<input> added;
    for (int i = 0; i < 30; ++i) {
      // Sizes are 1 to 20, so no rectangle is empty. Braces evaluate from left to right, which
      // makes the seed give the same rectangles with any compiler.
      input r{int(gen() % 60), int(gen() % 60), int(gen() % 20 + 1), int(gen() % 20 + 1)};
      added.push_back(r);
      common::dirty_insert(l, dirty_insert_kind::bands, r.x, r.y, r.w, r.h);
    }
    auto list = entries(l);
    for (size_t a = 0; a < list.size(); ++a)
      for (size_t b = a + 1; b < list.size(); ++b) {
        const auto &p = list[a], &q = list[b];
        // The comparisons are strict because right and bottom edges lie outside: entries that
        // share just an edge do not overlap.
        bool overlap = p.x1 < q.x2 && q.x1 < p.x2 && p.y1 < q.y2 && q.y1 < p.y2;
        ASSERT_FALSE(overlap) << "round " << round;
      }
    // Coverage is checked one way only: entries may cover more than was added, since x is widened
    // to multiples of 4.
    for (const input& r : added)
      for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
          ASSERT_TRUE(std::any_of(list.begin(), list.end(), [&](const dirty_rect& e) {
            return x >= e.x1 && x < e.x2 && y >= e.y1 && y < e.y2;
          })) << "round " << round << " at " << x << "," << y;
  }
}

TEST(DirtyRects, CaptureBox) {
  common::capture_box box;
  int16_t x = 9, y = 9, w = 9, h = 9;
  common::capture_result(box, x, y, w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  common::capture_grow(box, 5, 6, 3, 2);
  common::capture_grow(box, 1, 10, 2, 2);
  common::capture_grow(box, 50, 50, 0, 4);   // empty: ignored
  common::capture_result(box, x, y, w, h);
  // The boxes x 5-8, y 6-8 and x 1-3, y 10-12 join to x 1-8, y 6-12, reported as position 1,6 and
  // size 7 by 6.
  EXPECT_EQ(std::tie(x, y, w, h), std::make_tuple(int16_t(1), int16_t(6), int16_t(7), int16_t(6)));
}

}  // namespace
