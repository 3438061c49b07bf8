// A window program for the harness tests: it shows what it was given in
// boxes and frames, so that a test can tell its input arrived.
//   typed characters   collected; Return shows "typed: <text>" in a Yes/No box
//                      and paints the window green for Yes, red for No
//   a left click       shows "click <x>,<y>" in a box
//   A                  opens or closes a 1 kHz tone on the audio device
//   F2                 shows "fatal" in a box and ends abnormally (255)
//   Escape             ends with code 5; closing the window ends with 0
#include "platform/host/host.h"
#include "platform/win32/process.h"
#include "platform/win32/user.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace win32;

constexpr int width = 64, height = 48;
constexpr WPARAM vk_return = 0x0D, vk_escape = 0x1B, vk_f2 = 0x71, vk_a = 'A';

std::string typed;
bool tone_on = false;

void paint(HWND hwnd, uint32_t colour) {
  std::vector<uint32_t> px(size_t(width) * height, colour);
  host::display_present(window_display(hwnd), px.data(), width * 4);
}

void toggle_tone() {
  if (tone_on) {
    host::audio_close();
  } else {
    host::audio_format want;
    want.channels = 1;
    auto phase = std::make_shared<double>(0);
    host::audio_open(want, [phase](uint8_t* out, int bytes) {
      for (int i = 0; i + 1 < bytes; i += 2) {
        auto v = int16_t(8000 * std::sin(*phase));
        *phase += 2 * std::numbers::pi * 1000 / 22050;
        out[i] = uint8_t(v);
        out[i + 1] = uint8_t(uint16_t(v) >> 8);
      }
    }, nullptr);
  }
  tone_on = !tone_on;
}

LRESULT probe_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CHAR:
      typed += char(wp);
      return 0;
    case WM_KEYDOWN:
      if (wp == vk_return) {
        std::string text = "typed: " + typed;
        paint(hwnd, MessageBox(hwnd, text.c_str(), "Probe", MB_YESNO) == IDYES ? 0x00FF00 : 0xFF0000);
      } else if (wp == vk_escape) {
        PostQuitMessage(5);
      } else if (wp == vk_f2) {
        MessageBox(hwnd, "fatal", "Program error", MB_OK);
        abort_program();
      } else if (wp == vk_a) {
        toggle_tone();
      }
      return 0;
    case WM_LBUTTONUP: {
      std::string text = "click " + std::to_string(GET_X_LPARAM(lp)) + "," + std::to_string(GET_Y_LPARAM(lp));
      MessageBox(hwnd, text.c_str(), "Probe", MB_OK);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wp, lp);
  }
}

}  // namespace

int main() {
  if (!host::init()) {
    std::fprintf(stderr, "probe: %s\n", host::last_error().c_str());
    return 1;
  }
  WNDCLASS wc;
  wc.lpfnWndProc = probe_proc;
  wc.lpszClassName = "Probe";
  RegisterClass(&wc);
  RECT r{0, 0, width, height};
  AdjustWindowRect(&r, WS_POPUP | WS_CAPTION, FALSE);
  HWND hwnd = CreateWindowEx(0, "Probe", "Probe window", WS_POPUP | WS_CAPTION, 10, 10, r.right - r.left,
                             r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
  if (!hwnd) return 2;
  ShowWindow(hwnd, SW_SHOW);
  paint(hwnd, 0x202020);
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  return int(m.wParam);
}
