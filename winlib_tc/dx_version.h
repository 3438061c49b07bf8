// The probe of the installed DirectX version.
#pragma once

namespace winlib_tc {

// Platforms of dx_version.
constexpr int platform_unknown = 0, platform_windows = 1, platform_nt = 2;

// The DirectX version (0, 0x100, 0x200, 0x300, 0x500 or 0x501) and the
// platform. Never fails: what cannot be loaded or created lowers the
// version, and says so in the debugger output.
void dx_version(int* version, int* platform);

}  // namespace winlib_tc
