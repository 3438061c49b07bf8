// The console: what the program writes to DOS handles 1 and 2 (and with
// functions 02h and 09h) appears at the text screen's cursor through the
// BIOS teletype, and is copied to the process's own standard output or
// error as UTF-8, CR LF becoming the host's LF, unless the terminal view is
// drawing the screen on that same terminal.
#include <string>

#include "platform/common/write_all.h"
#include "platform/dos/detail/machine.h"
#include "platform/pc/cp437.h"

namespace dos::detail {

void console_write(machine& m, int handle, const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) console_teletype(m, bytes[i]);
  if ((handle != 1 && handle != 2) || !m.console.copy_to_host[handle - 1]) return;
  bool& pending_cr = m.console.pending_cr[handle - 1];
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t b = bytes[i];
    if (pending_cr) {
      pending_cr = false;
      if (b == '\n') {
        out.push_back('\n');
        continue;
      }
      out.push_back('\r');
    }
    if (b == '\r') pending_cr = true;
    else if (b == '\n' || b == '\t' || b == '\b' || b == 0x07) out.push_back(char(b));
    else pc::append_utf8(out, pc::cp437_to_unicode(b));
  }
  platform::write_all(handle, out);
}

void console_flush(machine& m) {
  for (int handle = 1; handle <= 2; ++handle)
    if (m.console.pending_cr[handle - 1]) {
      m.console.pending_cr[handle - 1] = false;
      if (m.console.copy_to_host[handle - 1]) platform::write_all(handle, "\r");
    }
}

}  // namespace dos::detail
