/*
 * Drives DirectDraw on the headless host and checks return codes, surface bytes and the frames the
 * host would show. The fixture makes a fresh DirectDraw object for each test, and most full-screen
 * tests start with a helper that opens a window, takes the exclusive level, sets an 8-bit mode and
 * builds a primary with one back buffer, in that order. Tests then draw through Lock or blits, and
 * flip or read the surface directly. Faults and surface loss are injected through host and test
 * hooks. At the end the counts of live surfaces, palettes and objects must be zero, so a missed
 * Release fails the test.
 */
#include "platform/directx/ddraw.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/host/headless.h"
#include "platform/win32/user.h"

using namespace ddraw;

namespace {

win32::LRESULT plain_proc(win32::HWND h, win32::UINT m, win32::WPARAM w, win32::LPARAM l) {
  return win32::DefWindowProc(h, m, w, l);
}

class DirectDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
    win32::WNDCLASS wc;
    wc.lpfnWndProc = plain_proc;
    wc.lpszClassName = "DDrawTest";
    win32::RegisterClass(&wc);
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
  }
  void TearDown() override {
    // Faults are cleared first, so one left armed by a test that stopped early can't reach the
    // cleanup or the next test.
    host::fault_clear();
    dd->Release();
    if (hwnd) win32::DestroyWindow(hwnd);
    win32::UnregisterClass("DDrawTest", nullptr);
    EXPECT_EQ(test::live_surfaces(), 0);
    EXPECT_EQ(test::live_palettes(), 0);
    EXPECT_EQ(test::live_objects(), 0);
  }

  // Keeps the window in hwnd, the only one TearDown destroys, so a test calls this once.
  win32::HWND window(int x, int y, int w, int h, win32::DWORD style = win32::WS_POPUP) {
    hwnd = win32::CreateWindowEx(0, "DDrawTest", "t", style, x, y, w, h, nullptr, nullptr,
                                 nullptr, nullptr);
    win32::ShowWindow(hwnd, win32::SW_SHOW);
    return hwnd;
  }

  IDirectDrawSurface3* offscreen(int w, int h, int bits = 8) {
    DDSURFACEDESC d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    d.dwWidth = DWORD(w);
    d.dwHeight = DWORD(h);
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    d.ddpfPixelFormat.dwFlags = DDPF_RGB | (bits == 8 ? DDPF_PALETTEINDEXED8 : 0);
    d.ddpfPixelFormat.dwRGBBitCount = DWORD(bits);
    IDirectDrawSurface* s = nullptr;
    EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DD_OK);
    return s;
  }

  // Full screen 8-bit with a flip chain: primary and back buffer.
  void open_fullscreen(int w, int h) {
    window(0, 0, w, h);
    // The exclusive level must come before SetDisplayMode and before the flip chain: without it
    // both are refused with DDERR_NOEXCLUSIVEMODE.
    ASSERT_EQ(dd->SetCooperativeLevel(hwnd, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE |
                                                DDSCL_NOWINDOWCHANGES | DDSCL_ALLOWREBOOT),
              DD_OK);
    ASSERT_EQ(dd->SetDisplayMode(DWORD(w), DWORD(h), 8), DD_OK);
    DDSURFACEDESC d;
    d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    d.dwBackBufferCount = 1;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE;
    IDirectDrawSurface* first = nullptr;
    ASSERT_EQ(dd->CreateSurface(&d, &first, nullptr), DD_OK);
    // QueryInterface adds a reference, so releasing the first pointer leaves exactly one, held by
    // primary. A test ends by releasing primary alone, and back is valid only until then.
    ASSERT_EQ(first->QueryInterface(IID_IDirectDrawSurface3, reinterpret_cast<void**>(&primary)),
              DD_OK);
    first->Release();
    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    ASSERT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
    back->Release();   // the chain keeps it
  }

  // Writes rows of 8-bit pixels at the surface's top left.
  static void put_rows(IDirectDrawSurface3* s, const std::vector<std::vector<uint8_t>>& rows) {
    DDSURFACEDESC d;
    ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    for (size_t y = 0; y < rows.size(); ++y)
      std::memcpy(static_cast<uint8_t*>(d.lpSurface) + y * d.lPitch, rows[y].data(), rows[y].size());
    ASSERT_EQ(s->Unlock(nullptr), DD_OK);
  }

  static void fill(IDirectDrawSurface3* s, uint8_t v) {
    DDSURFACEDESC d;
    ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), DD_OK);
    // Writes only the visible bytes of each row, stepping by the pitch. The value fills bytes, not
    // pixels: with 0x40 on an 8-wide 32-bit surface, 8 * 32 / 8 = 32 bytes are set and each pixel
    // becomes 0x40404040.
    for (DWORD y = 0; y < d.dwHeight; ++y)
      std::memset(static_cast<uint8_t*>(d.lpSurface) + y * d.lPitch, v,
                  d.dwWidth * d.ddpfPixelFormat.dwRGBBitCount / 8);
    ASSERT_EQ(s->Unlock(nullptr), DD_OK);
  }

  IDirectDraw* dd = nullptr;
  win32::HWND hwnd = nullptr;
  IDirectDrawSurface3* primary = nullptr;
  IDirectDrawSurface3* back = nullptr;
};

TEST_F(DirectDraw, FullScreenFlipShowsTheBackBufferThroughThePalette) {
  open_fullscreen(64, 48);
  DDPIXELFORMAT f;
  ASSERT_EQ(primary->GetPixelFormat(&f), DD_OK);
  EXPECT_EQ(f.dwRGBBitCount, 8u);
  EXPECT_TRUE(f.dwFlags & DDPF_PALETTEINDEXED8);
  PALETTEENTRY entries[256] = {};
  entries[7] = {10, 20, 30, 0};
  IDirectDrawPalette* pal = nullptr;
  ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | DDPCAPS_INITIALIZE, entries, &pal,
                              nullptr),
            DD_OK);
  ASSERT_EQ(primary->SetPalette(pal), DD_OK);
  fill(back, 7);
  ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  const host::display_id display = win32::window_display(hwnd);
  // The raw frame holds palette indices, so it shows 7, while the RGB frame has gone through the
  // palette: 10, 20, 30 is 0x0A141E.
  auto raw = host::headless::frame_raw(display);
  ASSERT_EQ(raw.size(), 64u * 48u);
  EXPECT_EQ(raw[0], 7);
  EXPECT_EQ(host::headless::frame_rgb(display)[100], 0x0A141Eu);
  // The palette changes from another thread show on the next frame read.
  PALETTEENTRY red{255, 0, 0, 0};
  // The join makes sure the entry is changed before the frame is read. No flip or blit follows, so
  // the new colour can only come from looking up the palette when the frame is read.
  std::thread([&] { EXPECT_EQ(pal->SetEntries(0, 7, 1, &red), DD_OK); }).join();
  EXPECT_EQ(host::headless::frame_rgb(display)[5], 0xFF0000u);
  PALETTEENTRY back_out{};
  ASSERT_EQ(pal->GetEntries(0, 7, 1, &back_out), DD_OK);
  EXPECT_EQ(back_out.peRed, 255);
  // 250 + 7 = 257 runs one past the 256 entries, and the call is refused.
  EXPECT_EQ(pal->SetEntries(0, 250, 7, entries), DDERR_INVALIDPARAMS);
  pal->Release();
  primary->Release();
}

TEST_F(DirectDraw, BltFastCopiesWithAndWithoutTheSourceKey) {
  open_fullscreen(16, 8);
  IDirectDrawSurface3* sprite = offscreen(4, 2);
  put_rows(sprite, {{0, 5, 0, 6}, {7, 0, 8, 0}});
  fill(back, 9);
  // Both ends of the key range are 0, so only index 0 is transparent.
  DDCOLORKEY key{0, 0};
  ASSERT_EQ(sprite->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  ASSERT_EQ(back->BltFast(2, 1, sprite, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
  ASSERT_EQ(back->BltFast(10, 1, sprite, nullptr, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT), DD_OK);
  // The 4 by 2 sprite lies at columns 2 and 10 of rows 1 and 2. Its first pixel is 0, so the keyed
  // copy leaves the background 9 there, while the unkeyed copy writes the 0.
  const auto& b = back->bytes();
  const int p = back->pitch();
  EXPECT_EQ(b[1 * p + 2], 9);   // keyed: transparent
  EXPECT_EQ(b[1 * p + 3], 5);
  EXPECT_EQ(b[2 * p + 2], 7);
  EXPECT_EQ(b[1 * p + 10], 0);  // unkeyed: copied
  EXPECT_EQ(b[2 * p + 13], 0);
  // BltFast never clips.
  EXPECT_EQ(back->BltFast(14, 0, sprite, nullptr, DDBLTFAST_WAIT), DDERR_INVALIDRECT);
  // Columns 2 to 6 leave the 4-wide sprite, as columns 14 to 18 left the 16-wide target before.
  // Either side out of range refuses the whole call.
  RECT outside{2, 0, 6, 2};
  EXPECT_EQ(back->BltFast(0, 0, sprite, &outside, DDBLTFAST_WAIT), DDERR_INVALIDRECT);
  sprite->Release();
  primary->Release();
}

TEST_F(DirectDraw, BltStretchesAndFills) {
  open_fullscreen(16, 8);
  IDirectDrawSurface3* src = offscreen(2, 2);
  put_rows(src, {{1, 2}, {3, 4}});
  RECT dest{4, 2, 8, 6};
  ASSERT_EQ(back->Blt(&dest, src, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  const auto& b = back->bytes();
  const int p = back->pitch();
  // Scaling 2 by 2 up to 4 by 4 repeats each source pixel twice both ways, with no blending:
  // target column x reads source column x / 2.
  const uint8_t expected[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(b[(2 + y) * p + 4 + x], expected[y][x]) << x << "," << y;
  DDBLTFX fx;
  fx.dwFillColor = 0xAB;
  RECT area{0, 0, 2, 1};
  ASSERT_EQ(back->Blt(&area, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
  EXPECT_EQ(b[0], 0xAB);
  EXPECT_EQ(b[1], 0xAB);
  // The right edge of a rectangle is exclusive, so a fill of columns 0 to 2 stops before column 2.
  EXPECT_EQ(b[2], 0);
  src->Release();
  primary->Release();
}

TEST_F(DirectDraw, LocksDoNotNestAndBusySurfacesRefuseBlits) {
  open_fullscreen(16, 8);
  DDSURFACEDESC d;
  ASSERT_EQ(back->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(d.lPitch, 16);
  // DDLOCK_WAIT does not wait for the caller's own lock: the second Lock returns busy at once. The
  // same lock on the back buffer also blocks a flip of its chain and a blit that reads from it.
  EXPECT_EQ(back->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
  EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACEBUSY);
  EXPECT_EQ(primary->BltFast(0, 0, back, nullptr, DDBLTFAST_WAIT), DDERR_SURFACEBUSY);
  ASSERT_EQ(back->Unlock(nullptr), DD_OK);
  EXPECT_EQ(back->Unlock(nullptr), DDERR_NOTLOCKED);
  EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  primary->Release();
}

TEST_F(DirectDraw, LostSurfacesAnswerLostUntilRestoredButNeverForEver) {
  open_fullscreen(16, 8);
  test::lose_all_surfaces();
  EXPECT_EQ(primary->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(back->IsLost(), DDERR_SURFACELOST);
  DDSURFACEDESC d;
  EXPECT_EQ(back->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
  ASSERT_EQ(primary->Restore(), DD_OK);   // the chain comes back whole
  EXPECT_EQ(back->IsLost(), DD_OK);
  EXPECT_EQ(back->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  ASSERT_EQ(back->Unlock(nullptr), DD_OK);

  // A loop that never restores still gets through.
  back->lose();
  // Counts the refusals before Lock gives in. The bound of 100 ends the test if it never does, so
  // max_transient_answers has to stay below that.
  int answers = 0;
  while (back->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) == DDERR_SURFACELOST) ASSERT_LT(++answers, 100);
  EXPECT_EQ(answers, max_transient_answers);
  ASSERT_EQ(back->Unlock(nullptr), DD_OK);
  // Even a fault armed for ever.
  host::fault_arm("ddraw.Lock", DDERR_SURFACEBUSY, -1);
  // An armed count of -1 doesn't run out by itself, yet Lock must still get through after the same
  // number of answers. The loop ends holding the lock, so an Unlock has to follow.
  answers = 0;
  while (back->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) == DDERR_SURFACEBUSY) ASSERT_LT(++answers, 100);
  EXPECT_EQ(answers, max_transient_answers);
  host::fault_clear();
  ASSERT_EQ(back->Unlock(nullptr), DD_OK);
  primary->Release();
}

TEST_F(DirectDraw, AnyCallCanBeMadeToFail) {
  struct fault_case {
    const char* point;
    HRESULT code;
  } cases[] = {
      {"ddraw.CreateSurface", DDERR_OUTOFVIDEOMEMORY},
      {"ddraw.CreatePalette", DDERR_OUTOFMEMORY},
      {"ddraw.SetDisplayMode", DDERR_INVALIDMODE},
      {"ddraw.WaitForVerticalBlank", DDERR_GENERIC},
  };
  window(0, 0, 32, 32);
  // The exclusive level is in place so that SetDisplayMode could succeed, and its error can then
  // only come from the fault.
  ASSERT_EQ(dd->SetCooperativeLevel(hwnd, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.point);
    // Without a count the fault fires once. Each round therefore has to make exactly the call it
    // armed, or the fault would stay behind for a later one.
    host::fault_arm(c.point, c.code);
    HRESULT hr = DD_OK;
    std::string point = c.point;
    if (point == "ddraw.CreateSurface") {
      DDSURFACEDESC d;
      d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
      d.dwWidth = d.dwHeight = 4;
      d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
      IDirectDrawSurface* s = nullptr;
      hr = dd->CreateSurface(&d, &s, nullptr);
      // A failed creation must leave the caller's pointer null, so there is nothing to release.
      EXPECT_EQ(s, nullptr);
    } else if (point == "ddraw.CreatePalette") {
      PALETTEENTRY e[256] = {};
      IDirectDrawPalette* p = nullptr;
      hr = dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_INITIALIZE, e, &p, nullptr);
    } else if (point == "ddraw.SetDisplayMode") {
      hr = dd->SetDisplayMode(32, 32, 8);
    } else {
      hr = dd->WaitForVerticalBlank(DDWAITVB_BLOCKEND, nullptr);
    }
    EXPECT_EQ(hr, c.code);
  }
  // Used up: the next call succeeds.
  EXPECT_EQ(dd->WaitForVerticalBlank(DDWAITVB_BLOCKEND, nullptr), DD_OK);
}

TEST_F(DirectDraw, VerticalBlankIsTheHostsNextRefresh) {
  // The headless display answers at once and the virtual clock stays.
  const uint64_t before = host::now_us();
  EXPECT_EQ(dd->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr), DD_OK);
  EXPECT_EQ(dd->WaitForVerticalBlank(DDWAITVB_BLOCKEND, nullptr), DD_OK);
  // Waiting for the blank must not move virtual time, or tests that script events by the clock
  // would shift.
  EXPECT_EQ(host::now_us(), before);
  EXPECT_EQ(dd->WaitForVerticalBlank(0, nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(DirectDraw, CooperativeLevelsAndCaps) {
  window(0, 0, 32, 32);
  // Full screen is valid only together with exclusive, and normal can't be combined with either.
  EXPECT_EQ(dd->SetCooperativeLevel(hwnd, DDSCL_FULLSCREEN), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dd->SetCooperativeLevel(hwnd, DDSCL_NORMAL | DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE),
            DDERR_INVALIDPARAMS);
  EXPECT_EQ(dd->SetCooperativeLevel(hwnd, DDSCL_NORMAL), DD_OK);
  EXPECT_EQ(dd->SetDisplayMode(32, 32, 8), DDERR_NOEXCLUSIVEMODE);
  DDCAPS caps;
  ASSERT_EQ(dd->GetCaps(&caps, nullptr), DD_OK);
  EXPECT_TRUE(caps.ddsCaps.dwCaps & DDSCAPS_FLIP);
  test::set_flip_caps(false);
  ASSERT_EQ(dd->GetCaps(&caps, nullptr), DD_OK);
  EXPECT_FALSE(caps.ddsCaps.dwCaps & DDSCAPS_FLIP);
  // The switch is not part of the DirectDraw object, so it is put back by hand for the tests that
  // follow.
  test::set_flip_caps(true);
  // A flip chain needs the exclusive level.
  DDSURFACEDESC d;
  d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  d.dwBackBufferCount = 1;
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  IDirectDrawSurface* s = nullptr;
  EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DDERR_NOEXCLUSIVEMODE);
}

// In a window the primary is the desktop: blits land at screen positions and
// only the window's client area shows them.
TEST_F(DirectDraw, WindowedPrimaryTakesScreenPositionsClippedToTheClient) {
  window(100, 60, 40, 20);
  ASSERT_EQ(dd->SetCooperativeLevel(hwnd, DDSCL_NORMAL), DD_OK);
  DDSURFACEDESC d;
  d.dwFlags = DDSD_CAPS;
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  IDirectDrawSurface* prim = nullptr;
  ASSERT_EQ(dd->CreateSurface(&d, &prim, nullptr), DD_OK);
  DDPIXELFORMAT f;
  ASSERT_EQ(prim->GetPixelFormat(&f), DD_OK);
  EXPECT_EQ(f.dwRGBBitCount, 32u);
  EXPECT_EQ(f.dwRBitMask, 0xFF0000u);
  IDirectDrawClipper* clip = nullptr;
  ASSERT_EQ(dd->CreateClipper(0, &clip, nullptr), DD_OK);
  ASSERT_EQ(clip->SetHWnd(0, hwnd), DD_OK);
  ASSERT_EQ(prim->SetClipper(clip), DD_OK);
  // The primary holds its own reference to the clipper, which is why the BltFast at the end still
  // finds one attached.
  clip->Release();
  IDirectDrawSurface3* src = offscreen(8, 8, 32);
  fill(src, 0x40);
  win32::POINT o{0, 0};
  win32::ClientToScreen(hwnd, &o);
  // Half of it hangs over the client's right edge.
  RECT dest{o.x + 36, o.y + 4, o.x + 44, o.y + 12};
  ASSERT_EQ(prim->Blt(&dest, src, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  auto frame = host::headless::frame_rgb(win32::window_display(hwnd));
  win32::RECT client{};
  win32::GetClientRect(hwnd, &client);
  // The frame covers just the client area, so its pixels are indexed from the client's corner, not
  // the screen's. The blit starts at client column 36 and the client is 40 wide: columns 36 to 39
  // show it, the rest is cut off, and column 35 stays black.
  ASSERT_EQ(frame.size(), size_t(client.right * client.bottom));
  EXPECT_EQ(frame[5 * client.right + 37] & 0xFFFFFF, 0x404040u);
  EXPECT_EQ(frame[5 * client.right + 35], 0u);
  // BltFast can't clip, so a target with a clipper refuses it even where the rectangle would fit.
  EXPECT_EQ(prim->BltFast(0, 0, src, nullptr, DDBLTFAST_WAIT), DDERR_BLTFASTCANTCLIP);
  src->Release();
  prim->Release();
}

TEST_F(DirectDraw, SurfaceCreationChecksItsDescription) {
  window(0, 0, 32, 32);
  DDSURFACEDESC d;
  IDirectDrawSurface* s = nullptr;
  d.dwFlags = DDSD_CAPS;
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DDERR_NOCOOPERATIVELEVELSET);
  d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DDERR_INVALIDPARAMS);   // no size
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  d.dwWidth = 100000;
  d.dwHeight = 4;
  EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DDERR_INVALIDPARAMS);
  d.dwWidth = 320;
  d.dwHeight = 0;   // empty, but a surface
  ASSERT_EQ(dd->CreateSurface(&d, &s, nullptr), DD_OK);
  IDirectDrawSurface3* s3 = nullptr;
  ASSERT_EQ(s->QueryInterface(IID_IDirectDrawSurface3, reinterpret_cast<void**>(&s3)), DD_OK);
  // Both pointers name one surface with two references, so the first Release returns 1 and only
  // the second frees it.
  EXPECT_EQ(s->Release(), 1u);
  EXPECT_EQ(s3->Release(), 0u);
  d.ddsCaps.dwCaps = DDSCAPS_BACKBUFFER;
  EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DDERR_INVALIDCAPS);
}

}  // namespace
