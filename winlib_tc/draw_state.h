// The drawing state of the true-colour library (the shared state of
// common/draw_state.h over this library's surfaces): clip rectangle, dirty
// rectangles, saved states, off-screen render targets of any depth, the
// locked virtual screen and the rectangle primitives.
#pragma once

#include <cstdint>

#include "common/draw_state.h"
#include "platform/directx/ddraw.h"
#include "winshared/surface_draw.h"

namespace winlib_tc {

extern common::drawing_state drawing;

using clip_rect_t = common::clip_box;
extern clip_rect_t& clip_rect;
using common::dirty_append;
using common::dirty_bands;
using common::dirty_capture;
using common::dirty_merge;
using common::dirty_off;
extern uint8_t& dirty_mode;
extern common::dirty_list& dirty_list;
// The draw target's size and bytes per pixel (the screen's, or an rd's).
extern common::target_extent& target_size;

// The locked draw target: first pixel and pitch.
extern ddraw::DDSURFACEDESC vscreen;

// An off-screen render target, owned by the caller.
struct rd {
  ddraw::IDirectDrawSurface3* surface;
  uint16_t width, height;
  uint8_t bpp;   // bytes per pixel
};

void set_clip(int32_t x, int32_t y, int32_t w, int32_t h);
bool clip_to_rect(int32_t& x, int32_t& y, int32_t& w, int32_t& h);
void add_dirty(int32_t x, int32_t y, int32_t w, int32_t h);
void dirty_reset();
void dirty_capture_begin();
void dirty_capture_end(int16_t* x, int16_t* y, int16_t* w, int16_t* h);
void savegpxstate();
void restgpxstate();

void waitframe();
void swap_bgnd();
void copybgnd(int32_t x, int32_t y, int32_t w, int32_t h);
void copy_to_bgnd(int32_t x, int32_t y, int32_t w, int32_t h);
void rectangle(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
void clear_screen();
// Moves a rectangle within the draw target, both places clipped; overlapping
// places are copied as memmove does.
void scroll(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy);

void lock_vscreen();
void unlock_vscreen();
uint8_t* vscreen_ptr();
int32_t vscreen_pitch();

// Flags of create_rd.
constexpr int rd_clear = 1;          // cleared to colour 0
constexpr int rd_own_format = 2;     // pixels of `bpp` bytes, not the screen's
rd* create_rd(int width, int height, int flags, int bpp);
void free_rd(rd* target);
void select_rd(rd* target);

// The explicit pixel format of surfaces of `bpp`-byte pixels.
using winshared::pixel_format_of;

// The library's surfaces for the primitives the two Windows libraries share.
winshared::screen_surfaces draw_surfaces();
// Restores the primary and the draw target (and bgnd when asked).
void restore_surfaces(bool with_bgnd);
// An off-screen plain surface (the screen's format, or `format`); refused
// in video memory with DDERR_INVALIDPARAMS, it is asked for once more in
// system memory. Other failures end the program naming `operation`.
ddraw::IDirectDrawSurface* create_offscreen(uint32_t width, uint32_t height, bool system_memory,
                                            const char* operation, bool want_3d = false,
                                            const ddraw::DDPIXELFORMAT* format = nullptr);

// The draw target's size and the clip to all of it (initgraph).
void set_target_size(uint32_t width, uint32_t height);
// Forgets saved states and captures (closegraph).
void draw_state_reset();

}  // namespace winlib_tc
