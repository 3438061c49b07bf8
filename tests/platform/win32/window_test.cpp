/*
 * Checks the windows of the win32 layer against the headless host: their frames, the host display
 * behind them, their messages, painting and the cursor. A test makes a window whose procedure logs
 * what it gets, then either acts through win32 calls or scripts a host event and pumps messages so
 * that it is delivered. The outcome is read from the shared log on one side and from the host's
 * display on the other. The log also holds what creation and showing sent, so it is cleared where
 * those would blur a count.
 */
#include "user_support.h"

#include <thread>

namespace {

using namespace win32;
using namespace user_test;

// This style has a frame of 3 pixels at the left, right and bottom and 22 at the top. Positions
// expected below follow from that: a client area at (100, 60) means an outer corner at (97, 38).
constexpr DWORD windowed = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

class WindowTest : public UserTest {};

TEST_F(WindowTest, FramesAreFixedPerStyle) {
  struct frame_case {
    DWORD style;
    BOOL menu;
    // What a client area of 320 x 280 at the origin must grow to. A caption adds 19 to the top
    // edge (22 = 3 + 19), and a menu another 19 (42 = 4 + 19 + 19).
    RECT grown;
  } cases[] = {
      {WS_POPUP, FALSE, {0, 0, 320, 280}},
      {WS_POPUP | WS_CAPTION, FALSE, {-3, -22, 323, 283}},
      {windowed, FALSE, {-3, -22, 323, 283}},
      {WS_POPUP | WS_BORDER, FALSE, {-1, -1, 321, 281}},
      {WS_CAPTION | WS_THICKFRAME, TRUE, {-4, -42, 324, 284}},
  };
  for (const frame_case& c : cases) {
    RECT r{0, 0, 320, 280};
    ASSERT_TRUE(AdjustWindowRect(&r, c.style, c.menu));
    EXPECT_EQ(r.left, c.grown.left) << std::hex << c.style;
    EXPECT_EQ(r.top, c.grown.top) << std::hex << c.style;
    EXPECT_EQ(r.right, c.grown.right) << std::hex << c.style;
    EXPECT_EQ(r.bottom, c.grown.bottom) << std::hex << c.style;
  }
}

TEST_F(WindowTest, AnOverlappedWindowAlwaysHasACaption) {
  // Neither WS_POPUP nor WS_CHILD is set, which makes the window overlapped. WS_DLGFRAME is just
  // one of the two bits of WS_CAPTION, so creation has to add WS_BORDER.
  const DWORD dialog_frame = WS_DLGFRAME | WS_SYSMENU | WS_MINIMIZEBOX;
  const int outer_w = 300 + 2 * GetSystemMetrics(SM_CXDLGFRAME);
  // The outer size counts on the caption that creation adds. If it were missing, the client area
  // would come out taller than the 400 expected below.
  const int outer_h = 400 + 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
  HWND w = CreateWindowEx(0, "TestWindow", "framed", dialog_frame, 10, 10, outer_w, outer_h, nullptr, nullptr,
                          nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(DWORD(GetWindowLong(w, GWL_STYLE)) & WS_CAPTION, WS_CAPTION);
  RECT client{};
  GetClientRect(w, &client);
  EXPECT_EQ(client.right, 300);
  EXPECT_EQ(client.bottom, 400);
  // This window was not made by make_window, so TearDown does not know of it and it has to be
  // destroyed here.
  DestroyWindow(w);
  HWND popup = make_window(WS_POPUP | WS_DLGFRAME, 0, 0, 64, 48);
  EXPECT_EQ(DWORD(GetWindowLong(popup, GWL_STYLE)) & WS_CAPTION, WS_DLGFRAME) << "a popup keeps its own style";
}

TEST_F(WindowTest, WindowOpensDisplayOfItsClientArea) {
  HWND w = make_window(windowed, 100, 60, 320, 280);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(count(WM_CREATE), 1);
  RECT client, outer;
  ASSERT_TRUE(GetClientRect(w, &client));
  ASSERT_TRUE(GetWindowRect(w, &outer));
  EXPECT_EQ(client.right, 320);
  EXPECT_EQ(client.bottom, 280);
  EXPECT_EQ(outer.left, 97);
  EXPECT_EQ(outer.top, 38);
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  EXPECT_EQ(origin.x, 100);
  EXPECT_EQ(origin.y, 60);

  host::display_id d = window_display(w);
  ASSERT_NE(d, 0);
  EXPECT_EQ(display_window(d), w);
  host::display_desc desc = host::display_get(d);
  EXPECT_EQ(desc.x, 100);
  EXPECT_EQ(desc.y, 60);
  EXPECT_EQ(desc.width, 320);
  EXPECT_EQ(desc.height, 280);
  EXPECT_EQ(desc.title, "test");
  EXPECT_FALSE(desc.visible);

  ShowWindow(w, SW_SHOW);
  EXPECT_TRUE(host::display_get(d).visible);
  SetWindowText(w, "Korvessa");
  EXPECT_EQ(host::display_get(d).title, "Korvessa");

  // The display is asked for again after the change of format, as the window may have a new one.
  // Title and the link back to the window must hold for whichever id comes back.
  ASSERT_TRUE(set_window_display_format(w, host::pixel_format::indexed8));
  host::display_id d8 = window_display(w);
  EXPECT_EQ(host::display_get(d8).format, host::pixel_format::indexed8);
  EXPECT_EQ(host::display_get(d8).title, "Korvessa");
  EXPECT_EQ(display_window(d8), w);

  DestroyWindow(w);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(window_display(w), 0);
  EXPECT_TRUE(host::headless::displays().empty());
}

TEST_F(WindowTest, PostedMessagesReachTheProcedureAndCloseDestroys) {
  HWND w = make_window(windowed, 0, 0, 64, 48);
  ASSERT_TRUE(PostMessage(w, WM_USER + 7, 11, -22));
  MSG m;
  // PM_NOREMOVE leaves the message queued, so the filtered peek after it still finds the same one
  // and takes it.
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_USER + 7u);
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_USER, WM_USER + 10, PM_REMOVE));
  DispatchMessage(&m);
  ASSERT_NE(last(WM_USER + 7), nullptr);
  EXPECT_EQ(last(WM_USER + 7)->wparam, 11u);
  EXPECT_EQ(last(WM_USER + 7)->lparam, -22);

  // WM_CLOSE goes to default handling, which destroys the window.
  PostMessage(w, WM_CLOSE, 0, 0);
  pump_all();
  EXPECT_EQ(count(WM_DESTROY), 1);
  EXPECT_FALSE(IsWindow(w));
  // A post to a destroyed window has to fail rather than wait in the queue for a procedure that
  // will never get it.
  EXPECT_FALSE(PostMessage(w, WM_USER, 0, 0));
}

TEST_F(WindowTest, DefaultHandlingOfSystemCommandsAndHitTests) {
  HWND w = make_window(windowed, 0, 0, 64, 48);
  // The client area starts at screen point (0, 0), so an lparam of 0 names its first pixel.
  EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, 0), HTCLIENT);
  EXPECT_EQ(SendMessage(w, WM_MOUSEACTIVATE, 0, 0), MA_ACTIVATE);
  SendMessage(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(host::headless::minimized(window_display(w)));
  // Everything here is sent, not posted: SC_CLOSE leads to WM_CLOSE and on to destruction before
  // SendMessage returns, so no pump is needed.
  SendMessage(w, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(count(WM_CLOSE), 1);
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(WindowTest, CreationRefusedByTheProcedure) {
  // override_result is read only while override_msg is not 0, and SetUp clears just the message.
  // Set both together. Here -1 from WM_CREATE makes creation give up, and the display must go with
  // the window.
  override_msg = WM_CREATE;
  override_result = -1;
  EXPECT_EQ(make_window(windowed, 0, 0, 64, 48), nullptr);
  EXPECT_TRUE(host::headless::displays().empty());
  EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr),
            nullptr);
}

TEST_F(WindowTest, MovesAndSizesReachTheDisplayAndSendWmMove) {
  HWND w = make_window(windowed, 10, 10, 160, 140);
  log.clear();
  // The position given is that of the outer corner, while WM_MOVE and the display speak of the
  // client area: 41 + 3 = 44 and 18 + 22 = 40. SWP_NOSIZE makes the two zero sizes count for
  // nothing.
  ASSERT_TRUE(SetWindowPos(w, nullptr, 41, 18, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
  ASSERT_NE(last(WM_MOVE), nullptr);
  EXPECT_EQ(GET_X_LPARAM(last(WM_MOVE)->lparam), 44);
  EXPECT_EQ(GET_Y_LPARAM(last(WM_MOVE)->lparam), 40);
  EXPECT_EQ(host::display_get(window_display(w)).x, 44);

  RECT r{0, 0, 320, 280};
  AdjustWindowRect(&r, windowed, FALSE);
  MoveWindow(w, 0, 0, r.right - r.left, r.bottom - r.top, TRUE);
  host::display_desc d = host::display_get(window_display(w));
  EXPECT_EQ(d.width, 320);
  EXPECT_EQ(d.height, 280);
  EXPECT_EQ(d.x, 3);
  EXPECT_EQ(d.y, 22);
}

TEST_F(WindowTest, HostMoveComesAsSizeMoveAndWmMove) {
  HWND w = make_window(windowed, 10, 10, 160, 140);
  host::event e = host_event(host::event_type::move, window_display(w));
  // The host reports where the client area went. The outer corner is worked back from it: 201 - 3
  // = 198 and 99 - 22 = 77.
  e.x = 201;
  e.y = 99;
  host::headless::script(0, e);
  pump_all();
  EXPECT_EQ(count(WM_ENTERSIZEMOVE), 1);
  EXPECT_EQ(count(WM_EXITSIZEMOVE), 1);
  ASSERT_NE(last(WM_MOVE), nullptr);
  EXPECT_EQ(GET_X_LPARAM(last(WM_MOVE)->lparam), 201);
  RECT outer;
  GetWindowRect(w, &outer);
  EXPECT_EQ(outer.left, 198);
  EXPECT_EQ(outer.top, 77);
}

TEST_F(WindowTest, HostCloseAndActivation) {
  HWND w = make_window(windowed, 0, 0, 64, 48);
  ShowWindow(w, SW_SHOW);
  ASSERT_NE(last(WM_ACTIVATEAPP), nullptr);
  EXPECT_EQ(last(WM_ACTIVATEAPP)->wparam, 1u);
  host::headless::script(0, host_event(host::event_type::deactivate, window_display(w)));
  host::headless::script(0, host_event(host::event_type::activate, window_display(w)));
  host::headless::script(0, host_event(host::event_type::activate, window_display(w)));
  pump_all();
  EXPECT_EQ(count(WM_ACTIVATEAPP), 3);   // shown, lost, regained; the repeat changes nothing
  EXPECT_EQ(GetFocus(), w);
  // A display that has closed since (a window replaced by another) says late
  // that it lost the focus: the application stays active.
  HWND gone = make_window(windowed, 0, 0, 32, 32);
  // The id must be kept before the window goes, since window_display answers 0 for a destroyed
  // one.
  const host::display_id gone_display = window_display(gone);
  DestroyWindow(gone);
  host::headless::script(0, host_event(host::event_type::deactivate, gone_display));
  pump_all();
  EXPECT_EQ(count(WM_ACTIVATEAPP), 3);
  EXPECT_EQ(last(WM_ACTIVATEAPP)->wparam, 1u);
  host::headless::script(0, host_event(host::event_type::close, window_display(w)));
  pump_all();
  EXPECT_EQ(count(WM_CLOSE), 1);
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(WindowTest, MouseComesWithHitTestAndCursor) {
  HWND w = make_window(windowed, 50, 50, 64, 48);
  host::event e = host_event(host::event_type::mouse_down, window_display(w));
  e.button = 1;
  // Host mouse positions count from the client area. With that area at (50, 50), x = 5 becomes 55
  // in the hit test, which takes screen points, and stays 5 in WM_LBUTTONDOWN.
  e.x = 5;
  e.y = 6;
  host::headless::script(0, e);
  pump_all();
  ASSERT_NE(last(WM_NCHITTEST), nullptr);
  EXPECT_EQ(GET_X_LPARAM(last(WM_NCHITTEST)->lparam), 55);   // screen point
  ASSERT_NE(last(WM_SETCURSOR), nullptr);
  // WM_SETCURSOR carries the hit code in the low word and the mouse message that caused it in the
  // high word.
  EXPECT_EQ(LOWORD(last(WM_SETCURSOR)->lparam), HTCLIENT);
  EXPECT_EQ(HIWORD(last(WM_SETCURSOR)->lparam), WM_LBUTTONDOWN);
  ASSERT_NE(last(WM_LBUTTONDOWN), nullptr);
  EXPECT_EQ(GET_X_LPARAM(last(WM_LBUTTONDOWN)->lparam), 5);
  EXPECT_EQ(GET_Y_LPARAM(last(WM_LBUTTONDOWN)->lparam), 6);

  // A procedure that calls the point part of the frame gets non-client messages.
  override_msg = WM_NCHITTEST;
  override_result = HTCAPTION;
  e.type = host::event_type::mouse_move;
  host::headless::script(0, e);
  pump_all();
  ASSERT_NE(last(WM_NCMOUSEMOVE), nullptr);
  EXPECT_EQ(last(WM_NCMOUSEMOVE)->wparam, static_cast<WPARAM>(HTCAPTION));
}

TEST_F(WindowTest, PaintComesWhenTheQueueIsEmptyAndOnce) {
  HWND w = make_window(windowed, 0, 0, 64, 48);
  ShowWindow(w, SW_SHOW);
  PostMessage(w, WM_USER, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_PAINT);
  EXPECT_EQ(m.hwnd, w);
  // The WM_PAINT above was taken but not dispatched, so this also checks that taking it is enough
  // to keep it from coming again.
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  // UpdateWindow paints at once, and only what needs it.
  ShowWindow(w, SW_SHOW);
  log.clear();
  UpdateWindow(w);
  // UpdateWindow calls the procedure directly, with no pump. The first call leaves nothing to
  // paint, so the second must send no message.
  UpdateWindow(w);
  EXPECT_EQ(count(WM_PAINT), 1);
}

TEST_F(WindowTest, APaintLeftToTheDefaultFillsTheClassBackground) {
  struct brush_case {
    const char* what;
    HBRUSH brush;
    uint32_t shown;   // at the client area's middle
  } cases[] = {
      {"inactive border (11 + 1)", reinterpret_cast<HBRUSH>(12), 0xC0C0C0},
      {"window (5 + 1)", reinterpret_cast<HBRUSH>(6), 0xFFFFFF},
      {"a stock brush paints nothing", static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)), 0},
      {"no brush", nullptr, 0},
  };
  // The background belongs to the class, so each case registers its own. The window has to be
  // destroyed before the class is unregistered, and that frees the name for the next case.
  for (const brush_case& c : cases) {
    WNDCLASS wc;
    wc.lpfnWndProc = record_proc;
    wc.lpszClassName = "BrushedWindow";
    wc.hbrBackground = c.brush;
    ASSERT_NE(RegisterClass(&wc), 0) << c.what;
    HWND w = CreateWindowEx(0, "BrushedWindow", "brushed", windowed, 0, 0, 70, 70, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(w, SW_SHOW);
    UpdateWindow(w);
    std::vector<uint32_t> px = host::headless::frame_rgb(window_display(w));
    RECT client{};
    GetClientRect(w, &client);
    ASSERT_EQ(px.size(), size_t(client.right) * size_t(client.bottom)) << c.what;
    // The outer 70 x 70 leaves a client area of 64 x 45, or 2880 pixels. Index 1440 is row 22,
    // column 32, well away from the edges. The mask drops the byte above the colour.
    EXPECT_EQ(px[px.size() / 2] & 0xFFFFFF, c.shown) << c.what;
    DestroyWindow(w);
    UnregisterClass("BrushedWindow", nullptr);
  }
}

TEST_F(WindowTest, QuitComesAfterPostedMessages) {
  HWND w = make_window(windowed, 0, 0, 64, 48);
  PostMessage(w, WM_USER, 0, 0);
  PostQuitMessage(3);
  MSG m;
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_USER);
  // GetMessage returns false for WM_QUIT, which is held back until posted messages are gone.
  // wParam brings the exit code given to PostQuitMessage.
  EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));   // taken once
}

TEST_F(WindowTest, PostsFromAnotherThreadReachTheWindowsThread) {
  HWND w = make_window(windowed, 0, 0, 64, 48);
  std::thread t([&] {
    PostMessage(w, WM_USER + 1, 5, 0);
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));   // its own queue is empty
  });
  // Joining first makes sure that the post has been made, and keeps w alive for the lambda that
  // refers to it.
  t.join();
  MSG m;
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_USER + 1);
  EXPECT_EQ(m.hwnd, w);
}

TEST_F(WindowTest, WaitMessageWaitsForScriptedInput) {
  HWND w = make_window(windowed, 0, 0, 64, 48);
  // The event falls due at 30'000 microseconds, so the loop below has to wait for it and not just
  // find it.
  host::headless::script(30'000, host_event(host::event_type::deactivate, window_display(w)));
  ShowWindow(w, SW_SHOW);
  pump_all();
  log.clear();
  MSG m;
  // Nothing is dispatched here, so the count can rise only if WM_ACTIVATEAPP is sent straight to
  // the procedure. The limit of 100 passes ends the test even if the event never comes.
  for (int i = 0; i < 100 && !count(WM_ACTIVATEAPP); ++i) {
    if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) WaitMessage();
  }
  EXPECT_EQ(count(WM_ACTIVATEAPP), 1);
  EXPECT_GE(host::now_us(), 30'000u);
}

TEST_F(WindowTest, MetricsAndCursor) {
  host::headless::set_desktop_size(1280, 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
  // ShowCursor keeps a counter and returns its new value, so a hide and a show must cancel out.
  int base = ShowCursor(FALSE);
  EXPECT_FALSE(host::cursor_visible());
  EXPECT_EQ(ShowCursor(TRUE), base + 1);
  EXPECT_TRUE(host::cursor_visible());
}

}  // namespace
