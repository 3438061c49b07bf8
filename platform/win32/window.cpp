// Windows: creation, destruction, placement and their host displays.
#include "platform/win32/transport.h"
#include "platform/win32/window_table.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace win32 {
namespace detail {
namespace {

// The lock guards the map and the counter. Handles are counted up from 0x100 and not given out
// again when a window goes, so an old handle does not come to name a newer window.
struct window_table {
  std::mutex lock;
  std::map<uintptr_t, window_info> windows;   // ordered by handle: creation order
  uintptr_t next = 0x100;
};

// Never destroyed: the screen's static clean-up closes its window at exit.
window_table& table() {
  static window_table* t = new window_table;
  return *t;
}

uintptr_t key_of(HWND hwnd) { return reinterpret_cast<uintptr_t>(hwnd); }
HWND handle_of(uintptr_t key) { return reinterpret_cast<HWND>(key); }

// Runs f on the live window under the lock; false when there is none.
template <typename F>
bool with_window(HWND hwnd, F&& f) {
  // The mutex is not recursive: f must not call anything that takes the table's lock again, such
  // as find_window, IsWindow or SendMessage to a procedure that does. Callers copy out what they
  // need and act after the return.
  window_table& t = table();
  std::lock_guard g(t.lock);
  auto it = t.windows.find(key_of(hwnd));
  if (it == t.windows.end()) return false;
  f(it->second);
  return true;
}

int width_of(const RECT& r) { return r.right - r.left; }
int height_of(const RECT& r) { return r.bottom - r.top; }

// Focus and capture belong to each thread, while application_active below is one flag for the
// whole process.
thread_local HWND focus_window = nullptr;
thread_local HWND capture_window = nullptr;
bool application_active = false;

// Moves every window below `parent` by dx, dy, as their parent's client
// area moved.
void offset_children(HWND parent, int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  // Rectangles are kept in screen coordinates at every depth, so a moved parent has to shift its
  // whole subtree. children_of returns a copy with the lock released, which lets with_window take
  // it again here.
  for (HWND child : children_of(parent)) {
    with_window(child, [&](window_info& w) {
      w.rect = RECT{w.rect.left + dx, w.rect.top + dy, w.rect.right + dx, w.rect.bottom + dy};
    });
    offset_children(child, dx, dy);
  }
}

// The right and bottom edges lie outside, so two windows that touch do not both contain a point on
// their common edge.
bool contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

// The answer is a snapshot: changing it does not change the window, and it can be out of date
// after any message is sent. A window being destroyed is still found until DestroyWindow erases
// it.
std::optional<window_info> find_window(HWND hwnd) {
  std::optional<window_info> out;
  with_window(hwnd, [&](window_info& w) { out = w; });
  return out;
}

// Leaves out windows already being destroyed. The list is a copy, so a caller that sends messages
// while walking it must look each handle up again.
std::vector<HWND> thread_windows() {
  window_table& t = table();
  std::lock_guard g(t.lock);
  std::vector<HWND> out;
  for (auto& [key, w] : t.windows)
    if (w.owner == std::this_thread::get_id() && !w.destroying) out.push_back(handle_of(key));
  return out;
}

// A null parent gives an empty list; without that test it would match the top-level windows, whose
// parent is null.
std::vector<HWND> children_of(HWND parent) {
  window_table& t = table();
  std::lock_guard g(t.lock);
  std::vector<HWND> out;
  for (auto& [key, w] : t.windows)
    if (w.parent == parent && parent && !w.destroying) out.push_back(handle_of(key));
  return out;
}

// Climbs until a window has no parent. A handle that names no window comes back unchanged.
HWND root_of(HWND hwnd) {
  for (std::optional<window_info> w = find_window(hwnd); w && w->parent; w = find_window(hwnd)) hwnd = w->parent;
  return hwnd;
}

// A window counts as within itself. A null ancestor gives false, since the climb stops before
// comparing null.
bool is_within(HWND hwnd, HWND ancestor) {
  for (; hwnd; hwnd = GetParent(hwnd))
    if (hwnd == ancestor) return true;
  return false;
}

// Finds the deepest visible, enabled child under a screen point, or null when the point hits none
// of them. A hidden or disabled child is skipped with everything below it.
HWND child_at(HWND parent, POINT screen) {
  std::vector<HWND> children = children_of(parent);
  for (auto it = children.rbegin(); it != children.rend(); ++it) {   // the newest lies on top
    std::optional<window_info> c = find_window(*it);
    if (!c || !c->visible || (c->style & WS_DISABLED) || !contains(c->rect, screen)) continue;
    if (HWND deeper = child_at(*it, screen)) return deeper;
    // Asked after the deeper children have had their chance. A child that answers HTTRANSPARENT
    // lets the search go on to the older siblings beneath it.
    if (SendMessage(*it, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) != HTTRANSPARENT) return *it;
  }
  return nullptr;
}

bool thread_owns_windows() {
  window_table& t = table();
  std::lock_guard g(t.lock);
  // Windows being destroyed count here, unlike in thread_windows.
  return std::any_of(t.windows.begin(), t.windows.end(), [](auto& kv) {
    return kv.second.owner == std::this_thread::get_id();
  });
}

HWND window_of_display(host::display_id display) {
  // Zero marks a window without a display, as children are, so searching for it would find an
  // unrelated window.
  if (display == 0) return nullptr;
  window_table& t = table();
  std::lock_guard g(t.lock);
  for (auto& [key, w] : t.windows)
    if (w.display == display) return handle_of(key);
  return nullptr;
}

// The rectangle holds four thicknesses, not a place. The heaviest border style wins, and the
// caption bar needs both bits of WS_CAPTION: with them the sides are 3 and the top is 3 + 19 = 22;
// adding WS_THICKFRAME makes it 4 and 23.
RECT frame_of(DWORD style) {
  int side = 0;
  if (style & WS_THICKFRAME) side = frame_thick;
  else if (style & WS_DLGFRAME) side = frame_dialog;
  else if (style & WS_BORDER) side = frame_border;
  int top = side + ((style & WS_CAPTION) == WS_CAPTION ? frame_caption : 0);
  return RECT{side, top, side, side};
}

RECT client_screen_rect(const window_info& w) {
  if (w.style & WS_CHILD) return w.rect;   // children are drawn without a frame
  RECT f = frame_of(w.style);
  RECT c{w.rect.left + f.left, w.rect.top + f.top, w.rect.right - f.right, w.rect.bottom - f.bottom};
  // A window smaller than its frame gets an empty client area, not a negative one: 2 wide at x 0
  // with a caption gives left 3 and right -1, which is raised to 3.
  c.right = std::max(c.right, c.left);
  c.bottom = std::max(c.bottom, c.top);
  return c;
}

// Takes over a new client position by shifting the outer rectangle by the same distance. With a
// caption at 100, 100 the client starts at 103, 122; a new client position of 113, 122 moves the
// outer left edge to 110. No message is sent and the display is not touched.
void note_client_moved(HWND hwnd, int client_x, int client_y) {
  int dx = 0, dy = 0;
  with_window(hwnd, [&](window_info& w) {
    RECT c = client_screen_rect(w);
    dx = client_x - c.left;
    dy = client_y - c.top;
    w.rect = RECT{w.rect.left + dx, w.rect.top + dy, w.rect.right + dx, w.rect.bottom + dy};
  });
  // Done after with_window has returned, as offset_children takes the lock itself.
  offset_children(hwnd, dx, dy);
}

void set_needs_paint(HWND hwnd, bool on) {
  with_window(hwnd, [&](window_info& w) { w.needs_paint = on; });
}

void set_minimized(HWND hwnd, bool on) {
  with_window(hwnd, [&](window_info& w) { w.minimized = on; });
}

// The oldest window of the thread comes first, as the map is ordered by handle. The flag stays
// set, so the caller must clear it or the same window is found again. A null filter accepts any
// window.
HWND first_window_needing_paint(HWND filter) {
  window_table& t = table();
  std::lock_guard g(t.lock);
  for (auto& [key, w] : t.windows) {
    if (w.owner != std::this_thread::get_id() || !w.visible || !w.needs_paint || w.destroying) continue;
    if (filter && handle_of(key) != filter) continue;
    return handle_of(key);
  }
  return nullptr;
}

void set_app_active(bool active) {
  if (application_active == active) return;
  // Set before the messages go out, so a procedure that asks app_active sees the new state, and a
  // nested call with the same value returns at once.
  application_active = active;
  // A procedure may destroy windows on the way, so each one is looked up anew.
  // Then WM_ACTIVATE, whose high word tells a minimised window.
  for (HWND hwnd : thread_windows()) {
    std::optional<window_info> w = find_window(hwnd);
    if (w && !(w->style & WS_CHILD)) SendMessage(hwnd, WM_ACTIVATEAPP, active ? 1 : 0, 0);
    w = find_window(hwnd);
    if (w && !(w->style & WS_CHILD))
      SendMessage(hwnd, WM_ACTIVATE, MAKEWPARAM(active ? int(WA_ACTIVE) : int(WA_INACTIVE), w->minimized ? 1 : 0), 0);
  }
}

bool app_active() { return application_active; }

// Clears the calling thread's focus and capture without sending any message.
void forget_focus(HWND hwnd) {
  if (focus_window == hwnd) focus_window = nullptr;
  if (capture_window == hwnd) capture_window = nullptr;
}

}  // namespace detail

using namespace detail;

HWND CreateWindowEx(DWORD ex_style, const char* class_name, const char* title, DWORD style,
                    int x, int y, int width, int height, HWND parent, HMENU menu,
                    HINSTANCE instance, void* param) {
  // A registered class is found before a system class of the same name.
  WNDPROC proc = class_proc(class_name);
  if (!proc) proc = system_class_proc(class_name);
  // The fault point is not consulted for a window with a parent, as the test stops at the parent
  // first.
  if (!proc || (!parent && host::fault_check("user.CreateWindowEx"))) return nullptr;
  if (parent && !IsWindow(parent)) return nullptr;
  // A default width replaces the height as well, whatever was passed for it.
  if (width == CW_USEDEFAULT) {
    width = 640;
    height = 480;
  }
  width = std::max(width, 0);
  height = std::max(height, 0);
  // A default x centres the window on both axes and ignores y. It needs the final size from above:
  // 640 x 480 on a 1024 x 768 desktop gives 192, 144.
  if (x == CW_USEDEFAULT) {
    host::size desk = host::desktop_size();
    x = (desk.width - width) / 2;
    y = (desk.height - height) / 2;
  }

  // A top-level window that is no popup is an overlapped window, which the
  // system always gives a caption.
  if (!parent && !(style & (WS_POPUP | WS_CHILD))) style |= WS_CAPTION;

  window_info w;
  w.proc = proc;
  // Visibility lives in its own flag, which ShowWindow changes; GetWindowLong puts the bit back
  // into the style it answers.
  w.style = style & ~WS_VISIBLE;
  w.ex_style = ex_style;
  w.parent = parent;
  w.owner = std::this_thread::get_id();
  w.title = title ? title : "";
  w.class_name = class_name;
  w.needs_paint = true;
  // The given position is relative to the parent's client area, but the table keeps screen
  // coordinates.
  if (parent) {
    POINT origin{0, 0};
    ClientToScreen(parent, &origin);
    x += origin.x;
    y += origin.y;
  }
  w.rect = RECT{x, y, x + width, y + height};

  RECT client = client_screen_rect(w);
  // Children and windows with an empty client area keep display 0, which the other calls test
  // before they touch the host.
  if (!parent && client.right > client.left && client.bottom > client.top) {
    host::display_desc d;
    d.title = w.title;
    d.x = client.left;
    d.y = client.top;
    d.width = client.right - client.left;
    d.height = client.bottom - client.top;
    d.format = host::pixel_format::xrgb32;
    d.visible = false;
    // Opened before the window enters the table, so a failure leaves no entry to undo.
    w.display = host::display_open(d);
    if (!w.display) return nullptr;
  }

  HWND hwnd;
  {
    window_table& t = table();
    std::lock_guard g(t.lock);
    hwnd = handle_of(t.next++);
    t.windows.emplace(key_of(hwnd), w);
  }

  CREATESTRUCT cs;
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = title;
  cs.lpszClass = class_name;
  cs.dwExStyle = ex_style;
  // The window must be in the table by now, as WM_CREATE below may make its procedure ask about
  // it.
  if (!parent) transport_open(hwnd);
  // A refused creation takes the full way out: the procedure still gets WM_DESTROY, and the
  // display and the table entry go.
  if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  return hwnd;
}

// The destroying flag lets one call through; a nested call from WM_DESTROY, or one for an unknown
// handle, leaves first false and returns FALSE.
BOOL DestroyWindow(HWND hwnd) {
  bool first = false;
  with_window(hwnd, [&](window_info& w) {
    first = !w.destroying;
    w.destroying = true;
  });
  if (!first) return FALSE;

  // Children go first, as their parent's WM_DESTROY may still look at them.
  for (HWND child : thread_windows()) {
    // Looked up again because an earlier child's WM_DESTROY may have destroyed this one.
    // Grandchildren go in the recursive call.
    std::optional<window_info> c = find_window(child);
    if (c && c->parent == hwnd) DestroyWindow(child);
  }
  // The entry is still in the table, so the procedure can ask for its rectangle, title or display.
  SendMessage(hwnd, WM_DESTROY, 0, 0);

  host::display_id display = 0;
  {
    window_table& t = table();
    std::lock_guard g(t.lock);
    auto it = t.windows.find(key_of(hwnd));
    if (it == t.windows.end()) return FALSE;
    display = it->second.display;
    // From here on IsWindow answers FALSE. The display id was copied out first, and the remaining
    // clean-up runs without the lock.
    t.windows.erase(it);
  }
  if (display) host::display_close(display);
  transport_close(hwnd);
  kill_timers_of(hwnd);
  forget_system_menu(hwnd);
  drop_messages_of(hwnd);
  forget_focus(hwnd);
  // Windows being destroyed are not listed, so this can become true with the last child, while its
  // parent is still on its way out. With an empty list set_app_active changes the flag and sends
  // nothing.
  if (thread_windows().empty()) set_app_active(false);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  return with_window(hwnd, [](window_info&) {}) ? TRUE : FALSE;
}

BOOL ShowWindow(HWND hwnd, int command) {
  // Taken before the change: its visible flag is the answer returned at the end.
  std::optional<window_info> w = find_window(hwnd);
  if (!w) return FALSE;
  bool show = command != SW_HIDE;
  with_window(hwnd, [&](window_info& info) {
    info.visible = show;
    if (show) info.needs_paint = true;
    if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED) info.minimized = true;
    if (command == SW_RESTORE || command == SW_SHOWNORMAL) info.minimized = false;
  });
  if (w->display) {
    host::display_show(w->display, show);
    if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED) host::display_minimize(w->display);
  }
  if (w->parent) controls_changed(hwnd);
  // Showing a top-level window activates the application, as the system does.
  bool activates = command == SW_SHOW || command == SW_SHOWNORMAL || command == SW_RESTORE;
  // SW_SHOWNOACTIVATE and the minimising commands show the window without activating the
  // application.
  if (activates && !w->parent) set_app_active(true);
  return w->visible ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
  std::optional<window_info> w = find_window(hwnd);
  if (!w) return FALSE;
  if (w->visible && w->needs_paint) {
    // Cleared before WM_PAINT, so a request to paint made by the procedure meanwhile is kept for
    // the next round.
    set_needs_paint(hwnd, false);
    SendMessage(hwnd, WM_PAINT, 0, 0);
  }
  return TRUE;
}

HWND SetFocus(HWND hwnd) {
  HWND previous = focus_window;
  // An unknown handle changes nothing, while null is accepted and takes the focus away from the
  // current window.
  if (hwnd && !IsWindow(hwnd)) return nullptr;
  if (hwnd == previous) return previous;
  // Stored before the messages, so GetFocus inside either handler already answers the new window.
  // Each message carries the other window in its wParam.
  focus_window = hwnd;
  if (previous && IsWindow(previous)) SendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  return previous;
}

HWND GetFocus() { return focus_window && IsWindow(focus_window) ? focus_window : nullptr; }

HWND SetCapture(HWND hwnd) {
  HWND previous = GetCapture();
  // A null or unknown handle ends the capture.
  capture_window = IsWindow(hwnd) ? hwnd : nullptr;
  return previous;
}

BOOL ReleaseCapture() {
  capture_window = nullptr;
  return TRUE;
}

HWND GetCapture() { return capture_window && IsWindow(capture_window) ? capture_window : nullptr; }

HWND GetParent(HWND hwnd) {
  std::optional<window_info> w = find_window(hwnd);
  return w ? w->parent : nullptr;
}

// Looks at the window's own style, not at its parents'. An unknown handle counts as not enabled.
BOOL IsWindowEnabled(HWND hwnd) {
  std::optional<window_info> w = find_window(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL SetWindowText(HWND hwnd, const char* text) {
  host::display_id display = 0;
  std::string t = text ? text : "";
  if (!with_window(hwnd, [&](window_info& w) {
        w.title = t;
        display = w.display;
      }))
    return FALSE;
  if (display) host::display_set_title(display, t);
  controls_changed(hwnd);
  return TRUE;
}

int GetWindowText(HWND hwnd, char* out, int size) {
  if (!out || size <= 0) return 0;
  std::optional<window_info> w = find_window(hwnd);
  std::string t = w ? w->title : "";
  // One byte is kept for the terminator: with size 5 the title "Window" gives "Wind" and the
  // answer 4. An unknown window gives an empty string and 0.
  size_t n = std::min(t.size(), static_cast<size_t>(size - 1));
  std::memcpy(out, t.data(), n);
  out[n] = '\0';
  return static_cast<int>(n);
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
  std::optional<window_info> before = find_window(hwnd);
  if (!before) return FALSE;
  RECT r = before->rect;
  // Each flag keeps its half of the old rectangle. From 10, 10, 110, 60, SWP_NOMOVE with cx 200
  // and cy 80 gives 10, 10, 210, 90.
  if (!(flags & SWP_NOMOVE)) r = RECT{x, y, x + width_of(r), y + height_of(r)};
  if (!(flags & SWP_NOSIZE)) {
    r.right = r.left + std::max(cx, 0);
    r.bottom = r.top + std::max(cy, 0);
  }

  window_info after = *before;
  after.rect = r;
  // Client areas are compared, not outer rectangles, because the display, WM_SIZE and WM_MOVE all
  // deal in client coordinates.
  RECT old_client = client_screen_rect(*before), new_client = client_screen_rect(after);
  bool moved = old_client.left != new_client.left || old_client.top != new_client.top;
  bool sized = width_of(old_client) != width_of(new_client) || height_of(old_client) != height_of(new_client);
  with_window(hwnd, [&](window_info& w) {
    w.rect = r;
    if (sized) w.needs_paint = true;
  });
  if (before->display) {
    if (moved) host::display_move(before->display, new_client.left, new_client.top);
    // The host is not asked for an empty display; it keeps its last size, though WM_SIZE still
    // reports the zero.
    if (sized && width_of(new_client) > 0 && height_of(new_client) > 0)
      host::display_resize(before->display, width_of(new_client), height_of(new_client));
  }
  // Children shift before the messages, so a WM_SIZE or WM_MOVE handler finds them already at
  // their new places.
  offset_children(hwnd, new_client.left - old_client.left, new_client.top - old_client.top);
  if (sized) SendMessage(hwnd, WM_SIZE, 0, MAKELPARAM(width_of(new_client), height_of(new_client)));
  if (moved) SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(new_client.left, new_client.top));
  if (before->parent && (moved || sized)) controls_changed(hwnd);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  if (!SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE)) return FALSE;
  // SetWindowPos marks the window for painting when its client size changes; this covers a plain
  // move too.
  if (repaint) set_needs_paint(hwnd, true);
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* out) {
  std::optional<window_info> w = find_window(hwnd);
  if (!w || !out) return FALSE;
  *out = w->rect;
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* out) {
  std::optional<window_info> w = find_window(hwnd);
  if (!w || !out) return FALSE;
  RECT c = client_screen_rect(*w);
  *out = RECT{0, 0, width_of(c), height_of(c)};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  std::optional<window_info> w = find_window(hwnd);
  if (!w || !point) return FALSE;
  RECT c = client_screen_rect(*w);
  point->x += c.left;
  point->y += c.top;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  std::optional<window_info> w = find_window(hwnd);
  if (!w || !point) return FALSE;
  RECT c = client_screen_rect(*w);
  point->x -= c.left;
  point->y -= c.top;
  return TRUE;
}

// Adds the frame that client_screen_rect takes off a top-level window. A client of 0, 0, 320, 200
// with WS_CAPTION becomes -3, -22, 323, 203, which is 326 x 225 outside. A menu adds another 19 on
// top.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD) {
  if (!rect) return FALSE;
  RECT f = frame_of(style);
  rect->left -= f.left;
  rect->top -= f.top + (menu ? frame_caption : 0);
  rect->right += f.right;
  rect->bottom += f.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) {
  return AdjustWindowRectEx(rect, style, menu, 0);
}

// An unknown window and an unsupported index both answer 0, which is also a possible style value.
LONG GetWindowLong(HWND hwnd, int index) {
  std::optional<window_info> w = find_window(hwnd);
  if (!w) return 0;
  if (index == GWL_STYLE) return static_cast<LONG>(w->style | (w->visible ? WS_VISIBLE : 0));
  if (index == GWL_EXSTYLE) return static_cast<LONG>(w->ex_style);
  return 0;
}

host::display_id window_display(HWND hwnd) {
  std::optional<window_info> w = find_window(hwnd);
  return w ? w->display : 0;
}

HWND display_window(host::display_id display) { return window_of_display(display); }

bool set_window_display_format(HWND hwnd, host::pixel_format format) {
  std::optional<window_info> w = find_window(hwnd);
  if (!w || !w->display) return false;
  // The host's own description carries the position, size, title and visibility over to the
  // replacement.
  host::display_desc d = host::display_get(w->display);
  if (d.format == format) return true;
  d.format = format;
  host::display_id replacement = host::display_open(d);
  if (!replacement) return false;
  // The new display is open before the table switches to it, and the old one closes last, so the
  // window does not point at a closed display. The snapshot w still holds the old id for that
  // close.
  with_window(hwnd, [&](window_info& info) { info.display = replacement; });
  host::display_close(w->display);
  return true;
}

}  // namespace win32
