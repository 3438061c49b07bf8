/*
 * Keeps the drawing target's size, clip and record of changed areas, and lets callers nest both
 * captures and saved states. Reported areas go to the innermost capture's box or to the current
 * part of the dirty list, depending on the mode. Saved states form a stack, each opening its own
 * part of that list; captures form a chain that ends in one spare record.
 */
#include "common/draw_state.h"

#include <algorithm>

namespace common {

namespace {

dirty_insert_kind insert_kind(uint8_t mode) {
  switch (mode) {
    case dirty_append: return dirty_insert_kind::append;
    case dirty_bands: return dirty_insert_kind::bands;
    default: return dirty_insert_kind::merge;
  }
}

void set_size(drawing_state& s, uint32_t width, uint32_t height, uint32_t bpp) {
  s.size.width = width;
  s.size.height = height;
  s.size.row_bytes = width * bpp;
  s.size.height2 = height;
  s.size.bpp = bpp;
}

}  // namespace

void set_target(drawing_state& s, uint32_t width, uint32_t height, uint32_t bpp) {
  set_size(s, width, height, bpp);
  // After the size, because set_clip clamps against it.
  set_clip(s, 0, 0, int32_t(width), int32_t(height));
}

void set_clip(drawing_state& s, int32_t x, int32_t y, int32_t w, int32_t h) {
  const int64_t tw = s.size.width, th = s.size.height;
  s.clip.x1 = int32_t(std::clamp<int64_t>(x, 0, tw));
  s.clip.y1 = int32_t(std::clamp<int64_t>(y, 0, th));
  // Sums in 64 bits and never ends before x1. On a 320-wide target, x -10 with w 50 gives 0..40.
  s.clip.x2 = int32_t(std::clamp<int64_t>(int64_t{x} + w, s.clip.x1, tw));
  s.clip.y2 = int32_t(std::clamp<int64_t>(int64_t{y} + h, s.clip.y1, th));
}

bool clip_to(const drawing_state& s, int32_t& x, int32_t& y, int32_t& w, int32_t& h) {
  const int64_t x1 = std::max<int64_t>(x, s.clip.x1), y1 = std::max<int64_t>(y, s.clip.y1);
  const int64_t x2 = std::min<int64_t>(int64_t{x} + w, s.clip.x2);
  const int64_t y2 = std::min<int64_t>(int64_t{y} + h, s.clip.y2);
  // Returns before writing, so a rejected rectangle keeps its values.
  if (x2 <= x1 || y2 <= y1) return false;
  x = int32_t(x1);
  y = int32_t(y1);
  w = int32_t(x2 - x1);
  h = int32_t(y2 - y1);
  return true;
}

void add_dirty(drawing_state& s, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (w <= 0 || h <= 0) return;
  if (s.mode == dirty_capture) {
    if (s.active_capture) capture_grow(s.active_capture->box, x, y, w, h);
    return;
  }
  dirty_insert(s.dirty, insert_kind(s.mode), x, y, w, h);
}

void capture_begin(drawing_state& s) {
  // A record is in use when it has a next. Adding a new tail turns the old spare into the active
  // capture.
  drawing_state::capture_record* r = &s.capture_head;
  while (r->next) r = r->next;
  r->next = new drawing_state::capture_record();
  s.active_capture = r;
  r->saved_mode = s.mode;
  s.mode = dirty_capture;
  capture_empty(r->box);
}

void capture_end(drawing_state& s, int16_t* x, int16_t* y, int16_t* w, int16_t* h) {
  if (!s.capture_head.next) {
    s.active_capture = nullptr;
    return;
  }
  // The last busy record is the one whose next record has no next; the
  // capture around it, if any, becomes the active one again.
  drawing_state::capture_record* outer = nullptr;
  drawing_state::capture_record* r = &s.capture_head;
  while (r->next->next) {
    outer = r;
    r = r->next;
  }
  s.active_capture = outer;
  delete r->next;
  r->next = nullptr;
  s.mode = r->saved_mode;
  // The outputs are written only when a capture was open.
  capture_result(r->box, *x, *y, *w, *h);
}

bool save_state(drawing_state& s, state_surfaces now) {
  // A full list has no room for another part; nothing has changed yet.
  if (s.dirty.end >= dirty_capacity) return false;
  // The outermost state uses built-in storage, so restore_state must not delete it.
  drawing_state::saved_state* saved = s.top ? new drawing_state::saved_state() : &s.first_state;
  saved->next = s.top;
  saved->start = s.dirty.start;
  s.dirty.start = s.dirty.end;
  saved->clip = s.clip;
  saved->size = s.size;
  saved->mode = s.mode;
  // After the mode is saved, so that restoring resumes the capture.
  if (s.mode == dirty_capture) s.mode = dirty_off;
  saved->surfaces = now;
  s.top = saved;
  return true;
}

bool restore_state(drawing_state& s, state_surfaces* back) {
  drawing_state::saved_state* saved = s.top;
  if (!saved) return false;
  // Drops the inner entries: saved at 0..5, the inner part starts at 5, and restoring gives 0..5
  // again. end must be set before start changes.
  s.dirty.end = s.dirty.start;
  s.dirty.start = saved->start;
  s.size = saved->size;
  s.clip = saved->clip;
  s.mode = saved->mode;
  if (back) *back = saved->surfaces;
  s.top = saved->next;
  if (saved != &s.first_state) delete saved;
  return true;
}

bool reset_states(drawing_state& s, state_surfaces* back) {
  const bool saved = s.top != nullptr;
  while (s.top) restore_state(s, back);
  while (s.capture_head.next) {
    int16_t x, y, w, h;
    capture_end(s, &x, &y, &w, &h);
  }
  s.active_capture = nullptr;
  return saved;
}

bool clip_scroll(const drawing_state& s, int32_t& sx, int32_t& sy, int32_t& w, int32_t& h, int32_t& dx,
                 int32_t& dy) {
  // The destination is clipped on copies, the source shifted to match and clipped in turn, then
  // the destination follows. On failure sx, sy, w and h may already have changed.
  int32_t cx = dx, cy = dy;
  if (!clip_to(s, cx, cy, w, h)) return false;
  sx += cx - dx;
  sy += cy - dy;
  int32_t ux = sx, uy = sy;
  if (!clip_to(s, ux, uy, w, h)) return false;
  dx = cx + (ux - sx);
  dy = cy + (uy - sy);
  sx = ux;
  sy = uy;
  return true;
}

}  // namespace common
