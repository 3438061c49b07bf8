#include "world/data_file.h"

#include <cstdio>

namespace world {
namespace {

bool read_plain_file(void*, const char* name, std::vector<uint8_t>& out) {
  std::FILE* f = std::fopen(name, "rb");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  long size = ok ? std::ftell(f) : -1;
  ok = size >= 0 && static_cast<unsigned long>(size) <= max_data_file_size &&
       std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    out.resize(static_cast<size_t>(size));
    ok = std::fread(out.data(), 1, out.size(), f) == out.size();
  }
  std::fclose(f);
  if (!ok) out.clear();
  return ok;
}

const data_source* bound = nullptr;

}  // namespace

const data_source* bind_data_source(const data_source* source) {
  const data_source* before = bound;
  bound = source;
  return before;
}

bool read_data_file(const char* name, std::vector<uint8_t>& out) {
  out.clear();
  bool ok = bound ? bound->read(bound->self, name, out) : read_plain_file(nullptr, name, out);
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
