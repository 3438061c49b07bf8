// The drawing state of the Windows libraries: the clip rectangle, the draw
// target's size, the dirty rectangles with their five recording modes and
// the bounding-box capture, and the stack of saved states. The surfaces a
// saved state brings back are the library's own; they travel here as
// opaque pointers.
#pragma once

#include <cstdint>

#include "common/dirty_rects.h"

namespace common {

// Right and bottom exclusive.
struct clip_box {
  int32_t x1, y1, x2, y2;
};

struct target_extent {
  uint32_t width = 0, height = 0;
  uint32_t row_bytes = 0;   // width x bytes per pixel
  uint32_t height2 = 0;
  uint32_t bpp = 1;         // bytes per pixel of the draw target
};

// Dirty modes of the Windows libraries.
enum : uint8_t {
  dirty_off = 0,
  dirty_append = 1,
  dirty_merge = 2,
  dirty_bands = 3,
  dirty_capture = 4,
};

// The draw target and background surface of a saved state.
struct state_surfaces {
  void* target = nullptr;
  void* bgnd = nullptr;
};

struct drawing_state {
  clip_box clip{0, 0, 0, 0};
  target_extent size;
  uint8_t mode = dirty_merge;
  dirty_list dirty;

  struct capture_record {
    capture_box box;
    capture_record* next = nullptr;
    uint8_t saved_mode = 0;
  };
  capture_record capture_head;
  capture_record* active_capture = nullptr;

  struct saved_state {
    int start = 0;
    clip_box clip{};
    target_extent size;
    uint8_t mode = 0;
    saved_state* next = nullptr;
    state_surfaces surfaces;
  };
  saved_state first_state;
  saved_state* top = nullptr;

  drawing_state() = default;
  drawing_state(const drawing_state&) = delete;
  drawing_state& operator=(const drawing_state&) = delete;
};

// The draw target's size (rows of `bpp`-byte pixels) and the clip to the
// whole of it.
void set_target(drawing_state& s, uint32_t width, uint32_t height, uint32_t bpp);
// x..x+w by y..y+h, kept inside the draw target so that no primitive writes
// outside it.
void set_clip(drawing_state& s, int32_t x, int32_t y, int32_t w, int32_t h);
// Clips x, y, w, h to the clip rectangle; false when nothing is left.
bool clip_to(const drawing_state& s, int32_t& x, int32_t& y, int32_t& w, int32_t& h);
// Records a changed rectangle by the mode (mode 0 records like mode 2).
void add_dirty(drawing_state& s, int32_t x, int32_t y, int32_t w, int32_t h);
inline void dirty_reset(drawing_state& s) { s.dirty.end = s.dirty.start; }

void capture_begin(drawing_state& s);
// The box drawn since the matching begin, w and h 0 when nothing was drawn;
// with no capture running the outputs are left as they are.
void capture_end(drawing_state& s, int16_t* x, int16_t* y, int16_t* w, int16_t* h);

// Pushes the drawing state: drawing from now on goes into a fresh sub-list
// and a running capture does not see it. False, with nothing pushed, when no
// room is left for a sub-list.
bool save_state(drawing_state& s, state_surfaces now);
// Pops it, dropping the inner sub-list, and gives back its surfaces; false
// (nothing changed) when nothing is saved.
bool restore_state(drawing_state& s, state_surfaces* back);
// Forgets every capture and pops every saved state, giving back the
// surfaces of the outermost; false when nothing was saved.
bool reset_states(drawing_state& s, state_surfaces* back);

// A copy within the draw target from (sx, sy) to (dx, dy) of w x h: the
// destination clipped to the clip rectangle, the source moved by what that
// cut and clipped too, the destination following it. False when nothing is
// left.
bool clip_scroll(const drawing_state& s, int32_t& sx, int32_t& sy, int32_t& w, int32_t& h, int32_t& dx,
                 int32_t& dy);

// The frame output's walk: each pending rectangle, the last recorded first,
// kept inside the draw target, as copy(x1, y1, x2, y2); the list is then
// empty.
template <class Copy>
void take_pending(drawing_state& s, Copy&& copy) {
  const int32_t w = int32_t(s.size.width), h = int32_t(s.size.height);
  for (int i = s.dirty.end - 1; i >= s.dirty.start; --i) {
    const dirty_rect& d = s.dirty.entries[i];
    const int32_t x1 = d.x1 > 0 ? d.x1 : 0, y1 = d.y1 > 0 ? d.y1 : 0;
    const int32_t x2 = d.x2 < w ? d.x2 : w, y2 = d.y2 < h ? d.y2 : h;
    if (x2 > x1 && y2 > y1) copy(x1, y1, x2, y2);
  }
  dirty_reset(s);
}

// Presents the whole width x height once through `present` (the frame
// output) and leaves what was recorded for the coming frame pending.
template <class Present>
void present_whole(drawing_state& s, uint32_t width, uint32_t height, Present&& present) {
  const int start = s.dirty.start;
  s.dirty.start = s.dirty.end;
  if (s.mode != dirty_off) add_dirty(s, 0, 0, int32_t(width), int32_t(height));
  present();
  s.dirty.end = s.dirty.start;
  s.dirty.start = start;
}

}  // namespace common
