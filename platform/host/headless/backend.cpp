// The headless back end's table, and the test controls that span its parts.
#include "platform/host/detail/backend.h"
#include "platform/host/headless.h"
#include "platform/host/headless/ops.h"
#include "platform/host/headless/state.h"

namespace host {

namespace headless {

void reset() {
  {
    detail::state& s = detail::st();
    std::lock_guard lock(s.m);
    host::detail::timers_clear(s.timers);
    s.woken = false;
    detail::clear_audio(s);
    s.clock = 0;
    s.script.clear();
    s.displays.clear();
    s.focus = 0;
    s.desktop = size{1920, 1080};
    for (controller_state& c : s.controllers) c = controller_state{};
  }
  host::detail::input_reset();
  fault_clear();
}

void advance(uint64_t us) { detail::advance_to(detail::now_us() + us); }

}  // namespace headless

namespace detail {

namespace {

bool start(std::string&) { return true; }
void stop() { headless::reset(); }

}  // namespace

const backend_ops& headless_ops() {
  namespace h = headless::detail;
  static const backend_ops ops{
      .start = start,
      .stop = stop,
      .now_us = h::now_us,
      .poll_us = h::poll_us,
      .wait_until = h::wait_until,
      .wait_event = h::wait_event,
      .wake = h::wake,
      .timer_start = h::timer_start,
      .timer_stop = h::timer_stop,
      .display_open = h::display_open,
      .display_close = h::display_close,
      .display_set_title = h::display_set_title,
      .display_move = h::display_move,
      .display_resize = h::display_resize,
      .display_set_scale = h::display_set_scale,
      .display_set_fullscreen = h::display_set_fullscreen,
      .display_show = h::display_show,
      .display_minimize = h::display_minimize,
      .display_get = h::display_get,
      .display_set_palette = h::display_set_palette,
      .display_get_palette = h::display_get_palette,
      .display_present = h::display_present,
      .desktop_size = h::desktop_size,
      .pump = h::pump,
      .mouse_capture = h::mouse_capture,
      .cursor_show = h::cursor_show,
      .controller = h::controller,
      .audio_open = h::audio_open,
      .audio_close = h::audio_close,
      .audio_is_open = h::audio_is_open,
      .audio_lock = h::audio_lock,
      .audio_unlock = h::audio_unlock,
  };
  return ops;
}

}  // namespace detail

}  // namespace host
