// The per-thread message queue, fed by posts and by the host's events.
#include "platform/win32/keystate.h"
#include "platform/win32/transport.h"
#include "platform/win32/window_table.h"

#include <algorithm>
#include <deque>
#include <map>

namespace win32 {
namespace detail {
namespace {

// One thread's posts and its pending quit. The quit is a flag and not an entry in the list, so
// PeekMessage can hold it back until no matching post is left.
struct thread_queue {
  std::deque<MSG> posted;
  bool quit = false;
  int quit_code = 0;
};

struct queue_table {
  // Guards the queues of all threads, since a post may come from another one. It is released
  // before any window procedure is called, so a procedure is free to post.
  std::mutex lock;
  std::map<std::thread::id, thread_queue> queues;
};

// Never destroyed, like the window table.
queue_table& queues() {
  static queue_table* t = new queue_table;
  return *t;
}

constexpr uint8_t VK_LMENU = 0xA4, VK_RMENU = 0xA5, VK_F10 = 0x79;
constexpr WPARAM SIZE_MINIMIZED = 1;

bool is_alt(uint8_t vk) { return vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU; }

bool is_key_message(UINT m) { return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP; }

// Alt as this thread's key messages have seen it, for the context bit.
thread_local bool alt_held = false;
// The pointer's last known place in screen coordinates, set by mouse and wheel events. It is
// stamped into each message made and answered by GetCursorPos.
POINT last_cursor{};

// Milliseconds cut to 32 bits, which wrap after about 49.7 days; compare two times by their
// unsigned difference.
DWORD message_time() { return static_cast<DWORD>(host::now_us() / 1000); }

void post_to(std::thread::id owner, const MSG& m) {
  queue_table& t = queues();
  std::lock_guard g(t.lock);
  // Indexing makes the queue if the thread has none yet, so a post that arrives before its first
  // peek is kept.
  t.queues[owner].posted.push_back(m);
}

MSG make_msg(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  MSG m;
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wparam;
  m.lParam = lparam;
  m.time = message_time();
  m.pt = last_cursor;
  return m;
}

void post_here(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  post_to(std::this_thread::get_id(), make_msg(hwnd, message, wparam, lparam));
}

// A filter of -1 takes only messages without a window, null takes any, and another handle takes
// that window's alone. A range of 0 to 0 switches the range test off.
bool matches(const MSG& m, HWND filter, UINT first, UINT last) {
  if (filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) {
    if (m.hwnd) return false;
  } else if (filter && m.hwnd != filter) {
    return false;
  }
  return (first == 0 && last == 0) || (m.message >= first && m.message <= last);
}

// Takes the oldest match; messages passed over keep their places. Without remove the caller gets a
// copy and the message stays queued.
std::optional<MSG> take_posted(HWND filter, UINT first, UINT last, bool remove) {
  queue_table& t = queues();
  std::lock_guard g(t.lock);
  thread_queue& q = t.queues[std::this_thread::get_id()];
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (!matches(*it, filter, first, last)) continue;
    MSG m = *it;
    if (remove) q.posted.erase(it);
    return m;
  }
  return std::nullopt;
}

std::optional<int> take_quit(bool remove) {
  queue_table& t = queues();
  std::lock_guard g(t.lock);
  thread_queue& q = t.queues[std::this_thread::get_id()];
  if (!q.quit) return std::nullopt;
  // Clearing the flag makes each quit come out once.
  if (remove) q.quit = false;
  return q.quit_code;
}

// Key-message lParam: repeat count 1, the set-1 scan code, the extended-key
// bit, the Alt context, the previous state and the transition.
LPARAM key_lparam(const host::event& e, bool down, bool context) {
  uint32_t v = 1;
  v |= static_cast<uint32_t>(e.scancode & 0xFF) << key_scan_shift;
  // Scan code 0xE048 puts 0x48 in the scan field and sets the extended bit.
  if ((e.scancode & 0xFF00) == 0xE000) v |= static_cast<uint32_t>(key_extended_bit);
  if (context) v |= static_cast<uint32_t>(key_context_bit);
  // The key was down before a release and before an automatic repeat; only a first press leaves
  // the bit clear.
  if (!down || e.repeat) v |= static_cast<uint32_t>(key_previous_bit);
  if (!down) v |= 0x80000000u;
  return static_cast<int32_t>(v);
}

void deliver_key(HWND target, const host::event& e) {
  bool down = e.type == host::event_type::key_down;
  // Worked out before alt_held changes: a press of Alt counts through the second test and its
  // release through the old alt_held, so both go out as system keys.
  bool context = alt_held || (down && is_alt(e.vk));
  if (is_alt(e.vk)) alt_held = down;
  // Tested after the Alt state is noted, so a press with no window to take it is still remembered.
  if (!target) return;
  // F10 is a system key even without Alt, but its context bit then stays clear.
  UINT message = (context || e.vk == VK_F10) ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP)
                                             : (down ? WM_KEYDOWN : WM_KEYUP);
  post_here(target, message, e.vk, key_lparam(e, down, context));
}

// 0 for a button with no message here, which makes deliver_mouse drop the event.
UINT button_message(const host::event& e) {
  bool down = e.type == host::event_type::mouse_down;
  switch (e.button) {
    case 1: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case 2: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case 3: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default: return 0;
  }
}

// The buttons held at the time of delivery, as the host reports them, not as the event recorded
// them.
WPARAM mouse_keys() {
  uint32_t b = host::mouse().buttons;
  return ((b & 1) ? MK_LBUTTON : 0) | ((b & 2) ? MK_RBUTTON : 0) | ((b & 4) ? MK_MBUTTON : 0);
}

// A mouse event: hit test and cursor first (sent, as the system does), then
// the client or non-client message; over a child control, the control's
// client message.
void deliver_mouse(HWND target, const host::event& e) {
  UINT message = e.type == host::event_type::mouse_move ? WM_MOUSEMOVE : button_message(e);
  if (!target || !message) return;
  POINT screen{e.x, e.y};
  ClientToScreen(target, &screen);
  // Set before anything is sent or posted, so the messages made below carry this position.
  last_cursor = screen;
  // The window holding the capture, or the control under the point, takes
  // it as a client message of its own.
  HWND to = GetCapture();
  if (!to) to = child_at(target, screen);
  if (to) {
    // Converted afresh from the screen point because the receiver has its own origin: screen (110,
    // 60) over a control whose client area starts at (100, 50) becomes (10, 10).
    POINT client = screen;
    ScreenToClient(to, &client);
    post_here(to, message, mouse_keys(), MAKELPARAM(client.x, client.y));
    return;
  }
  // Sent with screen coordinates; the answer chooses below between the client message and the
  // non-client one. Non-client messages are found by their distance from WM_MOUSEMOVE, so
  // WM_LBUTTONDOWN (0x201) becomes 0xA1, and they carry the hit code and screen coordinates.
  LRESULT hit = SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
  if (message != WM_MOUSEMOVE && !app_active())
    SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, message));
  SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, message));
  if (hit == HTCLIENT)
    post_here(target, message, mouse_keys(), MAKELPARAM(e.x, e.y));
  else
    post_here(target, message - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(hit),
              MAKELPARAM(screen.x, screen.y));
}

// The wheel turns over the window under the pointer (or the one holding the
// capture); what it does not use, DefWindowProc hands to the parent.
void deliver_wheel(HWND target, const host::event& e) {
  if (!target) return;
  POINT screen{e.x, e.y};
  ClientToScreen(target, &screen);
  last_cursor = screen;
  HWND to = GetCapture();
  if (!to) to = child_at(target, screen);
  if (!to) to = target;
  // Keeps the turn within a signed 16-bit word: with WHEEL_DELTA 120 the limit is 273 steps, or
  // 32760. One more step, 32880, would read as a turn the other way.
  const int turn = std::clamp(e.value, -INT16_MAX / WHEEL_DELTA, INT16_MAX / WHEEL_DELTA) * WHEEL_DELTA;
  // The wheel message carries screen coordinates even for a child, unlike the client messages of
  // deliver_mouse.
  post_here(to, WM_MOUSEWHEEL, MAKEWPARAM(int(mouse_keys()), turn), MAKELPARAM(screen.x, screen.y));
}

void deliver_move(HWND target, const host::event& e) {
  if (!target) return;
  POINT origin{0, 0};
  ClientToScreen(target, &origin);
  if (origin.x == e.x && origin.y == e.y) return;   // our own move coming back
  // Noted before the sends, since the window procedure runs inside them.
  note_client_moved(target, e.x, e.y);
  SendMessage(target, WM_ENTERSIZEMOVE, 0, 0);
  SendMessage(target, WM_MOVE, 0, MAKELPARAM(e.x, e.y));
  SendMessage(target, WM_EXITSIZEMOVE, 0, 0);
}

void deliver(const host::event& e) {
  HWND target = window_of_display(e.display);
  switch (e.type) {
    case host::event_type::close:
      // The same message as the close entry of the system menu posts, so the window has one path
      // for both.
      if (target) post_here(target, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case host::event_type::activate: {
      // Read before the state is set, so a repeated activation does not offer the palette again.
      const bool was_active = app_active();
      set_app_active(true);
      // Focus already on the window or on something inside it is left where it is.
      if (target && !is_within(GetFocus(), target)) SetFocus(target);
      // The system offers the window gaining the focus its chance to realise
      // its own palette again.
      if (target && !was_active) SendMessage(target, WM_QUERYNEWPALETTE, 0, 0);
      break;
    }
    case host::event_type::deactivate:
      // A window that is gone can lose the focus no more: its late word
      // must not take the keys from the window that replaced it.
      if (target) set_app_active(false);
      break;
    case host::event_type::move:
      deliver_move(target, e);
      break;
    case host::event_type::minimize:
      if (target) set_minimized(target, true);
      if (target) SendMessage(target, WM_SIZE, SIZE_MINIMIZED, 0);
      break;
    case host::event_type::restore:
      if (target) set_minimized(target, false);
      // The mark is what later makes PeekMessage produce a WM_PAINT.
      if (target) set_needs_paint(target, true);
      break;
    case host::event_type::key_down:
    case host::event_type::key_up:
      deliver_key(GetFocus() ? GetFocus() : target, e);
      break;
    case host::event_type::text:
      // Characters outside 1 to 0xFF are dropped. The lParam of 1 is a repeat count of one.
      if (e.ch > 0 && e.ch < 0x100 && (GetFocus() || target))
        post_here(GetFocus() ? GetFocus() : target, WM_CHAR, static_cast<WPARAM>(e.ch), 1);
      break;
    case host::event_type::mouse_move:
    case host::event_type::mouse_down:
    case host::event_type::mouse_up:
      deliver_mouse(target, e);
      break;
    case host::event_type::mouse_wheel:
      deliver_wheel(target, e);
      break;
    default:
      break;   // controllers are read by the joystick stand-in
  }
}

// Only a thread that owns windows takes the host's events, so that a helper
// thread pumping its own queue cannot steal the game window's input. The
// messages of other processes arrive here too.
void pump_host() {
  if (!thread_owns_windows()) return;
  host::event e;
  while (host::poll_event(e)) deliver(e);
  transport_pump();
}

bool posted_waiting() {
  queue_table& t = queues();
  std::lock_guard g(t.lock);
  thread_queue& q = t.queues[std::this_thread::get_id()];
  return !q.posted.empty() || q.quit;
}

bool message_waiting() {
  // Considers every kind of message PeekMessage can produce, without a filter. Timer times are on
  // the clock of host::now_us, in microseconds.
  return posted_waiting() || first_window_needing_paint(nullptr) != nullptr ||
         next_timer_due() <= host::now_us();
}

// The top-level windows a broadcast reaches in this process.
std::vector<HWND> top_level_here() {
  std::vector<HWND> out = thread_windows();
  std::erase_if(out, [](HWND h) { return GetParent(h) != nullptr; });
  return out;
}

}  // namespace

size_t queued_messages(std::thread::id owner) {
  queue_table& t = queues();
  std::lock_guard g(t.lock);
  // Looked up without indexing, so asking about a thread does not create a queue for it.
  auto it = t.queues.find(owner);
  return it == t.queues.end() ? 0 : it->second.posted.size();
}

// Searches the queues of all threads, so the caller need not know the owner.
void drop_messages_of(HWND hwnd) {
  queue_table& t = queues();
  std::lock_guard g(t.lock);
  for (auto& [id, q] : t.queues) std::erase_if(q.posted, [&](const MSG& m) { return m.hwnd == hwnd; });
}

}  // namespace detail

using namespace detail;

BOOL GetCursorPos(POINT* out) {
  if (!out) return FALSE;
  *out = last_cursor;
  return TRUE;
}

// Looks for posts first, then the quit, then painting, then timers, so each kind waits while an
// earlier kind has a match. Window procedures may run inside this call even without a dispatch,
// because pump_host sends some messages directly.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
  if (!msg) return FALSE;
  pump_host();
  bool take = remove & PM_REMOVE;
  while (std::optional<MSG> m = take_posted(hwnd, first, last, take)) {
    if (is_key_message(m->message)) {
      bool swallowed = run_keyboard_hooks(take ? HC_ACTION : HC_NOREMOVE, m->wParam, m->lParam);
      // A swallowed key that was removed is skipped and the search goes on. One that was only
      // peeked at is still queued, so continuing would find it again without end; it is returned
      // instead.
      if (swallowed && take) continue;
    }
    *msg = *m;
    return TRUE;
  }
  // A range such as 0x100 to 0x1FF leaves the quit pending for a later call. The window filter has
  // no say in it.
  bool quit_in_range = (first == 0 && last == 0) || (WM_QUIT >= first && WM_QUIT <= last);
  if (quit_in_range) {
    if (std::optional<int> code = take_quit(take)) {
      *msg = make_msg(nullptr, WM_QUIT, static_cast<WPARAM>(*code), 0);
      return TRUE;
    }
  }
  bool paint_in_range = (first == 0 && last == 0) || (WM_PAINT >= first && WM_PAINT <= last);
  if (paint_in_range) {
    if (HWND p = first_window_needing_paint(hwnd)) {
      // Taking the message clears the mark, so the window gets no further WM_PAINT until it is
      // marked again. A mere peek leaves it.
      if (take) set_needs_paint(p, false);
      *msg = make_msg(p, WM_PAINT, 0, 0);
      return TRUE;
    }
  }
  bool timer_in_range = (first == 0 && last == 0) || (WM_TIMER >= first && WM_TIMER <= last);
  if (timer_in_range) {
    if (std::optional<MSG> m = take_timer(hwnd, take)) {
      *msg = *m;
      return TRUE;
    }
  }
  return FALSE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
  if (!msg) return FALSE;
  while (!PeekMessage(msg, hwnd, first, last, PM_REMOVE)) WaitMessage();
  // The quit ends a loop written around this call, and msg still holds its exit code.
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

// Makes no WM_CHAR: characters come from the host's text events in deliver().
BOOL TranslateMessage(const MSG* msg) {
  return msg && is_key_message(msg->message) ? TRUE : FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
  // A message without a window, such as the quit, has no procedure to go to.
  if (!msg || !msg->hwnd) return 0;
  return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (hwnd == HWND_BROADCAST) {
    // Each window is posted to by its own handle, so the broadcast value itself does not reach a
    // queue. The answer is TRUE even when no window was found.
    for (HWND to : top_level_here()) PostMessage(to, message, wparam, lparam);
    for (HWND to : remote_windows()) transport_post(to, message, wparam, lparam);
    return TRUE;
  }
  if (is_remote(hwnd)) return transport_post(hwnd, message, wparam, lparam);
  MSG m = make_msg(hwnd, message, wparam, lparam);
  // A post without a window goes to the caller's own queue.
  std::thread::id owner = std::this_thread::get_id();
  if (hwnd) {
    std::optional<window_info> w = find_window(hwnd);
    if (!w) return FALSE;
    owner = w->owner;
  }
  post_to(owner, m);
  if (owner != std::this_thread::get_id()) host::wake();   // the owner may be waiting
  return TRUE;
}

// A window of this process has its procedure called at once on the calling thread, past any queue
// and whichever thread owns the window. A broadcast drops the replies and answers 0.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (hwnd == HWND_BROADCAST) {
    for (HWND to : top_level_here()) SendMessage(to, message, wparam, lparam);
    for (HWND to : remote_windows()) transport_send(to, message, wparam, lparam);
    return 0;
  }
  if (is_remote(hwnd)) return transport_send(hwnd, message, wparam, lparam);
  std::optional<window_info> w = find_window(hwnd);
  if (!w || !w->proc) return 0;
  return w->proc(hwnd, message, wparam, lparam);
}

void PostQuitMessage(int exit_code) {
  queue_table& t = queues();
  std::lock_guard g(t.lock);
  thread_queue& q = t.queues[std::this_thread::get_id()];
  // A second call before the quit is taken only replaces the exit code.
  q.quit = true;
  q.quit_code = exit_code;
}

// Waits in at most five slices of 10 ms, pumping between them, and then answers TRUE even with
// nothing waiting. Callers must therefore look again, as GetMessage does in its loop.
BOOL WaitMessage() {
  constexpr uint64_t slice_us = 10'000;
  for (int i = 0; i < 5; ++i) {
    pump_host();
    if (message_waiting()) return TRUE;
    // Both are points in time, not lengths; the earlier one wins, so a timer due within the slice
    // is not late.
    host::wait_event(std::min(host::now_us() + slice_us, next_timer_due()));
  }
  pump_host();
  return TRUE;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE*, BOOL, DWORD ms, DWORD) {
  // Only the wait for messages is offered; a call that names handles fails.
  if (count != 0) return WAIT_FAILED;
  pump_host();
  // Posts are checked after the pump, which may just have queued some; otherwise the call could
  // sleep on input already here.
  if (posted_waiting() || transport_wait(0)) return WAIT_OBJECT_0;
  // Lengths above 0x7FFFFFFF are cut to it, since they would turn negative as an int, and -1
  // stands for no limit.
  const int wait_ms = ms == INFINITE ? -1 : int(std::min<DWORD>(ms, 0x7FFFFFFF));
  return transport_wait(wait_ms) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

}  // namespace win32
