/*
 * Both readers go through the bound data_source, or the platform's reader when none is bound. Text
 * reading builds on the binary read, so the same size limit and failure rules hold for it.
 */
#include "world/data_file.h"

#include "world/policy.h"

namespace world {
namespace {

const data_source* bound = nullptr;

}  // namespace

const data_source* bind_data_source(const data_source* source) {
  const data_source* before = bound;
  bound = source;
  return before;
}

bool read_data_file(const char* name, std::vector<uint8_t>& out) {
  out.clear();
  bool ok = bound ? bound->read(bound->self, name, out) : policy::read_file(name, out, max_data_file_size);
  // A bound reader is not told the limit, so its result is measured here.
  if (ok && out.size() > max_data_file_size) ok = false;
  if (!ok) out.clear();
  return ok;
}

bool read_text_file(const char* name, std::vector<char>& out) {
  std::vector<uint8_t> bytes;
  out.clear();
  if (!read_data_file(name, bytes)) return false;
  out.reserve(bytes.size() + 1);
  for (uint8_t b : bytes)
    if (b != 13) out.push_back(static_cast<char>(b));
  out.push_back('\0');
  return true;
}

}  // namespace world
