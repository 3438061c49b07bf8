/*
 * Claims a numbered window-position file by holding it open unshared, so that another running copy
 * meets a sharing violation and tries the next number. read_position decodes the record through
 * that handle, while write_position takes only the instance number from it and passes the bytes to
 * replace_file. Opening comes first: without an open handle, reading gives false and writing does
 * nothing.
 */
#include "winshared/position_file.h"

#include <algorithm>
#include <vector>

#include "platform/win32/error.h"
#include "platform/win32/file.h"

namespace winshared {

using namespace win32;

bool open_position_file(position_file& f, const position_name_fn& name, int first, int tries) {
  // Counted over the whole search, not per instance; sharing violations do not count. With tries =
  // 3, the third other error ends it.
  int failures = 0;
  for (int instance = first; instance < position_instances;) {
    f.instance = instance;
    f.handle = CreateFile(name(instance).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (f.is_open()) return true;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return false;
    if (error == ERROR_SHARING_VIOLATION)
      ++instance;
    else if (++failures >= tries)
      return false;
  }
  f.instance = position_instances;
  return false;
}

void close_position_file(position_file& f) {
  if (f.is_open()) CloseHandle(f.handle);
  f.handle = INVALID_HANDLE_VALUE;
}

bool read_position(position_file& f, size_t size, const window_position& defaults, window_position& out) {
  std::vector<uint8_t> b(std::max<size_t>(size, 10));
  DWORD got = 0;
  // A file just created is empty, so got is 0 and the answer is false, with `out` left untouched.
  if (!f.is_open() || !ReadFile(f.handle, b.data(), DWORD(size), &got, nullptr) || got != size || size < 10)
    return false;
  auto i32 = [&](int at) {
    return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                   uint32_t(b[at + 3]) << 24);
  };
  out = {i32(0), i32(4), b[8] <= 2 ? b[8] : defaults.magnify, b[9] <= 5 ? b[9] : defaults.speed};
  return true;
}

void write_position(const position_file& f, const position_name_fn& name, size_t size,
                    const window_position& pos) {
  if (!f.is_open() || f.instance >= position_instances || size < 10) return;
  std::vector<uint8_t> b(size, 0);
  for (int i = 0; i < 4; ++i) {
    // The unsigned cast keeps the bits of a negative edge: -2 is stored as FE FF FF FF, which
    // read_position joins back into -2.
    b[i] = uint8_t(uint32_t(pos.left) >> (8 * i));
    b[4 + i] = uint8_t(uint32_t(pos.top) >> (8 * i));
  }
  b[8] = pos.magnify;
  b[9] = pos.speed;
  replace_file(name(f.instance), b.data(), b.size());
}

int32_t keep_on_screen(int32_t p, int32_t s, int32_t S) {
  // Wide enough for any place a file can hold near the end of the range.
  int64_t q = p;
  const int64_t last = int64_t{S} - s;
  // A length of 640 on a screen of 1024 moves p = -20 to 0, and p = 500 to 384, because 500 + 640
  // passes the edge.
  if (q < 0) q = s < S ? 0 : std::max(q, last);
  if (q + s > S) q = std::max<int64_t>(last, 0);
  return int32_t(q);
}

bool replace_file(const std::string& name, const uint8_t* data, size_t size) {
  const std::string temp = name + ".new";
  HANDLE f = CreateFile(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < size;) {
    // WriteFile counts in a DWORD, so a larger size_t has to go in pieces.
    const DWORD chunk = DWORD(std::min<size_t>(size - done, 1u << 30));
    DWORD put = 0;
    ok = WriteFile(f, data + done, chunk, &put, nullptr) && put == chunk;
    done += put;
  }
  // The temporary file was opened unshared, so it must be closed before it can be renamed.
  CloseHandle(f);
  if (ok && MoveFileEx(temp.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  DeleteFile(temp.c_str());
  return false;
}

}  // namespace winshared
