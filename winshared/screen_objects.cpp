/*
 * Builds and tears down the DirectDraw objects of a screen, writing them through references into
 * the caller's own pointers even though the record is passed as const. The primary comes first,
 * since the back buffer, the clipper and a palettized screen's palette are all attached to it.
 * Creation errors go to `fatal`, which does not return, so each step can rely on the one before.
 * release_screen undoes the whole set and leaves the pointers null.
 */
#include "winshared/screen_objects.h"

#include "winshared/surface_draw.h"

namespace winshared {

using namespace ddraw;
using win32::PALETTEENTRY;
using win32::PC_RESERVED;

namespace {

template <class T>
void release(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

}  // namespace

void create_primary(const screen_objects& s, bool chain, bool want_3d, const char* operation) {
  DDSURFACEDESC desc;
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  if (chain) {
    desc.dwFlags |= DDSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
    desc.ddsCaps.dwCaps |= DDSCAPS_FLIP | DDSCAPS_COMPLEX | (want_3d ? DDSCAPS_3DDEVICE : 0);
  }
  IDirectDrawSurface* first = nullptr;
  const HRESULT hr = s.ddraw->CreateSurface(&desc, &first, nullptr);
  if (hr != DD_OK) s.fatal(operation, hr);
  // third_interface releases `first`, so only the newer interface is kept.
  s.primary = third_interface(first, operation, s.fatal);
}

void attach_back_buffer(const screen_objects& s, const char* operation) {
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  const HRESULT hr = s.primary->GetAttachedSurface(&caps, &s.draw_target);
  if (hr != DD_OK) s.fatal(operation, hr);
}

void create_screen_palette(const screen_objects& s, PALETTEENTRY* entries, int first_usable, int usable_count,
                           bool palettized, const char* operation) {
  for (int i = 0; i < 256; ++i) {
    // The end is exclusive: first_usable 10 with a count of 236 covers entries 10..245. The flags
    // are written into the caller's own array.
    const bool usable = i >= first_usable && i < first_usable + usable_count;
    entries[i].peFlags = usable ? PC_RESERVED : 0x40;
  }
  const auto check = [&](HRESULT hr) {
    if (hr != DD_OK) s.fatal(operation, hr);
  };
  check(s.ddraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | DDPCAPS_INITIALIZE, entries, &s.palette, nullptr));
  if (palettized) {
    check(s.primary->SetPalette(s.palette));
    // A palettized screen must already have its draw target here, because both surfaces receive
    // the palette.
    check(s.draw_target->SetPalette(s.palette));
  }
}

HRESULT read_palette_entries(IDirectDrawPalette* palette, int first, int count, uint8_t* rgb) {
  PALETTEENTRY entries[256];
  const HRESULT hr = palette->GetEntries(0, DWORD(first), DWORD(count), entries);
  if (hr != DD_OK) return hr;
  for (int i = 0; i < count; ++i) {
    // Output starts at rgb[0] whatever `first` is: with first = 16, entry 17 lands in rgb[3..5].
    // `count` may not exceed the 256 local entries.
    rgb[3 * i] = entries[i].peRed;
    rgb[3 * i + 1] = entries[i].peGreen;
    rgb[3 * i + 2] = entries[i].peBlue;
  }
  return hr;
}

int directdraw_caps(IDirectDraw* dd, bool fullscreen) {
  int caps = fullscreen ? 1 : 0;
  DDCAPS driver;
  // A null object or a failed query leaves the flip bit clear; full screen with flipping gives 3.
  if (dd && dd->GetCaps(&driver, nullptr) == DD_OK && (driver.ddsCaps.dwCaps & DDSCAPS_FLIP)) caps |= 2;
  return caps;
}

void clip_to_window(const screen_objects& s, const char* operation) {
  const auto check = [&](HRESULT hr) {
    if (hr != DD_OK) s.fatal(operation, hr);
  };
  check(s.ddraw->CreateClipper(0, &s.clipper, nullptr));
  check(s.primary->SetClipper(s.clipper));
  check(s.clipper->SetHWnd(0, s.window));
}

void release_screen(const screen_objects& s) {
  // Makes a second call harmless, since the first one leaves this pointer null.
  if (!s.ddraw) return;
  if (s.fullscreen) s.ddraw->RestoreDisplayMode();
  release(s.palette);
  release(s.clipper);
  release(s.bgnd);
  if (s.primary && s.draw_target) {
    DDSCAPS caps{};
    s.draw_target->GetCaps(&caps);
    // A back buffer belongs to the primary's chain and is only forgotten here; a separate draw
    // target needs its own release. The caps must be read while the primary still exists, as the
    // chain goes with it.
    if (!(caps.dwCaps & DDSCAPS_BACKBUFFER)) release(s.draw_target);
  }
  s.draw_target = nullptr;
  release(s.primary);
  // Needs the DirectDraw object, which is why that is released last.
  if (s.fullscreen) s.ddraw->SetCooperativeLevel(s.window, DDSCL_NORMAL);
  release(s.ddraw);
}

}  // namespace winshared
