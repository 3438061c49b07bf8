// Window classes and the stock resources a class names.
#include "platform/win32/window_table.h"

#include <iterator>
#include <map>
#include <vector>
#include <mutex>
#include <strings.h>

namespace win32 {
namespace {

// Keeps the process's window classes in one locked table, keyed by name without regard to case,
// and answers from it which procedure and background a class has. Registration fills the table;
// find_class copies an entry out under the lock, and class_proc and class_background work on such
// copies, so no caller keeps a reference into the map. erase_background builds on this and turns a
// class's brush into a solid fill of a top-level window's display.
struct no_case {
  bool operator()(const std::string& a, const std::string& b) const {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  }
};

struct window_class {
  WNDPROC proc = nullptr;
  HBRUSH background = nullptr;
};

struct class_table {
  std::mutex lock;
  std::map<std::string, window_class, no_case> classes;
  ATOM next_atom = 0xC000;
};

// The system colours of the standard scheme, COLOR_SCROLLBAR (0) to
// COLOR_BTNHIGHLIGHT (20); a class's background brush may name one by its
// index + 1.
constexpr host::rgb system_colours[] = {
    {192, 192, 192}, {0, 128, 128},   {0, 0, 128},     {128, 128, 128}, {192, 192, 192}, {255, 255, 255},
    {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {255, 255, 255}, {192, 192, 192}, {192, 192, 192},
    {128, 128, 128}, {0, 0, 128},     {255, 255, 255}, {192, 192, 192}, {128, 128, 128}, {128, 128, 128},
    {0, 0, 0},       {192, 192, 192}, {255, 255, 255},
};

// Never destroyed, like the window table.
class_table& classes() {
  static class_table* t = new class_table;
  return *t;
}

ATOM register_class(const char* name, WNDPROC proc, HBRUSH background) {
  if (!name || !*name || !proc) return 0;
  class_table& t = classes();
  std::lock_guard g(t.lock);
  // emplace leaves an existing entry alone, so registering "Main" after "MAIN" answers 0, keeps
  // the first procedure and uses up no atom.
  if (!t.classes.emplace(name, window_class{proc, background}).second) return 0;
  return t.next_atom++;
}

std::optional<window_class> find_class(const char* name) {
  if (!name) return std::nullopt;
  class_table& t = classes();
  std::lock_guard g(t.lock);
  auto it = t.classes.find(name);
  if (it == t.classes.end()) return std::nullopt;
  return it->second;
}

}  // namespace

ATOM RegisterClass(const WNDCLASS* wc) {
  return wc ? register_class(wc->lpszClassName, wc->lpfnWndProc, wc->hbrBackground) : 0;
}

ATOM RegisterClassEx(const WNDCLASSEX* wc) {
  return wc ? register_class(wc->lpszClassName, wc->lpfnWndProc, wc->hbrBackground) : 0;
}

BOOL UnregisterClass(const char* class_name, HINSTANCE) {
  if (!class_name) return FALSE;
  class_table& t = classes();
  std::lock_guard g(t.lock);
  return t.classes.erase(class_name) ? TRUE : FALSE;
}

// The system's pictures have no pixels here; a handle only has to be non-null.
// The programs carry no icon resources of their own.
HICON LoadIcon(HINSTANCE instance, const char* name) {
  if (instance) return nullptr;
  return reinterpret_cast<HICON>(const_cast<char*>(name));
}

HCURSOR LoadCursor(HINSTANCE, const char* name) {
  return reinterpret_cast<HCURSOR>(const_cast<char*>(name));
}

HGDIOBJ GetStockObject(int which) {
  return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(0x8000 + which));
}

namespace detail {

WNDPROC class_proc(const char* class_name) {
  std::optional<window_class> c = find_class(class_name);
  return c ? c->proc : nullptr;
}

std::optional<host::rgb> class_background(const char* class_name) {
  std::optional<window_class> c = find_class(class_name);
  const uintptr_t brush = c ? reinterpret_cast<uintptr_t>(c->background) : 0;
  // The brush is read as a number from 1 to 21: 6 names entry 5, white. Zero is no brush, and a
  // stock object's handle, 0x8000 and up, is no index either; both give no colour.
  if (brush < 1 || brush > std::size(system_colours)) return std::nullopt;
  return system_colours[brush - 1];
}

void erase_background(HWND hwnd) {
  std::optional<window_info> w = find_window(hwnd);
  // Only a top-level window that has a display is filled; a child window is left alone.
  if (!w || w->parent || !w->display) return;
  std::optional<host::rgb> colour = class_background(w->class_name.c_str());
  const host::display_desc d = host::display_get(w->display);
  if (!colour || d.format != host::pixel_format::xrgb32) return;
  const uint32_t pixel = uint32_t(colour->r) << 16 | uint32_t(colour->g) << 8 | colour->b;
  // The buffer takes the display's size, not the window's, and at four bytes a pixel a row is
  // width * 4 bytes long.
  const std::vector<uint32_t> fill(size_t(d.width) * size_t(d.height), pixel);
  host::display_present(w->display, fill.data(), d.width * 4);
}

}  // namespace detail
}  // namespace win32
