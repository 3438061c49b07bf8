// Multimedia file I/O: buffered-free mmio over an I/O procedure, and the
// RIFF chunk walk. mmioOpen with info->pIOProc set drives that procedure
// with the MMIOM_ messages; without one, files are opened through
// CreateFile ("DOS" files).
#pragma once

#include "platform/win32/mmsystem.h"
#include "platform/win32/types.h"

namespace win32 {

using FOURCC = DWORD;
constexpr FOURCC mmioFOURCC(char a, char b, char c, char d) {
  return static_cast<BYTE>(a) | static_cast<BYTE>(b) << 8 | static_cast<BYTE>(c) << 16 |
         static_cast<DWORD>(static_cast<BYTE>(d)) << 24;
}
constexpr FOURCC FOURCC_RIFF = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC FOURCC_LIST = mmioFOURCC('L', 'I', 'S', 'T');
constexpr FOURCC FOURCC_DOS = mmioFOURCC('D', 'O', 'S', ' ');

struct HMMIO__;
using HMMIO = HMMIO__*;

struct MMIOINFO;
// info, message, first and second parameter.
using LPMMIOPROC = LRESULT (*)(MMIOINFO* info, UINT message, LPARAM param1, LPARAM param2);

struct MMIOINFO {
  DWORD dwFlags = 0;
  FOURCC fccIOProc = 0;
  LPMMIOPROC pIOProc = nullptr;
  UINT wErrorRet = 0;
  HANDLE htask = nullptr;
  LONG cchBuffer = 0;
  char* pchBuffer = nullptr;
  char* pchNext = nullptr;
  char* pchEndRead = nullptr;
  char* pchEndWrite = nullptr;
  LONG lBufOffset = 0;
  LONG lDiskOffset = 0;   // the procedure keeps it at the file position
  DWORD adwInfo[3] = {};  // the procedure's own words
  DWORD dwReserved1 = 0;
  DWORD dwReserved2 = 0;
  HMMIO hmmio = nullptr;
};

struct MMCKINFO {
  FOURCC ckid = 0;
  DWORD cksize = 0;
  FOURCC fccType = 0;       // "RIFF" and "LIST" chunks only
  DWORD dwDataOffset = 0;   // file offset of the chunk's data (its form type for RIFF/LIST)
  DWORD dwFlags = 0;
};

constexpr UINT MMIOM_READ = 0;
constexpr UINT MMIOM_WRITE = 1;
constexpr UINT MMIOM_SEEK = 2;
constexpr UINT MMIOM_OPEN = 3;
constexpr UINT MMIOM_CLOSE = 4;
constexpr UINT MMIOM_WRITEFLUSH = 5;

constexpr DWORD MMIO_READ = 0x0000;
constexpr DWORD MMIO_WRITE = 0x0001;
constexpr DWORD MMIO_READWRITE = 0x0002;
constexpr DWORD MMIO_CREATE = 0x1000;
constexpr DWORD MMIO_ALLOCBUF = 0x00010000;
constexpr UINT MMIO_FINDCHUNK = 0x0010;
constexpr UINT MMIO_FINDRIFF = 0x0020;
constexpr UINT MMIO_FINDLIST = 0x0040;

constexpr MMRESULT MMIOERR_FILENOTFOUND = 257;
constexpr MMRESULT MMIOERR_OUTOFMEMORY = 258;
constexpr MMRESULT MMIOERR_CANNOTOPEN = 259;
constexpr MMRESULT MMIOERR_CANNOTCLOSE = 260;
constexpr MMRESULT MMIOERR_CANNOTREAD = 261;
constexpr MMRESULT MMIOERR_CANNOTWRITE = 262;
constexpr MMRESULT MMIOERR_CANNOTSEEK = 263;
constexpr MMRESULT MMIOERR_CHUNKNOTFOUND = 265;

// Null on failure; the error then goes to info->wErrorRet when info is given.
// The procedure sees a record of its own (a copy of *info) for the handle's life.
HMMIO mmioOpen(char* name, MMIOINFO* info, DWORD flags);
// Bytes read (0 at the end), or -1.
LONG mmioRead(HMMIO mmio, char* buffer, LONG count);
LONG mmioWrite(HMMIO mmio, const char* buffer, LONG count);
// The new position, or -1. Origins 0 (SEEK_SET), 1 (SEEK_CUR), 2 (SEEK_END).
LONG mmioSeek(HMMIO mmio, LONG offset, int origin);
MMRESULT mmioClose(HMMIO mmio, UINT flags);

// Finds a chunk from the present position, within `parent` when given: the
// one whose ckid (MMIO_FINDCHUNK), or "RIFF"/"LIST" form type (MMIO_FINDRIFF,
// MMIO_FINDLIST), matches `chunk`, else the next one. Leaves the position at
// the chunk's data (behind the form type of a RIFF or LIST chunk).
MMRESULT mmioDescend(HMMIO mmio, MMCKINFO* chunk, const MMCKINFO* parent, UINT flags);
// Moves past the end of the chunk (and its pad byte when its size is odd).
MMRESULT mmioAscend(HMMIO mmio, MMCKINFO* chunk, UINT flags);

}  // namespace win32
