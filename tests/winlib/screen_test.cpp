/*
 * Opens, drives and closes the screen on the headless host, covering the flags of initgraph, the
 * position file, the window procedure and the output functions behind dodraws. Drawing records
 * dirty rectangles, dodraws copies them to the primary surface, and the tests read the result from
 * the display. State is shared through globals such as graph_state, dirty_list and dirty_mode, so
 * a test that depends on one sets it first. Failures come from faults armed at named points or
 * from surfaces made lost. Cases that end the program run in a child process as death tests.
 */
#include "winlib/screen.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host/headless.h"
#include "platform/win32/file.h"
#include "platform/win32/user.h"
#include "winlib/app_frame.h"
#include "winlib/draw_state.h"
#include "winlib/graph_state.h"
#include "winlib/palette.h"
#include "tests/winlib/working_folder.h"

using namespace ddraw;

namespace {

namespace fs = std::filesystem;

// Each test runs in a folder of its own: the position files and the shots
// are written to the current folder.
class Screen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
    ASSERT_TRUE(folder.ok());
    winlib::set_app_title("test");
    dirty_mode = dirty_merge;
  }
  void TearDown() override {
    closegraph();
    // A fault that was armed but not reached would otherwise strike in the next test. The counts
    // below come after closegraph, because an open screen owns surfaces and possibly a palette.
    host::fault_clear();
    EXPECT_EQ(test::live_surfaces(), 0);
    EXPECT_EQ(test::live_palettes(), 0);
    EXPECT_EQ(test::live_objects(), 0);
  }

  static std::vector<uint8_t> file_bytes(const std::string& name) { return working_folder::bytes(name); }
  static void write_file(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                std::streamsize(bytes.size()));
  }
  // Builds the ten bytes of a position file: left and top as little-endian 32-bit numbers, then
  // the magnify and speed indexes. A left of -5000 is 0xFFFFEC78 and gives 78 EC FF FF; the change
  // to unsigned makes the shifts work on that bit pattern.
  static std::vector<uint8_t> record(int32_t left, int32_t top, uint8_t magnify, uint8_t speed) {
    std::vector<uint8_t> b(10);
    for (int i = 0; i < 4; ++i) {
      b[i] = uint8_t(uint32_t(left) >> (8 * i));
      b[4 + i] = uint8_t(uint32_t(top) >> (8 * i));
    }
    b[8] = magnify;
    b[9] = speed;
    return b;
  }
  static win32::RECT client() {
    win32::RECT r{};
    win32::GetClientRect(graph_state.window, &r);
    return r;
  }
  static win32::POINT client_origin() {
    win32::POINT p{0, 0};
    win32::ClientToScreen(graph_state.window, &p);
    return p;
  }
  // Calls the window procedure directly, with no message queue between, so the return value and
  // the effects can be checked at once.
  static win32::LRESULT send(win32::UINT msg, win32::WPARAM w = 0, win32::LPARAM l = 0) {
    return graph_wndproc(graph_state.window, msg, w, l);
  }
  // Raw bytes of the display. In an 8-bit mode 64 pixels wide, pixel (x, y) is byte y * 64 + x,
  // which is how the tests below index it.
  static std::vector<uint8_t> shown() {
    return host::headless::frame_raw(win32::window_display(graph_state.window));
  }
  // The waiting rectangles lie from start up to, but not including, end. A copy is returned so
  // that a test can compare the list before and after a call.
  static std::vector<common::dirty_rect> pending() {
    return {dirty_list.entries + dirty_list.start, dirty_list.entries + dirty_list.end};
  }

  working_folder folder;
};

struct flags_case {
  const char* name;
  int width, height, flags, bpp;
  bool fullscreen, flip_chain, background, clipper;
  // The function that the pointer dodraws must hold once the screen is open.
  void (*output)();
  uint32_t bytes_per_pixel;
  // Full screen uses 254 palette entries from 1 on, leaving one at either end; a window uses 236
  // from 10 on, leaving the ten at either end that Windows keeps for its own colours.
  uint16_t first_usable;
};

// The rows pair the flags with what must come of them. The two windowed rows ask for depth 0 and
// end up with 4 bytes a pixel; the full screen rows name their depth.
const flags_case flags_cases[] = {
    {"game", 800, 600, 0xE3, 8, true, false, true, false, dodraws_full_soft, 1, 1},
    {"full screen flipping", 640, 480, 0x001, 8, true, true, false, false, dodraws_full, 1, 1},
    {"full screen 3d flipping", 64, 48, 0x005, 8, true, true, false, false, dodraws_full, 1, 1},
    {"full screen blit without flipping", 64, 48, 0x021, 32, true, false, false, false, dodraws_full, 4, 1},
    {"launcher", 320, 280, 0x102, 0, false, false, true, true, dodraws_window, 4, 10},
    {"window with menu items", 320, 280, 0x000, 0, false, false, false, true, dodraws_window, 4, 10},
};

class InitgraphFlags : public Screen, public ::testing::WithParamInterface<flags_case> {};

TEST_P(InitgraphFlags, OpensTheScreenItAsksFor) {
  const flags_case& c = GetParam();
  ASSERT_EQ(initgraph(c.width, c.height, c.flags, c.bpp), 1);
  EXPECT_TRUE(screen_is_open());
  EXPECT_EQ(graph_state.fullscreen, c.fullscreen);
  EXPECT_EQ(dodraws, c.output);
  EXPECT_EQ(screen_format.bpp, c.bytes_per_pixel);
  EXPECT_EQ(graph_state.first_usable, c.first_usable);
  EXPECT_EQ(graph_state.usable_count, c.fullscreen ? 254 : 236);
  EXPECT_EQ(graph_state.bgnd != nullptr, c.background);
  EXPECT_EQ(graph_state.clipper != nullptr, c.clipper);
  DDSCAPS caps;
  graph_state.draw_target->GetCaps(&caps);
  // With a flip chain the draw target is the back buffer itself; without one it is a surface of
  // its own and lacks this capability.
  EXPECT_EQ((caps.dwCaps & DDSCAPS_BACKBUFFER) != 0, c.flip_chain);
  EXPECT_EQ(graph_state.draw_target->width(), c.width);
  EXPECT_EQ(graph_state.primary->width(), c.width);
  EXPECT_EQ(clip_rect.x2, c.width);
  EXPECT_EQ(target_size.row_bytes, uint32_t(c.width) * c.bytes_per_pixel);
  EXPECT_EQ(graph_state.draw_target->bytes_per_pixel(), int(c.bytes_per_pixel));
  // GetPalette adds a reference when it succeeds, as COM calls do. Without the Release the palette
  // would outlive closegraph and the count in TearDown would fail.
  IDirectDrawPalette* attached = nullptr;
  EXPECT_EQ(graph_state.primary->GetPalette(&attached) == DD_OK, c.bytes_per_pixel == 1);
  if (attached) attached->Release();
  EXPECT_EQ(directdraw_caps(), (c.fullscreen ? 1 : 0) | 2);
  const win32::LONG style = win32::GetWindowLong(graph_state.window, win32::GWL_STYLE);
  EXPECT_TRUE(style & win32::WS_SYSMENU);
  EXPECT_TRUE(style & win32::WS_MINIMIZEBOX);
  // WS_CAPTION is made of two style bits, so both are compared; testing for nonzero would also
  // accept a window that has just a border.
  EXPECT_EQ((style & win32::WS_CAPTION) == win32::WS_CAPTION, !c.fullscreen);
  // The row with flags 0 has no bit that could suppress the items, so it must get its magnify
  // menu. The full screen rows must not, whatever their flags.
  const bool items = !c.fullscreen && !(c.flags & graph_no_menu_items);
  EXPECT_EQ(graph_state.magnify_menu != nullptr, items);
  closegraph();
  EXPECT_FALSE(screen_is_open());
  closegraph();   // again: nothing
}

// GoogleTest allows just letters, digits and underscores in these names, so "full screen flipping"
// becomes full_screen_flipping. The cast keeps isalnum from being given a negative value.
INSTANTIATE_TEST_SUITE_P(Cases, InitgraphFlags, ::testing::ValuesIn(flags_cases), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

TEST_F(Screen, StyleFlagsDropTheSystemMenuAndMinimiseBox) {
  ASSERT_EQ(initgraph(64, 32, graph_no_sysmenu | graph_no_minimize, 0), 1);
  const win32::LONG style = win32::GetWindowLong(graph_state.window, win32::GWL_STYLE);
  EXPECT_FALSE(style & win32::WS_SYSMENU);
  EXPECT_FALSE(style & win32::WS_MINIMIZEBOX);
  EXPECT_TRUE(style & win32::WS_CLIPCHILDREN);
}

// Unlike a width of 0, which ends the program, a height of 0 still opens the screen.
TEST_F(Screen, AZeroHeightIsAccepted) { EXPECT_EQ(initgraph(320, 0, 0x102, 0), 1); }

using ScreenDeathTest = Screen;

// 0 and -4 are not positive, and 802 is not a multiple of 4 as the widths opened elsewhere here
// are. The callback prints "box", so the match on stderr proves that the keyboard is released
// before the program exits.
TEST_F(ScreenDeathTest, InvalidWidthsAreFatal) {
  for (int width : {0, 802, -4}) {
    SCOPED_TRACE(width);
    EXPECT_EXIT(
        {
          winlib::set_keyboard_release([] { std::fputs("box", stderr); });
          initgraph(width, 600, 0xE3, 8);
        },
        testing::ExitedWithCode(255), "box");
  }
}

// ---------------------------------------------------------------- position file

TEST_F(Screen, ASecondCopyTakesTheNextPositionFile) {
  // Another running copy holds instance 0 without sharing.
  win32::HANDLE other = win32::CreateFile("app_wnd0.ini", win32::GENERIC_READ | win32::GENERIC_WRITE, 0,
                                          nullptr, win32::OPEN_ALWAYS, 0, nullptr);
  ASSERT_NE(other, win32::INVALID_HANDLE_VALUE);
  // The instance number lives on in graph_state between screens, so it is set to 0 here and again
  // at the end, to keep one test's choice from swaying another.
  graph_state.position_instance = 0;
  ASSERT_EQ(initgraph(320, 280, 0x102, 0), 1);
  EXPECT_EQ(graph_state.position_instance, 1);
  closegraph();
  win32::CloseHandle(other);
  // closegraph writes the record to the file of the instance it used. The file of instance 0
  // exists only because the other handle created it, and it stays empty.
  EXPECT_EQ(file_bytes("app_wnd1.ini").size(), 10u);
  EXPECT_TRUE(file_bytes("app_wnd0.ini").empty());
  graph_state.position_instance = 0;
}

TEST_F(Screen, ShortOrBadRecordsGiveTheDefaultsAndAreRewritten) {
  struct record_case {
    const char* name;
    std::vector<uint8_t> content;
    // A top of -1 is no position: it tells the loop to compare the bottom edge with the desktop
    // height instead, since the outer height includes the frame.
    int32_t left, top;   // expected outer position
    uint8_t magnify, speed;
  } cases[] = {
      // Centred: (1920 - 320) / 2 and (1080 - 280) / 2.
      {"short", {1, 2, 3, 4, 5}, 800, 400, 1, 3},
      {"indexes out of range", record(100, 80, 7, 9), 100, 80, 1, 3},
      {"kept", record(100, 80, 2, 5), 100, 80, 2, 5},
      {"off the desktop", record(-5000, 9000, 1, 3), 0, -1, 1, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    graph_state.position_instance = 0;
    write_file("app_wnd0.ini", c.content);
    ASSERT_EQ(initgraph(320, 280, 0x102, 0), 1);
    EXPECT_EQ(graph_state.magnify_index, c.magnify);
    EXPECT_EQ(graph_state.speed_index, c.speed);
    // Read while the window still exists, because the record written by closegraph is compared
    // with it afterwards.
    win32::RECT r{};
    win32::GetWindowRect(graph_state.window, &r);
    EXPECT_EQ(r.left, c.left);
    if (c.top >= 0) {
      EXPECT_EQ(r.top, c.top);
    } else {
      EXPECT_EQ(r.bottom, 1080);   // brought up onto the screen
    }
    closegraph();
    const auto written = file_bytes("app_wnd0.ini");
    ASSERT_EQ(written.size(), 10u);
    // The file holds the corrected values, not those that were read: indexes 7 and 9 come back as
    // 1 and 3, and a short file grows to the full ten bytes.
    EXPECT_EQ(written, record(r.left, r.top, c.magnify, c.speed));
  }
}

// With every file held unshared, the search ends on the number app_wnd_instances, which stands for
// no file at all. The screen still opens with the default magnification, and closing it creates no
// app_wnd10.ini.
TEST_F(Screen, TheInstanceSearchStopsAtTen) {
  std::vector<win32::HANDLE> held;
  for (int i = 0; i < app_wnd_instances; ++i)
    held.push_back(win32::CreateFile(("app_wnd" + std::to_string(i) + ".ini").c_str(),
                                     win32::GENERIC_READ | win32::GENERIC_WRITE, 0, nullptr,
                                     win32::OPEN_ALWAYS, 0, nullptr));
  graph_state.position_instance = 0;
  ASSERT_EQ(initgraph(320, 280, 0x102, 0), 1);
  EXPECT_EQ(graph_state.position_instance, app_wnd_instances);
  EXPECT_EQ(graph_state.magnify_index, 1);
  closegraph();
  for (win32::HANDLE h : held) win32::CloseHandle(h);
  EXPECT_FALSE(fs::exists("app_wnd10.ini"));
  graph_state.position_instance = 0;
}

// ---------------------------------------------------------------- window procedure

TEST_F(Screen, MagnifySizesTheClientAndKeepsItsLeftEdgeOnWords) {
  ASSERT_EQ(initgraph(320, 280, 0x102, 0), 1);
  EXPECT_EQ(client().right, 320);
  EXPECT_EQ(send(win32::WM_SYSCOMMAND, cmd_magnify + 1), 0);   // the current one: nothing
  EXPECT_EQ(client().right, 320);
  // Index 0 halves the client, 1 shows it at its own size and 2 doubles it: 320 x 280 becomes 160
  // x 140 and then 640 x 560. After both changes the left edge must lie on a multiple of 4 screen
  // pixels.
  EXPECT_EQ(send(win32::WM_SYSCOMMAND, cmd_magnify + 0), 0);
  EXPECT_EQ(graph_state.magnify_index, 0);
  EXPECT_EQ(client().right, 160);
  EXPECT_EQ(client().bottom, 140);
  EXPECT_EQ(client_origin().x % 4, 0);
  EXPECT_EQ(send(win32::WM_SYSCOMMAND, cmd_magnify + 2), 0);
  EXPECT_EQ(client().right, 640);
  EXPECT_EQ(client().bottom, 560);
  EXPECT_EQ(client_origin().x % 4, 0);
  send(win32::WM_SYSCOMMAND, cmd_speed + 5);
  EXPECT_EQ(graph_state.speed_index, 5);
  // 200% draws each pixel as a 2 x 2 block.
  rectangle(8, 4, 4, 2, 0x00FF00);
  dodraws();
  const auto frame = host::headless::frame_rgb(win32::window_display(graph_state.window));
  // The rectangle covers columns 8 to 11 and rows 4 to 5, doubled to columns 16 to 23 and rows 8
  // to 11. The first two checks are its opposite corners and the third is just outside. The mask
  // drops the byte that holds no colour.
  EXPECT_EQ(frame[8 * 640 + 16] & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(frame[11 * 640 + 23] & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(frame[12 * 640 + 24] & 0xFFFFFF, 0u);
}

// A length of 100 within 1000 must end up between 0 and 900, so 950 goes back to 900. A length of
// 2000 cannot fit, and lands with its start at 0 or its end at 1000: -10 gives 0 and -2000 gives
// -1000. Near INT32_MAX, adding the length in 32 bits would overflow, and the result must still be
// 900.
TEST_F(Screen, KeepOnScreen) {
  struct edge_case {
    int32_t p, s, S, expected;
  } cases[] = {{-10, 100, 1000, 0}, {-10, 2000, 1000, 0}, {-2000, 2000, 1000, -1000},
               {950, 100, 1000, 900}, {10, 2000, 1000, 0}, {5, 100, 1000, 5},
               // The far ends of what a position file can hold.
               {INT32_MAX, 100, 1000, 900}, {INT32_MAX - 50, 100, 1000, 900}, {INT32_MIN, 100, 1000, 0},
               {INT32_MIN, 2000, 1000, -1000}};
  for (const auto& c : cases) EXPECT_EQ(keep_on_screen(c.p, c.s, c.S), c.expected) << c.p << " " << c.s;
}

TEST_F(Screen, RedrawPresentsEverythingAndLeavesThePendingRectangles) {
  ASSERT_EQ(initgraph(64, 32, 0x102, 0), 1);
  // With recording off, the fill reaches the draw target but not the list. An ordinary dodraws
  // would not show it, so seeing it proves that the whole screen was presented.
  dirty_mode = dirty_off;
  rectangle(0, 0, 64, 32, 0x112233);   // drawn but not recorded
  dirty_mode = dirty_merge;
  // One unrelated waiting rectangle, to see that presenting everything does not use up the list.
  add_dirty(4, 4, 8, 8);
  const auto before = pending();
  send(win32::WM_SYSCOMMAND, cmd_redraw);
  EXPECT_EQ(pending(), before);
  const auto frame = host::headless::frame_rgb(win32::window_display(graph_state.window));
  ASSERT_EQ(frame.size(), 64u * 32u);
  EXPECT_EQ(frame[0] & 0xFFFFFF, 0x112233u);
  EXPECT_EQ(frame[64 * 32 - 1] & 0xFFFFFF, 0x112233u);
  send(win32::WM_PAINT);   // the same
  EXPECT_EQ(pending(), before);
}

TEST_F(Screen, DeactivationSavesThePaletteAndANewPaletteRestoresIt) {
  ASSERT_EQ(initgraph(64, 32, 0x102, 0), 1);
  uint8_t colours[768] = {};
  // The values wrap after 255: the red of entry 10 is 30, and the blue of entry 245, at index 737,
  // is 225.
  for (int i = 0; i < 768; ++i) colours[i] = uint8_t(i);
  winlib::setpal(colours);
  send(win32::WM_ACTIVATEAPP, 0);
  send(win32::WM_ACTIVATEAPP, 0);   // a second save lets the first go
  EXPECT_EQ(graph_state.active, 0);
  PALETTEENTRY grey[256];
  for (auto& e : grey) e = {7, 7, 7, 0};
  // Overwrites the palette behind the program's back, as another program could while this one is
  // inactive.
  graph_state.palette->SetEntries(0, 0, 256, grey);
  EXPECT_EQ(send(win32::WM_QUERYNEWPALETTE), 1);
  PALETTEENTRY now[256];
  graph_state.palette->GetEntries(0, 0, 256, now);
  // In a window, 10 and 245 are the first and last usable entries, so these checks cover both ends
  // of the restored range.
  EXPECT_EQ(now[10].peRed, colours[30]);
  EXPECT_EQ(now[245].peBlue, colours[3 * 245 + 2]);
  send(win32::WM_ACTIVATEAPP, 1);
  EXPECT_EQ(graph_state.active, 1);
}

TEST_F(Screen, FullScreenHidesTheCursorAndSwallowsTheMouse) {
  ASSERT_EQ(initgraph(64, 48, 0xE3, 8), 1);
  EXPECT_EQ(send(win32::WM_SETCURSOR), 1);
  EXPECT_FALSE(host::cursor_visible());
  for (win32::UINT msg : {win32::WM_LBUTTONDOWN, win32::WM_MOUSEMOVE, win32::WM_NCLBUTTONDOWN,
                          win32::WM_MOUSEACTIVATE, win32::WM_NCHITTEST, win32::WM_MOVE})
    EXPECT_EQ(send(msg), 0) << msg;
  // The windowed test above gets 1 for this message; in full screen the answer is 0.
  EXPECT_EQ(send(win32::WM_QUERYNEWPALETTE), 0);
  closegraph();
  EXPECT_TRUE(host::cursor_visible());
}

// ---------------------------------------------------------------- frame output

TEST_F(Screen, FullScreenBlitsWithBusyAndLostSurfaces) {
  ASSERT_EQ(initgraph(64, 48, 0x001, 8), 1);
  rectangle(4, 4, 8, 8, 5);
  dodraws();
  EXPECT_EQ(dirty_count(dirty_list), 0);
  EXPECT_EQ(shown()[6 * 64 + 6], 5);
  EXPECT_EQ(shown()[0], 0);
  // Busy: that rectangle is skipped, the list still emptied.
  rectangle(20, 20, 4, 4, 6);
  host::fault_arm("ddraw.BltFast", DDERR_SURFACEBUSY);
  dodraws();
  EXPECT_EQ(dirty_count(dirty_list), 0);
  EXPECT_EQ(shown()[21 * 64 + 21], 0);
  // Lost: the surfaces come back and the next frame copies again.
  rectangle(20, 20, 4, 4, 6);
  test::lose_all_surfaces();
  dodraws();
  EXPECT_EQ(graph_state.primary->IsLost(), DD_OK);
  EXPECT_EQ(graph_state.draw_target->IsLost(), DD_OK);
  // Restoring a DirectDraw surface gives back its memory but not its pixels, so the rectangle must
  // be drawn anew before it can be shown.
  rectangle(20, 20, 4, 4, 6);
  dodraws();
  EXPECT_EQ(shown()[21 * 64 + 21], 6);
  flip_screens();
  waitframe();
}

TEST_F(Screen, SoftwareCopyWithBusyAndLostSurfaces) {
  ASSERT_EQ(initgraph(64, 48, 0xE3, 8), 1);
  rectangle(4, 4, 8, 8, 9);
  rectangle(40, 30, 8, 4, 3);
  dodraws();
  EXPECT_EQ(shown()[6 * 64 + 6], 9);
  EXPECT_EQ(shown()[31 * 64 + 41], 3);
  EXPECT_EQ(shown()[20 * 64 + 20], 0);
  // A lock left behind would make later locks and blits on that surface fail, so both surfaces are
  // checked after the copy.
  EXPECT_FALSE(graph_state.primary->locked());
  EXPECT_FALSE(graph_state.draw_target->locked());
  // A busy primary keeps the rectangles for the next frame.
  rectangle(20, 20, 4, 4, 7);
  host::fault_arm("ddraw.Lock", DDERR_SURFACEBUSY);
  dodraws();
  // This differs from the blitting output above, which gives up a busy rectangle. Here the one
  // rectangle stays listed, and the second dodraws shows it because the fault answered just one
  // Lock.
  EXPECT_EQ(dirty_count(dirty_list), 1);
  dodraws();
  EXPECT_EQ(shown()[21 * 64 + 21], 7);
  // A lost primary drops this frame's rectangles.
  rectangle(0, 40, 4, 4, 2);
  graph_state.primary->lose();
  dodraws();
  EXPECT_EQ(dirty_count(dirty_list), 0);
  // Pixel (1, 41) lies inside the new rectangle and is still 0: the frame that restored the
  // primary copied nothing of it.
  EXPECT_EQ(shown()[41 * 64 + 1], 0);
  EXPECT_EQ(graph_state.primary->IsLost(), DD_OK);
}

// The software copy also serves a flip chain, whose back buffer is the draw
// target: both are locked at once, and both are let go.
TEST_F(Screen, SoftwareCopyFromTheBackBufferOfAFlipChain) {
  ASSERT_EQ(initgraph(64, 48, 0x041, 8), 1);
  // The flags differ from the 0x001 of the flipping case by the bit 0x040, and that changes the
  // output from dodraws_full to dodraws_full_soft.
  EXPECT_EQ(dodraws, dodraws_full_soft);
  rectangle(8, 8, 4, 4, 4);
  dodraws();
  EXPECT_EQ(shown()[9 * 64 + 9], 4);
  EXPECT_FALSE(graph_state.primary->locked());
  EXPECT_FALSE(graph_state.draw_target->locked());
}

TEST_F(Screen, WindowBlitWithALostSurface) {
  ASSERT_EQ(initgraph(64, 32, 0x102, 0), 1);
  rectangle(5, 3, 2, 1, 0xABCDEF);   // widened to words and row pairs
  dodraws();
  auto frame = host::headless::frame_rgb(win32::window_display(graph_state.window));
  EXPECT_EQ(frame[3 * 64 + 5] & 0xFFFFFF, 0xABCDEFu);
  rectangle(10, 10, 4, 4, 0x111111);
  // Losing the source alone is enough: the frame restores it and empties the list.
  graph_state.draw_target->lose();
  dodraws();
  EXPECT_EQ(dirty_count(dirty_list), 0);
  EXPECT_EQ(graph_state.draw_target->IsLost(), DD_OK);
}

}  // namespace

namespace {

TEST_F(Screen, AMovedWindowKeepsItsClientOnWords) {
  ASSERT_EQ(initgraph(64, 32, 0x102, 0), 1);
  win32::RECT r{};
  win32::GetWindowRect(graph_state.window, &r);
  // A shift by 5 takes an aligned client edge off its multiple of 4, and handling WM_MOVE has to
  // bring it back.
  win32::SetWindowPos(graph_state.window, win32::HWND_TOP, r.left + 5, r.top, 0, 0,
                      win32::SWP_NOSIZE | win32::SWP_NOZORDER);
  send(win32::WM_MOVE);
  EXPECT_EQ(client_origin().x % 4, 0);
  win32::GetWindowRect(graph_state.window, &r);
  // The correction may move the window but not resize it: the outer width is still 64 plus a frame
  // on both sides.
  EXPECT_EQ(r.right - r.left, 64 + 2 * win32::frame_dialog);
}

// Other tests close the screen through closegraph and run on. A window destroyed while the screen
// is still open ends the program instead, with status 0.
TEST_F(ScreenDeathTest, DestroyingTheOpenWindowEndsTheProgramWithZero) {
  EXPECT_EXIT(
      {
        initgraph(64, 32, 0x102, 0);
        win32::DestroyWindow(graph_state.window);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace

namespace {

TEST_F(Screen, RefusedVideoMemoryGivesSystemMemory) {
  // With video memory refused, both the draw target and a target made by create_rd must fall back
  // to system memory rather than fail.
  test::refuse_video_memory(true);
  ASSERT_EQ(initgraph(64, 32, 0x102, 0), 1);
  DDSCAPS caps;
  graph_state.draw_target->GetCaps(&caps);
  EXPECT_TRUE(caps.dwCaps & DDSCAPS_SYSTEMMEMORY);
  rd* target = create_rd(8, 8, 0);
  target->surface->GetCaps(&caps);
  EXPECT_TRUE(caps.dwCaps & DDSCAPS_SYSTEMMEMORY);
  free_rd(target);
  test::refuse_video_memory(false);
}

TEST_F(Screen, AWindowThatCannotBeCreatedGivesZero) {
  // 40000 is positive and a multiple of 4, so it is not stopped as an invalid width. The failure
  // comes from making the window, and it is reported as 0 instead of ending the program.
  EXPECT_EQ(initgraph(40000, 100, 0x102, 0), 0);
  EXPECT_FALSE(screen_is_open());
  closegraph();   // nothing to close
  // The failed attempt must leave nothing behind that keeps a later one from succeeding.
  EXPECT_EQ(initgraph(64, 32, 0x102, 0), 1);
}

TEST_F(ScreenDeathTest, AFailingDirectDrawCallOfInitgraphIsFatal) {
  // Flags 0xE3 with 8 bits pass through all three points: full screen sets a display mode, and
  // 8-bit colour needs a palette.
  for (const char* point : {"ddraw.DirectDrawCreate", "ddraw.SetDisplayMode", "ddraw.CreatePalette"}) {
    SCOPED_TRACE(point);
    EXPECT_EXIT(
        {
          winlib::set_keyboard_release([] { std::fputs("box", stderr); });
          host::fault_arm(point, DDERR_OUTOFMEMORY);
          initgraph(64, 48, 0xE3, 8);
        },
        testing::ExitedWithCode(255), "box");
  }
}

}  // namespace

namespace {

// Two copies of a windowed program in one folder: the second takes the
// position file of instance 1 while the first holds instance 0.
TEST_F(Screen, TwoRunningCopiesUseInstancesZeroAndOne) {
  // ready carries the first copy's instance number to the parent; done tells the first copy that
  // it may close.
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  graph_state.position_instance = 0;
  // The fork comes before either side opens a screen, so both processes open one of their own.
  const pid_t first = fork();
  if (first == 0) {
    // Sends the instance as a digit, or 9 when the screen did not open, which the parent's
    // comparison with '0' then catches.
    char c = char('0' + (initgraph(320, 280, 0x102, 0) == 1 ? graph_state.position_instance : 9));
    (void)!write(ready[1], &c, 1);
    (void)!read(done[0], &c, 1);
    closegraph();
    // Leaves the child at once, without running the rest of the test or the exit handlers
    // inherited from the parent.
    _exit(0);
  }
  char seen = 0;
  // Waits until the first copy has its file. Opening earlier could give instance 0 to the parent.
  ASSERT_EQ(read(ready[0], &seen, 1), 1);
  EXPECT_EQ(seen, '0');
  ASSERT_EQ(initgraph(320, 280, 0x102, 0), 1);
  EXPECT_EQ(graph_state.position_instance, 1);
  closegraph();
  (void)!write(done[1], "x", 1);
  int status = 0;
  waitpid(first, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Read after waitpid, because the first copy writes its record only when it closes.
  EXPECT_EQ(file_bytes("app_wnd0.ini").size(), 10u);
  EXPECT_EQ(file_bytes("app_wnd1.ini").size(), 10u);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
  graph_state.position_instance = 0;
}

}  // namespace
