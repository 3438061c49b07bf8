// The DirectX stand-ins as the libraries a program loads by name.
#include <gtest/gtest.h>

#include "platform/directx/ddraw.h"
#include "platform/directx/dinput.h"
#include "platform/win32/library.h"

namespace {

// The two names differ in case, and both must load. The functions are compared by address, cast to
// the common FARPROC type.
TEST(DirectXLibraries, DdrawAndDinputGiveTheirCreateFunctions) {
  win32::HMODULE dd = win32::LoadLibrary("ddraw.dll");
  win32::HMODULE di = win32::LoadLibrary("DINPUT.DLL");
  ASSERT_NE(dd, nullptr);
  ASSERT_NE(di, nullptr);
  EXPECT_EQ(win32::GetProcAddress(dd, "DirectDrawCreate"), reinterpret_cast<win32::FARPROC>(&ddraw::DirectDrawCreate));
  EXPECT_EQ(win32::GetProcAddress(di, "DirectInputCreateA"),
            reinterpret_cast<win32::FARPROC>(&dinput::DirectInputCreateA));
  // A lookup stays within its library: a function that dinput exports is not found through ddraw.
  EXPECT_EQ(win32::GetProcAddress(dd, "DirectInputCreateA"), nullptr);
  EXPECT_TRUE(win32::FreeLibrary(dd));
  EXPECT_TRUE(win32::FreeLibrary(di));
}

}  // namespace
