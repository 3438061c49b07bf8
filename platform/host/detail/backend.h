// What a back end provides behind host.h. host.cpp holds the parts that are
// the same for both (event queue, key and mouse state, faults) and forwards
// the rest through one of these tables.
#pragma once

#include "platform/host/host.h"

#include <string>

namespace host::detail {

struct backend_ops {
  bool (*start)(std::string& error);
  void (*stop)();

  decltype(&host::now_us) now_us;
  decltype(&host::poll_us) poll_us;
  decltype(&host::wait_until) wait_until;
  decltype(&host::wait_event) wait_event;
  decltype(&host::wake) wake;
  decltype(&host::timer_start) timer_start;
  decltype(&host::timer_stop) timer_stop;

  decltype(&host::display_open) display_open;
  decltype(&host::display_close) display_close;
  decltype(&host::display_set_title) display_set_title;
  decltype(&host::display_move) display_move;
  decltype(&host::display_resize) display_resize;
  decltype(&host::display_set_scale) display_set_scale;
  decltype(&host::display_set_fullscreen) display_set_fullscreen;
  decltype(&host::display_show) display_show;
  decltype(&host::display_minimize) display_minimize;
  decltype(&host::display_get) display_get;
  decltype(&host::display_set_palette) display_set_palette;
  decltype(&host::display_get_palette) display_get_palette;
  decltype(&host::display_present) display_present;
  decltype(&host::desktop_size) desktop_size;

  // Moves what the back end has pending into the shared event queue.
  void (*pump)();
  decltype(&host::mouse_capture) mouse_capture;
  decltype(&host::cursor_show) cursor_show;
  decltype(&host::controller) controller;

  decltype(&host::audio_open) audio_open;
  decltype(&host::audio_close) audio_close;
  decltype(&host::audio_is_open) audio_is_open;
  decltype(&host::audio_lock) audio_lock;
  decltype(&host::audio_unlock) audio_unlock;
};

const backend_ops& headless_ops();
const backend_ops& sdl_ops();

// Forwarders into the current back end, for the shared input code.
void pump();
void apply_mouse_capture(display_id id, bool captured);
void apply_cursor_show(bool visible);

// The shared event queue; safe from any thread.
void queue_push(const event& e);
bool queue_empty();
// Forgets queued events and the key, mouse and cursor state.
void input_reset();

// Marks the calling thread as running a timer callback for its lifetime, so
// that in_timer_callback() and the "stop from inside" rule can tell.
struct callback_scope {
  explicit callback_scope(timer_id id);
  ~callback_scope();
  callback_scope(const callback_scope&) = delete;
  callback_scope& operator=(const callback_scope&) = delete;
  timer_id previous;
};
// The timer whose callback the calling thread is running, 0 when none.
timer_id current_timer();

}  // namespace host::detail
