/*
 * Reads the host keyboard at the moment of the call, so GetKeyState and GetAsyncKeyState give the
 * same answer here.
 */
#include "platform/win32/keystate.h"

#include "platform/host/host.h"

namespace win32 {

namespace {

SHORT held(int vk) {
  if (vk < 0 || vk > 0xFF) return 0;
  return host::key_down(static_cast<uint8_t>(vk)) ? static_cast<SHORT>(0x8000) : SHORT{0};
}

}  // namespace

SHORT GetAsyncKeyState(int vk) { return held(vk); }
SHORT GetKeyState(int vk) { return held(vk); }

}  // namespace win32
