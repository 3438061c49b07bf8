/*
 * Keeps the state that drawing depends on (target, background, clip and dirty rectangles) and does
 * the basic fills and copies with it. A primitive clips its rectangle first, reports the clipped
 * part through add_dirty unless dirty_mode is dirty_off, then calls DirectDraw and passes the
 * answer to primitive_result. Saved states form a stack and captures a nested list, so each save
 * or begin needs its matching restore or end, innermost first.
 */
#include "winlib/draw_state.h"

#include <algorithm>

#include "winlib/ddraw_error.h"
#include "winlib/app_frame.h"
#include "winlib/graph_state.h"

using namespace ddraw;

clip_rect_t clip_rect = {0, 0, 0, 0};
uint8_t dirty_mode = dirty_merge;
common::dirty_list dirty_list;
DDSURFACEDESC vscreen;

namespace {

// A record is busy when it has a next one; the last record in the list is a spare waiting for the
// next capture. With two captures open the list is busy, busy, spare.
struct capture_record {
  common::capture_box box;
  capture_record* next = nullptr;
  uint8_t saved_mode = 0;
};

capture_record capture_head;
capture_record* active_capture = nullptr;

struct gpxstate {
  int start;
  clip_rect_t clip;
  uint32_t width, height;
  uint8_t mode;
  gpxstate* next;
  IDirectDrawSurface3* target;
  IDirectDrawSurface3* bgnd;
};

// Serves the outermost save, so just the nested ones allocate memory.
gpxstate first_state;
gpxstate* state_top = nullptr;

common::dirty_insert_kind insert_kind(uint8_t mode) {
  switch (mode) {
    case dirty_append: return common::dirty_insert_kind::append;
    case dirty_bands: return common::dirty_insert_kind::bands;
    default: return common::dirty_insert_kind::merge;
  }
}

// The DirectDraw answer of a drawing primitive: busy skips, lost restores
// the surfaces involved (the drawing is lost), anything else is fatal.
void primitive_result(HRESULT hr, const char* operation, bool with_bgnd) {
  // A busy surface loses this one drawing and is not tried again.
  if (hr == DD_OK || hr == DDERR_SURFACEBUSY) return;
  if (hr == DDERR_SURFACELOST) {
    restore_surfaces(with_bgnd);
    return;
  }
  ddraw_fatal(operation, hr);
}

RECT rect_of(int32_t x, int32_t y, int32_t w, int32_t h) { return {x, y, x + w, y + h}; }

}  // namespace

void restore_surfaces(bool with_bgnd) {
  // Restore gives a surface its memory back but not its picture, so the contents must be drawn
  // again.
  if (graph_state.primary) graph_state.primary->Restore();
  if (graph_state.draw_target) graph_state.draw_target->Restore();
  if (with_bgnd && graph_state.bgnd) graph_state.bgnd->Restore();
}

IDirectDrawSurface* create_offscreen(uint32_t width, uint32_t height, bool system_memory,
                                     const char* operation, bool want_3d) {
  DDSURFACEDESC desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.dwWidth = width;
  desc.dwHeight = height;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | (want_3d ? DDSCAPS_3DDEVICE : 0) |
                        (system_memory ? DDSCAPS_SYSTEMMEMORY : 0);
  IDirectDrawSurface* s = nullptr;
  HRESULT hr = graph_state.ddraw->CreateSurface(&desc, &s, nullptr);
  // Retries in system memory when the first request is refused as invalid. Any other failure, or a
  // second one, ends the program, so callers get a usable surface and must release it.
  if (hr == DDERR_INVALIDPARAMS && !system_memory) {
    desc.ddsCaps.dwCaps |= DDSCAPS_SYSTEMMEMORY;
    hr = graph_state.ddraw->CreateSurface(&desc, &s, nullptr);
  }
  if (hr != DD_OK) ddraw_fatal(operation, hr);
  return s;
}

void set_target_size(uint32_t width, uint32_t height) {
  target_size.width = width;
  target_size.height = height;
  target_size.row_bytes = width * screen_format.bpp;
  target_size.height2 = height;
  set_clip(0, 0, int32_t(width), int32_t(height));
}

void set_clip(int32_t x, int32_t y, int32_t w, int32_t h) {
  // Kept inside the draw target, so that no primitive writes outside it.
  const int64_t tw = target_size.width, th = target_size.height;
  // The sums are made in 64 bits so that x + w cannot overflow. On a target 640 wide, x = -10 with
  // w = 50 gives 0 to 40. The far edge is held at or beyond the near one, so a negative size gives
  // an empty clip, not a reversed one.
  clip_rect.x1 = int32_t(std::clamp<int64_t>(x, 0, tw));
  clip_rect.y1 = int32_t(std::clamp<int64_t>(y, 0, th));
  clip_rect.x2 = int32_t(std::clamp<int64_t>(int64_t{x} + w, clip_rect.x1, tw));
  clip_rect.y2 = int32_t(std::clamp<int64_t>(int64_t{y} + h, clip_rect.y1, th));
}

bool clip_to_rect(int32_t& x, int32_t& y, int32_t& w, int32_t& h) {
  const int64_t x1 = std::max<int64_t>(x, clip_rect.x1), y1 = std::max<int64_t>(y, clip_rect.y1);
  const int64_t x2 = std::min<int64_t>(int64_t{x} + w, clip_rect.x2);
  const int64_t y2 = std::min<int64_t>(int64_t{y} + h, clip_rect.y2);
  // With nothing left to draw, the arguments keep their old values; they are changed just before
  // answering true.
  if (x2 <= x1 || y2 <= y1) return false;
  x = int32_t(x1);
  y = int32_t(y1);
  w = int32_t(x2 - x1);
  h = int32_t(y2 - y1);
  return true;
}

// Does not test for dirty_off itself: insert_kind would treat that mode as a merge, so callers
// check it first.
void add_dirty(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (w <= 0 || h <= 0) return;
  if (dirty_mode == dirty_capture) {
    if (active_capture) common::capture_grow(active_capture->box, x, y, w, h);
    return;
  }
  common::dirty_insert(dirty_list, insert_kind(dirty_mode), x, y, w, h);
}

// Empties the current state's part of the list; rectangles of saved states lie before start and
// stay.
void dirty_reset() { dirty_list.end = dirty_list.start; }

void dirty_capture_begin() {
  capture_record* r = &capture_head;
  while (r->next) r = r->next;
  // The old spare becomes the active record and a new spare is hung behind it.
  r->next = new capture_record();
  active_capture = r;
  r->saved_mode = dirty_mode;
  dirty_mode = dirty_capture;
  common::capture_empty(r->box);
}

void dirty_capture_end(int16_t* x, int16_t* y, int16_t* w, int16_t* h) {
  // With no capture open, the four results are left unwritten.
  if (!capture_head.next) {
    active_capture = nullptr;
    return;
  }
  // The last busy record is the one whose next record has no next; the
  // capture around it, if any, becomes the active one again.
  capture_record* outer = nullptr;
  capture_record* r = &capture_head;
  while (r->next->next) {
    outer = r;
    r = r->next;
  }
  active_capture = outer;
  // Frees the spare and lets the ended record take its place. The static head is therefore never
  // deleted.
  delete r->next;
  r->next = nullptr;
  dirty_mode = r->saved_mode;
  common::capture_result(r->box, *x, *y, *w, *h);
}

void savegpxstate() {
  gpxstate* s = state_top ? new gpxstate() : &first_state;
  s->next = state_top;
  s->start = dirty_list.start;
  if (dirty_list.end >= common::dirty_capacity) winlib::fatal_error("savegpxstate - no free draws");
  // All states share one array. The new state gets an empty stretch behind the old one: with start
  // 0 and end 5, it begins at 5.
  dirty_list.start = dirty_list.end;
  s->clip = clip_rect;
  s->width = target_size.width;
  s->height = target_size.height;
  s->mode = dirty_mode;
  // Drawing inside the saved state must not grow the box of the capture around it.
  if (dirty_mode == dirty_capture) dirty_mode = dirty_off;
  s->target = graph_state.draw_target;
  s->bgnd = graph_state.bgnd;
  state_top = s;
}

void restgpxstate() {
  gpxstate* s = state_top;
  if (!s) return;
  // Drops the inner state's rectangles and reopens the outer stretch. In the example of start 0
  // and end 5, end returns to 5 and start to 0.
  dirty_list.end = dirty_list.start;
  dirty_list.start = s->start;
  target_size.width = s->width;
  target_size.height = s->height;
  target_size.row_bytes = s->width * screen_format.bpp;
  target_size.height2 = s->height;
  clip_rect = s->clip;
  dirty_mode = s->mode;
  graph_state.draw_target = s->target;
  graph_state.bgnd = s->bgnd;
  state_top = s->next;
  if (s != &first_state) delete s;
}

// States are unwound before captures. The other way round, a restored state could bring
// dirty_capture back after its capture had ended.
void draw_state_reset() {
  while (state_top) restgpxstate();
  while (capture_head.next) {
    int16_t x, y, w, h;
    dirty_capture_end(&x, &y, &w, &h);
  }
  active_capture = nullptr;
}

void waitframe() {
  HRESULT hr = graph_state.ddraw->WaitForVerticalBlank(DDWAITVB_BLOCKEND, nullptr);
  if (hr != DD_OK) ddraw_fatal("waitframe", hr);
}

void flip_screens() {
  if (!graph_state.fullscreen) return;
  HRESULT hr = graph_state.primary->Flip(nullptr, DDFLIP_WAIT);
  if (hr == DD_OK || hr == DDERR_SURFACEBUSY) return;
  if (hr == DDERR_SURFACELOST) {
    graph_state.primary->Restore();
    return;
  }
  ddraw_fatal("flip_screens", hr);
}

void swap_bgnd() { std::swap(graph_state.draw_target, graph_state.bgnd); }

void copybgnd(int32_t x, int32_t y, int32_t w, int32_t h) {
  // Without a background the area is filled with colour 0 instead.
  if (!graph_state.bgnd) {
    rectangle(x, y, w, h, 0);
    return;
  }
  if (!clip_to_rect(x, y, w, h)) return;
  if (dirty_mode != dirty_off) add_dirty(x, y, w, h);
  RECT src = rect_of(x, y, w, h);
  primitive_result(graph_state.draw_target->BltFast(DWORD(x), DWORD(y), graph_state.bgnd, &src,
                                                    DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT),
                   "copybgnd", true);
}

void copy_to_bgnd(int32_t x, int32_t y, int32_t w, int32_t h) {
  const uint8_t mode = dirty_mode;
  // With the surfaces swapped, copybgnd copies from the draw target to the background. Dirty
  // marking is off meanwhile because the draw target itself does not change. A background must be
  // set, as it is the surface written to.
  dirty_mode = dirty_off;
  swap_bgnd();
  copybgnd(x, y, w, h);
  swap_bgnd();
  dirty_mode = mode;
}

void rectangle(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
  if (!clip_to_rect(x, y, w, h)) return;
  if (dirty_mode != dirty_off) add_dirty(x, y, w, h);
  RECT dest = rect_of(x, y, w, h);
  DDBLTFX fx;
  fx.dwFillColor = colour;
  primitive_result(
      graph_state.draw_target->Blt(&dest, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx),
      "rectangle", false);
}

void clear_screen() {
  rectangle(0, 0, int32_t(target_size.width), int32_t(target_size.height), 0);
}

void scroll(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy) {
  int32_t cx = dx, cy = dy, cw = w, ch = h;
  if (!clip_to_rect(cx, cy, cw, ch)) return;
  // The source follows what clipping cut from the destination.
  sx += cx - dx;
  sy += cy - dy;
  // The source must lie inside the clip too. With sx = -5, dx = 20 and w = 50 in a wide clip, 5
  // columns are cut: 45 are copied from 0 to 25.
  int32_t ux = sx, uy = sy, uw = cw, uh = ch;
  if (!clip_to_rect(ux, uy, uw, uh)) return;
  cx += ux - sx;
  cy += uy - sy;
  if (dirty_mode != dirty_off) add_dirty(cx, cy, uw, uh);
  RECT src = rect_of(ux, uy, uw, uh);
  primitive_result(graph_state.draw_target->BltFast(DWORD(cx), DWORD(cy), graph_state.draw_target,
                                                    &src, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT),
                   "scroll", false);
}

namespace {

// Retries busy surfaces and restores lost ones, as every lock of the draw
// target does; the stand-in never stays busy or lost for ever.
template <class Call>
void with_retries(Call call, const char* operation) {
  // Does not give up on a busy surface as primitive_result does, because callers of lock_vscreen
  // go on to use the pointer it fills in.
  for (;;) {
    HRESULT hr = call();
    if (hr == DD_OK) return;
    if (hr == DDERR_SURFACEBUSY) continue;
    if (hr == DDERR_SURFACELOST) {
      restore_surfaces(false);
      continue;
    }
    ddraw_fatal(operation, hr);
  }
}

}  // namespace

void lock_vscreen() {
  with_retries([] { return graph_state.draw_target->Lock(nullptr, &vscreen, DDLOCK_WAIT, nullptr); },
               "lock_vscreen");
}

void unlock_vscreen() {
  with_retries([] { return graph_state.draw_target->Unlock(nullptr); }, "unlock_vscreen");
}

// The pointer and the pitch come from the last lock and hold until unlock_vscreen. Rows must be
// stepped by the pitch, which can be larger than the visible row.
uint8_t* vscreen_ptr() { return static_cast<uint8_t*>(vscreen.lpSurface); }
int32_t vscreen_pitch() { return vscreen.lPitch; }

rd* create_rd(int width, int height, int flags) {
  IDirectDrawSurface* first = create_offscreen(DWORD(width), DWORD(height), false, "create_rd");
  IDirectDrawSurface3* surface = nullptr;
  HRESULT hr = first->QueryInterface(IID_IDirectDrawSurface3, reinterpret_cast<void**>(&surface));
  // The queried interface holds its own reference, so the first one is released whether or not the
  // query worked.
  first->Release();
  if (hr != DD_OK) ddraw_fatal("create_rd", hr);
  rd* target = new rd{surface, uint16_t(width), uint16_t(height)};
  // Bit 0 asks for a cleared surface. The save and restore around it bring back the caller's
  // target and clip, and drop the dirty rectangle the clearing may add.
  if (flags & 1) {
    savegpxstate();
    select_rd(target);
    clear_screen();
    restgpxstate();
  }
  return target;
}

// Leaves graph_state alone, so another target must be selected before the current one is freed.
void free_rd(rd* target) {
  if (!target) return;
  if (target->surface) target->surface->Release();
  delete target;
}

// Opens the clip to the whole surface and saves nothing; put it between savegpxstate and
// restgpxstate to get the former target back.
void select_rd(rd* target) {
  target_size.width = target->width;
  target_size.height = target->height;
  target_size.row_bytes = target->width * screen_format.bpp;
  target_size.height2 = target->height;
  clip_rect = {0, 0, target->width, target->height};
  graph_state.draw_target = target->surface;
}
