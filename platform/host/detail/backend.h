// What a back end provides behind host.h. host.cpp holds the parts that are
// the same for both (event queue, key and mouse state, faults) and forwards
// the rest through one of these tables.
#pragma once

#include "platform/host/host.h"

#include <string>

namespace host::detail {

// The seam's operations that each back end implements under the same name
// and type, in its own namespace.
#define KORVA_HOST_OPS(X)                                                                      \
  X(now_us) X(poll_us) X(wait_until) X(wait_event) X(wake) X(timer_start) X(timer_stop)        \
  X(display_open) X(display_close) X(display_set_title) X(display_move) X(display_resize)      \
  X(display_set_scale) X(display_set_fullscreen) X(display_show) X(display_minimize)           \
  X(display_get) X(display_set_palette) X(display_get_palette) X(display_present)              \
  X(desktop_size) X(wait_refresh) X(mouse_capture) X(cursor_show) X(controller) X(audio_open) X(audio_close)   \
  X(audio_is_open) X(audio_lock) X(audio_unlock)

// In a back end's namespace: declares its start, stop, pump (which moves what
// the back end has pending into the shared event queue) and one function per
// operation, typed as the seam's own.
#define KORVA_HOST_DECLARE_OP(name) decltype(host::name) name;
#define KORVA_HOST_DECLARE_BACKEND()     \
  bool start(std::string& error);        \
  void stop();                           \
  void pump();                           \
  KORVA_HOST_OPS(KORVA_HOST_DECLARE_OP)

struct backend_ops {
  bool (*start)(std::string& error);
  void (*stop)();
  void (*pump)();
#define KORVA_HOST_OP_FIELD(name) decltype(&host::name) name;
  KORVA_HOST_OPS(KORVA_HOST_OP_FIELD)
#undef KORVA_HOST_OP_FIELD
};

// The table of the back end whose functions are in namespace `NS`.
#define KORVA_HOST_OP_ENTRY(name) ops.name = ns::name;
#define KORVA_HOST_BACKEND_TABLE(NS)          \
  [] {                                        \
    namespace ns = NS;                        \
    backend_ops ops{};                        \
    ops.start = ns::start;                    \
    ops.stop = ns::stop;                      \
    ops.pump = ns::pump;                      \
    KORVA_HOST_OPS(KORVA_HOST_OP_ENTRY)       \
    return ops;                               \
  }()

const backend_ops& headless_ops();
const backend_ops& sdl_ops();

// The headless back end's part of program_ending(): it writes the capture.
void headless_program_ending();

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
