// The SDL back end's half of the seam, as its table in backend.cpp lists it.
#pragma once

#include "platform/host/host.h"

#include <string>

namespace host::sdl::detail {

// Declares the operations for time, timers, displays, input and audio. Times are microseconds on
// the clock of now_us(), and deadlines are instants on it, not durations. Input reaches the
// program's event queue through pump().
uint64_t now_us();
void wait_until(uint64_t deadline_us);
void wait_event(uint64_t deadline_us);
void wake();
timer_id timer_start(uint64_t period_us, bool periodic, timer_callback cb);
void timer_stop(timer_id id);

// Returns 0 for a size or scale out of range, or when the window, renderer or texture cannot be
// made.
display_id display_open(const display_desc& desc);
void display_close(display_id id);
void display_set_title(display_id id, const std::string& title);
void display_move(display_id id, int x, int y);
void display_resize(display_id id, int width, int height);
void display_set_scale(display_id id, int scale_percent);
void display_set_fullscreen(display_id id, bool fullscreen);
void display_show(display_id id, bool visible);
void display_minimize(display_id id);
display_desc display_get(display_id id);
// On the display thread an indexed window is redrawn at once, otherwise at the next pump.
void display_set_palette(display_id id, int first, int count, const rgb* entries);
void display_get_palette(display_id id, int first, int count, rgb* entries);
void display_present(display_id id, const void* pixels, int pitch, const rect* rects, int count);
size desktop_size();

void pump();
void mouse_capture(display_id id, bool captured);
void cursor_show(bool visible);
controller_state controller(int index);

bool audio_open(const audio_spec& want, audio_callback cb, audio_spec* got);
void audio_close();
bool audio_is_open();
void audio_lock();
void audio_unlock();

}  // namespace host::sdl::detail
