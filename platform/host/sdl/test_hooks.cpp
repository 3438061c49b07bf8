/*
 * Lets tests feed the back end by putting made-up events into SDL's own queue, so they pass
 * through the same translation as real input at the next pump(). The push functions return whether
 * SDL took the event. The last two work on the picture: one spoils a window's texture and
 * announces it, the other reads the pixels back.
 */
#include "platform/host/sdl/test_hooks.h"

#include "platform/host/sdl/keys.h"
#include "platform/host/sdl/state.h"

#include <cstring>

namespace host::sdl {

namespace {

// Takes the display lock only for the lookup. An unknown display gives 0, and the callers push
// their event all the same.
uint32_t window_id(display_id id) {
  detail::displays& d = detail::disp();
  std::lock_guard lock(d.m);
  auto it = d.table.find(id);
  return it == d.table.end() ? 0 : SDL_GetWindowID(it->second.win);
}

}  // namespace

bool push_key(display_id id, uint8_t vk, bool down) {
  SDL_Scancode sc = detail::scancode_of(vk);
  if (sc == SDL_SCANCODE_UNKNOWN) return false;
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = window_id(id);
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = sc;
  e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
  // scancode_of() searched with Num Lock on, so the event must say so too. Without it 0x67 would
  // go out as keypad 7 and come back as 0x24.
  e.key.keysym.mod = KMOD_NUM;
  return SDL_PushEvent(&e) == 1;
}

bool push_mouse(display_id id, event_type type, int x, int y) {
  SDL_Event e{};
  switch (type) {
    case event_type::mouse_move:
      e.type = SDL_MOUSEMOTION;
      e.motion.windowID = window_id(id);
      e.motion.x = x;
      e.motion.y = y;
      break;
    case event_type::mouse_down:
    case event_type::mouse_up:
      e.type = type == event_type::mouse_down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.windowID = window_id(id);
      // Button events are for the left button only.
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == event_type::mouse_down ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
      break;
    default:
      return false;
  }
  return SDL_PushEvent(&e) == 1;
}

bool push_wheel(display_id id, int x, int y, int notches) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = window_id(id);
  // on_mouse_wheel() reads this whole-number field and drops 0, so a push of 0 notches yields no
  // event.
  e.wheel.y = notches;
  e.wheel.preciseY = float(notches);
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  e.wheel.mouseX = x;
  e.wheel.mouseY = y;
  return SDL_PushEvent(&e) == 1;
}

bool push_text(display_id id, const std::string& utf8) {
  SDL_Event e{};
  // Leaves room for the closing NUL, which the copy below includes.
  if (utf8.size() >= sizeof e.text.text) return false;
  e.type = SDL_TEXTINPUT;
  e.text.windowID = window_id(id);
  std::memcpy(e.text.text, utf8.c_str(), utf8.size() + 1);
  return SDL_PushEvent(&e) == 1;
}

bool push_window_event(display_id id, event_type type) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = window_id(id);
  switch (type) {
    case event_type::close: e.window.event = SDL_WINDOWEVENT_CLOSE; break;
    case event_type::activate: e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED; break;
    case event_type::deactivate: e.window.event = SDL_WINDOWEVENT_FOCUS_LOST; break;
    case event_type::minimize: e.window.event = SDL_WINDOWEVENT_MINIMIZED; break;
    case event_type::restore: e.window.event = SDL_WINDOWEVENT_RESTORED; break;
    // The other types, move among them, are refused before anything is pushed.
    default: return false;
  }
  return SDL_PushEvent(&e) == 1;
}

// Blackens the texture but leaves the frame alone, so the exposure must make reshow() rebuild the
// picture from the frame. It touches the texture, so it belongs on the display thread.
bool lose_pixels(display_id id) {
  SDL_Event e{};
  {
    detail::displays& d = detail::disp();
    std::lock_guard lock(d.m);
    auto it = d.table.find(id);
    if (it == d.table.end()) return false;
    detail::window& w = it->second;
    const std::vector<uint32_t> black(w.shown.size(), 0);
    SDL_UpdateTexture(w.tex, nullptr, black.data(), w.desc.width * 4);
    // Read while the lock is held, as w may not be used after it.
    e.window.windowID = SDL_GetWindowID(w.win);
  }
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_EXPOSED;
  return SDL_PushEvent(&e) == 1;
}

// Draws the texture and widgets anew before reading. On failure the result is empty and both sizes
// are 0.
std::vector<uint32_t> read_window(display_id id, int& width, int& height) {
  return detail::read_window(id, width, height);
}

}  // namespace host::sdl
