// The dirty-rectangle list and its insertion algebra, shared by the Windows
// and DOS libraries: every drawing routine records the area it changed here,
// and the frame output copies exactly those areas to the screen.
#pragma once

#include <cstdint>

namespace common {

// x2 and y2 are exclusive.
struct dirty_rect {
  int16_t x1, y1, x2, y2;
  bool operator==(const dirty_rect&) const = default;
};

constexpr int dirty_capacity = 768;

// Entries below `start` belong to outer sub-lists (saved drawing states);
// insertion and merging look only at start .. end.
struct dirty_list {
  dirty_rect entries[dirty_capacity];
  int start = 0;
  int end = 0;
};

// How a new rectangle joins the current sub-list.
enum class dirty_insert_kind {
  append,   // as it is
  merge,    // united with every entry it overlaps or touches
  bands,    // split so that no two entries of the sub-list overlap
};

// Records the rectangle x, y, w, h: nothing when it is empty; x1 is rounded
// down and x2 up to multiples of 4 (the frame copy moves 32-bit words of
// 8-bit pixels). Coordinates are kept to the 16-bit range of the entries.
// When the list is full the first entry of the sub-list grows to cover it.
void dirty_insert(dirty_list& list, dirty_insert_kind kind, int32_t x, int32_t y, int32_t w,
                  int32_t h);

inline int dirty_count(const dirty_list& list) { return list.end - list.start; }

// A bounding box that capture mode grows instead of recording rectangles.
struct capture_box {
  int16_t x1 = 0x7FFF, y1 = 0x7FFF, x2 = -0x7FFF, y2 = -0x7FFF;
};

inline void capture_empty(capture_box& box) { box = capture_box{}; }
void capture_grow(capture_box& box, int32_t x, int32_t y, int32_t w, int32_t h);
// The box as x, y, w, h; w and h are 0 when nothing was captured.
void capture_result(const capture_box& box, int16_t& x, int16_t& y, int16_t& w, int16_t& h);

}  // namespace common
