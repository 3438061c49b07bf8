// DOS's file services, reached through int 21h as a handler chain: int21
// calls whatever vector 21h points at, so a hook installed in front sees
// every call first and passes the rest on to the handler it replaced. The
// base handler serves
//
//   files     3Ch create, 3Dh open (AL 0 read, 1 write, 2 both), 3Eh close,
//             3Fh read, 40h write (CX 0 truncates), 41h delete, 42h seek
//             (CX:DX from AL 0 start, 1 here, 2 end -> DX:AX), 44h/00h
//             device information, 45h duplicate, 56h rename (DS:EDX to ES:EDI)
//   folders   19h current drive, 0Eh select drive, 3Bh change folder,
//             3Ah remove folder, 47h current folder (DL drive, 64 bytes at DS:ESI)
//   console   02h, 09h output, 07h/08h key without echo, 0Dh flush, 4Ch exit
//
// with the carry flag and a DOS error in AX on failure. Names are at DS:EDX
// (ES:EDI for the new name), pointers in the pointer-wide registers.
#pragma once

#include <cstdint>

#include "platform/dos/registers.h"

namespace dos {

void int21(regs& r);

namespace dos_error {
enum : uint16_t {
  invalid_function = 0x01,
  file_not_found = 0x02,
  path_not_found = 0x03,
  too_many_open_files = 0x04,
  access_denied = 0x05,
  invalid_handle = 0x06,
  insufficient_memory = 0x08,
  invalid_access = 0x0C,
  current_directory = 0x10,
  not_same_device = 0x11,
  no_more_files = 0x12,
};
}  // namespace dos_error

}  // namespace dos
