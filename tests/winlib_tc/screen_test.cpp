/*
 * Checks the life of the screen from initgraph to closegraph: the pixel format it takes over, the
 * window position kept in a file, the window messages that change focus and mouse state, and the
 * drawing surfaces. A typical test sets the desktop depth or the position file, opens the screen,
 * acts on it and reads graph_state or the pixels back. The order matters, because the depth and
 * the record are read while the screen opens, and the record is written when it closes. Reads
 * through vscreen_ptr belong between lock_vscreen and unlock_vscreen.
 */
#include "winlib_tc/screen.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/file.h"
#include "platform/win32/messages.h"
#include "tests/winlib_tc/screen_fixture.h"
#include "winlib_tc/input.h"
#include "winlib_tc/rgb_conversion.h"

using namespace winlib_tc;
using namespace ddraw;

namespace {

namespace fs = std::filesystem;

// Builds a position record: left in bytes 0 to 3 and top in 4 to 7, low byte first, then the two
// indexes, with bytes 10 and 11 left at 0. Going through uint32_t keeps a negative place in two's
// complement, so -5000 becomes 78 EC FF FF.
std::vector<uint8_t> record12(int32_t left, int32_t top, uint8_t magnify, uint8_t speed) {
  std::vector<uint8_t> b(12);
  for (int i = 0; i < 4; ++i) {
    b[i] = uint8_t(uint32_t(left) >> (8 * i));
    b[4 + i] = uint8_t(uint32_t(top) >> (8 * i));
  }
  b[8] = magnify;
  b[9] = speed;
  return b;
}

win32::RECT window_rect() {
  win32::RECT r{};
  win32::GetWindowRect(graph_state.window, &r);
  return r;
}

// ---------------------------------------------------------------- depths

struct depth_case {
  const char* name;
  int desktop;
  uint32_t bpp, red, green, blue;
  bool palettized;
};

const depth_case depth_cases[] = {
    {"palette8", 8, 1, 0, 0, 0, true},
    {"rgb555", 15, 2, 0x7C00, 0x03E0, 0x001F, false},
    {"rgb565", 16, 2, 0xF800, 0x07E0, 0x001F, false},
    {"rgb24", 24, 3, 0xFF0000, 0x00FF00, 0x0000FF, false},
    {"xrgb32", 32, 4, 0xFF0000, 0x00FF00, 0x0000FF, false},
};

class TcScreenDepth : public TcScreen, public ::testing::WithParamInterface<depth_case> {};

TEST_P(TcScreenDepth, AWindowTakesTheDesktopFormatIntoTheConversion) {
  const depth_case& c = GetParam();
  host::headless::set_desktop_depth(c.desktop);
  ASSERT_EQ(initgraph(512, 320, 0x318, 0), 1);
  EXPECT_EQ(screen_format.bpp, c.bpp);
  EXPECT_EQ(screen_format.palettized, c.palettized);
  EXPECT_TRUE(rgb_conversion.valid);
  EXPECT_EQ(rgb_conversion.bpp, c.bpp);
  EXPECT_EQ(rgb_conversion.palettized, c.palettized ? 1 : 0);
  EXPECT_EQ(rgb_conversion.masks[0], c.red);
  EXPECT_EQ(rgb_conversion.masks[1], c.green);
  EXPECT_EQ(rgb_conversion.masks[2], c.blue);
  EXPECT_EQ(graph_state.draw_target->bytes_per_pixel(), int(c.bpp));
  EXPECT_EQ(target_size.row_bytes, 512 * c.bpp);
  // A true-colour screen's palette range is all 256 entries; the palette is
  // attached only where pixels go through it.
  EXPECT_EQ(graph_state.first_usable, c.palettized ? 10 : 0);
  EXPECT_EQ(graph_state.usable_count, c.palettized ? 236 : 256);
  IDirectDrawPalette* attached = nullptr;
  EXPECT_EQ(graph_state.primary->GetPalette(&attached) == DD_OK, c.palettized);
  // GetPalette adds a reference. Without the release the palette would outlive the screen and fail
  // the count in TearDown.
  if (attached) attached->Release();
  // White fills the draw target at the screen's own depth.
  rectangle(0, 0, 4, 1, rgb_to_pixel(&rgb_conversion, 255, 255, 255));
  lock_vscreen();
  const uint8_t* p = vscreen_ptr();
  // White has all bits of the three masks set: 0x7FFF for 5-5-5, read back as FF then 7F. On the
  // palettized screen the test expects pixel 0.
  const uint32_t full = c.palettized ? 0 : (c.red | c.green | c.blue);
  for (uint32_t i = 0; i < c.bpp; ++i) EXPECT_EQ(p[i], uint8_t(full >> (8 * i))) << i;
  unlock_vscreen();
  closegraph();
  EXPECT_FALSE(rgb_conversion.valid);
}

TEST_P(TcScreenDepth, FullScreenAtTheModeAskedFor) {
  const depth_case& c = GetParam();
  if (c.desktop == 15) GTEST_SKIP() << "a mode is asked for by its bit count";
  ASSERT_EQ(initgraph(640, 480, 0x001, c.desktop), 1);
  EXPECT_EQ(screen_format.bpp, c.bpp);
  EXPECT_EQ(rgb_conversion.masks[0], c.red);
  EXPECT_EQ(graph_state.first_usable, c.palettized ? 1 : 0);
  EXPECT_EQ(dodraws, dodraws_full);
}

INSTANTIATE_TEST_SUITE_P(Depths, TcScreenDepth, ::testing::ValuesIn(depth_cases),
                         [](const auto& info) { return std::string(info.param.name); });

using TcScreenDeathTest = TcScreen;

TEST_F(TcScreenDeathTest, InvalidWidthsAreFatal) {
  for (int width : {0, 510, -4}) {
    SCOPED_TRACE(width);
    // The statement runs in a child process, which has to end with code 255 and print box. That
    // word comes from the release hook, so the match shows that the hook ran before the exit.
    EXPECT_EXIT(
        {
          set_keyboard_release([] { std::fputs("box", stderr); });
          initgraph(width, 320, 0x018, 0);
        },
        testing::ExitedWithCode(255), "box");
  }
}

// ---------------------------------------------------------------- position file

TEST_F(TcScreen, PositionFileNamesFollowTheProgramFile) {
  // The last extension is dropped and the rest padded with spaces on the left to seven characters,
  // then the instance and .ini follow. a.b.c gives a.b with four spaces in front and 3 behind;
  // demoshell has nine characters and is not padded.
  const struct {
    const char* program;
    int instance;
    const char* name;
  } cases[] = {
      {"demo.exe", 0, "   demo0.ini"},
      {"demo", 1, "   demo1.ini"},
      {"demoshell", 0, "demoshell0.ini"},
      {"a.b.c", 3, "    a.b3.ini"},
      {"a_program_with_a_very_long_file_name.exe", 2, "a_program_with_a_very_long_file_name2.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    win32::set_module_path((folder() / c.program).string());
    EXPECT_EQ(position_name(c.instance), c.name);
  }
}

TEST_F(TcScreen, TheWindowKeepsItsPlaceInATwelveByteRecord) {
  win32::set_module_path((folder() / "demo.exe").string());
  write_file("   demo0.ini", record12(100, 80, 2, 5));
  ASSERT_EQ(initgraph(512, 320, 0x018, 0), 1);
  EXPECT_EQ(graph_state.magnify_index, 2);
  EXPECT_EQ(graph_state.speed_index, 5);
  const win32::RECT r = window_rect();
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 80);
  closegraph();
  EXPECT_EQ(file_bytes("   demo0.ini"), record12(100, 80, 2, 5));
}

TEST_F(TcScreen, ShortOrBadRecordsGiveTheDefaults) {
  win32::set_module_path((folder() / "demo.exe").string());
  std::vector<uint8_t> ten_bytes = record12(100, 80, 2, 5);
  // Two bytes short, though place and indexes are all inside the ten. The length alone makes the
  // whole record count as unusable, and the window is centred.
  ten_bytes.resize(10);
  const struct {
    const char* name;
    std::vector<uint8_t> content;
    // The indexes 2 and 5 are accepted in the test above, so 3 and 6 are the first values past the
    // range. They fall back to 1 and 3.
    uint8_t magnify, speed;
    bool centred;
  } cases[] = {
      {"ten bytes", ten_bytes, 1, 3, true},
      {"indexes out of range", record12(100, 80, 3, 6), 1, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_file("   demo0.ini", c.content);
    ASSERT_EQ(initgraph(512, 320, 0x018, 0), 1);
    EXPECT_EQ(graph_state.magnify_index, c.magnify);
    EXPECT_EQ(graph_state.speed_index, c.speed);
    if (c.centred) {
      // The client area centred on the 1920 x 1080 desktop, unscaled.
      win32::POINT origin{0, 0};
      win32::ClientToScreen(graph_state.window, &origin);
      const win32::RECT r = window_rect();
      EXPECT_EQ(r.left, (1920 - 512) / 2);
      EXPECT_EQ(r.top, (1080 - 320) / 2);
    }
    closegraph();
    EXPECT_EQ(file_bytes("   demo0.ini").size(), 12u);
  }
}

TEST_F(TcScreen, ARecordOffTheDesktopIsBroughtBack) {
  win32::set_module_path((folder() / "demo.exe").string());
  write_file("   demo0.ini", record12(-5000, 9000, 1, 3));
  ASSERT_EQ(initgraph(512, 320, 0x018, 0), 1);
  const win32::RECT r = window_rect();
  // A left edge of -5000 is brought to 0, and a top of 9000 moves up until the bottom edge meets
  // the desktop's.
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.bottom, 1080);
}

TEST_F(TcScreen, ASecondCopyTakesInstanceOne) {
  win32::set_module_path((folder() / "demo.exe").string());
  // Share mode 0 keeps others from opening the file while the handle lives. Instance 0 is then
  // taken, and the search goes on to demo1.
  win32::HANDLE other = win32::CreateFile("   demo0.ini", win32::GENERIC_READ | win32::GENERIC_WRITE, 0, nullptr,
                                          win32::OPEN_ALWAYS, 0, nullptr);
  ASSERT_NE(other, win32::INVALID_HANDLE_VALUE);
  ASSERT_EQ(initgraph(512, 320, 0x018, 0), 1);
  EXPECT_EQ(get_position_instance(), 1);
  closegraph();
  win32::CloseHandle(other);
  EXPECT_EQ(file_bytes("   demo1.ini").size(), 12u);
  EXPECT_TRUE(file_bytes("   demo0.ini").empty());
}

TEST_F(TcScreen, TheInstanceSearchStopsAtTenAndWritesNothing) {
  win32::set_module_path((folder() / "demo.exe").string());
  std::vector<win32::HANDLE> held;
  for (int i = 0; i < 10; ++i)
    held.push_back(win32::CreateFile(("   demo" + std::to_string(i) + ".ini").c_str(),
                                     win32::GENERIC_READ | win32::GENERIC_WRITE, 0, nullptr, win32::OPEN_ALWAYS, 0,
                                     nullptr));
  ASSERT_EQ(initgraph(512, 320, 0x018, 0), 1);
  // Instances 0 to 9 are all held, so 10 means that no file was found; it is not used as a name.
  EXPECT_EQ(get_position_instance(), 10);
  closegraph();
  for (win32::HANDLE h : held) win32::CloseHandle(h);
  EXPECT_FALSE(fs::exists("   demo10.ini"));
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(file_bytes("   demo" + std::to_string(i) + ".ini").empty());
}

TEST_F(TcScreen, AReadOnlyFolderOpensCentredAndWritesNothing) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
  win32::set_module_path((folder() / "demo.exe").string());
  // Without write permission no file can be created in the current folder, so there is neither a
  // record to read nor a place to save one.
  fs::permissions(folder(), fs::perms::owner_read | fs::perms::owner_exec);
  ASSERT_EQ(initgraph(512, 320, 0x018, 0), 1);
  EXPECT_EQ(graph_state.magnify_index, 1);
  EXPECT_EQ(window_rect().left, (1920 - 512) / 2);
  closegraph();
  fs::permissions(folder(), fs::perms::owner_all);
  EXPECT_TRUE(fs::is_empty(folder()));
}

// The same for a folder that went away under the program (root, which
// writes into read-only folders, cannot create a file there either).
TEST_F(TcScreen, ARemovedFolderOpensCentredAndWritesNothing) {
  win32::set_module_path((folder() / "demo.exe").string());
  fs::create_directory(folder() / "gone");
  fs::current_path(folder() / "gone");
  fs::remove(folder() / "gone");
  ASSERT_EQ(initgraph(512, 320, 0x018, 0), 1);
  EXPECT_EQ(graph_state.magnify_index, 1);
  EXPECT_EQ(graph_state.speed_index, 3);
  EXPECT_EQ(window_rect().left, (1920 - 512) / 2);
  closegraph();
  EXPECT_TRUE(fs::is_empty(folder()));
}

// ---------------------------------------------------------------- window procedure

TEST_F(TcScreen, ActivationFollowsTheLowWordOfTheMessage) {
  // Static because the callback is a lambda without captures, which can still reach these. They
  // outlive the test body, hence the reset of the count.
  static int calls = 0, last = -1;
  calls = 0;
  ASSERT_EQ(initgraph(512, 320, 0x318, 0, [](int, int active, int) { ++calls, last = active; }), 1);
  const struct {
    // With the high word set, WA_INACTIVE becomes 0x10000, which is not 0; a test of the whole
    // value would take it for an activation.
    win32::WPARAM wparam;
    int active;
  } cases[] = {
      {win32::WA_ACTIVE, 1},
      {win32::WA_INACTIVE | (1u << 16), 0},   // deactivated while minimised
      {win32::WA_CLICKACTIVE, 1},
      {win32::WA_INACTIVE, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wparam);
    // Buttons are set anew before each message, as both gaining and losing the focus must clear
    // them.
    graph_state.mouse_buttons = 7;
    send(win32::WM_ACTIVATE, c.wparam);
    EXPECT_EQ(graph_state.active, c.active);
    EXPECT_EQ(last, c.active);
    EXPECT_EQ(graph_state.mouse_buttons, 0);
  }
  EXPECT_EQ(calls, 4);
}

TEST_F(TcScreen, TheMouseComesFromTheWindowsMessages) {
  ASSERT_EQ(initgraph(512, 320, 0x018, 0), 1);
  activate(true);
  // x lies in the low word and y in the high word. -3 is packed as 0xFFFD and has to be
  // sign-extended on reading, or it would come out as 65533.
  send(win32::WM_MOUSEMOVE, 0, win32::LPARAM((uint32_t(uint16_t(-3)) << 16) | 40));
  EXPECT_EQ(graph_state.mouse_x, 40);
  EXPECT_EQ(graph_state.mouse_y, -3);
  const struct {
    win32::UINT msg;
    // The state after the step, with 1 for left, 2 for right and 4 for middle. It builds up over
    // the list: 1, 3, 7, then 6 when left is released. Non-client messages count too, and an
    // opening menu clears the lot.
    uint8_t buttons;
  } steps[] = {
      {win32::WM_LBUTTONDOWN, 1}, {win32::WM_RBUTTONDOWN, 3},   {win32::WM_NCMBUTTONDOWN, 7},
      {win32::WM_LBUTTONUP, 6},   {win32::WM_NCRBUTTONUP, 4},   {win32::WM_MBUTTONUP, 0},
      {win32::WM_LBUTTONDOWN, 1}, {win32::WM_INITMENUPOPUP, 0},
  };
  for (const auto& s : steps) {
    send(s.msg);
    EXPECT_EQ(graph_state.mouse_buttons, s.buttons) << s.msg;
  }
}

TEST_F(TcScreen, AButtonHeldOverADeactivationReadsReleased) {
  ASSERT_EQ(initgraph(512, 320, 0x018, 0), 1);
  activate(true);
  mouse_range(10, 10, 0, 0, 512, 320);
  // Takes the current state as the base, since a poll reports changes against the poll before.
  mouse_poll();
  send(win32::WM_LBUTTONDOWN);
  EXPECT_EQ(mouse_poll() & mouse_pressed(0), mouse_pressed(0));
  activate(false);
  activate(true);
  // No button-up message was sent; deactivation cleared the button, and the next poll reports that
  // as a change.
  EXPECT_EQ(mouse_poll(), mouse_released(0));
  EXPECT_EQ(mouse_poll(), 0u);   // held still, nothing changed
}

// ---------------------------------------------------------------- frame output

// The byte at (x, y) of a surface of the screen's depth.
uint8_t byte_at(IDirectDrawSurface3* s, int x, int y) {
  return s->bytes()[size_t(y) * s->pitch() + size_t(x) * s->bytes_per_pixel()];
}

TEST_F(TcScreen, FlipAndCopyBackKeepsBothPagesEqual) {
  host::headless::set_desktop_depth(32);
  ASSERT_EQ(initgraph(64, 48, 0x401, 16), 1);
  ASSERT_TRUE(graph_state.flip_copy_back);
  IDirectDrawSurface3* const front = graph_state.primary;
  IDirectDrawSurface3* const back = graph_state.draw_target;
  // Frame by frame a different rectangle is drawn; the third frame's flip is
  // busy, so its rectangles wait for the fourth.
  for (int frame = 0; frame < 6; ++frame) {
    SCOPED_TRACE(frame);
    // The rectangles do not overlap, so each frame's mark stays readable. The colour repeats its
    // byte, 0x3333 in frame 2, so one byte of a 16-bit pixel is enough to tell it.
    rectangle(frame * 8, frame * 4, 8, 6, 0x1111u * uint32_t(frame + 1));
    if (frame == 2) host::fault_arm("ddraw.Flip", DDERR_SURFACEBUSY);
    dodraws();
    EXPECT_EQ(graph_state.primary, front);
    EXPECT_EQ(graph_state.draw_target, back);
    if (frame == 2) {
      EXPECT_EQ(dirty_count(dirty_list), 1);
      continue;
    }
    EXPECT_EQ(dirty_count(dirty_list), 0);
    // The stand-in's flip swaps the two pages' pixels: after the copy back
    // both hold every frame drawn so far.
    EXPECT_EQ(front->bytes(), back->bytes());
    for (int f = 0; f <= frame; ++f) EXPECT_EQ(byte_at(front, f * 8 + 1, f * 4 + 1), uint8_t(0x11 * (f + 1)));
  }
}

TEST_F(TcScreen, FlipScreensAnswersWhetherItFlipped) {
  ASSERT_EQ(initgraph(64, 48, 0x001, 8), 1);
  const struct {
    HRESULT fault;
    int result;
  } cases[] = {{DD_OK, 1}, {DDERR_SURFACEBUSY, 0}, {DDERR_NOEXCLUSIVEMODE, 0}, {DDERR_SURFACELOST, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    if (c.fault != DD_OK) host::fault_arm("ddraw.Flip", c.fault);
    EXPECT_EQ(flip_screens(), c.result);
  }
}

TEST_F(TcScreen, ScrollClipsBothPlacesAndCopiesOverlapsWhole) {
  host::headless::set_desktop_depth(16);
  ASSERT_EQ(initgraph(64, 48, 0x018, 0), 1);
  lock_vscreen();
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t* p = vscreen_ptr() + y * vscreen_pitch() + x * 2;
      // Each pixel stores its own place, x in the low byte and y in the high one, so a copied
      // pixel tells where it came from.
      p[0] = uint8_t(x), p[1] = uint8_t(y);
    }
  unlock_vscreen();
  auto at = [](int x, int y) {
    lock_vscreen();
    const uint8_t* p = vscreen_ptr() + y * vscreen_pitch() + x * 2;
    const int v = p[0] | p[1] << 8;
    unlock_vscreen();
    return v;
  };
  dirty_reset();
  // The arguments are a place and a size: the clip covers x 4 to 43 and y 4 to 33.
  set_clip(4, 4, 40, 30);
  // An overlapping move two pixels right and down: every pixel comes from
  // its place before the move.
  scroll(4, 4, 20, 10, 6, 6);
  EXPECT_EQ(at(6, 6), 4 | 4 << 8);
  EXPECT_EQ(at(25, 15), 23 | 13 << 8);
  EXPECT_EQ(at(26, 6), 26 | 6 << 8);   // outside: untouched
  // A destination reaching past the clip's left and bottom: both places cut.
  scroll(10, 20, 20, 20, 0, 30);
  // The cut at the left moves the source along by the same 4 pixels, so x 4 receives the pixel of
  // x 14. Rows 30 to 33 remain at the bottom.
  EXPECT_EQ(at(4, 30), 14 | 20 << 8);
  EXPECT_EQ(at(3, 30), 3 | 30 << 8);
  EXPECT_EQ(at(4, 34), 4 | 34 << 8);
  ASSERT_GE(dirty_count(dirty_list), 1);
  const common::dirty_rect& last = dirty_list.entries[dirty_list.end - 1];
  EXPECT_EQ(last.x1, 4);
  EXPECT_EQ(last.y1, 30);
  EXPECT_EQ(last.y2, 34);
  scroll(0, 0, 0, 10, 5, 5);   // nothing
  set_clip(0, 0, 64, 48);
}

TEST_F(TcScreen, RenderTargetsOfTheirOwnFormat) {
  host::headless::set_desktop_depth(32);
  ASSERT_EQ(initgraph(64, 48, 0x018, 0), 1);
  const struct {
    int flags, bpp;
    // Without rd_own_format the requested depth is ignored and the target takes the screen's, so
    // asking for 2 gives 4.
    int expect_bpp;
    DWORD red;
  } cases[] = {
      {rd_own_format, 1, 1, 0}, {rd_own_format, 2, 2, 0xF800}, {rd_own_format, 3, 3, 0xFF0000},
      {rd_own_format | rd_clear, 4, 4, 0xFF0000}, {0, 2, 4, 0xFF0000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bpp);
    rd* target = create_rd(16, 8, c.flags, c.bpp);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->bpp, c.expect_bpp);
    EXPECT_EQ(target->surface->bytes_per_pixel(), c.expect_bpp);
    DDPIXELFORMAT f;
    target->surface->GetPixelFormat(&f);
    EXPECT_EQ(f.dwRBitMask, c.red);
    // A blit across formats is refused, never converted.
    win32::RECT r{0, 0, 4, 4};
    EXPECT_EQ(graph_state.draw_target->BltFast(0, 0, target->surface, &r, 0) == DD_OK, c.expect_bpp == 4 && c.red);
    free_rd(target);
  }
}

}  // namespace
