// The custom mmio I/O procedure over arc_handles, so that the multimedia
// file services read RIFF files from open archives (and plain files).
#pragma once

#include "platform/win32/mmio.h"

namespace data {

// Keeps its arc_handle in info->adwInfo[0] and info->lDiskOffset at the
// handle's position. Open and close answer 0 or MMIOERR_CANNOTOPEN /
// MMIOERR_CANNOTCLOSE; read and seek the bytes read or the new position (-1
// on failure); writing answers -1; other messages 0.
win32::LRESULT arc_mmio_proc(win32::MMIOINFO* info, win32::UINT message, win32::LPARAM param1,
                             win32::LPARAM param2);

}  // namespace data
