// The window-position file of a windowed screen, which both Windows
// libraries keep (each with its own name and record size): the first file no
// other running copy holds, its record read with every field checked, and
// the record written back through a new file that replaces the old one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/win32/types.h"

namespace winshared {

// Instance numbers run 0..9; the search gives 10 when every file was held.
constexpr int position_instances = 10;

struct position_file {
  win32::HANDLE handle = win32::INVALID_HANDLE_VALUE;
  int instance = 0;
  bool is_open() const { return handle != win32::INVALID_HANDLE_VALUE; }
};

using position_name_fn = std::function<std::string(int instance)>;

// Opens name(instance) for reading and writing, unshared, created when
// missing, from instance `first` on: a sharing violation (another running
// copy holds the file) moves to the next instance, a missing file ends the
// search, and any other failure is tried `tries` times in all. False when
// no file opened; f.instance is then where the search stopped.
bool open_position_file(position_file& f, const position_name_fn& name, int first, int tries);
void close_position_file(position_file& f);

// The window's outer left and top, and its magnify (0..2) and speed (0..5)
// indexes.
struct window_position {
  int32_t left, top;
  uint8_t magnify, speed;
};

// Reads the whole record of `size` bytes (left, top, magnify, speed, then
// fill): false when the file holds less. Indexes outside their ranges give
// those of `defaults`.
bool read_position(position_file& f, size_t size, const window_position& defaults, window_position& out);
// Writes the record (fill bytes 0) to the open file's name, through a new
// file renamed over it; nothing once the search gave no instance below 10.
void write_position(const position_file& f, const position_name_fn& name, size_t size,
                    const window_position& pos);

// p, the left or top edge of a length s, kept on a screen of length S.
int32_t keep_on_screen(int32_t p, int32_t s, int32_t S);

// Writes `size` bytes to a new file beside `name` and renames it over
// `name`, so that a failed write leaves the old file as it was.
bool replace_file(const std::string& name, const uint8_t* data, size_t size);

}  // namespace winshared
