// An in-memory set of data files that the world reads instead of the disk
// while this object lives (cells files with their includes, maps, orders).
#pragma once

#include "fixtures/bytes.h"
#include "world/data_file.h"

#include <map>
#include <string>
#include <string_view>

namespace kit {

class memory_files {
 public:
  memory_files();
  ~memory_files();
  memory_files(const memory_files&) = delete;
  memory_files& operator=(const memory_files&) = delete;

  memory_files& add(const std::string& name, const fixtures::bytes& data);
  memory_files& add(const std::string& name, std::string_view text);
  // Names the world asked for, in order (found or not).
  const std::vector<std::string>& requests() const { return requests_; }

 private:
  static bool read(void* self, const char* name, std::vector<uint8_t>& out);

  std::map<std::string, fixtures::bytes> files_;
  std::vector<std::string> requests_;
  world::data_source source_;
  const world::data_source* before_;
};

}  // namespace kit
