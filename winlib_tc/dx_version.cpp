/*
 * Works out the DirectX version from the Windows version where that settles it, and otherwise by
 * creating DirectDraw objects to see how far that gets. On NT 4 the presence of DirectInput
 * decides between 0x300 and 0x200. The platform is reported along with it, but is withdrawn when
 * the probe finds no DirectDraw object to ask.
 */
#include "winlib_tc/dx_version.h"

#include "platform/directx/ddraw.h"
#include "platform/directx/dinput.h"
#include "platform/win32/debug.h"
#include "platform/win32/library.h"
#include "platform/win32/version.h"

namespace winlib_tc {

namespace {

using direct_draw_create = ddraw::HRESULT (*)(ddraw::GUID*, ddraw::IDirectDraw**, void*);

void say(const char* text) { win32::OutputDebugString(text); }

// DINPUT.DLL with DirectInputCreateA: DirectX 3 at least.
bool has_direct_input() {
  win32::HMODULE dinput = win32::LoadLibrary("DINPUT.DLL");
  if (!dinput) {
    say("Couldn't LoadLibrary DInput\r\n");
    return false;
  }
  // The function is only looked up, not called, so the library can be let go whatever the answer.
  const bool found = win32::GetProcAddress(dinput, "DirectInputCreateA") != nullptr;
  if (!found) say("Couldn't GetProcAddress DInputCreate\r\n");
  win32::FreeLibrary(dinput);
  return found;
}

// An older Windows 95: what DirectDraw can do tells the version. Without a
// DirectDraw object to ask, the platform is not known either.
int probe_direct_draw(bool& known) {
  known = false;
  win32::HMODULE ddraw_dll = win32::LoadLibrary("DDRAW.DLL");
  if (!ddraw_dll) return 0;
  int version = 0;
  ddraw::IDirectDraw* dd = nullptr;
  ddraw::IDirectDraw2* dd2 = nullptr;
  ddraw::IDirectDrawSurface* surface = nullptr;
  ddraw::IDirectDrawSurface3* surface3 = nullptr;
  const auto create = reinterpret_cast<direct_draw_create>(win32::GetProcAddress(ddraw_dll, "DirectDrawCreate"));
  // Each condition after the creation first records the version reached, then tries the next step,
  // so a failure leaves the last version proved. With IDirectDraw2 but no DirectInput, for
  // example, the chain stops at 0x200. A failed cooperative level or primary surface sets 0
  // instead.
  if (!create) {
    say("Couldn't LoadLibrary DDraw\r\n");
  } else if (create(nullptr, &dd, nullptr) != ddraw::DD_OK) {
    say("Couldn't create DDraw\r\n");
  } else if (known = true, version = 0x100; dd->QueryInterface(ddraw::IID_IDirectDraw2, reinterpret_cast<void**>(&dd2)) != ddraw::DD_OK) {
    say("Couldn't QI DDraw2\r\n");
  } else if (version = 0x200; !has_direct_input()) {
  } else if (version = 0x300; dd->SetCooperativeLevel(nullptr, ddraw::DDSCL_NORMAL) != ddraw::DD_OK) {
    say("Couldn't Set coop level\r\n");
    version = 0;
  } else {
    ddraw::DDSURFACEDESC desc;
    desc.dwFlags = ddraw::DDSD_CAPS;
    desc.ddsCaps.dwCaps = ddraw::DDSCAPS_PRIMARYSURFACE;
    if (dd->CreateSurface(&desc, &surface, nullptr) != ddraw::DD_OK) {
      say("Couldn't CreateSurface\r\n");
      version = 0;
    } else if (surface->QueryInterface(ddraw::IID_IDirectDrawSurface3, reinterpret_cast<void**>(&surface3)) ==
               ddraw::DD_OK) {
      // When the surface lacks this interface the version stays at 0x300.
      version = 0x500;
    }
  }
  // Release runs code inside DDRAW.DLL, so the interfaces must go before the library is freed.
  if (surface3) surface3->Release();
  if (surface) surface->Release();
  if (dd2) dd2->Release();
  if (dd) dd->Release();
  win32::FreeLibrary(ddraw_dll);
  return version;
}

}  // namespace

void dx_version(int* version, int* platform) {
  *version = 0;
  *platform = platform_unknown;
  win32::OSVERSIONINFO os;
  if (!win32::GetVersionEx(&os)) return;
  if (os.dwPlatformId == win32::VER_PLATFORM_WIN32_NT) {
    // NT before version 4 keeps version 0 and the unknown platform set at the start.
    if (os.dwMajorVersion < 4) return;
    *platform = platform_nt;
    if (os.dwMajorVersion > 4) {
      *version = 0x501;
      return;
    }
    *version = has_direct_input() ? 0x300 : 0x200;
    return;
  }
  if (os.dwPlatformId != win32::VER_PLATFORM_WIN32_WINDOWS) return;
  *platform = platform_windows;
  // On Windows 95 and 98 the high word holds the major and minor version, so only the low word is
  // compared. A build of 1353 still goes to the probe.
  if ((os.dwBuildNumber & 0xFFFF) >= 1354) {
    *version = 0x501;
    return;
  }
  bool known = false;
  *version = probe_direct_draw(known);
  if (!known) *platform = platform_unknown;
}

}  // namespace winlib_tc
