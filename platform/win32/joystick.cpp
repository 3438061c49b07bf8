/*
 * Answers the joystick calls from a fresh snapshot of a host controller. Each query checks its
 * buffer first, then has connected() check the number and take the snapshot, and passes on its
 * error before filling in results.
 */
#include <algorithm>
#include <cstring>

#include "platform/host/host.h"
#include "platform/win32/mmsystem.h"

namespace win32 {

namespace {

constexpr UINT axis_max = 65535;

// Host axes run -32768..32767; the joystick reports 0..65535.
DWORD axis(const host::controller_state& c, int i) {
  // Host -32768 becomes 0, the centre 0 becomes 32768, and 32767 becomes 65535.
  return static_cast<DWORD>(c.axes[i] + 32768);
}

MMRESULT connected(UINT id, host::controller_state& out) {
  if (id >= static_cast<UINT>(host::max_controllers)) return JOYERR_PARMS;
  out = host::controller(static_cast<int>(id));
  return out.connected ? JOYERR_NOERROR : JOYERR_UNPLUGGED;
}

}  // namespace

UINT joyGetNumDevs() { return static_cast<UINT>(host::max_controllers); }

MMRESULT joyGetDevCaps(UINT id, JOYCAPS* caps, UINT size) {
  if (caps == nullptr || size < sizeof(JOYCAPS)) return JOYERR_PARMS;
  host::controller_state c;
  if (MMRESULT r = connected(id, c)) return r;
  std::memset(caps, 0, sizeof *caps);
  // The copy stops one byte short of the field, so the zero left by memset ends even a name that
  // is cut.
  std::strncpy(caps->szPname, c.name.c_str(), sizeof caps->szPname - 1);
  caps->wXmax = caps->wYmax = caps->wZmax = axis_max;
  caps->wRmax = caps->wUmax = caps->wVmax = axis_max;
  caps->wNumButtons = caps->wMaxButtons = static_cast<UINT>(std::clamp(c.button_count, 0, 32));
  caps->wPeriodMin = 10;
  caps->wPeriodMax = 1000;
  caps->wMaxAxes = caps->wNumAxes = host::controller_axes;
  return JOYERR_NOERROR;
}

MMRESULT joyGetPosEx(UINT id, JOYINFOEX* info) {
  if (info == nullptr || info->dwSize < sizeof(JOYINFOEX)) return JOYERR_PARMS;
  host::controller_state c;
  if (MMRESULT r = connected(id, c)) return r;
  const DWORD flags = info->dwFlags;
  DWORD* const positions[] = {&info->dwXpos, &info->dwYpos, &info->dwZpos,
                              &info->dwRpos, &info->dwUpos, &info->dwVpos};
  // Relies on the six axis flags being consecutive bits in the order X, Y, Z, R, U, V. Positions
  // that were not asked for keep the caller's values.
  for (int i = 0; i < 6; ++i)
    if (flags & (JOY_RETURNX << i)) *positions[i] = axis(c, i);
  if (flags & JOY_RETURNBUTTONS) {
    info->dwButtons = c.buttons;
    // This is how many buttons are held: a mask of 0x5 gives 2.
    info->dwButtonNumber = static_cast<DWORD>(__builtin_popcount(c.buttons));
  }
  return JOYERR_NOERROR;
}

MMRESULT joyGetPos(UINT id, JOYINFO* info) {
  if (info == nullptr) return JOYERR_PARMS;
  host::controller_state c;
  if (MMRESULT r = connected(id, c)) return r;
  info->wXpos = axis(c, 0);
  info->wYpos = axis(c, 1);
  info->wZpos = axis(c, 2);
  // The older structure reports four buttons, so higher bits are masked off.
  info->wButtons = c.buttons & 0xF;
  return JOYERR_NOERROR;
}

}  // namespace win32
