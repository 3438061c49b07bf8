// The DirectDraw objects of the two Windows libraries' open screens, as each
// library keeps them in its own screen record: the screen palette made, the
// clipper set on a window, and everything released when the screen closes.
#pragma once

#include <cstdint>

#include "platform/directx/ddraw.h"
#include "platform/win32/gdi.h"
#include "platform/win32/types.h"

namespace winshared {

struct screen_objects {
  ddraw::IDirectDraw*& ddraw;
  ddraw::IDirectDrawSurface3*& primary;
  ddraw::IDirectDrawSurface3*& draw_target;
  ddraw::IDirectDrawSurface3*& bgnd;
  ddraw::IDirectDrawClipper*& clipper;
  ddraw::IDirectDrawPalette*& palette;
  win32::HWND window;
  bool fullscreen;
  void (*fatal)(const char* operation, win32::HRESULT code);   // does not return
};

// The primary surface, with one back buffer behind it for a flip `chain`
// (asked for as a 3D device too with `want_3d`), and that back buffer made
// the draw target. Failures are fatal naming `operation`.
void create_primary(const screen_objects& s, bool chain, bool want_3d, const char* operation);
void attach_back_buffer(const screen_objects& s, const char* operation);

// The screen palette from the 256 colours in `entries`: the usable entries
// first .. first + count - 1 marked PC_RESERVED, the others 0x40; set on
// the primary and the draw target when the screen is palettized. Failures
// are fatal naming `operation`.
void create_screen_palette(const screen_objects& s, win32::PALETTEENTRY* entries, int first_usable,
                           int usable_count, bool palettized, const char* operation);
// Reads entries first .. first + count - 1 of the palette into count x 3
// bytes; the DirectDraw answer (nothing read on a failure).
win32::HRESULT read_palette_entries(ddraw::IDirectDrawPalette* palette, int first, int count, uint8_t* rgb);
// Bit 0: full screen; bit 1: the driver can flip pages (dd may be null).
int directdraw_caps(ddraw::IDirectDraw* dd, bool fullscreen);
// A clipper on the window, set on the primary (fatal likewise).
void clip_to_window(const screen_objects& s, const char* operation);
// Releases every object (nothing when DirectDraw is not open): a full
// screen gives back the display mode first and the exclusive level last;
// the back buffer of a flip chain goes with the primary. All null after.
void release_screen(const screen_objects& s);

}  // namespace winshared
