// Window classes and the stock resources a class names.
#include "platform/win32/window_table.h"

#include <map>
#include <mutex>
#include <strings.h>

namespace win32 {
namespace {

struct no_case {
  bool operator()(const std::string& a, const std::string& b) const {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  }
};

struct class_table {
  std::mutex lock;
  std::map<std::string, WNDPROC, no_case> procs;
  ATOM next_atom = 0xC000;
};

// Never destroyed, like the window table.
class_table& classes() {
  static class_table* t = new class_table;
  return *t;
}

ATOM register_class(const char* name, WNDPROC proc) {
  if (!name || !*name || !proc) return 0;
  class_table& t = classes();
  std::lock_guard g(t.lock);
  if (!t.procs.emplace(name, proc).second) return 0;
  return t.next_atom++;
}

}  // namespace

ATOM RegisterClass(const WNDCLASS* wc) {
  return wc ? register_class(wc->lpszClassName, wc->lpfnWndProc) : 0;
}

ATOM RegisterClassEx(const WNDCLASSEX* wc) {
  return wc ? register_class(wc->lpszClassName, wc->lpfnWndProc) : 0;
}

BOOL UnregisterClass(const char* class_name, HINSTANCE) {
  if (!class_name) return FALSE;
  class_table& t = classes();
  std::lock_guard g(t.lock);
  return t.procs.erase(class_name) ? TRUE : FALSE;
}

// The system's pictures have no pixels here; a handle only has to be non-null.
HICON LoadIcon(HINSTANCE, const char* name) {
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
  if (!class_name) return nullptr;
  class_table& t = classes();
  std::lock_guard g(t.lock);
  auto it = t.procs.find(class_name);
  return it == t.procs.end() ? nullptr : it->second;
}

}  // namespace detail
}  // namespace win32
