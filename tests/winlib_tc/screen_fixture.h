// Opening the true-colour library's screen on the headless host, each test
// in a private current folder (the window writes its position file there)
// at the desktop depth it asks for.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fixtures/temp_folder.h"
#include "platform/directx/ddraw.h"
#include "platform/host/headless.h"
#include "platform/host/host.h"
#include "platform/win32/module.h"
#include "platform/win32/user.h"
#include "winlib_tc/app_frame.h"
#include "winlib_tc/draw_state.h"
#include "winlib_tc/graph_state.h"
#include "winlib_tc/screen.h"

// Base for tests that need a screen. A test body calls initgraph itself, and objects local to the
// body are gone before TearDown counts what is left.
class TcScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
    ASSERT_FALSE(folder_.path().empty());
    std::filesystem::current_path(folder_.path());
    winlib_tc::set_app_title("test");
    winlib_tc::dirty_mode = winlib_tc::dirty_merge;
    winlib_tc::graph_state.position_instance = 0;
  }
  void TearDown() override {
    // Closes the screen first, since the counts below have to be zero. It also runs after tests
    // that closed the screen already or did not open one.
    winlib_tc::closegraph();
    host::fault_clear();
    host::headless::set_desktop_depth(0);
    win32::set_module_path("");
    std::filesystem::current_path(previous_);
    EXPECT_EQ(ddraw::test::live_surfaces(), 0);
    EXPECT_EQ(ddraw::test::live_palettes(), 0);
    EXPECT_EQ(ddraw::test::live_objects(), 0);
  }

  std::filesystem::path folder() const { return folder_.path(); }

 public:
  // A file that cannot be opened gives an empty vector, the same as an empty file.
  static std::vector<uint8_t> file_bytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void write_file(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                std::streamsize(bytes.size()));
  }
  // The application loses or gains the focus, as the host reports it.
  static void activate(bool active) {
    host::event e;
    e.type = active ? host::event_type::activate : host::event_type::deactivate;
    // The event names the window's display, so the screen has to be open before this is called.
    e.display = win32::window_display(winlib_tc::graph_state.window);
    host::headless::script(host::now_us(), e);
    win32::MSG m;
    // The scripted event takes effect when its messages are dispatched, so the queue is drained
    // here and callers see the new state on return.
    while (win32::PeekMessage(&m, nullptr, 0, 0, win32::PM_REMOVE)) {
      win32::TranslateMessage(&m);
      win32::DispatchMessage(&m);
    }
  }

 protected:
  // Calls the window procedure directly, past the message queue.
  static win32::LRESULT send(win32::UINT msg, win32::WPARAM w = 0, win32::LPARAM l = 0) {
    return winlib_tc::graph_wndproc(winlib_tc::graph_state.window, msg, w, l);
  }

 private:
  // Initialised when the fixture is built, before SetUp changes the current folder.
  std::filesystem::path previous_ = std::filesystem::current_path();
  temp_folder folder_;
};
