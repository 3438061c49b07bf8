/*
 * Provides the guest's C library on top of DOS calls: files, streams, console output, environment,
 * memory, start-up and exit. File work goes down through call() to int 21h, with line ends
 * translated on the way for handles marked as text; streams and printf sit on read() and write().
 * Most state belongs to the running machine, while the error code is kept per thread. Initializers
 * register before main and are run by the guest thread, and exit routines run once, at return or
 * exit().
 */
#include "platform/dos/runtime.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/detail/machine.h"
#include "platform/dos/dos_services.h"
#include "platform/host/host.h"

namespace dos {

namespace {

// Holds the last failure; a call that succeeds does not clear it.
thread_local int error_code = 0;

detail::runtime_state& state() { return detail::running().runtime; }

bool is_text(int handle) {
  const auto& modes = state().text_mode;
  // A handle outside the table counts as binary.
  return handle >= 0 && size_t(handle) < modes.size() && modes[size_t(handle)];
}

void set_text(int handle, bool on) {
  auto& modes = state().text_mode;
  if (handle < 0) return;
  if (modes.size() <= size_t(handle)) modes.resize(size_t(handle) + 1, false);
  modes[size_t(handle)] = on;
}

// One DOS call; false with the error kept when it set the carry.
bool call(regs& r) {
  r.ds = data_selector();
  r.es = data_selector();
  int21(r);
  if (r.carry()) {
    error_code = r.ax();
    return false;
  }
  return true;
}

// DOS's read (3Fh) or write (40h) of a handle: the bytes moved, -1 on failure.
long raw_move(uint8_t function, int handle, const void* buffer, unsigned count) {
  regs r;
  r.set_ah(function);
  r.ebx = uint16_t(handle);
  r.ecx = count;
  r.edx = reinterpret_cast<uintptr_t>(buffer);
  return call(r) ? long(uint32_t(r.eax)) : -1;
}

long raw_read(int handle, void* buffer, unsigned count) { return raw_move(0x3F, handle, buffer, count); }
long raw_write(int handle, const void* buffer, unsigned count) { return raw_move(0x40, handle, buffer, count); }

}  // namespace

int last_error() { return error_code; }

int open(const char* name, int flags) {
  regs r;
  const int access = flags & 3;
  // Function 3Ch is used only when both flags are given; everything else opens an existing file
  // with 3Dh.
  const bool creating = (flags & create) && (flags & truncate);
  r.set_ah(creating ? 0x3C : 0x3D);
  r.set_al(creating ? 0 : uint8_t(access));
  r.ecx = 0;
  r.edx = reinterpret_cast<uintptr_t>(name);
  if (!call(r)) return -1;
  const int handle = r.ax();
  set_text(handle, !(flags & binary));
  return handle;
}

int close(int handle) {
  regs r;
  r.set_ah(0x3E);
  r.ebx = uint16_t(handle);
  if (!call(r)) return -1;
  set_text(handle, false);
  return 0;
}

long lseek(int handle, long offset, int origin) {
  regs r;
  r.set_ah(0x42);
  r.set_al(uint8_t(origin));
  r.ebx = uint16_t(handle);
  // The offset travels as two halves: 12345h is CX = 1 and DX = 2345h, and -1 is FFFFh in both.
  // The new position comes back in DX:AX.
  r.ecx = uint16_t(uint32_t(offset) >> 16);
  r.edx = uint16_t(offset);
  if (!call(r)) return -1;
  return long(uint32_t(r.dx()) << 16 | r.ax());
}

long filelength(int handle) {
  // Remembers the position, so that measuring by a seek to the end leaves the file where it was.
  const long here = lseek(handle, 0, 1);
  if (here < 0) return -1;
  const long end = lseek(handle, 0, 2);
  lseek(handle, here, 0);
  return end;
}

int read(int handle, void* buffer, unsigned count) {
  if (!is_text(handle)) return int(raw_read(handle, buffer, count));
  // Text: CR LF becomes LF and ^Z ends the file (the position stays on it).
  auto* out = static_cast<uint8_t*>(buffer);
  const long got = raw_read(handle, out, count);
  if (got <= 0) return int(got);
  long kept = 0;
  for (long i = 0; i < got; ++i) {
    const uint8_t b = out[i];
    if (b == 0x1A) {
      // Steps back over what was read past the mark. With 10 bytes read and ^Z at index 4, it
      // moves by -6, so the next read meets ^Z again and answers 0.
      lseek(handle, i - got, 1);
      return int(kept);
    }
    if (b == '\r') {
      uint8_t next;
      if (i + 1 < got) {
        // The CR is dropped here and the LF is kept on the next turn; a CR without an LF stays as
        // it is.
        if (out[i + 1] == '\n') continue;
      } else if (raw_read(handle, &next, 1) == 1) {
        // The LF after a read's last CR is taken with it, so that a read
        // answers 0 only at the end of the file.
        if (next == '\n') {
          out[kept++] = '\n';
          continue;
        }
        // The byte looked at was not an LF, so it is given back for the next read.
        lseek(handle, -1, 1);
      }
    }
    out[kept++] = b;
  }
  return int(kept);
}

int write(int handle, const void* buffer, unsigned count) {
  if (!is_text(handle)) return int(raw_write(handle, buffer, count));
  const auto* in = static_cast<const uint8_t*>(buffer);
  std::vector<uint8_t> expanded;
  expanded.reserve(count + count / 8);
  for (unsigned i = 0; i < count; ++i) {
    if (in[i] == '\n') expanded.push_back('\r');
    expanded.push_back(in[i]);
  }
  const long put = raw_write(handle, expanded.data(), unsigned(expanded.size()));
  if (put < 0) return -1;
  // The caller's count is answered, not the expanded one: "a", LF, "b" goes out as 4 bytes and
  // reports 3.
  return put == long(expanded.size()) ? int(count) : int(std::min<long>(put, count));
}

// ---------------------------------------------------------------- streams

struct stream {
  int handle = -1;
  uint8_t buffer[512];
  int at = 0, size = 0;
  bool end = false;
};

stream* fopen(const char* name, const char* mode) {
  // Streams are read-only: any mode that could write is refused before a file is opened.
  if (!mode || mode[0] != 'r' || std::strchr(mode, '+') || std::strchr(mode, 'w')) return nullptr;
  const int handle = open(name, read_only | (std::strchr(mode, 'b') ? binary : text));
  if (handle < 0) return nullptr;
  auto* s = new stream;
  s->handle = handle;
  return s;
}

int fgetc(stream* s) {
  if (!s || s->end) return -1;
  // The bytes from at to size are still unread; when they meet, the buffer is filled again. A
  // failed read ends the stream just as the end of the file does, and the end is final.
  if (s->at == s->size) {
    const int got = read(s->handle, s->buffer, sizeof s->buffer);
    if (got <= 0) {
      s->end = true;
      return -1;
    }
    s->at = 0;
    s->size = got;
  }
  return s->buffer[s->at++];
}

char* fgets(char* buffer, int size, stream* s) {
  if (!buffer || size <= 0) return nullptr;
  int n = 0;
  // Leaves room for the closing zero: with size 4, "abcdef" gives "abc". If nothing was read the
  // answer is null.
  while (n + 1 < size) {
    const int c = fgetc(s);
    if (c < 0) break;
    buffer[n++] = char(c);
    if (c == '\n') break;
  }
  buffer[n] = 0;
  return n ? buffer : nullptr;
}

size_t fread(void* buffer, size_t size, size_t count, stream* s) {
  if (!size) return 0;
  auto* out = static_cast<uint8_t*>(buffer);
  size_t bytes = 0;
  const size_t want = size * count;
  while (bytes < want) {
    const int c = fgetc(s);
    if (c < 0) break;
    out[bytes++] = uint8_t(c);
  }
  // Only whole elements count: 6 bytes of two 4-byte elements answer 1, though all 6 are in the
  // buffer.
  return bytes / size;
}

bool feof(const stream* s) { return !s || s->end; }

int fclose(stream* s) {
  if (!s) return -1;
  const int result = close(s->handle);
  delete s;
  return result;
}

// ---------------------------------------------------------------- console

int printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The first pass only measures and uses up args, so the second pass needs its own copy.
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (n < 0) {
    va_end(again);
    return -1;
  }
  std::string text(size_t(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  return write(1, text.data(), unsigned(n));
}

int puts(const char* text) {
  const int n = write(1, text, unsigned(std::strlen(text)));
  return n < 0 || write(1, "\n", 1) < 0 ? -1 : n + 1;
}

// ---------------------------------------------------------------- the program

const char* getenv(const char* name) {
  const size_t n = std::strlen(name);
  for (const std::string& entry : state().environment)
    if (entry.size() > n && entry.compare(0, n, name) == 0 && entry[n] == '=') return entry.c_str() + n + 1;
  return nullptr;
}

const char* program_path() { return state().program_path.c_str(); }

void set_exit_hook(void (*hook)()) { state().exit_hook = hook; }

int atexit(void (*routine)()) {
  if (!routine) return -1;
  state().at_exit.push_back(routine);
  return 0;
}

void exit(int code) {
  // Run here on the calling thread while the machine still serves it, because finish() does not
  // return.
  detail::run_exit_routines();
  detail::running().finish(code);
}

void abort() {
  static const char text[] = "program aborted\r\n";
  // Written raw, since the text already has its CR; the exit routines are not run.
  raw_write(2, text, sizeof text - 1);
  detail::running().finish(3);
}

void* malloc(size_t size) {
  detail::machine& m = detail::running();
  void* p = host::fault_check("dos.malloc") ? nullptr : std::malloc(size ? size : 1);
  // The handler is called once and the allocation is not tried again, so if it returns the caller
  // gets null. A size of 0 asks for one byte.
  if (!p && m.runtime.new_handler) m.runtime.new_handler();
  return p;
}

void free(void* block) { std::free(block); }

new_handler set_new_handler(new_handler handler) { return std::exchange(state().new_handler, handler); }

// ---------------------------------------------------------------- start and end

namespace {

struct registered {
  int priority;
  int order;
  void (*routine)();
};

struct initializers {
  std::mutex m;
  std::vector<registered> list;
};

initializers& all_initializers() {
  // Made on first use, because static initializers in different files register in no fixed order,
  // and never destroyed.
  static initializers* i = new initializers;
  return *i;
}

}  // namespace

initializer::initializer(int priority, void (*routine)()) {
  initializers& all = all_initializers();
  std::lock_guard l(all.m);
  all.list.push_back({priority, int(all.list.size()), routine});
}

}  // namespace dos

namespace dos::detail {

void run_initializers() {
  std::vector<registered> order;
  {
    initializers& all = all_initializers();
    std::lock_guard l(all.m);
    order = all.list;
  }
  std::sort(order.begin(), order.end(), [](const registered& a, const registered& b) {
    // Higher priority first, and among equals the last registered first: priorities 10, 20, 10 in
    // order of registration run as second, third, first.
    return a.priority != b.priority ? a.priority > b.priority : a.order > b.order;
  });
  for (const registered& r : order) r.routine();
}

void run_exit_routines() {
  runtime_state& rt = running().runtime;
  // An exit routine that calls exit() itself comes back here and must not start the list over.
  if (rt.exiting) return;
  rt.exiting = true;
  if (rt.exit_hook) rt.exit_hook();
  while (!rt.at_exit.empty()) {
    void (*routine)() = rt.at_exit.back();
    // Removed before it is called, so routines run last in, first out, and one that registers
    // another has it run next.
    rt.at_exit.pop_back();
    routine();
  }
}

}  // namespace dos::detail
