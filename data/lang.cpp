/*
 * Fills a text table from a file whose first bytes decide how it is read: a packed one takes its
 * size from the header and is decoded, a plain one is measured by a seek and read as it stands.
 */
#include "data/lang.h"

#include <cstring>
#include <memory>
#include <new>

#include "data/archive.h"
#include "data/lzar_file.h"

namespace data {

bool load_lang(common::text_table& table, const char* name, size_t entries) {
  const arc_handle h = arc_fopen(name);
  if (h == -1) return false;
  int32_t size = -1;
  uint8_t header[common::lzar_header_size];
  const bool packed = arc_fread(h, header, sizeof header) == static_cast<int32_t>(sizeof header) &&
                      std::memcmp(header, "LZAR", 4) == 0;
  if (packed) {
    const uint32_t unpacked = header[4] | header[5] << 8 | header[6] << 16 | uint32_t(header[7]) << 24;
    size = static_cast<int32_t>(unpacked < common::lang_max_size ? unpacked : common::lang_max_size);
  } else {
    const int32_t length = arc_fseek(h, 0, 2);
    if (length >= 0) size = length < static_cast<int32_t>(common::lang_max_size) ? length : common::lang_max_size;
  }
  // A null buffer, from a failed seek or allocation, skips the read and leaves `got` at -1.
  std::unique_ptr<char[]> buffer(size < 0 ? nullptr : new (std::nothrow) char[size_t(size) + 1]);
  int32_t got = -1;
  // The header read and the seek to the end have moved the position, so either path must start
  // again from 0.
  if (buffer && arc_fseek(h, 0, 0) == 0)
    got = packed ? lzar_decode(h, buffer.get(), static_cast<uint32_t>(size))
                 : arc_fread(h, buffer.get(), static_cast<uint32_t>(size));
  arc_fclose(h);
  if (got < 0) return false;
  common::lang_split(table, std::move(buffer), static_cast<size_t>(got), entries);
  return true;
}

}  // namespace data
