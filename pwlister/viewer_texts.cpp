/*
 * Keeps each viewer text after its first LoadString, so later calls return the stored string;
 * load_viewer_texts sets the instance and has to run first.
 */
#include "pwlister/viewer_texts.h"

#include "platform/win32/resources.h"
#include "pwlister/resource.h"

#include <map>

namespace pwlister {
namespace {

constexpr int text_buffer_size = 1024;

struct text_cache {
  win32::HINSTANCE instance = nullptr;
  std::map<unsigned, std::string> texts;
};

text_cache& cache() {
  static text_cache c;
  return c;
}

}  // namespace

void load_viewer_texts(win32::HINSTANCE instance) {
  cache() = text_cache{instance, {}};
  for (unsigned id = 0; id < ids_reset_question; ++id) viewer_text(id);
}

const std::string& viewer_text(unsigned id) {
  text_cache& c = cache();
  auto kept = c.texts.find(id);
  if (kept != c.texts.end()) return kept->second;
  char buffer[text_buffer_size];
  const int n = win32::LoadString(c.instance, id, buffer, sizeof buffer);
  // Map nodes do not move, so references and c_str() pointers handed out stay valid until
  // load_viewer_texts replaces the cache.
  return c.texts.emplace(id, std::string(buffer, size_t(n))).first->second;
}

}  // namespace pwlister
