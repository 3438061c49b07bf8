#include "common/dirty_rects.h"

#include <algorithm>

namespace common {

namespace {

int16_t clamp16(int64_t v) {
  return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}

dirty_rect unite(const dirty_rect& a, const dirty_rect& b) {
  return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

bool full(const dirty_list& list) { return list.end >= dirty_capacity; }

// Appends, or grows the sub-list's first entry when there is no room.
void append(dirty_list& list, const dirty_rect& r) {
  if (!full(list)) {
    list.entries[list.end++] = r;
  } else if (list.start < list.end) {
    list.entries[list.start] = unite(list.entries[list.start], r);
  }
}

void remove_at(dirty_list& list, int i) { list.entries[i] = list.entries[--list.end]; }

void merge(dirty_list& list, dirty_rect n) {
  int i = list.start;
  while (i < list.end) {
    const dirty_rect& e = list.entries[i];
    if (n.x1 <= e.x2 && n.x2 >= e.x1 && n.y1 <= e.y2 && n.y2 >= e.y1) {
      n = unite(n, e);
      remove_at(list, i);
    } else {
      ++i;
    }
  }
  append(list, n);
}

// Inserts n from entry `from` on so that it overlaps no entry of the
// sub-list: a clash with an entry is replaced by up to three bands that
// cover both, each inserted the same way.
void split_insert(dirty_list& list, const dirty_rect& n, int from) {
  int i = from;
  for (; i < list.end; ++i) {
    const dirty_rect& e = list.entries[i];
    if (n.x1 <= e.x2 && n.x2 >= e.x1 && n.y1 < e.y2 && n.y2 > e.y1) break;
  }
  if (i == list.end) {
    append(list, n);
    return;
  }
  const dirty_rect e = list.entries[i];
  remove_at(list, i);
  const dirty_rect& upper = n.y1 < e.y1 ? n : e;
  const dirty_rect& lower = n.y2 > e.y2 ? n : e;
  const int16_t top = std::max(n.y1, e.y1), bottom = std::min(n.y2, e.y2);
  if (n.y1 != e.y1) split_insert(list, {upper.x1, upper.y1, upper.x2, top}, i);
  split_insert(list, {std::min(n.x1, e.x1), top, std::max(n.x2, e.x2), bottom}, i);
  if (n.y2 != e.y2) split_insert(list, {lower.x1, bottom, lower.x2, lower.y2}, i);
}

}  // namespace

void dirty_insert(dirty_list& list, dirty_insert_kind kind, int32_t x, int32_t y, int32_t w,
                  int32_t h) {
  if (w <= 0 || h <= 0) return;
  const int64_t x2 = int64_t{x} + w, y2 = int64_t{y} + h;
  // Round x down and x2 up to multiples of 4 (floor for negatives too).
  dirty_rect n{clamp16(int64_t{x} & ~int64_t{3}), clamp16(y), clamp16((x2 + 3) & ~int64_t{3}),
               clamp16(y2)};
  if (n.x2 <= n.x1 || n.y2 <= n.y1) return;
  if (full(list)) {
    append(list, n);
  } else if (kind == dirty_insert_kind::append || list.end == list.start) {
    append(list, n);
  } else if (kind == dirty_insert_kind::bands) {
    split_insert(list, n, list.start);
  } else {
    merge(list, n);
  }
}

void capture_grow(capture_box& box, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (w <= 0 || h <= 0) return;
  box.x1 = std::min(box.x1, clamp16(x));
  box.y1 = std::min(box.y1, clamp16(y));
  box.x2 = std::max(box.x2, clamp16(int64_t{x} + w));
  box.y2 = std::max(box.y2, clamp16(int64_t{y} + h));
}

void capture_result(const capture_box& box, int16_t& x, int16_t& y, int16_t& w, int16_t& h) {
  auto not_negative = [](int v) { return static_cast<int16_t>(v < 0 ? 0 : v); };
  x = not_negative(box.x1);
  y = not_negative(box.y1);
  w = not_negative(box.x2 - box.x1);
  h = not_negative(box.y2 - box.y1);
}

}  // namespace common
