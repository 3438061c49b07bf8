/*
 * Answers the world's file reads from a map of names to bytes, bound from construction to
 * destruction, and logs each request before looking it up.
 */
#include "tests/kit/memory_files.h"

namespace kit {

memory_files::memory_files() : source_{this, read}, before_(world::bind_data_source(&source_)) {}

memory_files::~memory_files() { world::bind_data_source(before_); }

memory_files& memory_files::add(const std::string& name, const fixtures::bytes& data) {
  // Adding a name again replaces its earlier content.
  files_[name] = data;
  return *this;
}

memory_files& memory_files::add(const std::string& name, std::string_view text) {
  return add(name, fixtures::bytes(text.begin(), text.end()));
}

bool memory_files::read(void* self, const char* name, std::vector<uint8_t>& out) {
  auto* files = static_cast<memory_files*>(self);
  files->requests_.push_back(name);
  auto it = files->files_.find(name);
  // On a missing name, out is left untouched.
  if (it == files->files_.end()) return false;
  out = it->second;
  return true;
}

}  // namespace kit
