// The drawing primitives both Windows libraries run on their DirectDraw
// surfaces: filling and copying rectangles of the draw target (clipped and
// recorded in the drawing state first), its lock, and what a primitive does
// with a busy or lost surface. Each library names its own surfaces and its
// own DirectDraw error box.
#pragma once

#include <cstdint>

#include "common/draw_state.h"
#include "platform/directx/ddraw.h"

namespace winshared {

struct screen_surfaces {
  ddraw::IDirectDrawSurface3*& primary;
  ddraw::IDirectDrawSurface3*& target;   // the draw target
  ddraw::IDirectDrawSurface3*& bgnd;     // null without a background
  void (*fatal)(const char* operation, win32::HRESULT code);   // does not return
};

// The explicit pixel format of surfaces of `bpp`-byte pixels: 8-bit palette
// indices, 16-bit 5-6-5, 24- and 32-bit 8-8-8.
ddraw::DDPIXELFORMAT pixel_format_of(int bpp);

// A DirectDraw call of one surface: busy is tried again, lost restores the
// surface and tries again, anything else is fatal naming `operation`. True
// when the surface was restored on the way (its pixels are then gone).
template <class Call>
bool surface_call(ddraw::IDirectDrawSurface3* surface, const char* operation,
                  void (*fatal)(const char*, win32::HRESULT), Call&& call) {
  bool restored = false;
  for (;;) {
    const win32::HRESULT hr = call();
    if (hr == ddraw::DD_OK) return restored;
    if (hr == ddraw::DDERR_SURFACEBUSY) continue;
    if (hr == ddraw::DDERR_SURFACELOST) {
      surface->Restore();
      restored = true;
      continue;
    }
    fatal(operation, hr);
  }
}

// An off-screen plain surface (the screen's format, or `format`); refused in
// video memory with DDERR_INVALIDPARAMS, it is asked for once more in system
// memory. Other failures are fatal naming `operation`.
ddraw::IDirectDrawSurface* create_offscreen(ddraw::IDirectDraw* dd, uint32_t width, uint32_t height,
                                            bool system_memory, const char* operation, bool want_3d,
                                            const ddraw::DDPIXELFORMAT* format,
                                            void (*fatal)(const char*, win32::HRESULT));
// The third interface of a new surface, whose first interface is released;
// a refusal is fatal naming `operation`.
ddraw::IDirectDrawSurface3* third_interface(ddraw::IDirectDrawSurface* first, const char* operation,
                                            void (*fatal)(const char*, win32::HRESULT));

// The off-screen plain surface of a sprite mask (the screen's format, or
// `format`); null when it is refused as invalid or out of memory: a size no
// surface can have comes from the file, not from the display. Other
// failures are fatal naming "spritemask::create".
ddraw::IDirectDrawSurface3* create_mask_surface(ddraw::IDirectDraw* dd, uint32_t width, uint32_t height,
                                                bool system_memory, const ddraw::DDPIXELFORMAT* format,
                                                void (*fatal)(const char*, win32::HRESULT));
// Makes colour 0 a mask surface's source colour key (fatal likewise).
void set_mask_key(ddraw::IDirectDrawSurface3* surface, void (*fatal)(const char*, win32::HRESULT));

// The saved drawing states with the draw target and background each brings
// back: a save with none free ends the program ("savegpxstate - no free
// draws"); a restore, or the reset to the first state, takes the surfaces back.
void save_state(common::drawing_state& d, const screen_surfaces& s);
void restore_state(common::drawing_state& d, const screen_surfaces& s);
void reset_states(common::drawing_state& d, const screen_surfaces& s);

// Waits for the end of the next vertical blank; a failure is fatal naming
// "waitframe".
void wait_frame(ddraw::IDirectDraw* dd, void (*fatal)(const char*, win32::HRESULT));

// Restores the primary and the draw target (and bgnd when asked).
void restore_surfaces(const screen_surfaces& s, bool with_bgnd);
// A primitive's answer: busy skips, lost restores the surfaces involved (the
// drawing is lost), anything else is fatal naming the operation.
void primitive_result(const screen_surfaces& s, win32::HRESULT hr, const char* operation, bool with_bgnd);

void rectangle(common::drawing_state& d, const screen_surfaces& s, int32_t x, int32_t y, int32_t w, int32_t h,
               uint32_t colour);
// The background under a rectangle (colour 0 without a background).
void copybgnd(common::drawing_state& d, const screen_surfaces& s, int32_t x, int32_t y, int32_t w, int32_t h);
// A rectangle of the draw target into the background, nothing recorded.
void copy_to_bgnd(common::drawing_state& d, const screen_surfaces& s, int32_t x, int32_t y, int32_t w, int32_t h);
// Moves a rectangle within the draw target, both places clipped (nothing
// when w or h is 0); overlapping places are copied as memmove does.
void scroll(common::drawing_state& d, const screen_surfaces& s, int32_t sx, int32_t sy, int32_t w, int32_t h,
            int32_t dx, int32_t dy, const char* operation);

// The frame outputs: the pending rectangles (common::take_pending) from the
// draw target to the primary; busy rectangles are skipped, lost surfaces
// restored, other failures fatal naming the operation. By BltFast:
void present_fast(common::drawing_state& d, const screen_surfaces& s, const char* operation);
// By software, the primary locked (`lock_operation` names a failed lock;
// busy keeps the rectangles for the next frame, lost drops them):
void present_soft(common::drawing_state& d, const screen_surfaces& s, uint32_t bpp, const char* lock_operation,
                  const char* operation);
// Into a window's client area at a magnification, in whole words across
// and pairs of rows down so that every magnification lands on whole pixels:
void present_window(common::drawing_state& d, const screen_surfaces& s, win32::HWND window, int magnify,
                    const char* operation);

// Locks and unlocks the draw target, busy tried again and lost restored.
void lock_target(const screen_surfaces& s, ddraw::DDSURFACEDESC& desc);
void unlock_target(const screen_surfaces& s);

}  // namespace winshared
