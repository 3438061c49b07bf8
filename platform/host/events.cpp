// The event queue both back ends fill, and the key, mouse and cursor state
// kept from the events as they are delivered.
#include "platform/host/detail/backend.h"

#include <bitset>
#include <deque>
#include <mutex>

namespace host {

namespace {

struct input_state {
  std::mutex m;
  std::deque<event> queue;
  // One bit per virtual-key code: key_down takes a uint8_t, so its index stays within the 256
  // bits.
  std::bitset<256> keys;
  mouse_state mouse;
  bool captured = false;
  bool cursor = true;
};

input_state& state() {
  // Never destroyed: the host's stop at exit may run after the program's
  // statics are gone, and it still needs this.
  static input_state& s = *new input_state;
  return s;
}

// The timer whose callback this thread is inside, 0 outside one. Being per thread, it does not
// make other threads look as if they were in the callback.
thread_local timer_id running_timer = 0;

// Called with the mutex held, as an event leaves the queue rather than when it enters. A key
// pushed but not yet polled therefore still reads as up, and the state agrees with the events the
// program has seen.
void note_delivered(input_state& s, const event& e) {
  switch (e.type) {
    case event_type::key_down: s.keys.set(e.vk); break;
    case event_type::key_up: s.keys.reset(e.vk); break;
    case event_type::mouse_move:
      s.mouse.x = e.x;
      s.mouse.y = e.y;
      break;
    case event_type::mouse_down:
    case event_type::mouse_up:
      s.mouse.x = e.x;
      s.mouse.y = e.y;
      // Buttons 1 to 3 become bits 0 to 2, so button 3 sets or clears the value 4. Another number
      // still moves the position but leaves the mask alone, and the test keeps the shift count
      // from going negative.
      if (e.button >= 1 && e.button <= 3) {
        uint32_t bit = 1u << (e.button - 1);
        s.mouse.buttons = e.type == event_type::mouse_down ? s.mouse.buttons | bit : s.mouse.buttons & ~bit;
      }
      break;
    default: break;
  }
}

}  // namespace

bool poll_event(event& out) {
  // Pumped before the lock is taken: queue_push locks the same mutex, which is not recursive, so a
  // push from inside the pump would deadlock under it.
  detail::pump();
  input_state& s = state();
  std::lock_guard lock(s.m);
  if (s.queue.empty()) return false;
  out = s.queue.front();
  s.queue.pop_front();
  note_delivered(s, out);
  return true;
}

bool key_down(uint8_t vk) {
  input_state& s = state();
  std::lock_guard lock(s.m);
  return s.keys.test(vk);
}

mouse_state mouse() {
  input_state& s = state();
  std::lock_guard lock(s.m);
  return s.mouse;
}

void mouse_capture(display_id id, bool captured) {
  {
    input_state& s = state();
    std::lock_guard lock(s.m);
    s.captured = captured;
  }
  // Called after the lock is released, so the back end may use the functions here that lock it.
  detail::apply_mouse_capture(id, captured);
}

bool mouse_captured() {
  input_state& s = state();
  std::lock_guard lock(s.m);
  return s.captured;
}

void cursor_show(bool visible) {
  {
    input_state& s = state();
    std::lock_guard lock(s.m);
    s.cursor = visible;
  }
  detail::apply_cursor_show(visible);
}

bool cursor_visible() {
  input_state& s = state();
  std::lock_guard lock(s.m);
  return s.cursor;
}

bool in_timer_callback() { return running_timer != 0; }

namespace detail {

void queue_push(const event& e) {
  input_state& s = state();
  std::lock_guard lock(s.m);
  s.queue.push_back(e);
}

bool queue_empty() {
  input_state& s = state();
  std::lock_guard lock(s.m);
  return s.queue.empty();
}

// Drops undelivered events and held keys without telling the back end; running_timer is untouched.
void input_reset() {
  input_state& s = state();
  std::lock_guard lock(s.m);
  s.queue.clear();
  s.keys.reset();
  s.mouse = {};
  s.captured = false;
  s.cursor = true;
}

// Keeping the previous id lets scopes nest: timer 5 run inside timer 3's callback gives 3, 5, then
// 3 again, and 0 at the end.
callback_scope::callback_scope(timer_id id) : previous(running_timer) { running_timer = id; }
callback_scope::~callback_scope() { running_timer = previous; }
timer_id current_timer() { return running_timer; }

}  // namespace detail

}  // namespace host
