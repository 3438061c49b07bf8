/*
 * Implements a mouse-only DirectInput over the host layer's polled mouse. DirectInputCreate hands
 * out an IDirectInput, whose CreateDevice hands out the device; both start with one reference and
 * delete themselves when the last is released. A device needs a data format and a window before
 * Acquire succeeds, and its settings are frozen while it is acquired. GetDeviceState polls the
 * host and, in relative mode, subtracts last_x and last_y, which capture seeds on acquisition.
 */
#include "platform/directx/dinput.h"

#include "platform/win32/library.h"

#include <cstring>
#include <new>

#include "platform/host/host.h"
#include "platform/win32/user.h"

namespace dinput {

const GUID GUID_SysMouse = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const DIDATAFORMAT c_dfDIMouse = {sizeof(DIDATAFORMAT), 16, 2, sizeof(DIMOUSESTATE), 7};

namespace {

// Zero means no fault; callers return a nonzero code as it is, before they change any device
// state.
HRESULT fault(const char* point) { return static_cast<HRESULT>(host::fault_check(point)); }

// Only an exclusive device takes the mouse from the system.
void capture(IDirectInputDevice& d, bool on) {
  if (d.coop & DISCL_EXCLUSIVE) host::mouse_capture(win32::window_display(d.window), on);
  // The baseline is reset so that the first relative reading covers only motion since acquisition:
  // acquired at x = 100 and read at 103, it gives 3, not 103.
  if (on) {
    host::mouse_state m = host::mouse();
    d.last_x = m.x;
    d.last_y = m.y;
  }
}

}  // namespace

HRESULT DirectInputCreate(HINSTANCE, DWORD version, IDirectInput** out, void*) {
  if (out == nullptr) return DIERR_INVALIDPARAM;
  *out = nullptr;
  // Versions 0x0300 to 0x0500 are accepted, both ends included.
  if (version < 0x0300) return DIERR_OLDDIRECTINPUTVERSION;
  if (version > DIRECTINPUT_VERSION) return DIERR_BETADIRECTINPUTVERSION;
  if (HRESULT r = fault("dinput.DirectInputCreate")) return r;
  *out = new (std::nothrow) IDirectInput;
  return *out ? DI_OK : DIERR_OUTOFMEMORY;
}

HRESULT DirectInputCreateA(HINSTANCE instance, DWORD version, IDirectInput** out, void* outer) {
  return DirectInputCreate(instance, version, out, outer);
}

namespace {
// Exists for its initializer, which registers the export during static initialization.
const bool exported = win32::register_library(
    "DINPUT.DLL", {{"DirectInputCreateA", reinterpret_cast<win32::FARPROC>(&DirectInputCreateA)}});
}  // namespace

HRESULT IDirectInput::CreateDevice(const GUID& device, IDirectInputDevice** out, void*) {
  if (out == nullptr) return DIERR_INVALIDPARAM;
  *out = nullptr;
  if (!(device == GUID_SysMouse)) return DIERR_DEVICENOTREG;
  if (HRESULT r = fault("dinput.CreateDevice")) return r;
  *out = new (std::nothrow) IDirectInputDevice;
  return *out ? DI_OK : DIERR_OUTOFMEMORY;
}

ULONG IDirectInput::AddRef() { return ++refs; }

ULONG IDirectInput::Release() {
  // The count is copied because refs is gone once the object is deleted.
  ULONG left = --refs;
  if (left == 0) delete this;
  return left;
}

HRESULT IDirectInputDevice::SetCooperativeLevel(HWND hwnd, DWORD flags) {
  // Exactly one flag of each pair is required: 0x5 passes, while 0x3 fails for naming both share
  // modes and no focus mode.
  const DWORD share = flags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
  const DWORD focus = flags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
  if (hwnd == nullptr || win32::window_display(hwnd) == 0) return DIERR_INVALIDPARAM;
  if (share == 0 || share == (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE)) return DIERR_INVALIDPARAM;
  if (focus == 0 || focus == (DISCL_FOREGROUND | DISCL_BACKGROUND)) return DIERR_INVALIDPARAM;
  // Unacquire consults coop to decide whether to release the capture, so coop must not change in
  // between.
  if (acquired) return DIERR_ACQUIRED;
  if (HRESULT r = fault("dinput.SetCooperativeLevel")) return r;
  window = hwnd;
  coop = flags;
  return DI_OK;
}

HRESULT IDirectInputDevice::SetDataFormat(const DIDATAFORMAT* format) {
  // Only the data size is checked and nothing of the format is kept, since GetDeviceState writes a
  // DIMOUSESTATE regardless.
  if (format == nullptr || format->dwDataSize != sizeof(DIMOUSESTATE)) return DIERR_INVALIDPARAM;
  if (acquired) return DIERR_ACQUIRED;
  if (HRESULT r = fault("dinput.SetDataFormat")) return r;
  has_format = true;
  return DI_OK;
}

HRESULT IDirectInputDevice::SetProperty(DIPROP property, const DIPROPHEADER* header) {
  if (header == nullptr || header->dwHeaderSize != sizeof(DIPROPHEADER)) return DIERR_INVALIDPARAM;
  // The dwSize check must precede the cast below, which reads dwData beyond the header.
  if (property != DIPROP_AXISMODE || header->dwSize != sizeof(DIPROPDWORD) ||
      header->dwHow != DIPH_DEVICE || header->dwObj != 0)
    return DIERR_INVALIDPARAM;
  const DWORD mode = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
  if (mode != DIPROPAXISMODE_ABS && mode != DIPROPAXISMODE_REL) return DIERR_INVALIDPARAM;
  if (acquired) return DIERR_ACQUIRED;
  if (HRESULT r = fault("dinput.SetProperty")) return r;
  axis_mode = mode;
  return DI_OK;
}

HRESULT IDirectInputDevice::Acquire() {
  if (!has_format || window == nullptr) return DIERR_INVALIDPARAM;
  if (acquired) return DI_NOEFFECT;
  if (HRESULT r = fault("dinput.Acquire")) return r;
  acquired = true;
  capture(*this, true);
  return DI_OK;
}

HRESULT IDirectInputDevice::Unacquire() {
  if (!acquired) return DI_NOEFFECT;
  acquired = false;
  capture(*this, false);
  return DI_OK;
}

HRESULT IDirectInputDevice::GetDeviceState(DWORD size, void* data) {
  if (data == nullptr || size != sizeof(DIMOUSESTATE)) return DIERR_INVALIDPARAM;
  if (!acquired) return DIERR_NOTACQUIRED;
  if (HRESULT r = fault("dinput.GetDeviceState")) return r;
  // With the capture already gone there is nothing to release, so the flag is cleared directly.
  // Later reads give DIERR_NOTACQUIRED until Acquire is called again.
  if ((coop & DISCL_EXCLUSIVE) && !host::mouse_captured()) {
    // Someone else took the mouse (the display lost the focus).
    acquired = false;
    return DIERR_INPUTLOST;
  }
  host::mouse_state m = host::mouse();
  // Zeroing leaves lZ and the fourth button at 0, as nothing below fills them.
  DIMOUSESTATE s{};
  s.lX = axis_mode == DIPROPAXISMODE_REL ? m.x - last_x : m.x;
  s.lY = axis_mode == DIPROPAXISMODE_REL ? m.y - last_y : m.y;
  last_x = m.x;
  last_y = m.y;
  // One bit per button: buttons = 5 gives 0x80, 0, 0x80.
  for (int b = 0; b < 3; ++b) s.rgbButtons[b] = (m.buttons >> b) & 1 ? 0x80 : 0;
  std::memcpy(data, &s, sizeof s);
  return DI_OK;
}

ULONG IDirectInputDevice::AddRef() { return ++refs; }

ULONG IDirectInputDevice::Release() {
  ULONG left = --refs;
  if (left == 0) {
    // Keeps an exclusive capture from outliving its device.
    Unacquire();
    delete this;
  }
  return left;
}

}  // namespace dinput
