// The world's one way to read a data file: whole, into memory. The name is an
// archive member or a file of the data folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace world {

// Files read whole are refused above this size.
constexpr size_t max_data_file_size = 16u << 20;

// Reads `name` whole into `out` (replacing its content). False when it cannot
// be opened or read completely, or is larger than max_data_file_size.
bool read_data_file(const char* name, std::vector<uint8_t>& out);

// Where whole files come from: by default the platform's archive layer
// (policy::read_file); tests bind an in-memory set of files. Answers the reader bound before.
using data_reader = bool (*)(void* self, const char* name, std::vector<uint8_t>& out);
struct data_source {
  void* self = nullptr;
  data_reader read = nullptr;
};
const data_source* bind_data_source(const data_source* source);

// Reads a text file whole: carriage returns removed and a NUL added at the end.
bool read_text_file(const char* name, std::vector<char>& out);

}  // namespace world
