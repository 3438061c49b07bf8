// PCX screenshots of the draw target: one RLE-coded plane with the 256-colour
// palette for an 8-bit screen, three planes (red, green, blue) otherwise.
#pragma once

#include <cstdint>

// 1 when the whole file was written; 0 when there is no draw target or it
// holds fewer than bpp bytes a pixel, the file cannot be created, the output
// buffer cannot be had, or a write fails.
int save_pcx(const char* name, int bpp);
int save_pcx_default(const char* name);
// One plane's 8-bit value of the pixel at p: the byte itself at 1 byte per
// pixel, else the red, green or blue component (plane 0, 1, 2) at the top of
// the byte.
uint8_t pcx_pixel(const uint8_t* p, int bpp, int plane);
