// Ranges of palette entries given as a first entry and a count, and the
// stack of saved ranges that the Windows libraries' palette calls keep.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace common {

// One past the last entry of first .. first + count - 1, kept within the
// 256 entries of a palette (and free of overflow for any count).
constexpr int palette_end(int first, int count) {
  return static_cast<int>(std::clamp<int64_t>(int64_t{first} + count, 0, 256));
}

// The entries palette operations touch.
struct palette_range_t {
  int32_t first;
  int32_t count;
};

// Entries start .. stop - 1 (none when stop <= start).
struct entry_span {
  int start, stop;
};

// The entries of `range` within the palette.
constexpr entry_span palette_span(palette_range_t range) {
  return {std::max(range.first, 0), palette_end(range.first, range.count)};
}

// The entries of `range` within the usable entries first .. first + count - 1:
// the range is intersected with them, not moved, since moving it up to the
// first usable entry would give entries colours meant for others.
constexpr entry_span usable_span(palette_range_t range, int usable_first, int usable_count) {
  return {std::max(range.first, usable_first),
          std::min(palette_end(range.first, range.count), usable_first + usable_count)};
}

// Saves `current` (the last pushed at the back of `saved`), then sets it.
inline void push_range(std::vector<palette_range_t>& saved, palette_range_t& current, int first, int count) {
  saved.push_back(current);
  current = {first, count};
}

// Restores the last saved range; nothing when none is saved.
inline void pop_range(std::vector<palette_range_t>& saved, palette_range_t& current) {
  if (saved.empty()) return;
  current = saved.back();
  saved.pop_back();
}

}  // namespace common
