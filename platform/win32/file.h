// Kernel file services: CreateFile and the calls on its handles.
//
// Names take the Windows or POSIX form (platform/win32/path.h). Share modes
// hold between every open handle, in this process and in others, through
// open-file-description locks on marker bytes far beyond any file's data:
// an open that the share modes of present handles refuse, or whose own share
// mode refuses a present handle, fails with ERROR_SHARING_VIOLATION. A file
// handle is a small positive number, never in -21..-1.
#pragma once

#include "platform/win32/types.h"

namespace win32 {

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;

constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x04;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_FLAG_RANDOM_ACCESS = 0x10000000u;
constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000u;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;

// 100 ns units since 1 January 1601 (UTC).
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct SECURITY_ATTRIBUTES;
struct OVERLAPPED;

// OPEN_ALWAYS and CREATE_ALWAYS on an existing file succeed with
// ERROR_ALREADY_EXISTS as the last error.
HANDLE CreateFile(const char* name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                  DWORD disposition, DWORD flags, HANDLE template_file);
BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* read, OVERLAPPED* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* written,
               OVERLAPPED* overlapped);
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distance_high, DWORD method);
BOOL SetEndOfFile(HANDLE file);
DWORD GetFileSize(HANDLE file, DWORD* size_high);
BOOL FlushFileBuffers(HANDLE file);
BOOL CloseHandle(HANDLE object);

// Creation is the file's birth time where the file system keeps one, else
// the time of its last status change.
BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* last_access, FILETIME* last_write);

// Hidden, system and archive have no POSIX meaning; they are recorded per
// file for this process's handle layer and answered by GetFileAttributes.
BOOL SetFileAttributes(const char* name, DWORD attributes);
DWORD GetFileAttributes(const char* name);

// Refused with ERROR_SHARING_VIOLATION while a handle without
// FILE_SHARE_DELETE is open on the file.
BOOL DeleteFile(const char* name);
BOOL MoveFileEx(const char* from, const char* to, DWORD flags);
BOOL CreateDirectory(const char* name, SECURITY_ATTRIBUTES* security);

// The host file descriptor behind a file handle, -1 when it is none.
int file_descriptor(HANDLE file);

// Test hook: the next `times` calls of the operation fail with `code`.
enum class file_fault { create, read, write };
void file_fault_arm(file_fault op, DWORD code, int times = 1);
void file_fault_clear();

}  // namespace win32
