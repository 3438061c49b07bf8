/*
 * Gives one set of file calls over members of open archives and plain files on disk. Opening an
 * archive loads its member list from a cache or by scanning, then links it at the head of a list
 * that lookups walk. A member handle is a small negative number naming a slot, which leads to the
 * entry and to the archive's shared file handle; other handles belong to the system. Closing an
 * archive cuts off its slots but leaves them for their holders to close. The list and slots are
 * plain globals without locking.
 */
#include "data/archive.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "data/toc_cache.h"
#include "platform/win32/error.h"
#include "platform/win32/file.h"
#include "platform/win32/module.h"

namespace data {

namespace {

using win32::HANDLE;

// Ties a member handle to its entry. The entry and file belong to the archive; the slot merely
// borrows them.
struct member_slot {
  bool taken = false;
  HANDLE file = win32::INVALID_HANDLE_VALUE;
  common::archive_entry* entry = nullptr;   // null once its archive has closed
  const data_archive* owner = nullptr;
};

data_archive* newest = nullptr;
member_slot slots[arc_member_slots];

constexpr arc_handle first_member_handle = -arc_member_slots - 1;   // slot 0 is -21

member_slot* slot_of(arc_handle h) {
  // Handles -21 to -2 are slots 0 to 19. -1 stays outside the range because it means failure.
  if (h < first_member_handle || h > -2) return nullptr;
  return &slots[h - first_member_handle];
}

HANDLE open_shared_read(const char* name) {
  return win32::CreateFile(name, win32::GENERIC_READ, win32::FILE_SHARE_READ, nullptr,
                           win32::OPEN_EXISTING, win32::FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

bool seek_to(HANDLE file, uint64_t offset) {
  // A low half of 0xFFFFFFFF can be a valid position as well as the failure value, so the last
  // error decides between them.
  win32::LONG high = static_cast<win32::LONG>(offset >> 32);
  return win32::SetFilePointer(file, static_cast<win32::LONG>(offset), &high, win32::FILE_BEGIN) !=
             win32::INVALID_SET_FILE_POINTER ||
         win32::GetLastError() == win32::NO_ERROR;
}

int32_t read_some(HANDLE file, void* buffer, uint32_t count) {
  win32::DWORD n = 0;
  if (!win32::ReadFile(file, buffer, count, &n, nullptr)) return -1;
  return static_cast<int32_t>(n);
}

// A drive-rooted or rooted path stands as given; any other lies beside the program.
std::string archive_location(const char* path) {
  if ((path[0] && path[1] == ':' && path[2] == '\\') || path[0] == '\\' || path[0] == '/')
    return path;
  char module[4096];
  const win32::DWORD n = win32::GetModuleFileName(nullptr, module, sizeof module);
  // A result that fills the buffer may have been cut short, so the path is then used as given.
  if (n == 0 || n >= sizeof module) return path;
  const char* cut = std::strrchr(module, '\\');
  if (!cut) return path;
  // Keeps the backslash: "a.dat" with the program at C:\Game\play.exe becomes C:\Game\a.dat.
  return std::string(module, static_cast<size_t>(cut + 1 - module)) + path;
}

common::arc_reader file_reader(HANDLE& file) {
  common::arc_reader r;
  // Holds the address of the caller's variable, which must outlive the reader.
  r.context = &file;
  r.read = [](void* c, void* buffer, uint32_t count) {
    return read_some(*static_cast<HANDLE*>(c), buffer, count);
  };
  r.seek = [](void* c, uint32_t offset) { return seek_to(*static_cast<HANDLE*>(c), offset); };
  return r;
}

}  // namespace

data_archive::~data_archive() { arc_close(*this); }

bool arc_open(data_archive& archive, const char* path) {
  arc_close(archive);
  if (!path) return false;
  const std::string location = archive_location(path);
  HANDLE file = open_shared_read(location.c_str());
  if (file == win32::INVALID_HANDLE_VALUE) return false;

  win32::DWORD high = 0;
  const uint64_t length = win32::GetFileSize(file, &high) | uint64_t(high) << 32;
  toc_cache_report report;
  report.path = toc_cache_path(location);
  uint8_t header[toc_match_size];
  std::vector<common::archive_entry> members;
  if (toc_expected_header(file, header)) members = toc_cache_read(report.path, header, length);
  // An empty list stands for a cache miss and leads to a scan.
  report.trusted = !members.empty();
  if (!report.trusted) {
    common::arc_reader reader = file_reader(file);
    if (!seek_to(file, 0) || common::arc_scan(reader, length, members) != common::arc_scan_status::ok) {
      toc_cache_note(report);
      win32::CloseHandle(file);
      return false;
    }
    // The scan itself may have moved the last-access time: the cache records the times as they are now.
    if (toc_expected_header(file, header)) report.written = toc_cache_write(report.path, header, members);
  }
  toc_cache_note(report);

  // The archive's fields are set only after the last step that can fail, so a failed open leaves
  // it closed.
  archive.members.reset(new (std::nothrow) common::archive_entry[members.size()]);
  if (!archive.members) {
    win32::CloseHandle(file);
    return false;
  }
  std::copy(members.begin(), members.end(), archive.members.get());
  archive.member_count = static_cast<uint32_t>(members.size());
  archive.file = file;
  archive.previous = nullptr;
  // The newest archive goes first, so its members hide those of the same name in archives opened
  // earlier. The links point at the object itself, which must not move while open.
  archive.next = newest;
  if (newest) newest->previous = &archive;
  newest = &archive;
  return true;
}

void arc_close(data_archive& archive) {
  // The count is zeroed at the end, which makes a second close, such as the destructor's, do
  // nothing.
  if (archive.member_count == 0) return;
  for (member_slot& s : slots)
    if (s.taken && s.owner == &archive) s.entry = nullptr;
  if (archive.previous) archive.previous->next = archive.next; else newest = archive.next;
  if (archive.next) archive.next->previous = archive.previous;
  archive.next = archive.previous = nullptr;
  win32::CloseHandle(archive.file);
  archive.file = win32::INVALID_HANDLE_VALUE;
  archive.members.reset();
  archive.member_count = 0;
}

arc_handle arc_fopen(const char* name) {
  if (!name) return -1;
  for (data_archive* a = newest; a; a = a->next) {
    const int32_t i = common::arc_find_member(a->members.get(), a->member_count, name);
    if (i < 0) continue;
    common::archive_entry& entry = a->members[i];
    // The position is kept in the archive's entry and not in the slot, so it has to be rewound on
    // opening.
    entry.position = 0;
    // Slots are filled from the top, so the first handle given out is -2.
    for (int s = arc_member_slots - 1; s >= 0; --s) {
      if (slots[s].taken) continue;
      slots[s] = {true, a->file, &entry, a};
      return s + first_member_handle;
    }
    // Once the name is found but no slot is free, the open fails without trying older archives or
    // the disk.
    return -1;
  }
  HANDLE file = open_shared_read(name);
  if (file == win32::INVALID_HANDLE_VALUE) return -1;
  return static_cast<arc_handle>(reinterpret_cast<intptr_t>(file));
}

bool arc_fclose(arc_handle handle) {
  if (member_slot* s = slot_of(handle)) {
    if (!s->taken) return false;
    *s = member_slot{};
    return true;
  }
  if (handle == -1) return false;
  return win32::CloseHandle(arc_os_handle(handle)) != 0;
}

int32_t arc_fread(arc_handle handle, void* buffer, uint32_t count) {
  member_slot* s = slot_of(handle);
  if (!s) return handle == -1 ? -1 : read_some(arc_os_handle(handle), buffer, count);
  if (!s->taken || !s->entry) return -1;
  common::archive_entry& e = *s->entry;
  // The position is capped at the size first, so the subtraction cannot wrap. With size 100 and
  // position 90, a request for 40 bytes reads 10.
  const uint32_t left = e.size - (e.position < e.size ? e.position : e.size);
  if (count >= left) count = left;
  if (count > INT32_MAX) count = INT32_MAX;
  if (count == 0) return 0;
  // Members of an archive share one file handle, whose pointer may have been left anywhere by
  // another member's read, so each read seeks first.
  if (!seek_to(s->file, uint64_t(e.data_offset) + e.position)) return -1;
  const int32_t n = read_some(s->file, buffer, count);
  if (n > 0) e.position += static_cast<uint32_t>(n);
  return n;
}

int32_t arc_fseek(arc_handle handle, int32_t offset, int origin) {
  member_slot* s = slot_of(handle);
  if (!s) {
    if (handle == -1) return -1;
    const win32::DWORD at = win32::SetFilePointer(arc_os_handle(handle), offset, nullptr,
                                                  static_cast<win32::DWORD>(origin));
    return at == win32::INVALID_SET_FILE_POINTER ? -1 : static_cast<int32_t>(at);
  }
  if (!s->taken || !s->entry) return -1;
  common::archive_entry& e = *s->entry;
  // Summed in 64 bits, so no offset can overflow, then held between 0 and the size. For size 100,
  // -10 from the end gives 90 and +5 gives 100.
  int64_t at = offset;
  if (origin == 1) at += e.position;
  else if (origin == 2) at += e.size;
  // The cap keeps the returned position from turning negative, which callers would take for
  // failure.
  const int64_t size = e.size > INT32_MAX ? INT32_MAX : e.size;
  e.position = static_cast<uint32_t>(at <= 0 ? 0 : at >= size ? size : at);
  return static_cast<int32_t>(e.position);
}

bool arc_read_whole(const char* name, std::vector<uint8_t>& out, size_t limit) {
  const arc_handle h = arc_fopen(name);
  if (h == -1) return false;
  // Seeking to the end yields the size, which is checked against the limit before any memory is
  // taken for it. The handle must then go back to 0 for the read.
  const int32_t size = arc_fseek(h, 0, 2);
  bool ok = size >= 0 && static_cast<size_t>(size) <= limit && arc_fseek(h, 0, 0) == 0;
  if (ok) {
    out.resize(static_cast<size_t>(size));
    // A short read counts as failure; `out` then keeps its new size, so its contents matter only
    // when the answer is true.
    ok = size == 0 || arc_fread(h, out.data(), static_cast<uint32_t>(size)) == size;
  }
  arc_fclose(h);
  return ok;
}

}  // namespace data
