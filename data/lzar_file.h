// "LZAR" files through the archive layer's handles (the Windows programs).
#pragma once

#include <cstdint>

#include "data/archive.h"
#include "common/lzari.h"

namespace data {

// Memory mode: decodes into `buffer`, at most `limit` bytes. The bytes
// written: the unpacked size cut to the limit; 0 for an empty file, for a
// file that is not "LZAR" and for a damaged one.
int32_t lzar_decode(arc_handle in, void* buffer, uint32_t limit);

// File mode: decodes to the OS file `out` through a 4 KB stream, calling
// `progress` (when set and `steps` is not 0) each time another unpacked
// size / steps bytes are done. 1 on success (an empty file included);
// 0 for a file that is not "LZAR", a damaged one or a failed write.
int32_t lzar_decode(arc_handle in, win32::HANDLE out, common::lzar_progress progress, uint32_t steps);

int32_t lzar_decode_mem(arc_handle in, void* buffer, uint32_t capacity);

// Opens `name` (a member or a plain file), decodes it in memory mode and
// closes it; -1 when it cannot be opened.
int32_t lzar_load(const char* name, void* buffer, uint32_t capacity);

// The unpacked size of an "LZAR" file; -1 when it cannot be opened or is not
// one (or claims more than 2 GB).
int32_t lzar_size(const char* name);

// Packs the whole of `in` into `out`; 1 on success, 0 when reading or
// writing failed.
int32_t lzar_encode(arc_handle in, win32::HANDLE out, common::lzar_progress progress, uint32_t steps);

// The coder's file interface over an arc_handle (reading) and an OS file
// handle (writing); `context` points at the handle.
common::lzar_file_io lzar_arc_reader(arc_handle* handle);
common::lzar_file_io lzar_os_writer(win32::HANDLE* handle);

}  // namespace data
