// SDL's events turned into the seam's: keys, text, mouse, controllers and
// window changes.
#include "platform/host/detail/backend.h"
#include "platform/host/sdl/keys.h"
#include "platform/host/sdl/ops.h"
#include "platform/host/sdl/state.h"

#include <algorithm>

namespace host::sdl::detail {

// Drains SDL's event queue and turns what it knows into the seam's events, each pushed with its
// display and a time from now_us(). pump() is the way in: it plays the test script, hands SDL's
// events to the handlers, then shows windows with a stale palette. Controllers live in a fixed
// table under pads_mutex, and a slot's index is the controller number the program sees. The pad
// handlers push while holding that mutex, and push() takes the display lock, so code holding the
// display lock must not take pads_mutex.
uint32_t wake_event = 0;

namespace {

// One controller slot; it is free while gc is null.
struct pad {
  SDL_GameController* gc = nullptr;
  // SDL's id for an opened pad, which later axis, button and removal events carry. It is not the
  // device index that opens it.
  SDL_JoystickID instance = -1;
  controller_state state;
};

std::mutex pads_mutex;
pad pads[max_controllers];

// The caller holds pads_mutex. Testing gc as well keeps an id of -1 from matching a free slot.
int pad_of(SDL_JoystickID instance) {
  for (int i = 0; i < max_controllers; ++i)
    if (pads[i].gc && pads[i].instance == instance) return i;
  return -1;
}

// Reads one UTF-8 sequence; a malformed byte reads as itself, never past
// the end of the text.
char32_t next_utf8(const char*& p) {
  auto b = uint8_t(*p++);
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  // Drops the length bits of the lead byte. For C3 A9, extra is 1, the mask is 0x1F and c starts
  // as 3; the next byte makes it 3 << 6 | 0x29 = 0xE9.
  char32_t c = extra == 0 ? b : b & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    // The closing NUL is no continuation byte either, so a sequence cut short stops here.
    if ((uint8_t(*p) & 0xC0) != 0x80) return b;
    c = c << 6 | (uint8_t(*p++) & 0x3F);
  }
  return c;
}

// Stamped with the seam's own clock, so that times compare with now_us().
void push(event e, uint32_t sdl_window) {
  // display_of() locks the display table, so the caller must not hold that lock. Controller events
  // pass window 0, which gives display 0.
  e.display = display_of(sdl_window);
  e.time_us = now_us();
  host::detail::queue_push(e);
}

void on_window(const SDL_WindowEvent& w) {
  event e;
  switch (w.event) {
    // The window lost its pixels (an X server keeps none of a window that
    // is uncovered or resized): the frame is shown again.
    case SDL_WINDOWEVENT_EXPOSED:
    // Handled here by redrawing; the program gets no event for it.
    case SDL_WINDOWEVENT_SIZE_CHANGED: reshow(w.windowID); return;
    case SDL_WINDOWEVENT_CLOSE: e.type = event_type::close; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: e.type = event_type::activate; break;
    case SDL_WINDOWEVENT_FOCUS_LOST: e.type = event_type::deactivate; break;
    case SDL_WINDOWEVENT_MINIMIZED: e.type = event_type::minimize; break;
    case SDL_WINDOWEVENT_RESTORED: e.type = event_type::restore; break;
    case SDL_WINDOWEVENT_MOVED:
      e.type = event_type::move;
      e.x = w.data1;
      e.y = w.data2;
      break;
    default: return;
  }
  push(e, w.windowID);
}

void on_key(const SDL_KeyboardEvent& k) {
  // Num Lock comes from the event's own modifiers, so a keypad key is read as it stood when
  // struck. Keys without a virtual key are dropped.
  key_code code = translate_key(k.keysym.scancode, (k.keysym.mod & KMOD_NUM) != 0);
  if (!code.vk) return;
  event e;
  e.type = k.type == SDL_KEYDOWN ? event_type::key_down : event_type::key_up;
  e.vk = code.vk;
  e.scancode = code.set1;
  e.repeat = k.repeat != 0;
  push(e, k.windowID);
}

void on_text(const SDL_TextInputEvent& t) {
  // One SDL event may hold several characters; each becomes its own text event.
  const char* end = t.text + strnlen(t.text, sizeof t.text);
  for (const char* p = t.text; p < end;) {
    event e;
    e.type = event_type::text;
    e.ch = next_utf8(p);
    push(e, t.windowID);
  }
}

// SDL counts middle as 2 and right as 3; the seam has them the other way round. 0 marks a button
// that on_mouse_button() drops.
int mouse_button(uint8_t b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 0;
  }
}

void on_pad_added(int device) {
  std::lock_guard lock(pads_mutex);
  auto free = std::find_if(std::begin(pads), std::end(pads), [](const pad& p) { return !p.gc; });
  // Looked for before opening, so with a full table there is no handle to close.
  if (free == std::end(pads)) return;
  SDL_GameController* gc = SDL_GameControllerOpen(device);
  if (!gc) return;
  SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
  if (pad_of(instance) >= 0) {   // already ours: SDL hands out the same pad again
    // SDL counts the opens of a pad, so this gives back only the second reference and the slot's
    // handle stays valid.
    SDL_GameControllerClose(gc);
    return;
  }
  free->gc = gc;
  free->instance = instance;
  free->state = controller_state{};
  free->state.connected = true;
  const char* name = SDL_GameControllerName(gc);
  free->state.name = name ? name : "";
  free->state.button_count = SDL_CONTROLLER_BUTTON_MAX;
  event e;
  e.type = event_type::controller_added;
  e.controller = int(free - pads);
  push(e, 0);
}

void on_pad_removed(SDL_JoystickID instance) {
  std::lock_guard lock(pads_mutex);
  int i = pad_of(instance);
  if (i < 0) return;
  SDL_GameControllerClose(pads[i].gc);
  // Frees the slot for the next pad, which may get the same controller number.
  pads[i] = pad{};
  event e;
  e.type = event_type::controller_removed;
  e.controller = i;
  push(e, 0);
}

void on_pad_axis(const SDL_ControllerAxisEvent& a) {
  std::lock_guard lock(pads_mutex);
  int i = pad_of(a.which);
  if (i < 0 || a.axis >= controller_axes) return;
  pads[i].state.axes[a.axis] = a.value;
  event e;
  e.type = event_type::controller_axis;
  e.controller = i;
  e.axis = a.axis;
  e.value = a.value;
  push(e, 0);
}

void on_pad_button(const SDL_ControllerButtonEvent& b) {
  std::lock_guard lock(pads_mutex);
  int i = pad_of(b.which);
  // The state holds buttons as 32 bits, and a shift by 32 or more would be undefined. Button 3
  // sets 0x8.
  if (i < 0 || b.button >= 32) return;
  uint32_t bit = 1u << b.button;
  pads[i].state.buttons = b.state ? pads[i].state.buttons | bit : pads[i].state.buttons & ~bit;
  event e;
  e.type = event_type::controller_button;
  e.controller = i;
  e.button = b.button;
  e.value = b.state ? 1 : 0;
  push(e, 0);
}

void on_mouse_button(const SDL_MouseButtonEvent& m) {
  event e;
  e.type = m.type == SDL_MOUSEBUTTONDOWN ? event_type::mouse_down : event_type::mouse_up;
  e.button = mouse_button(m.button);
  e.x = m.x;
  e.y = m.y;
  if (e.button) push(e, m.windowID);
}

void on_mouse_motion(const SDL_MouseMotionEvent& m) {
  event e;
  e.type = event_type::mouse_move;
  e.x = m.x;
  e.y = m.y;
  e.dx = m.xrel;
  e.dy = m.yrel;
  push(e, m.windowID);
}

void on_mouse_wheel(const SDL_MouseWheelEvent& m) {
  event e;
  e.type = event_type::mouse_wheel;
  // A flipped wheel reports the opposite sign, so y = 1 becomes -1. Purely sideways scrolling
  // leaves 0 and is not pushed.
  e.value = m.direction == SDL_MOUSEWHEEL_FLIPPED ? -m.y : m.y;
  e.x = m.mouseX;
  e.y = m.mouseY;
  if (e.value) push(e, m.windowID);
}

}  // namespace

void pump() {
  play_program_script();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_WINDOWEVENT: on_window(e.window); break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: on_key(e.key); break;
      case SDL_TEXTINPUT: on_text(e.text); break;
      case SDL_MOUSEMOTION: on_mouse_motion(e.motion); break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: on_mouse_button(e.button); break;
      case SDL_MOUSEWHEEL: on_mouse_wheel(e.wheel); break;
      // Here `which` is a device index; in the removal event below it is an instance id.
      case SDL_CONTROLLERDEVICEADDED: on_pad_added(e.cdevice.which); break;
      case SDL_CONTROLLERDEVICEREMOVED: on_pad_removed(e.cdevice.which); break;
      case SDL_CONTROLLERAXISMOTION: on_pad_axis(e.caxis); break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: on_pad_button(e.cbutton); break;
      default: break;   // wake events and the rest only end a wait
    }
  }
  // A palette set on another thread only marks its window and wakes this one; the new colours
  // reach the screen here.
  reshow_stale();
}

void mouse_capture(display_id, bool captured) { SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE); }

void cursor_show(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

// Returns a copy taken under the lock. A bad index or an empty slot gives a default state.
controller_state controller(int index) {
  if (index < 0 || index >= max_controllers) return {};
  std::lock_guard lock(pads_mutex);
  return pads[index].state;
}

// Closes the pads without queuing removal events. Resetting the slots leaves no closed handle
// behind, so a second call does nothing.
void close_controllers() {
  std::lock_guard lock(pads_mutex);
  for (pad& p : pads) {
    if (p.gc) SDL_GameControllerClose(p.gc);
    p = pad{};
  }
}

}  // namespace host::sdl::detail
