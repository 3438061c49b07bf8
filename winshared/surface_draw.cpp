/*
 * Draws on the off-screen target and brings the changed parts to the primary surface. The drawing
 * calls clip first, record a dirty rectangle unless recording is off, and then blit; one of the
 * present functions later takes those rectangles and copies them. Surface errors are handled in
 * two ways: primitive_result gives up the single operation, while locking repeats until it
 * succeeds or meets a fatal error. The target and background pointers are shared with the library
 * through references, so restoring a state or swapping them takes effect there at once.
 */
#include "winshared/surface_draw.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/win32/user.h"
#include "winshared/app_frame.h"
#include "winshared/screen_menu.h"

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
    // A busy surface is asked again at once, without a pause, so the loop spins until the surface
    // is free.
    if (hr == DDERR_SURFACEBUSY) continue;
    if (hr == DDERR_SURFACELOST) {
      restore_surfaces(s, false);
      continue;
    }
    s.fatal(operation, hr);
  }
}

// The pending rectangles, last recorded first, kept inside the draw target.
template <class Copy>
void for_each_pending(common::drawing_state& d, Copy copy) {
  common::take_pending(d, [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) { copy(RECT{x1, y1, x2, y2}); });
}

void take_surfaces(const screen_surfaces& s, const common::state_surfaces& back) {
  // Assigns through a const record, so the library's own pointers change, not a copy of them.
  s.target = static_cast<IDirectDrawSurface3*>(back.target);
  s.bgnd = static_cast<IDirectDrawSurface3*>(back.bgnd);
}

}  // namespace

DDPIXELFORMAT pixel_format_of(int bpp) {
  DDPIXELFORMAT f;
  // `bpp` counts bytes: 2 gives 16 bits split 5-6-5, while 3 and 4 share the same 8-bit masks and
  // differ only in the bit count.
  f.dwFlags = DDPF_RGB;
  f.dwRGBBitCount = DWORD(bpp * 8);
  if (bpp == 1) {
    f.dwFlags |= DDPF_PALETTEINDEXED8;
  } else if (bpp == 2) {
    f.dwRBitMask = 0xF800, f.dwGBitMask = 0x07E0, f.dwBBitMask = 0x001F;
  } else {
    f.dwRBitMask = 0xFF0000, f.dwGBitMask = 0x00FF00, f.dwBBitMask = 0x0000FF;
  }
  return f;
}

IDirectDrawSurface* create_offscreen(IDirectDraw* dd, uint32_t width, uint32_t height, bool system_memory,
                                     const char* operation, bool want_3d, const DDPIXELFORMAT* format,
                                     void (*fatal)(const char*, HRESULT)) {
  DDSURFACEDESC desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | (format ? DDSD_PIXELFORMAT : 0);
  desc.dwWidth = width;
  desc.dwHeight = height;
  if (format) desc.ddpfPixelFormat = *format;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | (want_3d ? DDSCAPS_3DDEVICE : 0) |
                        (system_memory ? DDSCAPS_SYSTEMMEMORY : 0);
  IDirectDrawSurface* s = nullptr;
  HRESULT hr = dd->CreateSurface(&desc, &s, nullptr);
  // A refusal of the parameters gets one more try in system memory; it is not repeated when system
  // memory was asked for already. What still fails is fatal, so the caller never receives a failed
  // surface.
  if (hr == DDERR_INVALIDPARAMS && !system_memory) {
    desc.ddsCaps.dwCaps |= DDSCAPS_SYSTEMMEMORY;
    hr = dd->CreateSurface(&desc, &s, nullptr);
  }
  if (hr != DD_OK) fatal(operation, hr);
  return s;
}

IDirectDrawSurface3* third_interface(IDirectDrawSurface* first, const char* operation,
                                     void (*fatal)(const char*, HRESULT)) {
  IDirectDrawSurface3* s = nullptr;
  const HRESULT hr = first->QueryInterface(IID_IDirectDrawSurface3, reinterpret_cast<void**>(&s));
  // Released whether or not the query worked. On success the new interface holds its own reference
  // and keeps the surface alive, so the caller must not use `first` again.
  first->Release();
  if (hr != DD_OK) fatal(operation, hr);
  return s;
}

IDirectDrawSurface3* create_mask_surface(IDirectDraw* dd, uint32_t width, uint32_t height, bool system_memory,
                                         const DDPIXELFORMAT* format, void (*fatal)(const char*, HRESULT)) {
  DDSURFACEDESC desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | (system_memory ? DDSCAPS_SYSTEMMEMORY : 0);
  desc.dwWidth = width;
  desc.dwHeight = height;
  if (format) {
    desc.ddpfPixelFormat = *format;
    desc.dwFlags |= DDSD_PIXELFORMAT;
  }
  IDirectDrawSurface* first = nullptr;
  const HRESULT hr = dd->CreateSurface(&desc, &first, nullptr);
  // Unlike create_offscreen, refused parameters or a lack of memory give null instead of a fatal
  // error or a second try, so the caller must test the result.
  if (hr == DDERR_INVALIDPARAMS || hr == DDERR_OUTOFMEMORY || hr == DDERR_OUTOFVIDEOMEMORY) return nullptr;
  if (hr != DD_OK) fatal("spritemask::create", hr);
  return third_interface(first, "spritemask::create", fatal);
}

void set_mask_key(IDirectDrawSurface3* surface, void (*fatal)(const char*, HRESULT)) {
  DDCOLORKEY key;
  // A source key: blits from this surface that ask for source keying leave out the pixels matching
  // it.
  const HRESULT hr = surface->SetColorKey(DDCKEY_SRCBLT, &key);
  if (hr != DD_OK) fatal("spritemask::create", hr);
}

void save_state(common::drawing_state& d, const screen_surfaces& s) {
  // Stores the two surface pointers with the drawing state, not their pixels.
  if (!common::save_state(d, {s.target, s.bgnd})) fatal_error("savegpxstate - no free draws");
}

void restore_state(common::drawing_state& d, const screen_surfaces& s) {
  common::state_surfaces back;
  // `back` is read only when a state was restored; otherwise the present surfaces stay.
  if (common::restore_state(d, &back)) take_surfaces(s, back);
}

void reset_states(common::drawing_state& d, const screen_surfaces& s) {
  common::state_surfaces back;
  if (common::reset_states(d, &back)) take_surfaces(s, back);
}

void wait_frame(IDirectDraw* dd, void (*fatal)(const char*, HRESULT)) {
  // BLOCKEND returns when the vertical blank ends, not when it begins.
  const HRESULT hr = dd->WaitForVerticalBlank(DDWAITVB_BLOCKEND, nullptr);
  if (hr != DD_OK) fatal("waitframe", hr);
}

void restore_surfaces(const screen_surfaces& s, bool with_bgnd) {
  // Restore gives a lost surface its memory back but not its picture, which has to be drawn again.
  // The results are ignored here; a surface that is still lost shows up in the next call that uses
  // it.
  if (s.primary) s.primary->Restore();
  if (s.target) s.target->Restore();
  if (with_bgnd && s.bgnd) s.bgnd->Restore();
}

void primitive_result(const screen_surfaces& s, HRESULT hr, const char* operation, bool with_bgnd) {
  // A busy surface drops this one operation without a report. A lost one is restored below, but
  // the operation is not repeated, unlike in with_retries.
  if (hr == DD_OK || hr == DDERR_SURFACEBUSY) return;
  if (hr == DDERR_SURFACELOST) {
    restore_surfaces(s, with_bgnd);
    return;
  }
  s.fatal(operation, hr);
}

void rectangle(common::drawing_state& d, const screen_surfaces& s, int32_t x, int32_t y, int32_t w, int32_t h,
               uint32_t colour) {
  // Clipping changes x, y, w and h in place, so the dirty rectangle and the blit below both use
  // the clipped values.
  if (!common::clip_to(d, x, y, w, h)) return;
  if (d.mode != common::dirty_off) common::add_dirty(d, x, y, w, h);
  RECT dest = rect_of(x, y, w, h);
  DDBLTFX fx;
  fx.dwFillColor = colour;
  primitive_result(s, s.target->Blt(&dest, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), "rectangle", false);
}

void copybgnd(common::drawing_state& d, const screen_surfaces& s, int32_t x, int32_t y, int32_t w, int32_t h) {
  // Without a background the area is filled with colour 0. This comes before clipping and
  // recording because rectangle() does both itself; doing them here too would record the area
  // twice.
  if (!s.bgnd) {
    rectangle(d, s, x, y, w, h, 0);
    return;
  }
  if (!common::clip_to(d, x, y, w, h)) return;
  if (d.mode != common::dirty_off) common::add_dirty(d, x, y, w, h);
  RECT src = rect_of(x, y, w, h);
  // Source and destination share the same coordinates. The background is restored as well on a
  // loss, since it is the source and may be the lost surface.
  primitive_result(s, s.target->BltFast(DWORD(x), DWORD(y), s.bgnd, &src, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT),
                   "copybgnd", true);
}

void copy_to_bgnd(common::drawing_state& d, const screen_surfaces& s, int32_t x, int32_t y, int32_t w, int32_t h) {
  const uint8_t mode = d.mode;
  // Only the background changes, so nothing needs presenting; recording stays off for the call and
  // the caller's mode returns afterwards.
  d.mode = common::dirty_off;
  // With the pointers exchanged, copybgnd copies from the target to the background. Both surfaces
  // must exist, and the second swap has to follow or all later drawing would go to the background.
  std::swap(s.target, s.bgnd);
  copybgnd(d, s, x, y, w, h);
  std::swap(s.target, s.bgnd);
  d.mode = mode;
}

void scroll(common::drawing_state& d, const screen_surfaces& s, int32_t sx, int32_t sy, int32_t w, int32_t h,
            int32_t dx, int32_t dy, const char* operation) {
  if (w == 0 || h == 0 || !common::clip_scroll(d, sx, sy, w, h, dx, dy)) return;
  // Only the destination is recorded, because the source area keeps its pixels except where the
  // two overlap.
  if (d.mode != common::dirty_off) common::add_dirty(d, dx, dy, w, h);
  RECT src = rect_of(sx, sy, w, h);
  primitive_result(s, s.target->BltFast(DWORD(dx), DWORD(dy), s.target, &src, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT),
                   operation, false);
}

void present_fast(common::drawing_state& d, const screen_surfaces& s, const char* operation) {
  if (common::dirty_count(d.dirty) == 0) return;
  for_each_pending(d, [&](RECT r) {
    // The same coordinates serve both surfaces, without scaling or an offset, so the target's
    // origin must be the screen's origin.
    primitive_result(s, s.primary->BltFast(DWORD(r.left), DWORD(r.top), s.target, &r, DDBLTFAST_WAIT), operation,
                     false);
  });
}

void present_soft(common::drawing_state& d, const screen_surfaces& s, uint32_t bpp, const char* lock_operation,
                  const char* operation) {
  if (common::dirty_count(d.dirty) == 0) return;
  DDSURFACEDESC screen;
  // The primary is locked before any rectangle is taken, so a busy screen leaves the list whole.
  const HRESULT hr = s.primary->Lock(nullptr, &screen, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr);
  if (hr == DDERR_SURFACEBUSY) return;   // the rectangles wait for the next frame
  if (hr == DDERR_SURFACELOST) {
    s.primary->Restore();
    // The pending rectangles are dropped here, so these areas reach the screen only once they are
    // recorded again.
    common::dirty_reset(d);
    return;
  }
  if (hr != DD_OK) s.fatal(lock_operation, hr);
  DDSURFACEDESC source;
  lock_target(s, source);
  const LONG sw = LONG(screen.dwWidth), sh = LONG(screen.dwHeight);
  for_each_pending(d, [&](RECT r) {
    // Cuts the rectangle to the primary's size, which may be smaller than the target's; writing
    // past it would leave the locked memory.
    r.right = std::min(r.right, sw);
    r.bottom = std::min(r.bottom, sh);
    // A rectangle wholly to the right of the screen gives a negative width: left 650 with right
    // cut to 640 is -10, held at 0 so that it does not become a huge size_t.
    const size_t bytes = size_t(std::max<LONG>(r.right - r.left, 0)) * bpp;
    for (LONG y = r.top; y < r.bottom; ++y)
      std::memcpy(static_cast<uint8_t*>(screen.lpSurface) + size_t(y) * screen.lPitch + r.left * bpp,
                  static_cast<const uint8_t*>(source.lpSurface) + size_t(y) * source.lPitch + r.left * bpp, bytes);
  });
  unlock_target(s);
  primitive_result(s, s.primary->Unlock(nullptr), operation, false);
}

void present_window(common::drawing_state& d, const screen_surfaces& s, win32::HWND window, int magnify,
                    const char* operation) {
  if (common::dirty_count(d.dirty) == 0) return;
  win32::POINT origin{0, 0};
  // The primary is addressed in desktop coordinates, so the client's corner is added to every
  // destination.
  win32::ClientToScreen(window, &origin);
  const LONG w = LONG(d.size.width), h = LONG(d.size.height);
  for_each_pending(d, [&](RECT r) {
    // Widens the rectangle to multiples of 4 across and 2 down, so that its edges halve exactly at
    // 50% and neighbouring areas meet without a gap. Edges 5, 3, 10, 7 become 4, 2, 12, 8, which
    // at 50% give 2, 1, 6, 4 before the origin is added. The right and bottom stop at the target's
    // size.
    RECT src{r.left & ~3, r.top & ~1, std::min<LONG>((r.right + 3) & ~3, w), std::min<LONG>((r.bottom + 1) & ~1, h)};
    RECT dest{magnify_length(src.left, magnify) + origin.x, magnify_length(src.top, magnify) + origin.y,
              magnify_length(src.right, magnify) + origin.x, magnify_length(src.bottom, magnify) + origin.y};
    primitive_result(s, s.primary->Blt(&dest, s.target, &src, DDBLT_WAIT, nullptr), operation, false);
  });
}

void lock_target(const screen_surfaces& s, DDSURFACEDESC& desc) {
  // On return the surface is locked and `desc` holds its address and pitch; each call needs a
  // matching unlock_target. The surface pointer is read again on every attempt.
  with_retries(s, [&] { return s.target->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr); }, "lock_vscreen");
}

void unlock_target(const screen_surfaces& s) {
  with_retries(s, [&] { return s.target->Unlock(nullptr); }, "unlock_vscreen");
}

}  // namespace winshared
