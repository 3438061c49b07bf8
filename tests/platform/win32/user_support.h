// A headless host, a window class whose procedure records every message and
// passes it on to DefWindowProc, and clean-up of what a test left behind.
#pragma once

#include "platform/host/dialog.h"
#include "platform/host/headless.h"
#include "platform/win32/user.h"

#include <gtest/gtest.h>

#include <vector>

namespace user_test {

struct seen {
  win32::HWND hwnd;
  win32::UINT msg;
  win32::WPARAM wparam;
  win32::LPARAM lparam;
};

inline std::vector<seen> log;
// Answers a test wants for a message instead of the default handling.
inline win32::UINT override_msg = 0;
inline win32::LRESULT override_result = 0;

inline win32::LRESULT record_proc(win32::HWND hwnd, win32::UINT msg, win32::WPARAM wp, win32::LPARAM lp) {
  log.push_back(seen{hwnd, msg, wp, lp});
  if (override_msg && msg == override_msg) return override_result;
  return win32::DefWindowProc(hwnd, msg, wp, lp);
}

inline int count(win32::UINT msg) {
  int n = 0;
  for (const seen& s : log) n += s.msg == msg;
  return n;
}

inline const seen* last(win32::UINT msg) {
  for (auto it = log.rbegin(); it != log.rend(); ++it)
    if (it->msg == msg) return &*it;
  return nullptr;
}

class UserTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
    host::headless::dialog_reset();
    log.clear();
    override_msg = 0;
    win32::WNDCLASS wc;
    wc.lpfnWndProc = record_proc;
    wc.lpszClassName = "TestWindow";
    ASSERT_NE(win32::RegisterClass(&wc), 0);
  }

  void TearDown() override {
    for (win32::HWND w : windows_)
      if (win32::IsWindow(w)) win32::DestroyWindow(w);
    pump_all();
    win32::UnregisterClass("TestWindow", nullptr);
  }

  // A window of client size cw x ch whose client area starts at (x, y).
  win32::HWND make_window(win32::DWORD style, int x, int y, int cw, int ch, win32::DWORD ex = 0) {
    win32::RECT r{0, 0, cw, ch};
    win32::AdjustWindowRect(&r, style, win32::FALSE);
    win32::HWND w = win32::CreateWindowEx(ex, "TestWindow", "test", style, x + r.left, y + r.top,
                                          r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                                          nullptr, nullptr);
    if (w) windows_.push_back(w);
    return w;
  }

  // Takes and dispatches every message; returns how many there were.
  int pump_all() {
    win32::MSG m;
    int n = 0;
    while (win32::PeekMessage(&m, nullptr, 0, 0, win32::PM_REMOVE)) {
      win32::TranslateMessage(&m);
      win32::DispatchMessage(&m);
      ++n;
    }
    return n;
  }

  static host::event host_event(host::event_type type, host::display_id display) {
    host::event e;
    e.type = type;
    e.display = display;
    return e;
  }

 private:
  std::vector<win32::HWND> windows_;
};

}  // namespace user_test
