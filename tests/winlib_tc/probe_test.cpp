// The DirectX probe, the palette pool, the mouse's event bits and the
// DirectDraw error names of the true-colour library.
#include "winlib_tc/dx_version.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/directx/dinput.h"
#include "platform/win32/debug.h"
#include "platform/win32/version.h"
#include "tests/winlib_tc/screen_fixture.h"
#include "winlib_tc/ddraw_error.h"
#include "winlib_tc/input.h"
#include "winlib_tc/palette.h"

using namespace winlib_tc;

namespace {

// One simulated system: the version record Windows reports, at most one call that fails, and what
// the probe must then return and log.
struct probe_case {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  win32::DWORD platform_id, major, build;
  const char* fault;   // null: none
  // Picks which of several calls to the same function fails: on Windows 95, 0 refuses the first
  // LoadLibrary (DDraw) and 1 the second (DInput).
  int after;           // checks of the fault point that pass first
  int version, platform;
  std::vector<std::string> texts;
};

// The version climbs as the probe gets further: 0x100 when DDraw2 is missing, 0x200 without
// DInput, 0x300 without Surface3. A refused cooperative level or primary surface drops it back to
// 0 but keeps the platform. On NT 4 the first LoadLibrary that can fail is already the one for
// DInput, hence its 0 where Windows 95 has 1.
const probe_case probe_cases[] = {
    {"Windows98AtOnce", 1, 4, 1998, nullptr, 0, 0x501, 1, {}},
    {"Windows95WithDirectX5", 1, 4, 950, nullptr, 0, 0x500, 1, {}},
    {"Windows95WithoutDDraw", 1, 4, 950, "kernel.LoadLibrary", 0, 0, 0, {}},
    {"Windows95WithoutDirectDrawCreate", 1, 4, 950, "kernel.GetProcAddress", 0, 0, 0,
     {"Couldn't LoadLibrary DDraw\r\n"}},
    {"Windows95DDrawNotCreated", 1, 4, 950, "ddraw.DirectDrawCreate", 0, 0, 0, {"Couldn't create DDraw\r\n"}},
    {"Windows95WithoutDDraw2", 1, 4, 950, "ddraw.QueryInterface", 0, 0x100, 1, {"Couldn't QI DDraw2\r\n"}},
    {"Windows95WithoutDInput", 1, 4, 950, "kernel.LoadLibrary", 1, 0x200, 1, {"Couldn't LoadLibrary DInput\r\n"}},
    {"Windows95CooperativeLevelRefused", 1, 4, 950, "ddraw.SetCooperativeLevel", 0, 0, 1,
     {"Couldn't Set coop level\r\n"}},
    {"Windows95PrimaryRefused", 1, 4, 950, "ddraw.CreateSurface", 0, 0, 1, {"Couldn't CreateSurface\r\n"}},
    {"Windows95WithoutSurface3", 1, 4, 950, "ddraw.QueryInterface", 1, 0x300, 1, {}},
    {"NT4WithDInput", 2, 4, 1381, nullptr, 0, 0x300, 2, {}},
    {"NT4WithoutDInput", 2, 4, 1381, "kernel.LoadLibrary", 0, 0x200, 2, {"Couldn't LoadLibrary DInput\r\n"}},
    {"NT4WithoutDirectInputCreate", 2, 4, 1381, "kernel.GetProcAddress", 0, 0x200, 2,
     {"Couldn't GetProcAddress DInputCreate\r\n"}},
    {"NT351", 2, 3, 1057, nullptr, 0, 0, 0, {}},
    {"NT5", 2, 5, 2195, nullptr, 0, 0x501, 2, {}},
    {"NoVersionRecord", 1, 4, 1998, "kernel.GetVersionEx", 0, 0, 0, {}},
};

class DxVersion : public ::testing::TestWithParam<probe_case> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
    // The test compares the whole list of debug texts, so leftovers of an earlier case would fail
    // it.
    win32::clear_debug_texts();
  }
  void TearDown() override {
    // The fault and the version record are global to the host, so both are taken back before the
    // next case.
    host::fault_clear();
    win32::set_version_info(nullptr);
    // Holds for the failing cases too: whichever step the probe stops at, it must have released
    // what it created.
    EXPECT_EQ(ddraw::test::live_objects(), 0);
    EXPECT_EQ(ddraw::test::live_surfaces(), 0);
  }
};

TEST_P(DxVersion, ProbesWhatTheSystemHas) {
  const probe_case& c = GetParam();
  win32::OSVERSIONINFO os;
  os.dwPlatformId = c.platform_id;
  os.dwMajorVersion = c.major;
  os.dwBuildNumber = c.build;
  win32::set_version_info(&os);
  // Kernel fault points take a Win32 error, here 126 (module not found), and the ddraw ones an
  // HRESULT. The first letter of the name tells them apart.
  if (c.fault) host::fault_arm(c.fault, c.fault[0] == 'k' ? 126 : int(ddraw::DDERR_GENERIC), 1, c.after);
  // Starting from -1 shows that both results are written even when the probe finds nothing and
  // reports 0.
  int version = -1, platform = -1;
  dx_version(&version, &platform);
  EXPECT_EQ(version, c.version);
  EXPECT_EQ(platform, c.platform);
  EXPECT_EQ(win32::debug_texts(), c.texts);
}

INSTANTIATE_TEST_SUITE_P(Cases, DxVersion, ::testing::ValuesIn(probe_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DdrawFatal, NamesTheCodeAsTheHeadersDo) {
  const struct {
    win32::HRESULT code;
    const char* text;
  } cases[] = {
      {ddraw::DDERR_SURFACELOST, "DirectDraw: Blit\nDDERR_SURFACELOST"},
      {ddraw::DDERR_SURFACEBUSY, "DirectDraw: Blit\nDDERR_SURFACEBUSY"},
      {ddraw::DDERR_INVALIDPIXELFORMAT, "DirectDraw: Blit\nDDERR_INVALIDPIXELFORMAT"},
      {ddraw::DDERR_CANTPAGEUNLOCK, "DirectDraw: Blit\nCannot Page Unlock"},
      {win32::HRESULT(0x88760001), "DirectDraw: Blit\nUnknown Error"},
  };
  for (const auto& c : cases) EXPECT_EQ(ddraw_fatal_text("Blit", c.code), c.text);
  // Runs in a child process, so neither the exit nor the replaced handler reaches the other tests.
  // The word on stderr proves that the keyboard release handler is called before the process ends.
  EXPECT_EXIT(
      {
        set_keyboard_release([] { std::fputs("box", stderr); });
        ddraw_fatal("setpal", ddraw::DDERR_GENERIC);
      },
      testing::ExitedWithCode(255), "box");
}

class TcPalette : public TcScreen {};

TEST_F(TcPalette, PoolEntriesAreNeverShared) {
  ASSERT_EQ(initgraph(64, 48, 0x001, 8), 1);
  palette_pool_reset();
  uint8_t a[768] = {}, b[768] = {}, ta[256], tb[256];
  a[3] = 200, a[4] = 100, a[5] = 50;   // entry 1 of both: one colour
  b[3] = 200, b[4] = 100, b[5] = 50;
  b[6] = 9;                            // and one more in the second
  // The table receives the pool entry given to each old index, and the palette itself is rewritten
  // to match. Equal colours of two owners still get separate entries, so one owner can change or
  // free its own without touching the other's.
  ASSERT_EQ(palette_pool_alloc(1, a, ta), 1);
  ASSERT_EQ(palette_pool_alloc(2, b, tb), 1);
  EXPECT_EQ(ta[0], 0);
  EXPECT_EQ(tb[0], 0);
  EXPECT_NE(ta[1], tb[1]);
  EXPECT_NE(tb[1], tb[2]);
  // Each palette now holds its colours at their new entries.
  EXPECT_EQ(a[3 * ta[1]], 200);
  EXPECT_EQ(b[3 * tb[1] + 1], 100);
  EXPECT_EQ(b[3 * tb[2]], 9);
  // Freeing by owner number turns that owner's entries in the pool black again.
  EXPECT_EQ(palette_pool_free(1), 1);
  EXPECT_EQ(pool_palette[3 * ta[1]], 0);
  palette_pool_reset();
}

TEST_F(TcPalette, BrightRemapsWithOneLevelTakeTheFirst) {
  ASSERT_EQ(initgraph(64, 48, 0x001, 8), 1);
  uint8_t pal[768] = {};
  // In a grey ramp the index equals the brightness, so a remap entry can be read directly as a
  // grey level.
  for (int i = 0; i < 256; ++i) pal[3 * i] = pal[3 * i + 1] = pal[3 * i + 2] = uint8_t(i);
  uint8_t one[256], first[256];
  // With a count of one only the first level, 64, has an effect: the table must equal the single
  // remap for 64, whatever the second level says.
  make_bright_remaps(pal, one, 1, 64, 128);
  make_bright_remap(pal, first, 64);
  EXPECT_EQ(std::vector<uint8_t>(one, one + 256), std::vector<uint8_t>(first, first + 256));
  // Level 64 scales by 192 / 128: entry 100 becomes the grey 150.
  EXPECT_EQ(first[100], 150);
  // 200 * 192 / 128 is 300, well past the cap.
  EXPECT_EQ(first[200], 254);   // capped at 255, the nearest usable grey
}

TEST_F(TcScreen, MousePollBitsFollowTheButtons) {
  ASSERT_EQ(initgraph(512, 320, 0x018, 0), 1);
  activate(true);
  mouse_range(100, 100, 0, 0, 512, 320);
  // Uses up whatever starting the mouse left pending, so that the first step can expect no bits.
  mouse_poll();
  // Each poll reports only what changed since the one before: a second move to the same point
  // gives 0. Buttons count left 0, right 1, middle 2.
  const struct {
    win32::UINT msg;
    int x, y;   // a move when msg is WM_MOUSEMOVE
    unsigned bits;
  } steps[] = {
      {0, 0, 0, 0},
      {win32::WM_MOUSEMOVE, 120, 90, mouse_moved},
      {win32::WM_MOUSEMOVE, 120, 90, 0},
      {win32::WM_LBUTTONDOWN, 0, 0, mouse_pressed(0)},
      {win32::WM_LBUTTONUP, 0, 0, mouse_released(0)},
      {win32::WM_RBUTTONDOWN, 0, 0, mouse_pressed(1)},
      {win32::WM_MBUTTONDOWN, 0, 0, mouse_pressed(2)},
      {win32::WM_RBUTTONUP, 0, 0, mouse_released(1)},
      {win32::WM_MBUTTONUP, 0, 0, mouse_released(2)},
      {win32::WM_MOUSEMOVE, 900, -40, mouse_moved},   // clamped into the range
  };
  // The position travels as two 16-bit halves, x low and y high. The casts keep a negative value
  // inside its half: -40 becomes 0xFFD8.
  for (const auto& s : steps) {
    if (s.msg == win32::WM_MOUSEMOVE)
      send(s.msg, 0, win32::LPARAM((uint32_t(uint16_t(s.y)) << 16) | uint16_t(s.x)));
    else if (s.msg)
      send(s.msg);
    EXPECT_EQ(mouse_poll(), s.bits) << s.msg << " " << s.x;
  }
  // The right and bottom bounds are exclusive: 900 ends at 511 in a range of 0 to 512, and -40 at
  // 0.
  EXPECT_EQ(mouse_position.x, 511);
  EXPECT_EQ(mouse_position.y, 0);
}

TEST_F(TcScreen, TheDirectInputMouseComesBackFromALostDevice) {
  ASSERT_EQ(initgraph(512, 320, 0x018, 0), 1);
  activate(true);
  ASSERT_EQ(mouse_open(1), 1);
  mouse_range(100, 100, 0, 0, 512, 320);
  EXPECT_EQ(mouse_poll(), 0u);
  // Lost and taken back: the state is read again.
  host::fault_arm("dinput.GetDeviceState", int(dinput::DIERR_INPUTLOST));
  EXPECT_EQ(mouse_poll(), 0u);
  // Lost and not to be had again: nothing this time.
  host::fault_arm("dinput.GetDeviceState", int(dinput::DIERR_NOTACQUIRED));
  host::fault_arm("dinput.Acquire", int(dinput::DIERR_NOTACQUIRED));
  EXPECT_EQ(mouse_poll(), 0u);
  // Failing to get the device back does not give up the capture; only mouse_close does that here.
  EXPECT_TRUE(mouse_captured());
  mouse_close();
  EXPECT_FALSE(mouse_captured());
}

using TcScreenDeathTest = TcScreen;

// Error codes other than a lost or unacquired device are fatal instead of being retried. The suite
// name ends in DeathTest because GoogleTest runs such suites first; the alias keeps the same
// fixture.
TEST_F(TcScreenDeathTest, OtherDirectInputErrorsGoToItsBox) {
  EXPECT_EXIT(
      {
        initgraph(512, 320, 0x018, 0);
        activate(true);
        mouse_open(1);
        set_keyboard_release([] { std::fputs("box", stderr); });
        host::fault_arm("dinput.GetDeviceState", int(dinput::DIERR_INVALIDPARAM));
        mouse_poll();
      },
      testing::ExitedWithCode(255), "box");
}

}  // namespace
