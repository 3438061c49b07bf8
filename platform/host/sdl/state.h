// The SDL back end's shared state. SDL's video and event calls happen on the
// thread that called init(); the palette, timers, audio lock and wake may be
// used from any thread (a palette changed elsewhere shows at that thread's
// next pump).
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
  bool stale = false;            // what the window shows is not the frame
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
// Shows the frame again on the window of an SDL window id: its pixels were
// lost (exposed, resized) and the program need not draw them again.
void reshow(uint32_t sdl_window_id);
// Shows again every window whose palette changed off the display thread.
void reshow_stale();
// True on the thread that called init(), which owns SDL's windows.
bool on_display_thread();
// The window's pixels as the renderer draws the last present.
std::vector<uint32_t> read_window(display_id id, int& width, int& height);

// Draws the window's widgets over what the renderer holds (display lock held).
void draw_widgets(window& w);
// Forgets the rendered texts (before the renderer goes, which frees them).
void forget_widget_texts(window& w);

// The input script of a program run by a test (harness_sdl.cpp): read at
// start, played on the display thread whenever it pumps, and the instant it
// next needs (UINT64_MAX without a script).
bool harness_start(std::string& error);
void play_program_script();
uint64_t script_wake_at();

// The event type that wake() pushes.
extern uint32_t wake_event;

void start_timers();
void stop_timers();
void close_controllers();
void close_audio();

}  // namespace host::sdl::detail
