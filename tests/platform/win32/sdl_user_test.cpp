// Windows, key messages, message boxes and the system menu on the SDL back
// end, under SDL's dummy video driver. Each case runs in a fresh child process, since the host's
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
  wc.lpszClassName = "SdlUserTest";
  RegisterClass(&wc);
  HWND w = CreateWindowEx(0, "SdlUserTest", "owner", WS_POPUP | WS_CAPTION | WS_SYSMENU, 40, 40, 200, 150,
                          nullptr, nullptr, nullptr, nullptr);
  if (!w) std::_Exit(101);
  ShowWindow(w, SW_SHOW);
  return w;
}

void push(HWND w, uint8_t vk) {
  if (!host::sdl::push_key(window_display(w), vk, true) || !host::sdl::push_key(window_display(w), vk, false))
    std::_Exit(102);
}

class SdlUserDeathTest : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(SdlUserDeathTest, BoxIsAnsweredWithTheKeyboard) {
  EXPECT_EXIT(
      {
        HWND w = sdl_window();
        push(w, VK_TAB);      // focus moves from Yes to No
        push(w, VK_RETURN);
        std::_Exit(MessageBox(w, "Keep the progress?\nA second line.", "Question", MB_YESNO));
      },
      testing::ExitedWithCode(IDNO), "");
}

TEST_F(SdlUserDeathTest, SystemMenuItemIsChosenByItsAccessKey) {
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

// Exits with the first key message's lParam bits folded to a small code:
// 1 for a press of A with its set-1 scan code and no other bits.
TEST_F(SdlUserDeathTest, KeysAndCloseComeFromSdlAsMessages) {
  EXPECT_EXIT(
      {
        HWND w = sdl_window();
        SetFocus(w);
        push(w, 'A');
        if (!host::sdl::push_window_event(window_display(w), host::event_type::close)) std::_Exit(103);
        int result = 0;
        MSG m;
        for (int i = 0; i < 200 && IsWindow(w); ++i) {
          while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_KEYDOWN && result == 0)
              result = m.wParam == 'A' && static_cast<uint32_t>(m.lParam) == 0x001E0001u ? 1 : 2;
            DispatchMessage(&m);
          }
          WaitMessage();
        }
        std::_Exit(IsWindow(w) ? 3 : result);
      },
      testing::ExitedWithCode(1), "");
}

}  // namespace
