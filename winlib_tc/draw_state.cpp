/*
 * Binds the shared drawing primitives to this library's state: most calls here pass `drawing`
 * (clip, dirty list, target size), the surfaces of graph_state, or both on to common or winshared.
 * A draw target has two halves that must change together, the surface in graph_state and the size
 * and depth in `drawing`. Code that writes pixels itself goes through vscreen, which is good only
 * between lock_vscreen and unlock_vscreen.
 */
#include "winlib_tc/draw_state.h"

#include <utility>

#include "platform/win32/process.h"
#include "winlib_tc/app_frame.h"
#include "winlib_tc/ddraw_error.h"
#include "winlib_tc/graph_state.h"
#include "winshared/surface_draw.h"

namespace winlib_tc {

using namespace ddraw;

common::drawing_state drawing;
// These references are other names for members of `drawing`, so a change made through either is
// seen by both.
clip_rect_t& clip_rect = drawing.clip;
uint8_t& dirty_mode = drawing.mode;
common::dirty_list& dirty_list = drawing.dirty;
common::target_extent& target_size = drawing.size;
DDSURFACEDESC vscreen;

winshared::screen_surfaces draw_surfaces() {
  return {graph_state.primary, graph_state.draw_target, graph_state.bgnd, ddraw_fatal};
}

void restore_surfaces(bool with_bgnd) { winshared::restore_surfaces(draw_surfaces(), with_bgnd); }

IDirectDrawSurface* create_offscreen(uint32_t width, uint32_t height, bool system_memory, const char* operation,
                                     bool want_3d, const DDPIXELFORMAT* format) {
  // Under a debugger the surface is asked for in system memory, whatever the caller passed.
  return winshared::create_offscreen(graph_state.ddraw, width, height, system_memory || win32::IsDebuggerPresent(),
                                     operation, want_3d, format, ddraw_fatal);
}

// The depth comes from screen_format, which must therefore be filled in first.
void set_target_size(uint32_t width, uint32_t height) {
  common::set_target(drawing, width, height, screen_format.bpp);
}

void set_clip(int32_t x, int32_t y, int32_t w, int32_t h) { common::set_clip(drawing, x, y, w, h); }
bool clip_to_rect(int32_t& x, int32_t& y, int32_t& w, int32_t& h) { return common::clip_to(drawing, x, y, w, h); }
void add_dirty(int32_t x, int32_t y, int32_t w, int32_t h) { common::add_dirty(drawing, x, y, w, h); }
void dirty_reset() { common::dirty_reset(drawing); }
void dirty_capture_begin() { common::capture_begin(drawing); }
void dirty_capture_end(int16_t* x, int16_t* y, int16_t* w, int16_t* h) { common::capture_end(drawing, x, y, w, h); }

void savegpxstate() { winshared::save_state(drawing, draw_surfaces()); }

void restgpxstate() { winshared::restore_state(drawing, draw_surfaces()); }

void draw_state_reset() { winshared::reset_states(drawing, draw_surfaces()); }

void waitframe() { winshared::wait_frame(graph_state.ddraw, ddraw_fatal); }

// Only the two pointers change places: no pixels are copied, and the size in `drawing` stays as it
// was.
void swap_bgnd() { std::swap(graph_state.draw_target, graph_state.bgnd); }

void copybgnd(int32_t x, int32_t y, int32_t w, int32_t h) { winshared::copybgnd(drawing, draw_surfaces(), x, y, w, h); }

void copy_to_bgnd(int32_t x, int32_t y, int32_t w, int32_t h) {
  winshared::copy_to_bgnd(drawing, draw_surfaces(), x, y, w, h);
}

void rectangle(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
  winshared::rectangle(drawing, draw_surfaces(), x, y, w, h, colour);
}

void clear_screen() { rectangle(0, 0, int32_t(target_size.width), int32_t(target_size.height), 0); }

void scroll(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy) {
  winshared::scroll(drawing, draw_surfaces(), sx, sy, w, h, dx, dy, "ScrollScreen");
}

void lock_vscreen() { winshared::lock_target(draw_surfaces(), vscreen); }

void unlock_vscreen() { winshared::unlock_target(draw_surfaces()); }

uint8_t* vscreen_ptr() { return static_cast<uint8_t*>(vscreen.lpSurface); }
// Bytes from one row to the next, which can be more than the width times the bytes per pixel.
int32_t vscreen_pitch() { return vscreen.lPitch; }

rd* create_rd(int width, int height, int flags, int bpp) {
  // Without rd_own_format the surface takes the screen's format, and the rd records
  // screen_format.bpp instead of the argument.
  const bool own = flags & rd_own_format;
  const DDPIXELFORMAT format = pixel_format_of(bpp);
  IDirectDrawSurface* first =
      create_offscreen(DWORD(width), DWORD(height), false, "create_rd", false, own ? &format : nullptr);
  IDirectDrawSurface3* surface = winshared::third_interface(first, "create_rd", ddraw_fatal);
  rd* target = new rd{surface, uint16_t(width), uint16_t(height), uint8_t(own ? bpp : int(screen_format.bpp))};
  // Clearing works on the selected target, so the new one is selected briefly, between a save and
  // a restore of the caller's state.
  if (flags & rd_clear) {
    savegpxstate();
    select_rd(target);
    clear_screen();
    restgpxstate();
  }
  return target;
}

// Null is accepted. Select another target before freeing the selected one, since
// graph_state.draw_target is not changed here.
void free_rd(rd* target) {
  if (!target) return;
  if (target->surface) target->surface->Release();
  delete target;
}

// Sets both halves of the target, and the clip becomes the whole of it, so a caller that needs its
// old clip must save the state first.
void select_rd(rd* target) {
  common::set_target(drawing, target->width, target->height, target->bpp);
  graph_state.draw_target = target->surface;
}

}  // namespace winlib_tc
