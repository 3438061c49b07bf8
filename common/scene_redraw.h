// The three-phase redraw of a sprite scene, shared by the libraries whose
// scenes keep their records differently.
//
// Phase 1 compares every sprite with what was drawn for it last time and
// collects the old rectangles of what changed (non-overlapping, through the
// drawing state's splitting dirty mode); phase 2 restores the background of
// each collected area and redraws the unchanged sprites there in depth order;
// phase 3 draws the changed sprites and redraws the unchanged ones above them,
// rebuilding what lies below a translucent one first.
#pragma once

#include "common/radix_sort.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace common {

// Right and bottom exclusive.
struct scene_rect {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool empty() const { return x2 <= x1 || y2 <= y1; }
};

bool rects_overlap(const scene_rect& a, const scene_rect& b);
scene_rect rect_intersect(const scene_rect& a, const scene_rect& b);

// One sorted record: depth, whether the sprite changed, its slot.
struct scene_record {
  int16_t key;
  uint16_t changed;
  uint32_t slot;
};

// Kept by a scene between redraws, so that a redraw allocates only while the
// scene grows.
struct scene_scratch {
  std::vector<scene_record> records, sorted;
  std::vector<scene_rect> areas;
};

// What a scene offers the redraw (slots below `slots()`):
//   size_t slots();
//   bool shown(size_t i);          allocated, visible and drawable
//   bool unchanged(i);             its drawn state matches it and no redraw is forced
//   int16_t depth(i);  bool translucent(i);
//   bool drawn(i);  scene_rect drawn_rect(i);
//   scene_rect place(i);           the rectangle its mask covers now, unclipped
//   void store(i, scene_rect);     remember it as drawn there now
//   void forget(i);  void clear_redraw(i);
//   void draw(i);                  through the sprite's drawing routine
//   void begin_collect();          a fresh dirty sub-list in the splitting mode
//   void add_dirty(scene_rect);
//   void end_collect(std::vector<scene_rect>&);  copy the sub-list, drop it
//   scene_rect clip();  void set_clip(scene_rect);
//   void restore_background(scene_rect);
template <class Scene>
void scene_redraw(Scene& s, scene_scratch& scratch) {
  const size_t n = s.slots();
  if (n == 0) return;
  auto& records = scratch.records;
  records.clear();

  // Phase 1: collect.
  s.begin_collect();
  const scene_rect clip = s.clip();
  for (size_t i = 0; i < n; ++i) {
    const bool drawn = s.drawn(i);
    if (!s.shown(i)) {
      if (drawn) {
        s.add_dirty(s.drawn_rect(i));
        s.forget(i);
      }
      continue;
    }
    if (drawn && s.unchanged(i)) {
      records.push_back({s.depth(i), 0, static_cast<uint32_t>(i)});
    } else {
      if (drawn) s.add_dirty(s.drawn_rect(i));
      const scene_rect now = rect_intersect(s.place(i), clip);
      if (now.empty()) {
        s.forget(i);
      } else {
        s.store(i, now);
        records.push_back({s.depth(i), 1, static_cast<uint32_t>(i)});
      }
    }
    s.clear_redraw(i);
  }
  s.end_collect(scratch.areas);
  scratch.sorted.resize(records.size());
  radix_sort16_with(records.data(), scratch.sorted.data(), records.size());

  const scene_rect saved_clip = s.clip();
  // Phase 2: repaint the collected areas.
  for (const scene_rect& area : scratch.areas) {
    s.set_clip(area);
    s.restore_background(area);
    for (const scene_record& r : records)
      if (!r.changed && rects_overlap(s.drawn_rect(r.slot), area)) s.draw(r.slot);
  }
  // Phase 3: draw what changed and what lies above it.
  for (size_t k = 0; k < records.size(); ++k) {
    if (!records[k].changed) continue;
    const scene_rect area = s.drawn_rect(records[k].slot);
    s.set_clip(area);
    s.draw(records[k].slot);
    for (size_t j = k + 1; j < records.size(); ++j) {
      const size_t above = records[j].slot;
      if (records[j].changed || !rects_overlap(s.drawn_rect(above), area)) continue;
      if (s.translucent(above)) {
        const scene_rect under = rect_intersect(area, s.drawn_rect(above));
        s.set_clip(under);
        s.restore_background(under);
        for (size_t b = 0; b < j; ++b)
          if (rects_overlap(s.drawn_rect(records[b].slot), under)) s.draw(records[b].slot);
        s.set_clip(area);
      }
      s.draw(above);
    }
  }
  s.set_clip(saved_clip);
}

}  // namespace common
