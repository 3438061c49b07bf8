// The SDL back end's table: start-up, shut-down and the operations.
#include "platform/host/detail/backend.h"
#include "platform/host/sdl/ops.h"
#include "platform/host/sdl/state.h"

namespace host {

namespace sdl::detail {

namespace {

bool start(std::string& error) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("SDL: ") + SDL_GetError();
    return false;
  }
  // Sound and controllers are optional: without them the game still runs.
  SDL_InitSubSystem(SDL_INIT_AUDIO);
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  wake_event = SDL_RegisterEvents(1);
  SDL_StartTextInput();
  start_timers();
  return true;
}

void stop() {
  stop_timers();
  close_audio();
  close_controllers();
  close_all_displays();
  SDL_Quit();
}

uint64_t poll_us() { return now_us(); }

}  // namespace

}  // namespace sdl::detail

namespace detail {

const backend_ops& sdl_ops() {
  namespace s = sdl::detail;
  static const backend_ops ops{
      .start = s::start,
      .stop = s::stop,
      .now_us = s::now_us,
      .poll_us = s::poll_us,
      .wait_until = s::wait_until,
      .wait_event = s::wait_event,
      .wake = s::wake,
      .timer_start = s::timer_start,
      .timer_stop = s::timer_stop,
      .display_open = s::display_open,
      .display_close = s::display_close,
      .display_set_title = s::display_set_title,
      .display_move = s::display_move,
      .display_resize = s::display_resize,
      .display_set_scale = s::display_set_scale,
      .display_set_fullscreen = s::display_set_fullscreen,
      .display_show = s::display_show,
      .display_minimize = s::display_minimize,
      .display_get = s::display_get,
      .display_set_palette = s::display_set_palette,
      .display_get_palette = s::display_get_palette,
      .display_present = s::display_present,
      .desktop_size = s::desktop_size,
      .pump = s::pump,
      .mouse_capture = s::mouse_capture,
      .cursor_show = s::cursor_show,
      .controller = s::controller,
      .audio_open = s::audio_open,
      .audio_close = s::audio_close,
      .audio_is_open = s::audio_is_open,
      .audio_lock = s::audio_lock,
      .audio_unlock = s::audio_unlock,
  };
  return ops;
}

}  // namespace detail

}  // namespace host
