/*
 * Carries file access over a procedure chosen per handle, and walks RIFF chunks on top of it.
 * mmioOpen makes a record with its own copy of the caller's info, and the other calls become
 * MMIOM_ messages to that record's procedure: dos_proc over CreateFile handles, unless the caller
 * brought one. Descend and ascend use only mmioRead and mmioSeek, so they work with a caller's
 * procedure too. A handle is good from a successful open until mmioClose, which frees the record.
 */
#include "platform/win32/mmio.h"

#include <new>

#include "platform/win32/file.h"

namespace win32 {

struct HMMIO__ {
  MMIOINFO info;
};

namespace {

// Widens the stored 32 bits with their sign, so the handle comes back unchanged only if it fits a
// signed 32-bit value.
HANDLE dos_handle(const MMIOINFO* info) {
  return reinterpret_cast<HANDLE>(static_cast<intptr_t>(static_cast<int32_t>(info->adwInfo[0])));
}

// The procedure of plain files, through CreateFile.
LRESULT dos_proc(MMIOINFO* info, UINT message, LPARAM p1, LPARAM p2) {
  DWORD n = 0;
  switch (message) {
    case MMIOM_OPEN: {
      // MMIO_READ is 0, so the mode is compared as a number and not tested as a bit; 2 and 3 both
      // give read and write.
      const DWORD mode = info->dwFlags & 0x3;
      const DWORD access = mode == MMIO_READ ? GENERIC_READ
                           : mode == MMIO_WRITE ? GENERIC_WRITE
                                                : GENERIC_READ | GENERIC_WRITE;
      HANDLE h = CreateFile(reinterpret_cast<const char*>(p1), access, FILE_SHARE_READ, nullptr,
                            (info->dwFlags & MMIO_CREATE) ? CREATE_ALWAYS : OPEN_EXISTING, 0, nullptr);
      if (h == INVALID_HANDLE_VALUE) return MMIOERR_CANNOTOPEN;
      info->adwInfo[0] = static_cast<DWORD>(reinterpret_cast<intptr_t>(h));
      info->lDiskOffset = 0;
      return 0;
    }
    case MMIOM_CLOSE:
      return CloseHandle(dos_handle(info)) ? 0 : MMIOERR_CANNOTCLOSE;
    case MMIOM_READ:
      if (!ReadFile(dos_handle(info), reinterpret_cast<void*>(p1), static_cast<DWORD>(p2), &n, nullptr))
        return -1;
      info->lDiskOffset += static_cast<LONG>(n);
      return n;
    case MMIOM_WRITE:
    case MMIOM_WRITEFLUSH:
      if (!WriteFile(dos_handle(info), reinterpret_cast<const void*>(p1), static_cast<DWORD>(p2), &n,
                     nullptr))
        return -1;
      info->lDiskOffset += static_cast<LONG>(n);
      return n;
    case MMIOM_SEEK: {
      const DWORD at = SetFilePointer(dos_handle(info), static_cast<LONG>(p1), nullptr,
                                      static_cast<DWORD>(p2));
      if (at == INVALID_SET_FILE_POINTER) return -1;
      info->lDiskOffset = static_cast<LONG>(at);
      return at;
    }
    default:
      return 0;
  }
}

LRESULT send(HMMIO mmio, UINT message, LPARAM p1, LPARAM p2) {
  return mmio->info.pIOProc(&mmio->info, message, p1, p2);
}

bool read_exact(HMMIO mmio, void* buffer, LONG count) {
  return mmioRead(mmio, static_cast<char*>(buffer), count) == count;
}

// Low byte first, as mmioFOURCC packs: the bytes 52 49 46 46 (hex) give 0x46464952, equal to
// FOURCC_RIFF.
DWORD get_u32(const BYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24; }

}  // namespace

HMMIO mmioOpen(char* name, MMIOINFO* info, DWORD flags) {
  HMMIO mmio = new (std::nothrow) HMMIO__;
  if (!mmio) {
    if (info) info->wErrorRet = MMIOERR_OUTOFMEMORY;
    return nullptr;
  }
  if (info) mmio->info = *info;
  if (!mmio->info.pIOProc) {
    mmio->info.pIOProc = dos_proc;
    mmio->info.fccIOProc = FOURCC_DOS;
  }
  // The argument replaces any dwFlags copied from info, and must be in place before MMIOM_OPEN,
  // where dos_proc reads it.
  mmio->info.dwFlags = flags;
  mmio->info.hmmio = mmio;
  mmio->info.lDiskOffset = 0;
  const LRESULT r = send(mmio, MMIOM_OPEN, reinterpret_cast<LPARAM>(name), 0);
  if (r != 0) {
    if (info) info->wErrorRet = static_cast<UINT>(r);
    delete mmio;
    return nullptr;
  }
  return mmio;
}

LONG mmioRead(HMMIO mmio, char* buffer, LONG count) {
  if (!mmio || count < 0) return -1;
  return static_cast<LONG>(send(mmio, MMIOM_READ, reinterpret_cast<LPARAM>(buffer), count));
}

LONG mmioWrite(HMMIO mmio, const char* buffer, LONG count) {
  if (!mmio || count < 0) return -1;
  return static_cast<LONG>(send(mmio, MMIOM_WRITE, reinterpret_cast<LPARAM>(buffer), count));
}

LONG mmioSeek(HMMIO mmio, LONG offset, int origin) {
  if (!mmio) return -1;
  return static_cast<LONG>(send(mmio, MMIOM_SEEK, offset, origin));
}

MMRESULT mmioClose(HMMIO mmio, UINT) {
  if (!mmio) return MMSYSERR_INVALPARAM;
  const LRESULT r = send(mmio, MMIOM_CLOSE, 0, 0);
  // The record goes even when the procedure reports an error, so the handle must not be used
  // again.
  delete mmio;
  return static_cast<MMRESULT>(r);
}

MMRESULT mmioDescend(HMMIO mmio, MMCKINFO* chunk, const MMCKINFO* parent, UINT flags) {
  if (!mmio || !chunk) return MMSYSERR_INVALPARAM;
  // Moving by 0 from the current position just asks where the file stands.
  const LONG start = mmioSeek(mmio, 0, 1);
  if (start < 0) return MMIOERR_CANNOTSEEK;
  // dwDataOffset of a RIFF parent points at its form type, which cksize counts: offset 8 and size
  // 36 end at 44. Without a parent the limit is the largest LONG position.
  const int64_t end = parent ? int64_t(parent->dwDataOffset) + parent->cksize : INT32_MAX;
  // Taken before the walk, since a match overwrites chunk. RIFF wins if both form flags are set.
  const FOURCC want_id = flags & MMIO_FINDRIFF ? FOURCC_RIFF : flags & MMIO_FINDLIST ? FOURCC_LIST : chunk->ckid;
  const bool by_type = flags & (MMIO_FINDRIFF | MMIO_FINDLIST);
  const bool by_id = by_type || (flags & MMIO_FINDCHUNK);
  // Each step moves on by at least a header, so the walk ends at the file's or parent's end.
  for (int64_t at = start; at + 8 <= end;) {
    BYTE header[12];
    if (!read_exact(mmio, header, 8)) return MMIOERR_CHUNKNOTFOUND;
    const FOURCC id = get_u32(header);
    const DWORD size = get_u32(header + 4);
    FOURCC type = 0;
    const bool form = id == FOURCC_RIFF || id == FOURCC_LIST;
    if (form) {
      if (!read_exact(mmio, header + 8, 4)) return MMIOERR_CHUNKNOTFOUND;
      type = get_u32(header + 8);
    }
    // With no find flag the first chunk met is taken. On a failed search chunk stays untouched,
    // but the position remains where the walk stopped.
    if (!by_id || (id == want_id && (!by_type || type == chunk->fccType))) {
      chunk->ckid = id;
      chunk->cksize = size;
      chunk->fccType = type;
      chunk->dwDataOffset = static_cast<DWORD>(at + 8);
      chunk->dwFlags = 0;
      return MMSYSERR_NOERROR;
    }
    // Chunks start on even offsets, so an odd size adds a pad byte: at 12 with size 5, the next is
    // at 26. 64-bit sums keep a huge size from wrapping.
    at += 8 + int64_t(size) + (size & 1);
    if (at > INT32_MAX || mmioSeek(mmio, static_cast<LONG>(at), 0) != at) return MMIOERR_CHUNKNOTFOUND;
  }
  return MMIOERR_CHUNKNOTFOUND;
}

MMRESULT mmioAscend(HMMIO mmio, MMCKINFO* chunk, UINT) {
  if (!mmio || !chunk) return MMSYSERR_INVALPARAM;
  // Counted from the chunk's start, so it doesn't matter how much of the data was read.
  const int64_t end = int64_t(chunk->dwDataOffset) + chunk->cksize + (chunk->cksize & 1);
  if (end > INT32_MAX || mmioSeek(mmio, static_cast<LONG>(end), 0) < 0) return MMIOERR_CANNOTSEEK;
  return MMSYSERR_NOERROR;
}

}  // namespace win32
