// The run time DOS programs are written against, in place of a DOS C
// library. Every file call goes through int 21h, so that a hook in front of
// it (the archive layer's) sees it. Files open in text mode unless `binary`
// is given: reading turns CR LF into LF and stops at ^Z, writing turns LF
// into CR LF; standard output and error (handles 1 and 2) are text.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dos {

enum open_flags : int {
  read_only = 0x0000,
  write_only = 0x0001,
  read_write = 0x0002,
  create = 0x0100,     // with truncate: make the file new or empty
  truncate = 0x0200,
  text = 0x4000,
  binary = 0x8000,
};

// -1 on failure, with the DOS error in last_error().
int open(const char* name, int flags);
int close(int handle);
int read(int handle, void* buffer, unsigned count);
int write(int handle, const void* buffer, unsigned count);
// Origins 0 start, 1 here, 2 end; the new position, -1 on failure.
long lseek(int handle, long offset, int origin);
long filelength(int handle);
int last_error();

// Read-only text or binary streams ("r", "rt", "rb").
struct stream;
stream* fopen(const char* name, const char* mode);
int fgetc(stream* s);   // -1 at the end
char* fgets(char* buffer, int size, stream* s);
size_t fread(void* buffer, size_t size, size_t count, stream* s);
bool feof(const stream* s);
int fclose(stream* s);

int printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int puts(const char* text);

// The program's environment: the host's, with BLASTER and ULTRASND
// describing the machine's cards where the host sets none.
const char* getenv(const char* name);
// The program's own path as DOS gives it (argv[0]).
const char* program_path();

// The exit hook runs first when the program ends through exit or a return
// from main, then the exit routines, last registered first; then DOS ends
// the program (function 4Ch).
void set_exit_hook(void (*hook)());
int atexit(void (*routine)());
[[noreturn]] void exit(int code);
// Ends at once, with exit code 3 and no exit routines.
[[noreturn]] void abort();

// Allocation. When it fails, the new handler (the program's out-of-memory
// end) is called if one is set; a test refuses an allocation with the host
// fault point "dos.malloc".
void* malloc(size_t size);
void free(void* block);
using new_handler = void (*)();
new_handler set_new_handler(new_handler handler);

// A static initialiser of the program, run on the guest thread before its
// main: higher priorities first, equal ones last registered first. Made by
// a static object of the program; what it starts it may end with atexit.
struct initializer {
  initializer(int priority, void (*routine)());
};

}  // namespace dos
