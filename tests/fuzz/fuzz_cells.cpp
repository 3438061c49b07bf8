// fuzz-deps: world
// Reads arbitrary text as a cells definition file whose includes name itself
// and one other file: the parser must stay inside its buffers and end.
#include "world/cell_flags.h"
#include "world/data_file.h"
#include "world/fatal.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace {

const uint8_t* input;
size_t input_size;

bool read(void*, const char* name, std::vector<uint8_t>& out) {
  size_t half = input_size / 2;
  if (std::strcmp(name, "zone01.txt") == 0) out.assign(input, input + input_size);
  else if (std::strcmp(name, "b.txt") == 0) out.assign(input + half, input + input_size);
  else return false;
  return true;
}

void throw_text(const char* text) { throw std::runtime_error(text); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const world::data_source source{nullptr, read};
  world::bind_data_source(&source);
  world::set_fatal_handler(throw_text);
  input = data;
  input_size = size;
  try {
    world::read_cells("zone01.txt");
  } catch (const std::runtime_error&) {
  }
  return 0;
}
