// DirectInput: the system mouse only. Acquiring it captures the host mouse
// for the window given to the cooperative level; unacquiring releases it.
#pragma once

#include <cstdint>

#include "platform/win32/types.h"

namespace dinput {

using win32::DWORD;
using win32::HINSTANCE;
using win32::HRESULT;
using win32::HWND;
using win32::LONG;
using win32::BYTE;
using ULONG = uint32_t;

constexpr HRESULT DI_OK = 0;
constexpr HRESULT DI_NOEFFECT = 1;   // S_FALSE: nothing to do
constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = static_cast<HRESULT>(0x8007047Eu);
constexpr HRESULT DIERR_BETADIRECTINPUTVERSION = static_cast<HRESULT>(0x80070481u);
constexpr HRESULT DIERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DIERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001Eu);
constexpr HRESULT DIERR_ACQUIRED = static_cast<HRESULT>(0x800700AAu);
constexpr HRESULT DIERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT DIERR_NOTINITIALIZED = static_cast<HRESULT>(0x80070015u);
constexpr HRESULT DIERR_GENERIC = static_cast<HRESULT>(0x80004005u);

constexpr DWORD DIRECTINPUT_VERSION = 0x0500;

constexpr DWORD DISCL_EXCLUSIVE = 0x1;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x2;
constexpr DWORD DISCL_FOREGROUND = 0x4;
constexpr DWORD DISCL_BACKGROUND = 0x8;

// Devices are named by GUID; only the system mouse exists here.
struct GUID {
  uint32_t Data1;
  uint16_t Data2, Data3;
  uint8_t Data4[8];
  bool operator==(const GUID&) const = default;
};
extern const GUID GUID_SysMouse;

struct DIDATAFORMAT {
  DWORD dwSize;
  DWORD dwObjSize;
  DWORD dwFlags;
  DWORD dwDataSize;
  DWORD dwNumObjs;
};
// The standard mouse format: DIMOUSESTATE.
extern const DIDATAFORMAT c_dfDIMouse;

struct DIMOUSESTATE {
  LONG lX, lY, lZ;
  BYTE rgbButtons[4];   // 0x80 while held
};

struct DIPROPHEADER {
  DWORD dwSize;
  DWORD dwHeaderSize;
  DWORD dwObj;
  DWORD dwHow;
};
struct DIPROPDWORD {
  DIPROPHEADER diph;
  DWORD dwData;
};
constexpr DWORD DIPH_DEVICE = 0;
constexpr DWORD DIPROPAXISMODE_ABS = 0;
constexpr DWORD DIPROPAXISMODE_REL = 1;

// Properties are named by number here rather than by GUID address.
enum DIPROP : int { DIPROP_BUFFERSIZE = 1, DIPROP_AXISMODE = 2 };

struct IDirectInputDevice {
  HRESULT SetCooperativeLevel(HWND window, DWORD flags);
  HRESULT SetDataFormat(const DIDATAFORMAT* format);
  HRESULT SetProperty(DIPROP property, const DIPROPHEADER* header);
  HRESULT Acquire();
  HRESULT Unacquire();
  // Relative motion since the last reading (absolute position in the
  // absolute axis mode) and the buttons.
  HRESULT GetDeviceState(DWORD size, void* data);
  ULONG AddRef();
  ULONG Release();

  ULONG refs = 1;
  HWND window = nullptr;
  DWORD coop = 0;
  bool has_format = false;
  bool acquired = false;
  DWORD axis_mode = DIPROPAXISMODE_ABS;
  int last_x = 0, last_y = 0;
};

struct IDirectInput {
  HRESULT CreateDevice(const GUID& device, IDirectInputDevice** out, void* outer);
  ULONG AddRef();
  ULONG Release();

  ULONG refs = 1;
};

// Fault points for tests: "dinput.DirectInputCreate", "dinput.CreateDevice",
// "dinput.SetCooperativeLevel", "dinput.SetDataFormat", "dinput.SetProperty",
// "dinput.Acquire", "dinput.GetDeviceState".
HRESULT DirectInputCreate(HINSTANCE instance, DWORD version, IDirectInput** out, void* outer);
// The same under the name "DINPUT.DLL" exports it (platform/win32/library.h).
HRESULT DirectInputCreateA(HINSTANCE instance, DWORD version, IDirectInput** out, void* outer);

}  // namespace dinput
