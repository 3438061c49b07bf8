/*
 * Keeps string tables in one process-wide map keyed by module handle, under a mutex. Registering
 * swaps in a module's whole table, and a lookup copies the text out under the same lock, so a
 * replacement on another thread cannot free it mid-copy.
 */
#include "platform/win32/resources.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace win32 {
namespace {

struct resource_table {
  std::mutex lock;
  std::map<HINSTANCE, std::map<UINT, std::string>> strings;
};

resource_table& resources() {
  static resource_table* t = new resource_table;   // never destroyed, like the windows
  return *t;
}

}  // namespace

void register_string_table(HINSTANCE instance, std::span<const string_resource> table) {
  std::map<UINT, std::string> texts;
  // A null text is stored as empty, and a repeated id keeps its last text.
  for (const string_resource& r : table) texts[r.id] = r.text ? r.text : "";
  resource_table& t = resources();
  std::lock_guard g(t.lock);
  t.strings[instance] = std::move(texts);
}

int LoadString(HINSTANCE instance, UINT id, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  resource_table& t = resources();
  std::lock_guard g(t.lock);
  auto module = t.strings.find(instance);
  if (module == t.strings.end()) return 0;
  auto text = module->second.find(id);
  if (text == module->second.end()) return 0;
  // With size 4, "Hello" gives n = 3, leaving room for the NUL.
  const size_t n = std::min(text->second.size(), size_t(size) - 1);
  std::memcpy(buffer, text->second.data(), n);
  buffer[n] = '\0';
  return int(n);
}

}  // namespace win32
