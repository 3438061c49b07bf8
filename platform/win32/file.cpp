/*
 * Carries out the Windows file calls on POSIX descriptors. CreateFile opens the file, claims its
 * sharing and puts the descriptor into a process-wide table; the other handle calls look the entry
 * up with find and hold a shared pointer to it while they work. Sharing is enforced by locks on
 * the file itself, so it also holds between processes, while attributes live only in the table.
 * Failures leave their code with SetLastError, and armed faults make create, read or write calls
 * fail before they touch the file.
 */
#include "platform/win32/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/error.h"
#include "platform/win32/path.h"

namespace win32 {

namespace {

// Owns the descriptor. The last shared pointer to go closes it, which also drops the marker locks
// taken through it.
struct open_file {
  int fd = -1;
  DWORD access = 0;
  ~open_file() {
    if (fd >= 0) close(fd);
  }
};

// Marker bytes of the share-mode locks. Each handle holds a shared lock on
// the markers of the access it has and of the sharing it refuses.
constexpr off_t marker_base = off_t(1) << 62;
// Each value is an offset from marker_base, one byte per marker, far above ordinary file data;
// locking a byte past the end does not grow the file. Deleting has no "has" marker because no
// handle keeps that access: DeleteFile only probes denies_delete.
enum marker : int { has_read, has_write, denies_read, denies_write, denies_delete, marker_count };

// One lock guards every field. It is not recursive, and find and fault_due take it themselves, so
// neither may be called while it is held.
struct file_table {
  std::mutex lock;
  std::vector<std::shared_ptr<open_file>> files;   // slot i is handle 4 * (i + 1)
  std::map<std::pair<dev_t, ino_t>, DWORD> attributes;
  int faults[3] = {};
  DWORD fault_codes[3] = {};
};

// Never destroyed: archives held in static objects close their handles at exit.
file_table& table() {
  static file_table* t = new file_table;
  return *t;
}

HANDLE handle_of(size_t slot) {
  return reinterpret_cast<HANDLE>(static_cast<intptr_t>(4 * (slot + 1)));
}

// The file behind a handle, or null (with ERROR_INVALID_HANDLE).
std::shared_ptr<open_file> find(HANDLE h) {
  intptr_t v = reinterpret_cast<intptr_t>(h);
  file_table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  // Handles are positive multiples of 4: 8 leads to slot 1, while 0, 6 and INVALID_HANDLE_VALUE
  // are refused. The caller gets its own reference, so a CloseHandle on another thread cannot
  // close the descriptor in the middle of a call.
  if (v <= 0 || v % 4 != 0 || static_cast<size_t>(v / 4) > t.files.size() ||
      !t.files[v / 4 - 1]) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return t.files[v / 4 - 1];
}

bool fault_due(file_fault op) {
  file_table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  int& n = t.faults[static_cast<int>(op)];
  // A positive count is used up one failure at a time, zero means no fault, and a negative count
  // stays as it is and fails each call until cleared.
  if (n == 0) return false;
  if (n > 0) --n;
  SetLastError(t.fault_codes[static_cast<int>(op)]);
  return true;
}

// Must run before any other call can change errno. The false it returns serves callers as their
// FALSE result.
bool fail_errno() {
  SetLastError(error_from_errno(errno));
  return false;
}

struct flock marker_lock(marker m, short type) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = marker_base + m;
  fl.l_len = 1;
  return fl;
}

// A write-lock probe conflicts with any other description's shared lock.
bool marker_taken_by_other(int fd, marker m) {
  struct flock fl = marker_lock(m, F_WRLCK);
  // F_OFD_GETLK only asks and takes nothing; it sets the type to F_UNLCK when the lock would be
  // granted. These locks belong to the open file description, not the process, so two handles
  // within one process conflict as well.
  return fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

bool take_marker(int fd, marker m) {
  struct flock fl = marker_lock(m, F_RDLCK);
  return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Checks the new handle against every present one and records its own
// access and sharing, as one step under an exclusive flock of the file.
bool claim_share(int fd, DWORD access, DWORD share) {
  while (flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) return true;   // no locking here: sharing is not enforced
  const bool reads = access & GENERIC_READ, writes = access & GENERIC_WRITE;
  // Both directions are checked: the access wanted against what others refuse, and the sharing
  // refused here against the access others have. A reader that shares only reading holds has_read,
  // denies_write and denies_delete; a later writer then meets denies_write and fails, while a
  // second reader that shares reading passes.
  bool ok = !(reads && marker_taken_by_other(fd, denies_read)) &&
            !(writes && marker_taken_by_other(fd, denies_write)) &&
            !(!(share & FILE_SHARE_READ) && marker_taken_by_other(fd, has_read)) &&
            !(!(share & FILE_SHARE_WRITE) && marker_taken_by_other(fd, has_write));
  if (ok) {
    if (reads) take_marker(fd, has_read);
    if (writes) take_marker(fd, has_write);
    if (!(share & FILE_SHARE_READ)) take_marker(fd, denies_read);
    if (!(share & FILE_SHARE_WRITE)) take_marker(fd, denies_write);
    if (!(share & FILE_SHARE_DELETE)) take_marker(fd, denies_delete);
  }
  // Only the short exclusive lock ends here; the markers stay until the descriptor closes.
  flock(fd, LOCK_UN);
  return ok;
}

std::pair<dev_t, ino_t> file_id(const struct stat& st) { return {st.st_dev, st.st_ino}; }

uint64_t to_filetime(int64_t sec, uint32_t nsec) {
  constexpr int64_t seconds_1601_to_1970 = 11644473600LL;
  if (sec < -seconds_1601_to_1970) return 0;
  // Counts steps of 100 ns since 1601: second 0 of 1970 gives 116444736000000000. Earlier times
  // than 1601 would turn into huge unsigned values, hence the 0 above.
  return static_cast<uint64_t>(sec + seconds_1601_to_1970) * 10000000u + nsec / 100;
}

void put_filetime(FILETIME* out, int64_t sec, uint32_t nsec) {
  if (!out) return;
  uint64_t t = to_filetime(sec, nsec);
  out->dwLowDateTime = static_cast<DWORD>(t);
  out->dwHighDateTime = static_cast<DWORD>(t >> 32);
}

}  // namespace

// The order matters: open without truncating, refuse folders, claim the sharing, and only then
// empty the file, so an open refused for sharing leaves the contents untouched. The table entry
// comes last, so each failure before it just closes the descriptor.
HANDLE CreateFile(const char* name, DWORD access, DWORD share, SECURITY_ATTRIBUTES*,
                  DWORD disposition, DWORD flags, HANDLE) {
  if (!name || disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  if (fault_due(file_fault::create)) return INVALID_HANDLE_VALUE;
  const std::string path = resolve_path(name);
  // Writers open read-write as well, so that they can hold the shared marker locks.
  int mode = (access & GENERIC_WRITE) ? O_RDWR : O_RDONLY;
  if (disposition == CREATE_NEW) mode |= O_CREAT | O_EXCL;
  if (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) mode |= O_CREAT;
  struct stat before;
  // Asked before the open, which may create the file; afterwards an old file and a new one would
  // look alike.
  const bool existed = stat(path.c_str(), &before) == 0;
  int fd = open(path.c_str(), mode | O_CLOEXEC, 0666);
  // A file that permits writing but not reading refuses O_RDWR, so a caller that wants only to
  // write gets a second try with O_WRONLY.
  if (fd < 0 && errno == EACCES && (access & GENERIC_WRITE) && !(access & GENERIC_READ))
    fd = open(path.c_str(), (mode & ~O_RDWR) | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) {
    DWORD code = errno == EEXIST ? ERROR_FILE_EXISTS : error_from_errno(errno);
    struct stat folder;
    // ENOENT covers both a missing file and a missing folder; Windows callers get separate codes,
    // so the parent is looked up.
    if (errno == ENOENT && stat(parent_folder(path).c_str(), &folder) != 0) code = ERROR_PATH_NOT_FOUND;
    SetLastError(code);
    return INVALID_HANDLE_VALUE;
  }
  struct stat st;
  // open accepts a folder for reading, so it has to be turned away here.
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  if (!claim_share(fd, access, share)) {
    close(fd);
    SetLastError(ERROR_SHARING_VIOLATION);
    return INVALID_HANDLE_VALUE;
  }
  if ((disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) && st.st_size != 0 &&
      ftruncate(fd, 0) != 0) {
    // The code is taken before close, which may overwrite errno.
    DWORD code = error_from_errno(errno);
    close(fd);
    SetLastError(code);
    return INVALID_HANDLE_VALUE;
  }
  if (flags & FILE_FLAG_SEQUENTIAL_SCAN) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  file_table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  // A file made anew by CREATE_ALWAYS starts without the attributes recorded for its old contents.
  if (disposition == CREATE_ALWAYS && existed) t.attributes.erase(file_id(st));
  // The lowest free slot is used again, so a closed handle's value can come back for another file:
  // with slots 0 and 2 taken, the new handle is 8.
  size_t slot = 0;
  while (slot < t.files.size() && t.files[slot]) ++slot;
  if (slot == t.files.size()) t.files.emplace_back();
  t.files[slot] = std::make_shared<open_file>();
  t.files[slot]->fd = fd;
  t.files[slot]->access = access;
  // Success also sets the last error, which is how a caller learns whether OPEN_ALWAYS or
  // CREATE_ALWAYS found a file there.
  SetLastError(existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS)
                   ? ERROR_ALREADY_EXISTS
                   : ERROR_SUCCESS);
  return handle_of(slot);
}

namespace {

// Moves `count` bytes through `step(fd, done)` (one read or write call),
// repeating short transfers; reading stops early at the end of the file,
// writing that makes no progress counts as a full disk.
template <class Step>
BOOL transfer(HANDLE file, DWORD need, file_fault fault, bool has_buffer, DWORD count, DWORD* moved,
              Step step) {
  if (moved) *moved = 0;
  std::shared_ptr<open_file> f = find(file);
  if (!f) return FALSE;
  // A missing buffer is an error only when bytes are asked for, and it then outranks missing
  // access in the code reported.
  if (!(f->access & need) || (count && !has_buffer)) {
    SetLastError(has_buffer || !count ? ERROR_ACCESS_DENIED : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (fault_due(fault)) return FALSE;
  DWORD done = 0;
  BOOL ok = TRUE;
  // A read of 100 bytes that gets 60 and then 0 ends with TRUE and 60 moved. A count of 0 skips
  // the loop and succeeds.
  while (done < count) {
    const ssize_t n = step(f->fd, done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 && fault == file_fault::read) break;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      ok = fail_errno();
      break;
    }
    done += static_cast<DWORD>(n);
  }
  // Set on failure too, so the caller sees how much went through before the error.
  if (moved) *moved = done;
  return ok;
}

}  // namespace

BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* read_count, OVERLAPPED*) {
  return transfer(file, GENERIC_READ, file_fault::read, buffer != nullptr, count, read_count,
                  [&](int fd, DWORD done) { return read(fd, static_cast<char*>(buffer) + done, count - done); });
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* written, OVERLAPPED*) {
  return transfer(file, GENERIC_WRITE, file_fault::write, buffer != nullptr, count, written,
                  [&](int fd, DWORD done) {
                    return write(fd, static_cast<const char*>(buffer) + done, count - done);
                  });
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distance_high, DWORD method) {
  std::shared_ptr<open_file> f = find(file);
  if (!f) return INVALID_SET_FILE_POINTER;
  // With a high half, the low half counts as unsigned: high 1 and low 0 move 4294967296 bytes,
  // high -1 and low -10 move back 10. Without one, the distance itself is signed.
  int64_t move = distance_high
                     ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distance_high)) << 32) |
                                            static_cast<uint32_t>(distance))
                     : distance;
  int64_t base = 0;
  if (method == FILE_CURRENT) {
    base = lseek(f->fd, 0, SEEK_CUR);
  } else if (method == FILE_END) {
    struct stat st;
    base = fstat(f->fd, &st) == 0 ? st.st_size : -1;
  } else if (method != FILE_BEGIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (base < 0) {
    fail_errno();
    return INVALID_SET_FILE_POINTER;
  }
  const int64_t target = base + move;
  // Checked before the seek, so a refused move leaves the position where it was.
  if (target < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  if (lseek(f->fd, target, SEEK_SET) < 0) {
    fail_errno();
    return INVALID_SET_FILE_POINTER;
  }
  if (distance_high) *distance_high = static_cast<LONG>(static_cast<uint64_t>(target) >> 32);
  // A valid low half can equal INVALID_SET_FILE_POINTER, as for target 0x1FFFFFFFF; the cleared
  // error tells that apart from a failure.
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(target);
}

BOOL SetEndOfFile(HANDLE file) {
  std::shared_ptr<open_file> f = find(file);
  if (!f) return FALSE;
  if (!(f->access & GENERIC_WRITE)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // The current position becomes the new end, so this cuts the file or extends it with zero bytes;
  // the position itself stays.
  off_t at = lseek(f->fd, 0, SEEK_CUR);
  if (at < 0 || ftruncate(f->fd, at) != 0) return fail_errno();
  return TRUE;
}

DWORD GetFileSize(HANDLE file, DWORD* size_high) {
  std::shared_ptr<open_file> f = find(file);
  struct stat st;
  if (!f) return INVALID_FILE_SIZE;
  if (fstat(f->fd, &st) != 0) {
    fail_errno();
    return INVALID_FILE_SIZE;
  }
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (size_high) *size_high = static_cast<DWORD>(size >> 32);
  // A size of 4294967295 has the same low half as the failure value, so the error is cleared to
  // mark it as a real size.
  if (static_cast<DWORD>(size) == INVALID_FILE_SIZE) SetLastError(NO_ERROR);
  return static_cast<DWORD>(size);
}

BOOL FlushFileBuffers(HANDLE file) {
  std::shared_ptr<open_file> f = find(file);
  if (!f) return FALSE;
  return fsync(f->fd) == 0 ? TRUE : fail_errno();
}

BOOL CloseHandle(HANDLE object) {
  if (!find(object)) return FALSE;
  file_table& t = table();
  std::shared_ptr<open_file> f;
  {
    std::lock_guard<std::mutex> g(t.lock);
    // Emptying the slot invalidates the handle at once, while calls still under way keep the file
    // open. The index found earlier still holds because the vector does not shrink; if another
    // thread closed the handle in between, the slot is already null.
    f = std::move(t.files[reinterpret_cast<intptr_t>(object) / 4 - 1]);
  }
  if (!f) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;   // the descriptor closes with its last user
}

BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* last_access, FILETIME* last_write) {
  std::shared_ptr<open_file> f = find(file);
  if (!f) return FALSE;
  struct statx sx;
  if (statx(f->fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
    return fail_errno();
  // Not every file system records a birth time; the time of the last status change stands in for
  // it.
  const statx_timestamp& born = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_ctime;
  put_filetime(creation, born.tv_sec, born.tv_nsec);
  put_filetime(last_access, sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec);
  put_filetime(last_write, sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
  return TRUE;
}

BOOL SetFileAttributes(const char* name, DWORD attributes) {
  struct stat st;
  if (!name || stat(resolve_path(name).c_str(), &st) != 0) {
    SetLastError(name ? error_from_errno(errno) : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  file_table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  // Kept in memory under device and inode, so the bits follow a rename and are gone when the
  // process ends. The file's permissions do not change, and FILE_ATTRIBUTE_NORMAL alone is stored
  // as 0.
  t.attributes[file_id(st)] =
      attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                    FILE_ATTRIBUTE_ARCHIVE);
  return TRUE;
}

DWORD GetFileAttributes(const char* name) {
  struct stat st;
  if (!name || stat(resolve_path(name).c_str(), &st) != 0) {
    SetLastError(name ? error_from_errno(errno) : ERROR_INVALID_PARAMETER);
    return INVALID_FILE_ATTRIBUTES;
  }
  // Answered before the table is read, so bits recorded for a folder do not show.
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  file_table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.attributes.find(file_id(st));
  DWORD a = it == t.attributes.end() ? 0 : it->second;
  // Windows has no empty attribute set: a file with no recorded bits reports
  // FILE_ATTRIBUTE_NORMAL.
  return a ? a : FILE_ATTRIBUTE_NORMAL;
}

BOOL DeleteFile(const char* name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string path = resolve_path(name);
  struct stat st;
  // lstat looks at a symbolic link itself, as unlink removes the link and not its target.
  if (lstat(path.c_str(), &st) != 0) return fail_errno();
  if (S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // The exclusive flock keeps a new open from slipping in between the check and the unlink.
  int fd = S_ISREG(st.st_mode) ? open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW) : -1;
  // A handle opened without FILE_SHARE_DELETE blocks the deletion, even one of this process. Where
  // the file cannot be opened or locked, the check is passed over and unlink decides.
  if (fd >= 0 && flock(fd, LOCK_EX) == 0 && marker_taken_by_other(fd, denies_delete)) {
    close(fd);
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  const int rc = unlink(path.c_str()), err = errno;
  if (fd >= 0) close(fd);
  if (rc != 0) {
    errno = err;
    return fail_errno();
  }
  std::lock_guard<std::mutex> g(table().lock);
  // The system may give the inode number to a new file, which would otherwise inherit these
  // attributes.
  table().attributes.erase(file_id(st));
  return TRUE;
}

BOOL MoveFileEx(const char* from, const char* to, DWORD flags) {
  if (!from || !to) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string source = resolve_path(from), target = resolve_path(to);
  struct stat st;
  if (!(flags & MOVEFILE_REPLACE_EXISTING) && lstat(target.c_str(), &st) == 0) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  // rename replaces an existing target in one step but does not cross file systems; such a move
  // fails.
  return rename(source.c_str(), target.c_str()) == 0 ? TRUE : fail_errno();
}

BOOL CreateDirectory(const char* name, SECURITY_ATTRIBUTES*) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Only the last folder of the path is made, with the mode narrowed by the umask; a missing
  // parent is an error.
  if (mkdir(resolve_path(name).c_str(), 0777) == 0) return TRUE;
  SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : error_from_errno(errno));
  return FALSE;
}

// The descriptor is lent: the table entry still owns it, so the caller must not close it or use it
// after CloseHandle.
int file_descriptor(HANDLE file) {
  std::shared_ptr<open_file> f = find(file);
  return f ? f->fd : -1;
}

// With times 2 the next two calls of that kind fail with the code; a negative value lasts until
// file_fault_clear, and 0 disarms.
void file_fault_arm(file_fault op, DWORD code, int times) {
  file_table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  t.faults[static_cast<int>(op)] = times;
  t.fault_codes[static_cast<int>(op)] = code;
}

void file_fault_clear() {
  file_table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  for (int& n : t.faults) n = 0;
}

}  // namespace win32
