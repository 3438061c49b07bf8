/*
 * Keeps an archive's member directory in a small file so that it can be reused while the archive
 * stays the same. The expected header is built from the open archive, the path is chosen from the
 * archive's name and folder, and reading compares the stored header with the expected one before
 * it accepts entries. Writing stores that same header followed by the count and the records. The
 * folder probe and the last report are file-wide state, with no locking around them.
 */
#include "data/toc_cache.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/win32/file.h"
#include "platform/win32/folder.h"
#include "platform/win32/path.h"

namespace data {

namespace {

constexpr char toc_magic[] = "COMP_CNT";

bool cache_beside(const std::string& folder) {
  return win32::GetDriveType(folder.c_str()) == win32::DRIVE_FIXED &&
         access(folder.c_str(), W_OK) == 0;
}

// Replaceable through toc_cache_set_folder_probe; toc_cache_path calls it to choose between the
// archive's folder and the per-user one.
toc_folder_probe folder_probe = cache_beside;
toc_cache_report last_report;

// Lowest byte first, whatever the machine's own order: 0x01020304 is stored as 04 03 02 01. The
// readers below assemble the count the same way.
void put_u32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void put_time(uint8_t* p, const win32::FILETIME& t) {
  put_u32(p, t.dwLowDateTime);
  put_u32(p + 4, t.dwHighDateTime);
}

// 64-bit FNV-1a: each byte is XORed in before the multiplication, which wraps modulo 2^64.
// Changing it would give existing per-user caches other names, so they would no longer be found.
uint64_t fnv1a(const std::string& s) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (unsigned char c : s) h = (h ^ c) * 0x100000001B3ull;
  return h;
}

// Resolves links and relative parts, so that different spellings of one path hash alike. When that
// fails, a rooted path is used as it is and a relative one is joined to the current folder, if
// that can be had.
std::string absolute(const std::string& host) {
  char real[PATH_MAX];
  if (realpath(host.c_str(), real)) return real;
  if (!host.empty() && host[0] == '/') return host;
  char here[PATH_MAX];
  return getcwd(here, sizeof here) ? std::string(here) + "/" + host : host;
}

}  // namespace

bool toc_expected_header(win32::HANDLE file, uint8_t out[toc_match_size]) {
  win32::FILETIME created, accessed, written;
  const win32::DWORD size = win32::GetFileSize(file, nullptr);
  if (!win32::GetFileTime(file, &created, &accessed, &written)) return false;
  // Layout: magic at 0..7, size at 8..11, then creation, access and write times of 8 bytes each at
  // 12, 20 and 28, which ends at 36. A change in one of them, the access time included, makes the
  // cache stale.
  std::memcpy(out, toc_magic, 8);
  put_u32(out + 8, size);
  put_time(out + 12, created);
  put_time(out + 20, accessed);
  put_time(out + 28, written);
  return true;
}

std::string toc_cache_path(const std::string& archive_path) {
  const std::string host = win32::resolve_path(archive_path);
  const std::string folder = win32::parent_folder(host);
  const std::string name(win32::file_part(host));
  const size_t dot = name.rfind('.');
  // A dot in first place does not start an extension: "a.b.dta" gives "a.b", but ".dta" stays
  // whole.
  const std::string stem = dot != std::string::npos && dot > 0 ? name.substr(0, dot) : name;
  if (folder_probe(folder)) {
    // The root folder is dropped here because the separator added next would double its slash.
    std::string cache = (folder == "/" ? std::string() : folder) + "/" + stem + ".cnt";
    // An archive that is itself called "*.cnt" must never be overwritten by its cache.
    if (win32::same_name_nocase(stem + ".cnt", name)) cache = host + ".cnt";
    return cache;
  }
  const std::string user = win32::user_cache_folder();
  if (user.empty() || !win32::make_private_folder(user)) return {};
  // Sixteen hex digits and the terminator.
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a(absolute(host))));
  return user + "/" + stem + "-" + hash + ".cnt";
}

std::vector<common::archive_entry> toc_cache_parse(const uint8_t* file, size_t length,
                                           const uint8_t expected[toc_match_size],
                                           uint64_t archive_length) {
  std::vector<common::archive_entry> members;
  // The length test comes first, so the comparison and the count bytes stay within the input.
  if (length < toc_header_size || std::memcmp(file, expected, toc_match_size) != 0) return members;
  const uint32_t count = file[36] | file[37] << 8 | file[38] << 16 | uint32_t(file[39]) << 24;
  // The product is taken in 64 bits, since a large count would wrap in 32 and could match a short
  // file. Three entries need 40 + 3 x 25 = 115 bytes.
  if (count == 0 || length != toc_header_size + uint64_t(count) * common::arc_entry_size) return members;
  members.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    members.push_back(common::arc_entry_load(file + toc_header_size + size_t(i) * common::arc_entry_size));
    // One entry that does not fit discards the whole list, not just itself.
    if (!common::arc_entry_fits(members.back(), archive_length)) return {};
  }
  return members;
}

std::vector<common::archive_entry> toc_cache_read(const std::string& cache_path,
                                          const uint8_t expected[toc_match_size],
                                          uint64_t archive_length) {
  if (cache_path.empty()) return {};
  win32::HANDLE h = win32::CreateFile(cache_path.c_str(), win32::GENERIC_READ, win32::FILE_SHARE_READ,
                                      nullptr, win32::OPEN_EXISTING,
                                      win32::FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == win32::INVALID_HANDLE_VALUE) return {};
  win32::DWORD high = 0, n = 0, m = 0;
  const uint64_t length = win32::GetFileSize(h, &high) | uint64_t(high) << 32;
  // The header says how long the file must be; only a file of that length is read further.
  std::vector<uint8_t> file(toc_header_size);
  std::vector<common::archive_entry> members;
  if (win32::ReadFile(h, file.data(), toc_header_size, &n, nullptr) && n == toc_header_size &&
      std::memcmp(file.data(), expected, toc_match_size) == 0) {
    const uint32_t count = file[36] | file[37] << 8 | file[38] << 16 | uint32_t(file[39]) << 24;
    const uint64_t records = uint64_t(count) * common::arc_entry_size;
    // Checked before the resize, so a damaged count cannot ask for more memory than the file's own
    // length.
    if (count > 0 && length == toc_header_size + records) {
      file.resize(toc_header_size + records);
      // Reads on from byte 40, where the header read stopped; toc_cache_parse then repeats the
      // header checks and tests the entries.
      if (win32::ReadFile(h, file.data() + toc_header_size, static_cast<win32::DWORD>(records), &m,
                          nullptr) &&
          m == records)
        members = toc_cache_parse(file.data(), file.size(), expected, archive_length);
    }
  }
  win32::CloseHandle(h);
  return members;
}

bool toc_cache_write(const std::string& cache_path, const uint8_t header[toc_match_size],
                     const std::vector<common::archive_entry>& members) {
  if (cache_path.empty()) return false;
  win32::HANDLE h = win32::CreateFile(cache_path.c_str(), win32::GENERIC_WRITE, 0, nullptr,
                                      win32::CREATE_ALWAYS, win32::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == win32::INVALID_HANDLE_VALUE) return false;
  uint8_t head[toc_header_size];
  std::memcpy(head, header, toc_match_size);
  // The count goes right after the 36 matched bytes, at 36..39, and completes the 40-byte header.
  put_u32(head + toc_match_size, static_cast<uint32_t>(members.size()));
  std::vector<uint8_t> records(members.size() * common::arc_entry_size);
  for (size_t i = 0; i < members.size(); ++i) common::arc_entry_store(members[i], &records[i * common::arc_entry_size]);
  win32::DWORD n = 0, m = 0;
  const bool ok = win32::WriteFile(h, head, toc_header_size, &n, nullptr) && n == toc_header_size &&
                  win32::WriteFile(h, records.data(), static_cast<win32::DWORD>(records.size()), &m,
                                   nullptr) &&
                  m == records.size();
  // The handle was opened without sharing, so it is closed before the attributes are set or the
  // file is deleted.
  win32::CloseHandle(h);
  if (ok)
    win32::SetFileAttributes(cache_path.c_str(),
                             win32::FILE_ATTRIBUTE_HIDDEN | win32::FILE_ATTRIBUTE_ARCHIVE);
  else
    win32::DeleteFile(cache_path.c_str());
  return ok;
}

const toc_cache_report& toc_cache_last() { return last_report; }

void toc_cache_note(const toc_cache_report& report) { last_report = report; }

void toc_cache_set_folder_probe(toc_folder_probe probe) {
  folder_probe = probe ? probe : cache_beside;
}

}  // namespace data
