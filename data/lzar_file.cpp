/*
 * Connects the coder's read and write callbacks to archive handles and OS files, and reduces its
 * outcome to one integer. The functions that are given a handle leave it open; those that are
 * given a name open and close their own. The adapters keep a pointer to the handle, not a copy, so
 * the handle variable must outlive the coder call that uses them.
 */
#include "data/lzar_file.h"

#include "platform/win32/file.h"

namespace data {

common::lzar_file_io lzar_arc_reader(arc_handle* handle) {
  common::lzar_file_io io;
  io.context = handle;
  io.read = [](void* c, void* buffer, uint32_t count) {
    return arc_fread(*static_cast<arc_handle*>(c), buffer, count);
  };
  return io;
}

common::lzar_file_io lzar_os_writer(win32::HANDLE* handle) {
  common::lzar_file_io io;
  io.context = handle;
  io.write = [](void* c, const void* buffer, uint32_t count) {
    win32::DWORD n = 0;
    // A write that succeeds but takes fewer bytes than asked is reported as a failure too.
    return win32::WriteFile(*static_cast<win32::HANDLE*>(c), buffer, count, &n, nullptr) && n == count;
  };
  return io;
}

int32_t lzar_decode(arc_handle in, void* buffer, uint32_t limit) {
  const common::lzar_file_io reader = lzar_arc_reader(&in);
  common::lzar_output out;
  out.memory = static_cast<uint8_t*>(buffer);
  // Without a buffer the limit becomes 0, whatever the caller passed.
  out.limit = buffer ? limit : 0;
  const common::lzar_outcome r = common::lzar_decode_io(reader, out, common::lzar_buffer_windows);
  return r.status == common::lzar_status::ok ? static_cast<int32_t>(r.written) : 0;
}

int32_t lzar_decode(arc_handle in, win32::HANDLE out_file, common::lzar_progress progress, uint32_t steps) {
  const common::lzar_file_io reader = lzar_arc_reader(&in);
  const common::lzar_file_io writer = lzar_os_writer(&out_file);
  common::lzar_output out;
  out.file = &writer;
  out.progress = progress;
  out.steps = steps;
  return common::lzar_decode_io(reader, out, common::lzar_buffer_windows).status == common::lzar_status::ok ? 1 : 0;
}

int32_t lzar_decode_mem(arc_handle in, void* buffer, uint32_t capacity) {
  return lzar_decode(in, buffer, capacity);
}

int32_t lzar_load(const char* name, void* buffer, uint32_t capacity) {
  const arc_handle h = arc_fopen(name);
  if (h == -1) return -1;
  const int32_t n = lzar_decode(h, buffer, capacity);
  arc_fclose(h);
  return n;
}

int32_t lzar_size(const char* name) {
  const arc_handle h = arc_fopen(name);
  if (h == -1) return -1;
  uint8_t header[common::lzar_header_size];
  const int32_t n = arc_fread(h, header, sizeof header);
  arc_fclose(h);
  if (n != static_cast<int32_t>(sizeof header) || header[0] != 'L' || header[1] != 'Z' ||
      header[2] != 'A' || header[3] != 'R')
    return -1;
  const uint32_t size = header[4] | header[5] << 8 | header[6] << 16 | uint32_t(header[7]) << 24;
  // Sizes from 2147483648 up would turn negative as int32_t; size bytes 0, 0, 0, 128 give exactly
  // that number and so return -1.
  return size > INT32_MAX ? -1 : static_cast<int32_t>(size);
}

int32_t lzar_encode(arc_handle in, win32::HANDLE out_file, common::lzar_progress progress, uint32_t steps) {
  // The encoder is told the size before it reads, so the end is found first; unless the seek back
  // reaches 0, encoding does not start.
  const int32_t size = arc_fseek(in, 0, 2);
  if (size < 0 || arc_fseek(in, 0, 0) != 0) return 0;
  const common::lzar_file_io reader = lzar_arc_reader(&in);
  const common::lzar_file_io writer = lzar_os_writer(&out_file);
  const common::lzar_outcome r = common::lzar_encode_io(reader, static_cast<uint32_t>(size), writer, progress, steps,
                                        common::lzar_buffer_windows);
  return r.status == common::lzar_status::ok ? 1 : 0;
}

}  // namespace data
