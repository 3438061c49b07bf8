// Scripted input and the test's controllers. Scripted events enter the
// queue when the virtual clock reaches their instant, stamped with it.
#include "platform/host/detail/backend.h"
#include "platform/host/headless.h"
#include "platform/host/headless/ops.h"
#include "platform/host/headless/state.h"
#include "platform/host/keymap.h"

#include <algorithm>

namespace host::headless {

namespace detail {

// Brings scripted events and the test's controller changes into the host's event queue. Both paths
// end here, where an event without a display gets the focused one and the controller state is
// updated before the event is queued, so the two agree. Scripted events wait in a map ordered by
// time until the clock reaches them, while controller calls act at the current instant. The state
// lock must be held by the caller.
void enqueue(state& s, event e) {
  if (e.display == 0) e.display = s.focus;
  apply_controller_event(s, e);
  host::detail::queue_push(e);
}

namespace {

bool valid_controller(int index) { return index >= 0 && index < max_controllers; }

}  // namespace

void deliver_script(state& s) {
  while (!s.script.empty() && s.script.begin()->first <= s.clock) {
    // The event is copied out before its entry is erased. With the clock at 5000, events set for
    // 3000 and 5000 are both delivered, stamped 3000 and 5000, and one for 6000 stays.
    event e = s.script.begin()->second;
    e.time_us = s.script.begin()->first;
    s.script.erase(s.script.begin());
    enqueue(s, e);
  }
}

void apply_controller_event(state& s, const event& e) {
  if (!valid_controller(e.controller)) return;
  controller_state& c = s.controllers[e.controller];
  switch (e.type) {
    case event_type::controller_added: c.connected = true; break;
    // Removal wipes the name and button count along with the axes and buttons.
    case event_type::controller_removed: c = controller_state{}; break;
    case event_type::controller_axis:
      // Clamped before narrowing, so 40000 becomes 32767 instead of wrapping to a negative value.
      if (e.axis >= 0 && e.axis < controller_axes) c.axes[e.axis] = int16_t(std::clamp(e.value, -32768, 32767));
      break;
    case event_type::controller_button:
      // The buttons are bits of a 32-bit mask, and shifting by 32 or more would be undefined.
      // Pressing button 3 sets 0x8, releasing it clears that bit alone.
      if (e.button >= 0 && e.button < 32)
        c.buttons = e.value ? c.buttons | (1u << e.button) : c.buttons & ~(1u << e.button);
      break;
    default: break;
  }
}

// Scripted events arrive as the clock moves; the program's script may also
// have a step waiting for a window that has opened since.
void pump() {
  state& s = st();
  std::lock_guard lock(s.m);
  play_program_script(s);
}

void mouse_capture(display_id, bool) {}
void cursor_show(bool) {}

controller_state controller(int index) {
  if (!valid_controller(index)) return {};
  state& s = st();
  std::lock_guard lock(s.m);
  return s.controllers[index];
}

}  // namespace detail

void script(uint64_t at_us, const event& e) {
  detail::state& s = detail::st();
  std::lock_guard lock(s.m);
  s.script.emplace(at_us, e);
  // An event set for now or earlier is delivered at once, without waiting for the clock to move.
  detail::deliver_script(s);
}

void script_key(uint64_t at_us, uint8_t vk, bool down) {
  event e;
  e.type = down ? event_type::key_down : event_type::key_up;
  e.vk = vk;
  e.scancode = vk_to_set1(vk);
  script(at_us, e);
}

void script_text(uint64_t at_us, char32_t ch) {
  event e;
  e.type = event_type::text;
  e.ch = ch;
  script(at_us, e);
}

namespace {

// A controller change happens now: the state moves and its event is queued.
void controller_event(event_type type, int index, int axis, int button, int value) {
  if (!detail::valid_controller(index)) return;
  detail::state& s = detail::st();
  std::lock_guard lock(s.m);
  event e;
  e.type = type;
  e.time_us = s.clock;
  e.controller = index;
  e.axis = axis;
  e.button = button;
  e.value = value;
  detail::enqueue(s, e);
}

}  // namespace

void controller_connect(int index, const std::string& name, int button_count) {
  // Checked here as well as in controller_event, because the array is indexed before that call.
  if (!detail::valid_controller(index)) return;
  {
    detail::state& s = detail::st();
    std::lock_guard lock(s.m);
    // Name and count are set before the event is queued. The block ends first because
    // controller_event takes the same lock.
    s.controllers[index].name = name;
    s.controllers[index].button_count = std::clamp(button_count, 0, 32);
  }
  controller_event(event_type::controller_added, index, 0, 0, 0);
}

void controller_disconnect(int index) { controller_event(event_type::controller_removed, index, 0, 0, 0); }

void controller_set_axis(int index, int axis, int16_t value) {
  controller_event(event_type::controller_axis, index, axis, 0, value);
}

void controller_set_button(int index, int button, bool down) {
  controller_event(event_type::controller_button, index, 0, button, down ? 1 : 0);
}

}  // namespace host::headless
