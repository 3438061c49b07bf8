#include "winshared/surface_draw.h"

#include <utility>

namespace winshared {

using namespace ddraw;

namespace {

RECT rect_of(int32_t x, int32_t y, int32_t w, int32_t h) { return {x, y, x + w, y + h}; }

// Retries busy surfaces and restores lost ones, as every lock of the draw
// target does; the stand-in never stays busy or lost for ever.
template <class Call>
void with_retries(const screen_surfaces& s, Call call, const char* operation) {
  for (;;) {
    const HRESULT hr = call();
    if (hr == DD_OK) return;
    if (hr == DDERR_SURFACEBUSY) continue;
    if (hr == DDERR_SURFACELOST) {
      restore_surfaces(s, false);
      continue;
    }
    s.fatal(operation, hr);
  }
}

}  // namespace

void restore_surfaces(const screen_surfaces& s, bool with_bgnd) {
  if (s.primary) s.primary->Restore();
  if (s.target) s.target->Restore();
  if (with_bgnd && s.bgnd) s.bgnd->Restore();
}

void primitive_result(const screen_surfaces& s, HRESULT hr, const char* operation, bool with_bgnd) {
  if (hr == DD_OK || hr == DDERR_SURFACEBUSY) return;
  if (hr == DDERR_SURFACELOST) {
    restore_surfaces(s, with_bgnd);
    return;
  }
  s.fatal(operation, hr);
}

void rectangle(common::drawing_state& d, const screen_surfaces& s, int32_t x, int32_t y, int32_t w, int32_t h,
               uint32_t colour) {
  if (!common::clip_to(d, x, y, w, h)) return;
  if (d.mode != common::dirty_off) common::add_dirty(d, x, y, w, h);
  RECT dest = rect_of(x, y, w, h);
  DDBLTFX fx;
  fx.dwFillColor = colour;
  primitive_result(s, s.target->Blt(&dest, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), "rectangle", false);
}

void copybgnd(common::drawing_state& d, const screen_surfaces& s, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!s.bgnd) {
    rectangle(d, s, x, y, w, h, 0);
    return;
  }
  if (!common::clip_to(d, x, y, w, h)) return;
  if (d.mode != common::dirty_off) common::add_dirty(d, x, y, w, h);
  RECT src = rect_of(x, y, w, h);
  primitive_result(s, s.target->BltFast(DWORD(x), DWORD(y), s.bgnd, &src, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT),
                   "copybgnd", true);
}

void copy_to_bgnd(common::drawing_state& d, const screen_surfaces& s, int32_t x, int32_t y, int32_t w, int32_t h) {
  const uint8_t mode = d.mode;
  d.mode = common::dirty_off;
  std::swap(s.target, s.bgnd);
  copybgnd(d, s, x, y, w, h);
  std::swap(s.target, s.bgnd);
  d.mode = mode;
}

void scroll(common::drawing_state& d, const screen_surfaces& s, int32_t sx, int32_t sy, int32_t w, int32_t h,
            int32_t dx, int32_t dy, const char* operation) {
  if (w == 0 || h == 0 || !common::clip_scroll(d, sx, sy, w, h, dx, dy)) return;
  if (d.mode != common::dirty_off) common::add_dirty(d, dx, dy, w, h);
  RECT src = rect_of(sx, sy, w, h);
  primitive_result(s, s.target->BltFast(DWORD(dx), DWORD(dy), s.target, &src, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT),
                   operation, false);
}

void lock_target(const screen_surfaces& s, DDSURFACEDESC& desc) {
  with_retries(s, [&] { return s.target->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr); }, "lock_vscreen");
}

void unlock_target(const screen_surfaces& s) {
  with_retries(s, [&] { return s.target->Unlock(nullptr); }, "unlock_vscreen");
}

}  // namespace winshared
