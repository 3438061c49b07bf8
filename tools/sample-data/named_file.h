// One file of the sample set: its name (a plain file beside the programs or a
// member of an archive) and its bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sample {

struct named_file {
  std::string name;
  std::vector<uint8_t> bytes;
};

using file_list = std::vector<named_file>;

}  // namespace sample
