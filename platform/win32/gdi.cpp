/*
 * Serves a fixed 256-entry system palette from two tables of ten colours. The device context is
 * one constant token, which the palette query ignores.
 */
#include "platform/win32/gdi.h"

namespace win32 {

namespace {

// The static colours that the system keeps at both ends of its palette.
constexpr BYTE low_statics[10][3] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
};
constexpr BYTE high_statics[10][3] = {
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

PALETTEENTRY system_entry(UINT i) {
  // Entry 246 is high_statics[0] and 255 is high_statics[9].
  const BYTE* c = i < 10 ? low_statics[i] : i >= 246 ? high_statics[i - 246] : nullptr;
  if (!c) return {0, 0, 0, 0};
  return {c[0], c[1], c[2], 0};
}

}  // namespace

HDC GetDC(HWND) { return reinterpret_cast<HDC>(static_cast<uintptr_t>(1)); }
int ReleaseDC(HWND, HDC) { return 1; }

UINT GetSystemPaletteEntries(HDC, UINT first, UINT count, PALETTEENTRY* out) {
  if (!out || first >= 256) return 0;
  // Cuts the range at the palette's end: first 250 with count 10 copies 6. The test above keeps
  // the subtraction from wrapping.
  if (count > 256 - first) count = 256 - first;
  for (UINT i = 0; i < count; ++i) out[i] = system_entry(first + i);
  return count;
}

}  // namespace win32
