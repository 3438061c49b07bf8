// Windows multimedia: timers and the joystick, on the host's clock, timers
// and game controllers.
#pragma once

#include <cstdint>

#include "platform/win32/types.h"

namespace win32 {

using MMRESULT = UINT;
using DWORD_PTR = uintptr_t;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;

// ---------------------------------------------------------------- timers

constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOCANDO = 97;
constexpr MMRESULT TIMERR_STRUCT = 129;

constexpr UINT TIME_ONESHOT = 0x0000;
constexpr UINT TIME_PERIODIC = 0x0001;
constexpr UINT TIME_CALLBACK_FUNCTION = 0x0000;

struct TIMECAPS {
  UINT wPeriodMin;
  UINT wPeriodMax;
};

// uTimerID, uMsg, dwUser, dw1, dw2.
using LPTIMECALLBACK = void (*)(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR);

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size);
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);
// Milliseconds of the host clock. A read is a poll: headless, it moves the
// virtual clock a little, so a loop waiting on it ends.
DWORD timeGetTime();

// Periodic or one-shot timer first due after `delay` ms. The callback runs on
// the host's timer thread (headless: at its due virtual instant). Answers the
// timer's id, 0 when refused (delay outside the device caps, a null callback).
MMRESULT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user,
                      UINT flags);
// Waits for a callback of this timer that is running, unless called from
// inside it (a callback may kill its own timer and set a new one).
MMRESULT timeKillEvent(UINT id);

// ---------------------------------------------------------------- joystick

constexpr MMRESULT JOYERR_NOERROR = 0;
constexpr MMRESULT JOYERR_PARMS = 165;
constexpr MMRESULT JOYERR_NOCANDO = 166;
constexpr MMRESULT JOYERR_UNPLUGGED = 167;

constexpr UINT JOYSTICKID1 = 0;
constexpr UINT JOYSTICKID2 = 1;

constexpr DWORD JOY_RETURNX = 0x01;
constexpr DWORD JOY_RETURNY = 0x02;
constexpr DWORD JOY_RETURNZ = 0x04;
constexpr DWORD JOY_RETURNR = 0x08;
constexpr DWORD JOY_RETURNU = 0x10;
constexpr DWORD JOY_RETURNV = 0x20;
constexpr DWORD JOY_RETURNPOV = 0x40;
constexpr DWORD JOY_RETURNBUTTONS = 0x80;
constexpr DWORD JOY_RETURNALL = 0xFF;

constexpr UINT JOY_BUTTON1 = 0x1;
constexpr UINT JOY_BUTTON2 = 0x2;
constexpr UINT JOY_BUTTON3 = 0x4;
constexpr UINT JOY_BUTTON4 = 0x8;

struct JOYCAPS {
  WORD wMid;
  WORD wPid;
  char szPname[32];
  UINT wXmin, wXmax;
  UINT wYmin, wYmax;
  UINT wZmin, wZmax;
  UINT wNumButtons;
  UINT wPeriodMin, wPeriodMax;
  UINT wRmin, wRmax;
  UINT wUmin, wUmax;
  UINT wVmin, wVmax;
  UINT wCaps;
  UINT wMaxAxes;
  UINT wNumAxes;
  UINT wMaxButtons;
};

struct JOYINFO {
  UINT wXpos, wYpos, wZpos;
  UINT wButtons;
};

struct JOYINFOEX {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwXpos, dwYpos, dwZpos, dwRpos, dwUpos, dwVpos;
  DWORD dwButtons;
  DWORD dwButtonNumber;
  DWORD dwPOV;
  DWORD dwReserved1, dwReserved2;
};

// Devices the driver serves (connected or not).
UINT joyGetNumDevs();
// Axis ranges are 0..65535; JOYERR_UNPLUGGED while no controller is there.
MMRESULT joyGetDevCaps(UINT id, JOYCAPS* caps, UINT size);
MMRESULT joyGetPosEx(UINT id, JOYINFOEX* info);
MMRESULT joyGetPos(UINT id, JOYINFO* info);

// ---------------------------------------------------------------- tests

namespace test {
// The period range timeGetDevCaps reports and timeBeginPeriod and
// timeSetEvent accept; reset_timer_caps() restores the defaults (1..1000000).
void set_timer_caps(UINT period_min, UINT period_max);
void reset_timer_caps();
// Periods begun and not yet ended, summed over all callers.
int periods_begun();
}  // namespace test

}  // namespace win32
