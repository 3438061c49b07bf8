// The drawing state: the clip rectangle, the draw target's size, the dirty
// rectangles with their recording modes and capture, the stack of saved
// states, off-screen render targets, the locked virtual screen and the
// primitives that fill, clear and restore rectangles.
#pragma once

#include <cstdint>

#include "common/dirty_rects.h"
#include "common/draw_state.h"
#include "platform/directx/ddraw.h"
#include "winshared/surface_draw.h"

// The library's drawing state; the names below are its parts.
extern common::drawing_state drawing;

// Right and bottom exclusive; always inside the draw target.
using clip_rect_t = common::clip_box;
extern clip_rect_t& clip_rect;

// Dirty modes.
using common::dirty_append;
using common::dirty_bands;
using common::dirty_capture;
using common::dirty_merge;
using common::dirty_off;
extern uint8_t& dirty_mode;
extern common::dirty_list& dirty_list;

// The locked draw target: first pixel and pitch.
extern ddraw::DDSURFACEDESC vscreen;

// An off-screen render target, owned by the caller.
struct rd {
  ddraw::IDirectDrawSurface3* surface;
  uint16_t width, height;
};

// x..x+w by y..y+h, kept inside the draw target.
void set_clip(int32_t x, int32_t y, int32_t w, int32_t h);
void add_dirty(int32_t x, int32_t y, int32_t w, int32_t h);
void dirty_reset();
void dirty_capture_begin();
void dirty_capture_end(int16_t* x, int16_t* y, int16_t* w, int16_t* h);
void savegpxstate();
void restgpxstate();

void waitframe();
void flip_screens();
void swap_bgnd();
void copybgnd(int32_t x, int32_t y, int32_t w, int32_t h);
void copy_to_bgnd(int32_t x, int32_t y, int32_t w, int32_t h);
void rectangle(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
void clear_screen();
void scroll(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy);

void lock_vscreen();
void unlock_vscreen();
uint8_t* vscreen_ptr();
int32_t vscreen_pitch();

// Flag bit 0: cleared to colour 0.
rd* create_rd(int width, int height, int flags);
void free_rd(rd* target);
void select_rd(rd* target);

// The library's surfaces for the primitives the two Windows libraries share.
winshared::screen_surfaces draw_surfaces();
// Restores the primary and the draw target (and bgnd when asked) after a
// lost-surface answer.
void restore_surfaces(bool with_bgnd);

// An off-screen plain surface of the screen's format; refused in video
// memory with DDERR_INVALIDPARAMS, it is asked for once more in system
// memory. Other failures end the program naming `operation`.
ddraw::IDirectDrawSurface* create_offscreen(uint32_t width, uint32_t height, bool system_memory,
                                            const char* operation, bool want_3d = false);

// Clips x, y, w, h to clip_rect; false when nothing is left.
bool clip_to_rect(int32_t& x, int32_t& y, int32_t& w, int32_t& h);

// The draw target's size and clip to the whole of width x height (initgraph).
void set_target_size(uint32_t width, uint32_t height);
// Forgets saved states and captures (closegraph).
void draw_state_reset();
