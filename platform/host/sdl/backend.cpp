// The SDL back end's table: start-up, shut-down and the operations.
#include "platform/host/detail/backend.h"
#include "platform/host/sdl/ops.h"
#include "platform/host/sdl/state.h"

#include <atomic>
#include <thread>

namespace host {

namespace sdl::detail {

namespace {
std::atomic<std::thread::id> display_thread;
}

bool on_display_thread() { return display_thread.load() == std::this_thread::get_id(); }

bool start(std::string& error) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("SDL: ") + SDL_GetError();
    return false;
  }
  // Sound and controllers are optional: without them the game still runs.
  SDL_InitSubSystem(SDL_INIT_AUDIO);
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  display_thread = std::this_thread::get_id();
  wake_event = SDL_RegisterEvents(1);
  SDL_StartTextInput();
  start_timers();
  return harness_start(error);
}

void stop() {
  stop_timers();
  close_audio();
  close_controllers();
  close_all_displays();
  SDL_Quit();
}

uint64_t poll_us() { return now_us(); }

}  // namespace sdl::detail

namespace detail {

const backend_ops& sdl_ops() {
  static const backend_ops ops = KORVA_HOST_BACKEND_TABLE(sdl::detail);
  return ops;
}

}  // namespace detail

}  // namespace host
