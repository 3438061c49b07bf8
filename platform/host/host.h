// The one seam between the platform stand-ins and the real machine.
//
// Two back ends sit behind it: SDL2 (a real window, audio device, keyboard,
// mouse and game controllers) and headless (memory frames, captured audio,
// scripted input and a virtual clock). Only the stand-ins in platform/ call
// it; game code never sees SDL.
//
// The back end is chosen by KORVA_HOST=sdl|headless; when unset, SDL is used
// if a display is available, headless otherwise.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Threads: SDL's window and event calls (display_*, poll_event, wait_event,
// mouse_capture, cursor_show) belong to the thread that called init(). The
// palette, clock, timers, audio lock, wake and faults are safe from any
// thread on both back ends.

namespace host {

enum class backend { headless, sdl };

// Starts the back end once; later calls return the same answer. Returns false
// only when the chosen back end cannot start (the reason in last_error()).
bool init();
// Stops the back end: its threads are joined and its windows and devices
// closed. Runs at exit too, when the program has not called it.
void shutdown();
// Which back end runs is for the host itself and for tests; the stand-ins
// above it ask the seam for an operation instead.
backend current_backend();
const std::string& last_error();

// ---------------------------------------------------------------- time

// Monotonic microseconds since init(). Headless: the virtual clock, which
// moves only when the program waits or polls.
uint64_t now_us();

// A clock read made by a polling loop. Headless, each call advances the
// virtual clock by poll_step_us (firing what falls due), so that a busy wait
// reaches its deadline after a bounded, repeatable number of reads.
uint64_t poll_us();
constexpr uint64_t poll_step_us = 10;

// Blocks until now_us() >= deadline. Headless: jumps the virtual clock,
// stopping at every timer due on the way and running it at its own instant.
void wait_until(uint64_t deadline_us);

// Blocks until an event is pending or the deadline passes; it may return
// earlier, so callers loop. Headless: jumps to the next scripted event, the
// next timer instant or the deadline, whichever comes first; with nothing
// scheduled and no deadline (UINT64_MAX) it returns without moving the clock.
void wait_event(uint64_t deadline_us);

// Makes a blocked wait_event return early (or the next one, when none is
// blocked). Safe from any thread, e.g. a timer callback that left work for
// the thread that pumps events.
void wake();

using timer_callback = std::function<void()>;
using timer_id = int;

// Starts a timer due first at now + period; periodic timers re-arm by their
// period. SDL: the callback runs on the host's timer thread. Headless: it runs
// on whichever thread moves the virtual clock past its due instant, with
// now_us() at that instant; timers due at one instant run in the order they
// were started, one callback at a time. A wait inside a callback moves the
// clock but runs no other timer until the callback returns (they then run
// late, as on a busy timer thread). Returns 0 for a zero period or no callback.
timer_id timer_start(uint64_t period_us, bool periodic, timer_callback cb);

// Stops a timer. Waits for a running callback to return, unless called from
// inside that callback. Stopping an unknown or finished timer does nothing.
void timer_stop(timer_id id);

// True on the thread that is running a timer callback.
bool in_timer_callback();

// ---------------------------------------------------------------- displays

using display_id = int;

enum class pixel_format { indexed8, xrgb32 };

struct rgb {
  uint8_t r, g, b;
};

struct rect {
  int x, y, w, h;
};

struct display_desc {
  std::string title;
  int x = 0, y = 0;           // screen position of the client area
  int width = 640, height = 480;
  pixel_format format = pixel_format::indexed8;
  int scale_percent = 100;    // 50, 100 or 200
  bool fullscreen = false;
  bool visible = true;
};

// Returns 0 on failure.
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

// Palette of an indexed display. Safe from any thread; the change re-colours
// what is on the display at the next present (SDL) or frame read (headless).
void display_set_palette(display_id id, int first, int count, const rgb* entries);
void display_get_palette(display_id id, int first, int count, rgb* entries);

// Copies pixels (1 byte per pixel for indexed8, 4 for xrgb32, in 0x00RRGGBB
// words) into the display's frame and shows them. rects == nullptr or
// count == 0 presents the whole frame; otherwise only the listed areas are
// copied (clipped to the frame).
void display_present(display_id id, const void* pixels, int pitch,
                     const rect* rects = nullptr, int count = 0);

struct size {
  int width, height;
};
size desktop_size();

// The desktop's pixel layout as the stand-ins tell it to the programs (a
// display still shows one of the two formats above): 8 (through a palette),
// 15 (16 bits, 5-5-5), 16 (5-6-5), 24 or 32 bits. The setting
// KORVA_DESKTOP_DEPTH chooses it; 32 when unset or not one of these.
int desktop_depth();
bool valid_desktop_depth(int bits);

// Returns at the display's next refresh (the start of its vertical blank),
// for programs that pace their frames by it. Headless: at once, the virtual
// clock unmoved.
void wait_refresh();

// ---------------------------------------------------------------- input

enum class event_type {
  close,        // the user asked to close the display
  activate,     // the display gained the input focus
  deactivate,   // the display lost the input focus
  move,         // x, y: new client position
  minimize,
  restore,
  key_down,     // vk, scancode, repeat
  key_up,       // vk, scancode
  text,         // ch: one typed character
  mouse_move,   // x, y (client), dx, dy (relative)
  mouse_down,   // button 1 left, 2 right, 3 middle; x, y
  mouse_up,
  controller_added,    // controller
  controller_removed,  // controller
  controller_axis,     // controller, axis, value (-32768..32767)
  controller_button,   // controller, button, value (1 down, 0 up)
  mouse_wheel,  // x, y (client), value: notches, positive away from the user
};

struct event {
  event_type type{};
  uint64_t time_us = 0;
  display_id display = 0;
  uint8_t vk = 0;          // Windows virtual-key code
  uint16_t scancode = 0;   // PC set-1 make code; 0xE0xx for extended keys
  bool repeat = false;
  char32_t ch = 0;
  int x = 0, y = 0, dx = 0, dy = 0;
  int button = 0;
  int controller = 0, axis = 0, value = 0;
};

// Moves pending back-end events into the queue (headless: scripted events
// whose time has come), then takes the oldest. Returns false when none.
bool poll_event(event& out);

// Current keyboard state by virtual-key code, kept from delivered events.
bool key_down(uint8_t vk);

struct mouse_state {
  int x = 0, y = 0;
  uint32_t buttons = 0;   // bit 0 left, 1 right, 2 middle
};
mouse_state mouse();
void mouse_capture(display_id id, bool captured);   // relative mode
bool mouse_captured();
void cursor_show(bool visible);
bool cursor_visible();

constexpr int max_controllers = 2;
constexpr int controller_axes = 6;

struct controller_state {
  bool connected = false;
  std::string name;
  int16_t axes[controller_axes] = {};   // -32768..32767
  uint32_t buttons = 0;                 // bit n: button n held
  int button_count = 0;
};
controller_state controller(int index);

// ---------------------------------------------------------------- audio

enum class sample_format { u8, s16 };

struct audio_format {
  int rate = 22050;
  int channels = 2;
  sample_format format = sample_format::s16;
  int buffer_frames = 1024;
};

// Fills `bytes` bytes of interleaved samples. SDL: called on the audio thread.
// Headless: called as the virtual clock advances, one buffer at a time.
using audio_callback = std::function<void(uint8_t* out, int bytes)>;

bool audio_open(const audio_format& want, audio_callback cb, audio_format* got);
void audio_close();
bool audio_is_open();
// Takes the audio lock so that main-thread changes cannot race the callback.
void audio_lock();
void audio_unlock();

// ---------------------------------------------------------------- faults

// Fault injection for tests. A stand-in asks fault_check("ddraw.Lock") before
// an operation; when a test armed that point, the call answers the armed
// code (and uses up one of its `times`, -1 for ever), else 0. The first
// `after` checks of the point pass untouched. With nothing armed a check is
// one load and a branch, so stand-ins may ask on every call.
void fault_arm(const std::string& point, int code, int times = 1, int after = 0);
void fault_clear();
namespace detail {
extern std::atomic<int> armed_faults;   // points armed now
int fault_check_armed(std::string_view point);
}  // namespace detail
inline bool faults_armed() { return detail::armed_faults.load(std::memory_order_acquire) != 0; }
inline int fault_check(const char* point) { return faults_armed() ? detail::fault_check_armed(point) : 0; }

// ---------------------------------------------------------------- ending

// The program ends now without its clean-ups (an abnormal end): the back end
// finishes what it records of the run (the headless capture of a program
// run by a test; a normal end writes it by itself at exit).
void program_ending();

}  // namespace host
