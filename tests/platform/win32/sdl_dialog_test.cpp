// Message boxes and the system menu on the SDL back end, under SDL's dummy
// video driver. Each case runs in a fresh child process, since the host's
// back end is chosen once per process and these tests run headless otherwise.
#include "platform/host/sdl/test_hooks.h"
#include "platform/win32/user.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace win32;

constexpr uint8_t VK_TAB = 0x09, VK_RETURN = 0x0D;

LRESULT plain_proc(HWND h, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(h, m, wp, lp); }

// Starts the SDL host and opens a window with a system menu.
HWND sdl_window() {
  setenv("KORVA_HOST", "sdl", 1);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!host::init() || host::current_backend() != host::backend::sdl) std::_Exit(100);
  WNDCLASS wc;
  wc.lpfnWndProc = plain_proc;
  wc.lpszClassName = "SdlDialogTest";
  RegisterClass(&wc);
  HWND w = CreateWindowEx(0, "SdlDialogTest", "owner", WS_POPUP | WS_CAPTION | WS_SYSMENU, 40, 40, 200, 150,
                          nullptr, nullptr, nullptr, nullptr);
  if (!w) std::_Exit(101);
  ShowWindow(w, SW_SHOW);
  return w;
}

void push(HWND w, uint8_t vk) {
  if (!host::sdl::push_key(window_display(w), vk, true) || !host::sdl::push_key(window_display(w), vk, false))
    std::_Exit(102);
}

class SdlDialogDeathTest : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(SdlDialogDeathTest, BoxIsAnsweredWithTheKeyboard) {
  EXPECT_EXIT(
      {
        HWND w = sdl_window();
        push(w, VK_TAB);      // focus moves from Yes to No
        push(w, VK_RETURN);
        std::_Exit(MessageBox(w, "Keep the progress?\nA second line.", "Question", MB_YESNO));
      },
      testing::ExitedWithCode(IDNO), "");
}

TEST_F(SdlDialogDeathTest, SystemMenuItemIsChosenByItsAccessKey) {
  EXPECT_EXIT(
      {
        HWND w = sdl_window();
        push(w, 'C');   // "&Close"
        open_system_menu(w, 5, 5);
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
          if (m.message == WM_SYSCOMMAND) std::_Exit(static_cast<int>(m.wParam == SC_CLOSE ? 7 : 8));
        std::_Exit(9);
      },
      testing::ExitedWithCode(7), "");
}

}  // namespace
