/*
 * Serves int 21h by turning DOS file, folder and console requests in a register frame into POSIX
 * calls on the host. install_dos fills the handle table and points protected-mode vector 21h at
 * dos_service, which picks a handler by AH and leaves the result, or carry and an error, in the
 * same registers. Names pass through host_name to a host path, while open files are indices into
 * the machine's handle table, which the DOS lock guards. install_dos has to run before the first
 * call, and close_dos gives the host files back at the end.
 */
#include "platform/dos/dos_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "platform/dos/bios.h"
#include "platform/dos/detail/machine.h"
#include "platform/dos/detail/routines.h"
#include "platform/dos/drives.h"
#include "platform/dos/interrupts.h"

namespace dos {

void int21(regs& r) { int386(0x21, r); }

}  // namespace dos

namespace dos::detail {

namespace {

using kind = file_handle::kind;

constexpr size_t longest_name = 260;
// Size of the caller's buffer for function 47h, the closing NUL included, so a folder text may
// have at most 63 characters.
constexpr size_t folder_buffer = 64;

void failed(regs& r, uint16_t error) {
  r.set_carry(true);
  r.set_ax(error);
}

// ENOENT alone depends on `file`. Errors without a case of their own, such as a full disk or a
// missing permission, become access denied.
uint16_t from_errno(int e, bool file) {
  switch (e) {
    case ENOENT: return file ? dos_error::file_not_found : dos_error::path_not_found;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return dos_error::path_not_found;
    case EMFILE: case ENFILE: return dos_error::too_many_open_files;
    case EBADF: return dos_error::invalid_handle;
    case EXDEV: return dos_error::not_same_device;
    default: return dos_error::access_denied;
  }
}

// The name at a pointer of the caller's, NUL-terminated.
bool name_at(uintptr_t pointer, std::string& out) {
  const char* p = reinterpret_cast<const char*>(pointer);
  if (!p) return false;
  // Looking one byte past the limit tells a name of exactly 260 characters, which passes, from a
  // longer one, and keeps an unterminated string from being scanned without end.
  const size_t n = strnlen(p, longest_name + 1);
  if (n > longest_name || n == 0) return false;
  out.assign(p, n);
  return true;
}

// Resolves a name; false with the error set in `r`.
bool host_name(machine& m, regs& r, uintptr_t pointer, host_path& out) {
  std::string name;
  if (!name_at(pointer, name)) {
    failed(r, dos_error::path_not_found);
    return false;
  }
  out = resolve(m.dos, name);
  if (out.error != path_error::none) {
    failed(r, dos_error::path_not_found);
    return false;
  }
  return true;
}

// Which error a missing file gives: file not found when its folder exists.
uint16_t missing(const std::string& host) {
  struct stat st;
  const size_t cut = host.find_last_of('/');
  // "/games/a.dat" gives "/games", "/a.dat" gives "/" and a bare "a.dat" gives ".".
  const std::string folder = cut == std::string::npos ? "." : cut == 0 ? "/" : host.substr(0, cut);
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? dos_error::file_not_found : dos_error::path_not_found;
}

// A DOS handle is an index into the table. A number past its end and a closed slot both give null,
// which callers report as invalid handle.
file_handle* handle_at(machine& m, uint16_t h) {
  if (h >= m.dos.handles.size() || m.dos.handles[h].type == kind::closed) return nullptr;
  return &m.dos.handles[h];
}

// Takes the lowest free number, as DOS does. A program that closes handle 1 and then duplicates a
// file handle gets number 1 for the copy if 0 is still open, and so redirects its output.
int free_handle(machine& m) {
  for (size_t i = 0; i < m.dos.handles.size(); ++i)
    if (m.dos.handles[i].type == kind::closed) return int(i);
  return -1;
}

void open_file(machine& m, regs& r, bool create) {
  // Only the low three bits choose the access; the bits above them are ignored. Create ignores AL
  // altogether and opens for reading and writing.
  const uint8_t access = r.al() & 0x07;
  if (!create && access > 2) return failed(r, dos_error::invalid_access);
  host_path path;
  if (!host_name(m, r, r.edx, path)) return;
  // The slot is found before the host file is touched, so a full table can't leave a file created
  // or truncated behind a failed call.
  const int slot = free_handle(m);
  if (slot < 0) return failed(r, dos_error::too_many_open_files);
  int flags = O_CLOEXEC | O_NOCTTY;
  if (create) flags |= O_RDWR | O_CREAT | O_TRUNC;
  else flags |= access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR;
  const int fd = ::open(path.host.c_str(), flags, 0666);
  if (fd < 0) {
    const int e = errno;
    return failed(r, e == ENOENT ? missing(path.host) : from_errno(e, true));
  }
  struct stat st;
  // The host lets a folder be opened for reading, so success of open alone doesn't prove a file.
  // The descriptor is closed again before the refusal.
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return failed(r, dos_error::access_denied);
  }
  m.dos.handles[size_t(slot)] = file_handle{kind::file, fd, path.drive, false};
  r.set_ax(uint16_t(slot));
}

void close_handle(machine& m, regs& r) {
  file_handle* f = handle_at(m, r.bx());
  if (!f) return failed(r, dos_error::invalid_handle);
  // Console and null devices hold no host descriptor. Resetting the entry to its default marks the
  // slot closed, so free_handle can hand it out again.
  if (f->fd >= 0) ::close(f->fd);
  *f = file_handle{};
}

void read_handle(machine& m, regs& r) {
  file_handle* f = handle_at(m, r.bx());
  if (!f) return failed(r, dos_error::invalid_handle);
  // The count is the whole of ECX, not just CX, so one call can move more than 64 KB.
  const uint32_t count = uint32_t(r.ecx);
  if (f->type != kind::file) {
    r.eax = 0;   // the console's input and the other devices give nothing
    return;
  }
  void* buffer = reinterpret_cast<void*>(r.edx);
  if (!buffer && count) return failed(r, dos_error::access_denied);
  ssize_t n;
  // A signal may interrupt the read before any byte arrives, which is no error for the program, so
  // it is tried again. Fewer bytes than asked for, or 0 at the end of the file, count as success.
  do n = ::read(f->fd, buffer, count);
  while (n < 0 && errno == EINTR);
  // A handle opened for writing only answers with access denied, as DOS does.
  if (n < 0) return failed(r, errno == EBADF ? uint16_t{dos_error::access_denied} : from_errno(errno, true));
  r.eax = uint32_t(n);
}

void write_handle(machine& m, regs& r) {
  const uint16_t h = r.bx();
  file_handle* f = handle_at(m, h);
  if (!f) return failed(r, dos_error::invalid_handle);
  const uint32_t count = uint32_t(r.ecx);
  const auto* buffer = reinterpret_cast<const uint8_t*>(r.edx);
  if (!buffer && count) return failed(r, dos_error::access_denied);
  switch (f->type) {
    case kind::console_out:
    case kind::console_error:
      console_write(m, f->type == kind::console_out ? 1 : 2, buffer, count);
      r.eax = count;
      return;
    case kind::file: break;
    default:
      // Other devices swallow the bytes and report them as written.
      r.eax = count;
      return;
  }
  if (count == 0) {   // a write of nothing ends the file where the position is
    // With the position at 100, a file of 300 bytes is cut to 100. A position beyond the end makes
    // the file longer instead.
    const off_t at = lseek(f->fd, 0, SEEK_CUR);
    if (at < 0 || ftruncate(f->fd, at) != 0) return failed(r, from_errno(errno, true));
    r.eax = 0;
    f->written = true;
    return;
  }
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(f->fd, buffer + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // An error after part of the data went out is reported as a short count without carry: if
      // 4096 of 8192 bytes were written, EAX is 4096. The caller finds the failure by comparing
      // counts.
      if (done) break;
      return failed(r, errno == EBADF ? uint16_t{dos_error::access_denied} : from_errno(errno, true));
    }
    done += size_t(n);
  }
  f->written = true;
  r.eax = uint32_t(done);
}

void seek_handle(machine& m, regs& r) {
  file_handle* f = handle_at(m, r.bx());
  if (!f) return failed(r, dos_error::invalid_handle);
  if (r.al() > 2) return failed(r, dos_error::invalid_function);
  if (f->type != kind::file) {
    r.set_ax(0);
    r.set_dx(0);
    return;
  }
  // CX:DX is one signed 32-bit offset: CX FFFFh with DX FFF0h is -16, which with AL 2 lands 16
  // bytes before the end.
  const int32_t offset = int32_t(uint32_t(r.cx()) << 16 | r.dx());
  const int whence = r.al() == 0 ? SEEK_SET : r.al() == 1 ? SEEK_CUR : SEEK_END;
  const off_t at = lseek(f->fd, offset, whence);
  if (at < 0) return failed(r, dos_error::invalid_function);
  // The new position goes back split: 12345h becomes DX 0001h and AX 2345h.
  r.set_ax(uint16_t(at));
  r.set_dx(uint16_t(uint32_t(at) >> 16));
}

void device_information(machine& m, regs& r) {
  if (r.al() != 0x00) return failed(r, dos_error::invalid_function);
  file_handle* f = handle_at(m, r.bx());
  if (!f) return failed(r, dos_error::invalid_handle);
  switch (f->type) {
    case kind::file:
      // Bits 0-5 the drive (0 = A:), bit 6 not written to since it opened.
      r.set_dx(uint16_t((f->drive - 'A') | (f->written ? 0 : 0x40)));
      return;
    case kind::null_device: r.set_dx(0x8084); return;
    default: r.set_dx(0x80D3); return;   // the console: a device, input and output
  }
}

void duplicate_handle(machine& m, regs& r) {
  file_handle* f = handle_at(m, r.bx());
  if (!f) return failed(r, dos_error::invalid_handle);
  const int slot = free_handle(m);
  if (slot < 0) return failed(r, dos_error::too_many_open_files);
  file_handle copy = *f;
  if (copy.fd >= 0) {
    // The new descriptor shares the file position with the old one, so a seek through either
    // handle moves both, yet each is closed on its own.
    copy.fd = fcntl(copy.fd, F_DUPFD_CLOEXEC, 0);
    if (copy.fd < 0) return failed(r, from_errno(errno, true));
  }
  m.dos.handles[size_t(slot)] = copy;
  r.set_ax(uint16_t(slot));
}

void delete_file(machine& m, regs& r) {
  host_path path;
  if (!host_name(m, r, r.edx, path)) return;
  struct stat st;
  // lstat looks at a link itself, so a link to a folder isn't taken for a folder here, and unlink
  // removes just the link.
  if (lstat(path.host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return failed(r, dos_error::access_denied);
  if (unlink(path.host.c_str()) != 0) {
    const int e = errno;
    failed(r, e == ENOENT ? missing(path.host) : from_errno(e, true));
  }
}

void rename_file(machine& m, regs& r) {
  host_path from, to;
  // The second name is resolved only if the first succeeded, so the error in AX belongs to the
  // first name that failed.
  if (!host_name(m, r, r.edx, from) || !host_name(m, r, r.edi, to)) return;
  if (from.drive != to.drive) return failed(r, dos_error::not_same_device);
  struct stat st;
  // The test has to come before the call because the host's rename replaces an existing file
  // without a word.
  if (lstat(to.host.c_str(), &st) == 0) return failed(r, dos_error::access_denied);   // DOS never renames over a file
  if (::rename(from.host.c_str(), to.host.c_str()) != 0) {
    const int e = errno;
    failed(r, e == ENOENT ? missing(from.host) : from_errno(e, true));
  }
}

void change_folder(machine& m, regs& r) {
  host_path path;
  if (!host_name(m, r, r.edx, path)) return;
  struct stat st;
  if (stat(path.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return failed(r, dos_error::path_not_found);
  // Only that drive's folder changes; the current drive stays. The components carry the host's
  // spelling, which get_folder returns and remove_folder compares.
  m.dos.folders[path.drive] = path.components;
}

void remove_folder(machine& m, regs& r) {
  host_path path;
  if (!host_name(m, r, r.edx, path)) return;
  // Only an exact match is refused here. A parent of a current folder isn't empty, so rmdir itself
  // refuses it and the caller gets access denied.
  for (const auto& [drive, folder] : m.dos.folders)
    if (drive == path.drive && folder == path.components) return failed(r, dos_error::current_directory);
  if (rmdir(path.host.c_str()) != 0) {
    const int e = errno;
    failed(r, e == ENOENT || e == ENOTDIR ? dos_error::path_not_found : dos_error::access_denied);
  }
}

void get_folder(machine& m, regs& r) {
  // DL 0 means the current drive, 1 is A: and 3 is C:.
  const char drive = r.dl() == 0 ? m.dos.current_drive : char('A' + r.dl() - 1);
  if (!m.dos.roots.count(drive)) return failed(r, 0x0F);   // invalid drive
  char* buffer = reinterpret_cast<char*>(r.esi);
  if (!buffer) return failed(r, dos_error::invalid_function);
  const std::string folder = current_folder(m.dos, drive);
  if (folder.size() >= folder_buffer) return failed(r, dos_error::path_not_found);
  // The NUL is copied too, so at a drive's root the caller gets an empty string.
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
}

// Key input without echo through the BIOS: an extended key gives 0 first
// and its scan code at the next call.
void read_key(machine& m, regs& r) {
  if (m.dos.pending_scan) {
    r.set_al(std::exchange(m.dos.pending_scan, 0));
    return;
  }
  rm_regs key;
  key.set_ah(0x00);
  // This may wait for a key, which is why read_key runs before the DOS lock is taken.
  simulate_real_mode(m, 0x16, key);
  uint8_t ch = key.al();
  // The BIOS marks some extended keys with E0h instead of 0; both are reported as 0. Cursor up
  // thus gives 0 now and its scan code 48h at the next call.
  if (ch == 0xE0) ch = 0;
  if (ch == 0) m.dos.pending_scan = key.ah();
  r.set_al(ch);
}

void print_string(machine& m, regs& r) {
  const auto* p = reinterpret_cast<const uint8_t*>(r.edx);
  if (!p) return;
  // The closing '$' isn't printed, and text without one ends after 65536 bytes.
  size_t n = 0;
  while (n < 65536 && p[n] != '$') ++n;
  console_write(m, 1, p, n);
}

void dos_service(regs& r) {
  machine& m = running();
  // Carry starts clear, so handlers touch it only to report a failure.
  r.set_carry(false);
  const uint8_t function = r.ah();
  // What may wait (keys) or end the run (exit) runs without the DOS lock.
  switch (function) {
    case 0x07: case 0x08: return read_key(m, r);
    case 0x4C: m.finish(r.al());
    default: break;
  }
  std::lock_guard l(m.dos.m);
  switch (function) {
    case 0x02: {
      const uint8_t ch = r.dl();
      return console_write(m, 1, &ch, 1);
    }
    case 0x09: return print_string(m, r);
    // Nothing to flush: file writes go straight to the host without a buffer here.
    case 0x0D: return;
    case 0x0E:
      // An unknown drive is ignored without an error, so a program has to ask function 19h whether
      // the change took effect.
      if (r.dl() < 26 && m.dos.roots.count(char('A' + r.dl()))) m.dos.current_drive = char('A' + r.dl());
      r.set_al(26);
      return;
    case 0x19: r.set_al(uint8_t(m.dos.current_drive - 'A')); return;
    case 0x3A: return remove_folder(m, r);
    case 0x3B: return change_folder(m, r);
    case 0x3C: return open_file(m, r, true);
    case 0x3D: return open_file(m, r, false);
    case 0x3E: return close_handle(m, r);
    case 0x3F: return read_handle(m, r);
    case 0x40: return write_handle(m, r);
    case 0x41: return delete_file(m, r);
    case 0x42: return seek_handle(m, r);
    case 0x44: return device_information(m, r);
    case 0x45: return duplicate_handle(m, r);
    case 0x47: return get_folder(m, r);
    case 0x56: return rename_file(m, r);
    default: return failed(r, dos_error::invalid_function);
  }
}

}  // namespace

void install_dos(machine& m) {
  // At least five entries are needed because handles 0 to 4 are filled in below; the rest start
  // closed.
  m.dos.handles.assign(size_t(std::clamp(m.config.file_handles, 5, 255)), file_handle{});
  m.dos.handles[0] = file_handle{kind::console_in};
  m.dos.handles[1] = file_handle{kind::console_out};
  m.dos.handles[2] = file_handle{kind::console_error};
  m.dos.handles[3] = file_handle{kind::null_device};
  m.dos.handles[4] = file_handle{kind::null_device};
  // A selector other than 0 makes int386 run this handler rather than pass the call down to real
  // mode.
  m.pm_vectors[0x21] = address_of(dos_service, system_selector);
}

void close_dos(machine& m) {
  std::lock_guard l(m.dos.m);
  for (file_handle& f : m.dos.handles)
    if (f.type == kind::file && f.fd >= 0) ::close(f.fd);
  // With the table empty, a late call finds neither a valid handle nor a free one.
  m.dos.handles.clear();
}

}  // namespace dos::detail
