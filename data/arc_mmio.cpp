/*
 * Translates multimedia I/O messages into archive calls, keeping the handle in the info structure
 * from open until close.
 */
#include "data/arc_mmio.h"

#include "data/archive.h"

namespace data {

win32::LRESULT arc_mmio_proc(win32::MMIOINFO* info, win32::UINT message, win32::LPARAM param1,
                             win32::LPARAM param2) {
  const arc_handle handle = static_cast<arc_handle>(info->adwInfo[0]);
  switch (message) {
    case win32::MMIOM_OPEN: {
      const arc_handle h = arc_fopen(reinterpret_cast<const char*>(param1));
      info->adwInfo[0] = static_cast<win32::DWORD>(h);
      info->lDiskOffset = 0;
      return h == -1 ? win32::MMIOERR_CANNOTOPEN : 0;
    }
    case win32::MMIOM_CLOSE:
      return arc_fclose(handle) ? 0 : win32::MMIOERR_CANNOTCLOSE;
    case win32::MMIOM_READ: {
      // A negative count would turn into a huge unsigned one in the cast below.
      if (param2 < 0) return -1;
      const int32_t n = arc_fread(handle, reinterpret_cast<void*>(param1), static_cast<uint32_t>(param2));
      // Advances by the bytes delivered, so a short read near the end keeps the offset in step,
      // and a failed read leaves it alone.
      if (n > 0) info->lDiskOffset += n;
      return n;
    }
    case win32::MMIOM_SEEK: {
      const int32_t at = arc_fseek(handle, static_cast<int32_t>(param1), static_cast<int>(param2));
      info->lDiskOffset = at;
      return at;
    }
    case win32::MMIOM_WRITE:
    case win32::MMIOM_WRITEFLUSH:
      return -1;
    default:
      return 0;
  }
}

}  // namespace data
