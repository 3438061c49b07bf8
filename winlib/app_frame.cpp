/*
 * Drains the message queue without blocking, so a loop such as clock_wait can call it every turn.
 */
#include "winlib/app_frame.h"

#include "platform/win32/process.h"
#include "platform/win32/user.h"

namespace winlib {

void pump_messages() {
  win32::MSG m;
  while (win32::PeekMessage(&m, nullptr, 0, 0, win32::PM_REMOVE)) {
    if (m.message == win32::WM_QUIT) win32::exit_program(1);
    win32::TranslateMessage(&m);
    win32::DispatchMessage(&m);
  }
}

}  // namespace winlib
