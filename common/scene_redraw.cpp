/*
 * Intersects half-open rectangles: those that merely share an edge do not overlap, and an empty
 * intersection comes back as all zeros.
 */
#include "common/scene_redraw.h"

#include <algorithm>

namespace common {

bool rects_overlap(const scene_rect& a, const scene_rect& b) {
  return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
}

scene_rect rect_intersect(const scene_rect& a, const scene_rect& b) {
  scene_rect r{std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2),
               std::min(a.y2, b.y2)};
  if (r.empty()) r = scene_rect{};
  return r;
}

}  // namespace common
