/*
 * Lets the tracker library read a module through the archive layer. load_module puts a reader on
 * the stack, whose callbacks all work on one archive handle, and passes it to Player_LoadGeneric.
 * The handle is closed whether or not the load succeeded, so the reader serves only during that
 * call.
 */
#include "winlib/music_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/archive.h"

namespace {

// A library reader over one arc_handle.
struct arc_reader {
  // Must stay the first member: self() casts the library's MREADER pointer back to the whole
  // arc_reader.
  MREADER base;
  data::arc_handle handle;
  bool at_end;
};

arc_reader& self(MREADER* r) { return *reinterpret_cast<arc_reader*>(r); }

int reader_seek(MREADER* r, long offset, int whence) {
  self(r).at_end = false;
  return data::arc_fseek(self(r).handle, int32_t(offset), whence) < 0 ? -1 : 0;
}

long reader_tell(MREADER* r) { return data::arc_fseek(self(r).handle, 0, 1); }

// True only when all `size` bytes arrive; what is missing reads as zeros.
BOOL reader_read(MREADER* r, void* out, size_t size) {
  auto* p = static_cast<uint8_t*>(out);
  size_t done = 0;
  while (done < size) {
    // Pieces of at most 1 MiB keep each count within arc_fread's 32-bit types.
    const uint32_t chunk = uint32_t(std::min<size_t>(size - done, 1u << 20));
    const int32_t got = data::arc_fread(self(r).handle, p + done, chunk);
    if (got <= 0) break;
    done += size_t(got);
  }
  if (done < size) {
    std::memset(p + done, 0, size - done);
    self(r).at_end = true;
    return 0;
  }
  return 1;
}

int reader_get(MREADER* r) {
  uint8_t b = 0;
  return reader_read(r, &b, 1) ? b : EOF;
}

BOOL reader_eof(MREADER* r) { return self(r).at_end; }

}  // namespace

MODULE* load_module(const char* name, int max_voices) {
  arc_reader reader{{reader_seek, reader_tell, reader_read, reader_get, reader_eof, 0, 0},
                    data::arc_fopen(name), false};
  if (reader.handle == -1) return nullptr;
  MODULE* m = Player_LoadGeneric(&reader.base, max_voices, 0);
  data::arc_fclose(reader.handle);
  return m;
}
