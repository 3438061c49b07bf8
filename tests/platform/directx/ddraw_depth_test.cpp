// DirectDraw at every desktop depth and display mode: what the primary
// reports, how its pixels reach the host's 32-bit frame, surfaces of their
// own formats, and blits that copy only between surfaces of one format.
#include "platform/directx/ddraw.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>
#include <vector>

#include "platform/host/headless.h"
#include "platform/win32/user.h"

using namespace ddraw;

namespace {

win32::LRESULT plain_proc(win32::HWND h, win32::UINT m, win32::WPARAM w, win32::LPARAM l) {
  return win32::DefWindowProc(h, m, w, l);
}

// The layout a windowed primary must report at one desktop depth. Depth and bit count differ for
// 15, because a 555 pixel still fills 16 bits, and the palette row has zero masks because its
// pixels are indices.
struct depth_case {
  const char* name;
  int depth;   // as the desktop setting gives it
  DWORD bits, red, green, blue;
};

const depth_case depth_cases[] = {
    {"Palette8", 8, 8, 0, 0, 0},
    {"Rgb555", 15, 16, 0x7C00, 0x03E0, 0x001F},
    {"Rgb565", 16, 16, 0xF800, 0x07E0, 0x001F},
    {"Rgb24", 24, 24, 0xFF0000, 0x00FF00, 0x0000FF},
    {"Rgb32", 32, 32, 0xFF0000, 0x00FF00, 0x0000FF},
};

// Each test gets its own DirectDraw object and a shown 16 by 8 popup. TearDown releases the object
// before it destroys the window, then expects no live surface, so a test must release each surface
// it creates.
class DirectDrawDepth : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
    win32::WNDCLASS wc;
    wc.lpfnWndProc = plain_proc;
    wc.lpszClassName = "DepthTest";
    win32::RegisterClass(&wc);
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
    hwnd = win32::CreateWindowEx(0, "DepthTest", "t", win32::WS_POPUP, 0, 0, 16, 8, nullptr, nullptr, nullptr,
                                 nullptr);
    win32::ShowWindow(hwnd, win32::SW_SHOW);
  }
  void TearDown() override {
    dd->Release();
    win32::DestroyWindow(hwnd);
    win32::UnregisterClass("DepthTest", nullptr);
    host::headless::reset();
    EXPECT_EQ(test::live_surfaces(), 0);
  }

  // Asks for the primary by its caps alone, with no size or format, so its layout comes from the
  // desktop or the display mode in force. The caller owns the reference.
  IDirectDrawSurface3* primary() {
    DDSURFACEDESC d;
    d.dwFlags = DDSD_CAPS;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface* s = nullptr;
    EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DD_OK);
    return s;
  }
  IDirectDrawSurface3* surface(int w, int h, const DDPIXELFORMAT* format = nullptr) {
    DDSURFACEDESC d;
    // The pixel format flag is set only when a format is passed. Without it the surface takes the
    // screen's format, which is what lets the windowed test blit it to the primary at each depth.
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | (format ? DDSD_PIXELFORMAT : 0);
    d.dwWidth = DWORD(w);
    d.dwHeight = DWORD(h);
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    if (format) d.ddpfPixelFormat = *format;
    IDirectDrawSurface* s = nullptr;
    EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DD_OK);
    return s;
  }
  static DDPIXELFORMAT rgb(DWORD bits, DWORD r, DWORD g, DWORD b) {
    DDPIXELFORMAT f;
    f.dwFlags = DDPF_RGB | (bits == 8 ? DDPF_PALETTEINDEXED8 : 0);
    f.dwRGBBitCount = bits;
    f.dwRBitMask = r, f.dwGBitMask = g, f.dwBBitMask = b;
    return f;
  }
  static void put(IDirectDrawSurface3* s, int x, int y, uint32_t v) {
    DDSURFACEDESC d;
    ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    const int bpp = s->bytes_per_pixel();
    // Stores the low byte first and only as many bytes as the pixel has. In 24 bits 0xFF0000
    // becomes 00 00 FF, and the neighbouring pixel stays untouched.
    for (int i = 0; i < bpp; ++i) static_cast<uint8_t*>(d.lpSurface)[y * d.lPitch + x * bpp + i] = uint8_t(v >> (8 * i));
    s->Unlock(nullptr);
  }
  // A colour as the pixel of a layout: each channel's top bits.
  static uint32_t pixel_of(const depth_case& c, uint32_t r, uint32_t g, uint32_t b) {
    auto place = [](uint32_t v, DWORD mask) {
      // With v = 0x64 and the mask 0x07E0, low is 5 and bits is 6, so 0x64 >> 2 = 0x19 and 0x19 <<
      // 5 = 0x320. The mask must be one unbroken run of bits and not zero: countr_zero(0) is 32,
      // too wide a shift for a uint32_t. The palette case therefore stores an index and never
      // comes here.
      const int low = std::countr_zero(mask), bits = std::popcount(mask);
      return ((v >> (8 - bits)) << low) & mask;
    };
    return place(r, c.red) | place(g, c.green) | place(b, c.blue);
  }

  IDirectDraw* dd = nullptr;
  win32::HWND hwnd = nullptr;
};

TEST_F(DirectDrawDepth, TheWindowedPrimaryHasTheDesktopsLayoutAndShowsItsColours) {
  for (const depth_case& c : depth_cases) {
    SCOPED_TRACE(c.name);
    // The depth is set before the primary is created, and the primary is released at the end of
    // each round, so the next round builds one in the new layout.
    host::headless::set_desktop_depth(c.depth);
    ASSERT_EQ(dd->SetCooperativeLevel(hwnd, DDSCL_NORMAL), DD_OK);
    IDirectDrawSurface3* prim = primary();
    DDPIXELFORMAT f;
    ASSERT_EQ(prim->GetPixelFormat(&f), DD_OK);
    EXPECT_EQ(f.dwRGBBitCount, c.bits);
    EXPECT_EQ(f.dwRBitMask, c.red);
    EXPECT_EQ(f.dwGBitMask, c.green);
    EXPECT_EQ(f.dwBBitMask, c.blue);
    EXPECT_EQ((f.dwFlags & DDPF_PALETTEINDEXED8) != 0, c.depth == 8);
    DDSURFACEDESC mode;
    ASSERT_EQ(dd->GetDisplayMode(&mode), DD_OK);
    EXPECT_EQ(mode.ddpfPixelFormat.dwRGBBitCount, c.bits);

    // A surface of the screen's own format blitted onto the window.
    IDirectDrawSurface3* src = surface(2, 1);
    IDirectDrawPalette* pal = nullptr;
    if (c.depth == 8) {
      win32::PALETTEENTRY e[256] = {};
      // Only entry 7 has a colour. Index 0 stays black, which the check of the neighbouring pixel
      // needs.
      e[7] = {0xC8, 0x64, 0x30, 0};
      ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_INITIALIZE, e, &pal, nullptr), DD_OK);
      ASSERT_EQ(prim->SetPalette(pal), DD_OK);
      put(src, 1, 0, 7);
    } else {
      put(src, 1, 0, pixel_of(c, 0xC8, 0x64, 0x30));
    }
    win32::POINT o{0, 0};
    win32::ClientToScreen(hwnd, &o);
    // The windowed primary is addressed in screen positions, so the client origin is added. The 2
    // by 1 source covers client columns 3 and 4 of row 2: its written pixel, x = 1, lands on
    // column 4, and its untouched pixel on column 3 must read black.
    RECT dest{o.x + 3, o.y + 2, o.x + 5, o.y + 3};
    ASSERT_EQ(prim->Blt(&dest, src, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    const auto frame = host::headless::frame_rgb(win32::window_display(hwnd));
    ASSERT_EQ(frame.size(), 16u * 8u);
    const uint32_t got = frame[2 * 16 + 4] & 0xFFFFFF;
    // A 5-bit channel drops the low three bits, so a colour can come back up to 7 off: 0x64 is
    // stored as 12, which is 96 when shifted back. Palette entries and 8-bit channels lose nothing
    // and must match exactly.
    const int tolerance = c.bits == 16 ? 8 : 0;
    EXPECT_NEAR(int(got >> 16), 0xC8, tolerance);
    EXPECT_NEAR(int((got >> 8) & 255), 0x64, tolerance);
    EXPECT_NEAR(int(got & 255), 0x30, tolerance);
    EXPECT_EQ(frame[2 * 16 + 3] & 0xFFFFFF, 0u);
    src->Release();
    if (pal) pal->Release();
    prim->Release();
  }
}

TEST_F(DirectDrawDepth, SixteenAndTwentyFourBitModesAreShownWidened) {
  // The desktop settles which 16-bit layout a mode gets: on a 15-bit desktop red is 0x7C00, on a
  // 32-bit one 0xF800.
  const struct {
    int desktop;
    DWORD bits;
    DWORD red;
  } modes[] = {{32, 16, 0xF800}, {15, 16, 0x7C00}, {32, 24, 0xFF0000}, {32, 32, 0xFF0000}, {32, 8, 0}};
  for (const auto& m : modes) {
    SCOPED_TRACE(testing::Message() << m.bits << " bits on a " << m.desktop << "-bit desktop");
    host::headless::set_desktop_depth(m.desktop);
    ASSERT_EQ(dd->SetCooperativeLevel(hwnd, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
    ASSERT_EQ(dd->SetDisplayMode(8, 4, m.bits), DD_OK);
    IDirectDrawSurface3* prim = primary();
    DDPIXELFORMAT f;
    ASSERT_EQ(prim->GetPixelFormat(&f), DD_OK);
    EXPECT_EQ(f.dwRGBBitCount, m.bits);
    EXPECT_EQ(f.dwRBitMask, m.red);
    // The 8-bit mode is left out because its red mask is 0 and no palette has been set.
    if (m.bits > 8) {
      // The mask itself is the pixel with every red bit set. The frame must show 0xFF and not
      // 0xF8, so widening has to scale the five bits to the full range and not just shift them. No
      // flip is needed: unlocking the primary is enough for the frame to show the write.
      put(prim, 5, 2, f.dwRBitMask);   // full red
      const auto frame = host::headless::frame_rgb(win32::window_display(hwnd));
      ASSERT_EQ(frame.size(), 32u);
      EXPECT_EQ(frame[2 * 8 + 5] & 0xFFFFFF, 0xFF0000u);
      EXPECT_EQ(frame[2 * 8 + 4] & 0xFFFFFF, 0u);
    }
    prim->Release();
    ASSERT_EQ(dd->RestoreDisplayMode(), DD_OK);
    ASSERT_EQ(dd->SetCooperativeLevel(hwnd, DDSCL_NORMAL), DD_OK);
  }
  // The exclusive level is taken again first, so that the refusal is about the 12 bits and not
  // about a missing level.
  ASSERT_EQ(dd->SetCooperativeLevel(hwnd, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
  EXPECT_EQ(dd->SetDisplayMode(8, 4, 12), DDERR_UNSUPPORTEDMODE);
}

TEST_F(DirectDrawDepth, SurfacesOfTheirOwnFormatAndBlitsBetweenFormats) {
  const DDPIXELFORMAT r565 = rgb(16, 0xF800, 0x07E0, 0x001F), r555 = rgb(16, 0x7C00, 0x03E0, 0x001F);
  const DDPIXELFORMAT r24 = rgb(24, 0xFF0000, 0xFF00, 0xFF), r32 = rgb(32, 0xFF0000, 0xFF00, 0xFF);
  const DDPIXELFORMAT p8 = rgb(8, 0, 0, 0), bgr32 = rgb(32, 0xFF, 0xFF00, 0xFF0000);
  // In the first format green 0x0FE0 shares bit 0x0800 with red 0xF800. In the second, red reaches
  // bit 0x10000, outside a 16-bit pixel. Creation must refuse both.
  const DDPIXELFORMAT overlapping = rgb(16, 0xF800, 0x0FE0, 0x001F), too_wide = rgb(16, 0x1F800, 0x07E0, 0x1F);
  for (const DDPIXELFORMAT* bad : {&overlapping, &too_wide}) {
    DDSURFACEDESC d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    d.dwWidth = d.dwHeight = 2;
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    d.ddpfPixelFormat = *bad;
    IDirectDrawSurface* s = nullptr;
    EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DDERR_INVALIDPIXELFORMAT);
  }
  // Equal bit counts are not enough for a copy: 565 to 555 and the two 32-bit orders differ only
  // in their masks and are still refused.
  const struct {
    const DDPIXELFORMAT* from;
    const DDPIXELFORMAT* to;
    bool copies;
  } pairs[] = {{&r565, &r565, true}, {&r565, &r555, false}, {&p8, &r565, false},
               {&r24, &r32, false}, {&r32, &bgr32, false}, {&r32, &r32, true}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(testing::Message() << p.from->dwRGBBitCount << " -> " << p.to->dwRGBBitCount);
    IDirectDrawSurface3* from = surface(2, 2, p.from);
    IDirectDrawSurface3* to = surface(2, 2, p.to);
    // 0x1F makes the very first byte non-zero in each source format, so byte 0 of the fresh,
    // zeroed target shows whether a copy took place.
    put(from, 0, 0, 0x1F);
    const HRESULT want = p.copies ? DD_OK : DDERR_INVALIDPIXELFORMAT;
    EXPECT_EQ(to->BltFast(0, 0, from, nullptr, DDBLTFAST_WAIT), want);
    EXPECT_EQ(to->Blt(nullptr, from, nullptr, DDBLT_WAIT, nullptr), want);
    EXPECT_EQ(to->bytes()[0] != 0, p.copies) << "a refused blit leaves the target as it was";
    from->Release();
    to->Release();
  }
}

// Each overlapping copy within one surface against memmove on the bytes.
TEST_F(DirectDrawDepth, BltFastWithinOneSurfaceMovesLikeMemmove) {
  const DDPIXELFORMAT r24 = rgb(24, 0xFF0000, 0xFF00, 0xFF);
  // The moves shift the block down and right, up and left, right or left within its own rows, onto
  // itself, and up by one row. A copy that ran in one fixed direction would overwrite source
  // pixels it had yet to read in some of them.
  const struct {
    RECT src;
    DWORD x, y;
  } moves[] = {{{0, 0, 6, 5}, 2, 3}, {{2, 3, 8, 8}, 0, 0}, {{0, 1, 7, 4}, 1, 1},
               {{1, 1, 8, 4}, 0, 1}, {{0, 0, 8, 8}, 0, 0}, {{3, 2, 5, 7}, 3, 1}};
  std::mt19937 gen(5);
  for (const auto& m : moves) {
    SCOPED_TRACE(testing::Message() << m.src.left << "," << m.src.top << " -> " << m.x << "," << m.y);
    IDirectDrawSurface3* s = surface(8, 8, &r24);
    DDSURFACEDESC d;
    ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    auto* px = static_cast<uint8_t*>(d.lpSurface);
    // The fill runs over the whole pitch, so any bytes past the 24 of a row are random too and the
    // final comparison shows that BltFast left them alone. The fixed seed gives the same bytes on
    // each run.
    for (int i = 0; i < 8 * d.lPitch; ++i) px[i] = uint8_t(gen());
    std::vector<uint8_t> want(px, px + 8 * d.lPitch);
    s->Unlock(nullptr);
    // The source rows as they were, then written in place.
    const int w = m.src.right - m.src.left, h = m.src.bottom - m.src.top;
    // The source block is saved first, so the expected result can't depend on the order of the
    // rows. For the move from {2, 3, 8, 8}, each row takes 6 * 3 = 18 bytes, starting 2 * 3 = 6
    // bytes into surface rows 3 to 7.
    std::vector<uint8_t> rows;
    for (int r = 0; r < h; ++r)
      rows.insert(rows.end(), want.begin() + (m.src.top + r) * d.lPitch + m.src.left * 3,
                  want.begin() + (m.src.top + r) * d.lPitch + (m.src.left + w) * 3);
    for (int r = 0; r < h; ++r)
      std::memmove(&want[(m.y + r) * d.lPitch + m.x * 3], &rows[size_t(r) * w * 3], size_t(w) * 3);
    RECT src = m.src;
    ASSERT_EQ(s->BltFast(m.x, m.y, s, &src, DDBLTFAST_WAIT), DD_OK);
    EXPECT_EQ(s->bytes(), want);
    s->Release();
  }
}

}  // namespace
