// The SDL back end's shared state. SDL's video and event calls happen on the
// thread that called init(); the palette, timers, audio lock and wake may be
// used from any thread.
#pragma once

#include "platform/host/detail/frame.h"
#include "platform/host/host.h"
#include "platform/host/widgets.h"

#include <SDL.h>

#include <map>
#include <mutex>

namespace host::sdl::detail {

struct window {
  display_desc desc;
  SDL_Window* win = nullptr;
  SDL_Renderer* ren = nullptr;
  SDL_Texture* tex = nullptr;
  host::detail::frame frame;
  std::vector<uint32_t> shown;   // the frame through its palette, uploaded
  std::vector<widget> widgets;   // drawn over the frame
  std::map<std::string, SDL_Texture*> texts;   // rendered widget texts; the renderer owns them
};

struct displays {
  std::mutex m;   // guards the table and the palettes
  std::map<display_id, window> table;
  display_id next = 1;
};

displays& disp();
// The display of an SDL window id, 0 when it is none of ours.
display_id display_of(uint32_t sdl_window_id);
void close_all_displays();
// The window's pixels as the renderer draws the last present.
std::vector<uint32_t> read_window(display_id id, int& width, int& height);

// Draws the window's widgets over what the renderer holds (display lock held).
void draw_widgets(window& w);
// Forgets the rendered texts (before the renderer goes, which frees them).
void forget_widget_texts(window& w);

// The event type that wake() pushes.
extern uint32_t wake_event;

void start_timers();
void stop_timers();
void close_controllers();
void close_audio();

}  // namespace host::sdl::detail
