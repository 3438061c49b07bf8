// The part of GDI the library uses: palette entries and the system palette.
#pragma once

#include "platform/win32/types.h"

namespace win32 {

struct PALETTEENTRY {
  BYTE peRed, peGreen, peBlue, peFlags;
};

constexpr BYTE PC_RESERVED = 0x01;
constexpr BYTE PC_EXPLICIT = 0x02;
constexpr BYTE PC_NOCOLLAPSE = 0x04;

// Device contexts of this stand-in are tokens: any window (or none, for the
// screen) gives one, and the system palette is the same through all.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);

// Copies entries first .. first + count - 1 of the system palette (256
// entries: the twenty static colours at 0-9 and 246-255, black between) and
// returns how many were copied; 0 for a range outside the palette.
UINT GetSystemPaletteEntries(HDC dc, UINT first, UINT count, PALETTEENTRY* out);

}  // namespace win32
