// The DirectDraw stand-in: the DirectDraw object, surfaces (primary with an
// optional flip chain, back buffer, off-screen plain), palettes and clippers.
//
// Surfaces are memory. The primary is shown on the host display of the
// window given to SetCooperativeLevel: in full screen the display takes the
// mode's size (8 bits with the primary's palette, 16 (5-6-5, or the
// desktop's 5-5-5), 24 or 32 bits); in a window the primary stands for the
// desktop at the desktop's depth (host::desktop_depth), of which the
// window's client area is what the display shows (blits onto it are in
// screen coordinates and clipped to the client area). The host shows 8- and
// 32-bit frames: 16- and 24-bit pixels are widened to 32 bits as they are
// shown. Surfaces may be given their own pixel format; a blit between two of
// different formats is refused (DDERR_INVALIDPIXELFORMAT), never converted.
//
// Every operation first asks host::fault_check("ddraw.<Operation>"), so a test
// can make any call answer any code. A surface can be lost (test hooks below);
// a lost surface answers DDERR_SURFACELOST until Restore, but no surface gives
// more than max_transient_answers busy or lost answers in a row, so no retry
// loop of a caller can spin for ever.
#pragma once

#include "platform/host/host.h"
#include "platform/win32/gdi.h"
#include "platform/win32/types.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace ddraw {

using win32::BOOL;
using win32::BYTE;
using win32::DWORD;
using win32::HANDLE;
using win32::HRESULT;
using win32::HWND;
using win32::LONG;
using win32::PALETTEENTRY;
using win32::RECT;
using ULONG = uint32_t;

// ------------------------------------------------------------ results

constexpr HRESULT make_ddhresult(int code) {
  return static_cast<HRESULT>(0x88760000u | static_cast<uint32_t>(code));
}

constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_GENERIC = static_cast<HRESULT>(0x80004005u);         // E_FAIL
constexpr HRESULT DDERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);     // E_NOTIMPL
constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057u);   // E_INVALIDARG
constexpr HRESULT DDERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);     // E_OUTOFMEMORY
constexpr HRESULT DDERR_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);  // CO_E_NOTINITIALIZED
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);

constexpr HRESULT DDERR_ALREADYINITIALIZED = make_ddhresult(5);
constexpr HRESULT DDERR_CANNOTATTACHSURFACE = make_ddhresult(10);
constexpr HRESULT DDERR_CANNOTDETACHSURFACE = make_ddhresult(20);
constexpr HRESULT DDERR_CURRENTLYNOTAVAIL = make_ddhresult(40);
constexpr HRESULT DDERR_EXCEPTION = make_ddhresult(55);
constexpr HRESULT DDERR_HEIGHTALIGN = make_ddhresult(90);
constexpr HRESULT DDERR_INCOMPATIBLEPRIMARY = make_ddhresult(95);
constexpr HRESULT DDERR_INVALIDCAPS = make_ddhresult(100);
constexpr HRESULT DDERR_INVALIDCLIPLIST = make_ddhresult(110);
constexpr HRESULT DDERR_INVALIDMODE = make_ddhresult(120);
constexpr HRESULT DDERR_INVALIDOBJECT = make_ddhresult(130);
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = make_ddhresult(145);
constexpr HRESULT DDERR_INVALIDRECT = make_ddhresult(150);
constexpr HRESULT DDERR_LOCKEDSURFACES = make_ddhresult(160);
constexpr HRESULT DDERR_NO3D = make_ddhresult(170);
constexpr HRESULT DDERR_NOALPHAHW = make_ddhresult(180);
constexpr HRESULT DDERR_NOCLIPLIST = make_ddhresult(205);
constexpr HRESULT DDERR_NOCOLORCONVHW = make_ddhresult(210);
constexpr HRESULT DDERR_NOCOOPERATIVELEVELSET = make_ddhresult(212);
constexpr HRESULT DDERR_NOCOLORKEY = make_ddhresult(215);
constexpr HRESULT DDERR_NOCOLORKEYHW = make_ddhresult(220);
constexpr HRESULT DDERR_NODIRECTDRAWSUPPORT = make_ddhresult(222);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = make_ddhresult(225);
constexpr HRESULT DDERR_NOFLIPHW = make_ddhresult(230);
constexpr HRESULT DDERR_NOGDI = make_ddhresult(240);
constexpr HRESULT DDERR_NOMIRRORHW = make_ddhresult(250);
constexpr HRESULT DDERR_NOTFOUND = make_ddhresult(255);
constexpr HRESULT DDERR_NOOVERLAYHW = make_ddhresult(260);
constexpr HRESULT DDERR_NORASTEROPHW = make_ddhresult(280);
constexpr HRESULT DDERR_NOROTATIONHW = make_ddhresult(290);
constexpr HRESULT DDERR_NOSTRETCHHW = make_ddhresult(310);
constexpr HRESULT DDERR_NOT4BITCOLOR = make_ddhresult(316);
constexpr HRESULT DDERR_NOT4BITCOLORINDEX = make_ddhresult(317);
constexpr HRESULT DDERR_NOT8BITCOLOR = make_ddhresult(320);
constexpr HRESULT DDERR_NOTEXTUREHW = make_ddhresult(330);
constexpr HRESULT DDERR_NOVSYNCHW = make_ddhresult(335);
constexpr HRESULT DDERR_NOZBUFFERHW = make_ddhresult(340);
constexpr HRESULT DDERR_NOZOVERLAYHW = make_ddhresult(350);
constexpr HRESULT DDERR_OUTOFCAPS = make_ddhresult(360);
constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = make_ddhresult(380);
constexpr HRESULT DDERR_OVERLAYCANTCLIP = make_ddhresult(382);
constexpr HRESULT DDERR_OVERLAYCOLORKEYONLYONEACTIVE = make_ddhresult(384);
constexpr HRESULT DDERR_PALETTEBUSY = make_ddhresult(387);
constexpr HRESULT DDERR_COLORKEYNOTSET = make_ddhresult(400);
constexpr HRESULT DDERR_SURFACEALREADYATTACHED = make_ddhresult(410);
constexpr HRESULT DDERR_SURFACEALREADYDEPENDENT = make_ddhresult(420);
constexpr HRESULT DDERR_SURFACEBUSY = make_ddhresult(430);
constexpr HRESULT DDERR_CANTLOCKSURFACE = make_ddhresult(435);
constexpr HRESULT DDERR_SURFACELOST = make_ddhresult(450);
constexpr HRESULT DDERR_SURFACENOTATTACHED = make_ddhresult(460);
constexpr HRESULT DDERR_TOOBIGHEIGHT = make_ddhresult(470);
constexpr HRESULT DDERR_TOOBIGSIZE = make_ddhresult(480);
constexpr HRESULT DDERR_TOOBIGWIDTH = make_ddhresult(490);
constexpr HRESULT DDERR_UNSUPPORTEDFORMAT = make_ddhresult(510);
constexpr HRESULT DDERR_UNSUPPORTEDMASK = make_ddhresult(520);
constexpr HRESULT DDERR_VERTICALBLANKINPROGRESS = make_ddhresult(537);
constexpr HRESULT DDERR_WASSTILLDRAWING = make_ddhresult(540);
constexpr HRESULT DDERR_XALIGN = make_ddhresult(560);
constexpr HRESULT DDERR_INVALIDDIRECTDRAWGUID = make_ddhresult(561);
constexpr HRESULT DDERR_DIRECTDRAWALREADYCREATED = make_ddhresult(562);
constexpr HRESULT DDERR_NODIRECTDRAWHW = make_ddhresult(563);
constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = make_ddhresult(564);
constexpr HRESULT DDERR_NOEMULATION = make_ddhresult(565);
constexpr HRESULT DDERR_REGIONTOOSMALL = make_ddhresult(566);
constexpr HRESULT DDERR_CLIPPERISUSINGHWND = make_ddhresult(567);
constexpr HRESULT DDERR_NOCLIPPERATTACHED = make_ddhresult(568);
constexpr HRESULT DDERR_NOHWND = make_ddhresult(569);
constexpr HRESULT DDERR_HWNDSUBCLASSED = make_ddhresult(570);
constexpr HRESULT DDERR_HWNDALREADYSET = make_ddhresult(571);
constexpr HRESULT DDERR_NOPALETTEATTACHED = make_ddhresult(572);
constexpr HRESULT DDERR_NOPALETTEHW = make_ddhresult(573);
constexpr HRESULT DDERR_BLTFASTCANTCLIP = make_ddhresult(574);
constexpr HRESULT DDERR_NOBLTHW = make_ddhresult(575);
constexpr HRESULT DDERR_NODDROPSHW = make_ddhresult(576);
constexpr HRESULT DDERR_OVERLAYNOTVISIBLE = make_ddhresult(577);
constexpr HRESULT DDERR_NOOVERLAYDEST = make_ddhresult(578);
constexpr HRESULT DDERR_INVALIDPOSITION = make_ddhresult(579);
constexpr HRESULT DDERR_NOTAOVERLAYSURFACE = make_ddhresult(580);
constexpr HRESULT DDERR_EXCLUSIVEMODEALREADYSET = make_ddhresult(581);
constexpr HRESULT DDERR_NOTFLIPPABLE = make_ddhresult(582);
constexpr HRESULT DDERR_CANTDUPLICATE = make_ddhresult(583);
constexpr HRESULT DDERR_NOTLOCKED = make_ddhresult(584);
constexpr HRESULT DDERR_CANTCREATEDC = make_ddhresult(585);
constexpr HRESULT DDERR_NODC = make_ddhresult(586);
constexpr HRESULT DDERR_WRONGMODE = make_ddhresult(587);
constexpr HRESULT DDERR_IMPLICITLYCREATED = make_ddhresult(588);
constexpr HRESULT DDERR_NOTPALETTIZED = make_ddhresult(589);
constexpr HRESULT DDERR_UNSUPPORTEDMODE = make_ddhresult(590);
constexpr HRESULT DDERR_NOMIPMAPHW = make_ddhresult(591);
constexpr HRESULT DDERR_NOOPTIMIZEHW = make_ddhresult(600);
constexpr HRESULT DDERR_NOTLOADED = make_ddhresult(601);
constexpr HRESULT DDERR_DCALREADYCREATED = make_ddhresult(620);
constexpr HRESULT DDERR_NONONLOCALVIDMEM = make_ddhresult(630);
constexpr HRESULT DDERR_CANTPAGELOCK = make_ddhresult(640);
constexpr HRESULT DDERR_CANTPAGEUNLOCK = make_ddhresult(660);
constexpr HRESULT DDERR_NOTPAGELOCKED = make_ddhresult(680);
constexpr HRESULT DDERR_MOREDATA = make_ddhresult(690);
constexpr HRESULT DDERR_VIDEONOTACTIVE = make_ddhresult(695);
constexpr HRESULT DDERR_DEVICEDOESNTOWNSURFACE = make_ddhresult(699);

// ------------------------------------------------------------ flags

constexpr DWORD DDSCL_FULLSCREEN = 0x1;
constexpr DWORD DDSCL_ALLOWREBOOT = 0x2;
constexpr DWORD DDSCL_NOWINDOWCHANGES = 0x4;
constexpr DWORD DDSCL_NORMAL = 0x8;
constexpr DWORD DDSCL_EXCLUSIVE = 0x10;

constexpr DWORD DDSCAPS_BACKBUFFER = 0x4;
constexpr DWORD DDSCAPS_COMPLEX = 0x8;
constexpr DWORD DDSCAPS_FLIP = 0x10;
constexpr DWORD DDSCAPS_FRONTBUFFER = 0x20;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x40;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x800;
constexpr DWORD DDSCAPS_3DDEVICE = 0x2000;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x4000;

constexpr DWORD DDSD_CAPS = 0x1;
constexpr DWORD DDSD_HEIGHT = 0x2;
constexpr DWORD DDSD_WIDTH = 0x4;
constexpr DWORD DDSD_PITCH = 0x8;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x20;
constexpr DWORD DDSD_LPSURFACE = 0x800;
constexpr DWORD DDSD_PIXELFORMAT = 0x1000;
constexpr DWORD DDSD_CKSRCBLT = 0x10000;

constexpr DWORD DDPF_ALPHAPIXELS = 0x1;
constexpr DWORD DDPF_PALETTEINDEXED8 = 0x20;
constexpr DWORD DDPF_RGB = 0x40;

constexpr DWORD DDLOCK_WAIT = 0x1;
constexpr DWORD DDLOCK_READONLY = 0x10;
constexpr DWORD DDLOCK_WRITEONLY = 0x20;

constexpr DWORD DDBLT_COLORFILL = 0x400;
constexpr DWORD DDBLT_WAIT = 0x1000000;
constexpr DWORD DDBLT_KEYSRC = 0x8000;

constexpr DWORD DDBLTFAST_NOCOLORKEY = 0x0;
constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x1;
constexpr DWORD DDBLTFAST_WAIT = 0x10;

constexpr DWORD DDFLIP_WAIT = 0x1;
constexpr DWORD DDCKEY_SRCBLT = 0x8;

constexpr DWORD DDPCAPS_8BIT = 0x4;
constexpr DWORD DDPCAPS_INITIALIZE = 0x8;
constexpr DWORD DDPCAPS_ALLOW256 = 0x40;

constexpr DWORD DDWAITVB_BLOCKBEGIN = 0x1;
constexpr DWORD DDWAITVB_BLOCKEND = 0x4;

constexpr DWORD DDCAPS_BLT = 0x40;
constexpr DWORD DDCAPS_BLTSTRETCH = 0x200;
constexpr DWORD DDCAPS_COLORKEY = 0x400000;
constexpr DWORD DDCAPS_PALETTE = 0x2000000;

// ------------------------------------------------------------ records

struct DDPIXELFORMAT {
  DWORD dwSize = sizeof(DDPIXELFORMAT);
  DWORD dwFlags = 0;
  DWORD dwFourCC = 0;
  DWORD dwRGBBitCount = 0;
  DWORD dwRBitMask = 0;
  DWORD dwGBitMask = 0;
  DWORD dwBBitMask = 0;
  DWORD dwRGBAlphaBitMask = 0;
};

struct DDCOLORKEY {
  DWORD dwColorSpaceLowValue = 0;
  DWORD dwColorSpaceHighValue = 0;
};

struct DDSCAPS {
  DWORD dwCaps = 0;
};

struct DDSURFACEDESC {
  DWORD dwSize = sizeof(DDSURFACEDESC);
  DWORD dwFlags = 0;
  DWORD dwHeight = 0;
  DWORD dwWidth = 0;
  LONG lPitch = 0;
  DWORD dwBackBufferCount = 0;
  void* lpSurface = nullptr;
  DDCOLORKEY ddckCKSrcBlt{};
  DDPIXELFORMAT ddpfPixelFormat{};
  DDSCAPS ddsCaps{};
};

struct DDCAPS {
  DWORD dwSize = sizeof(DDCAPS);
  DWORD dwCaps = 0;
  DWORD dwCaps2 = 0;
  DWORD dwVidMemTotal = 0;
  DWORD dwVidMemFree = 0;
  DDSCAPS ddsCaps{};
};

struct DDBLTFX {
  DWORD dwSize = sizeof(DDBLTFX);
  DWORD dwFillColor = 0;
};

// Interface identifiers of QueryInterface.
enum class REFIID { IDirectDraw, IDirectDraw2, IDirectDrawSurface, IDirectDrawSurface3 };
constexpr REFIID IID_IDirectDraw = REFIID::IDirectDraw;
constexpr REFIID IID_IDirectDraw2 = REFIID::IDirectDraw2;
constexpr REFIID IID_IDirectDrawSurface = REFIID::IDirectDrawSurface;
constexpr REFIID IID_IDirectDrawSurface3 = REFIID::IDirectDrawSurface3;

// ------------------------------------------------------------ objects

namespace detail {
struct device;
}

// Reference-counted like the platform's objects; Release at 0 deletes.
class ref_counted {
 public:
  ULONG AddRef() { return ++refs_; }
  ULONG Release();

 protected:
  virtual ~ref_counted() = default;

 private:
  std::atomic<ULONG> refs_{1};
};

class IDirectDrawClipper : public ref_counted {
 public:
  HRESULT SetHWnd(DWORD flags, HWND hwnd);
  HRESULT GetHWnd(HWND* out);

 private:
  friend class IDirectDrawSurface3;
  HWND hwnd_ = nullptr;
};

class IDirectDrawPalette : public ref_counted {
 public:
  explicit IDirectDrawPalette(const PALETTEENTRY* initial);
  ~IDirectDrawPalette() override;
  // Both are safe from any thread (the fade timer writes while the main
  // thread draws). Entries first .. first + count - 1 of 256.
  HRESULT SetEntries(DWORD flags, DWORD first, DWORD count, const PALETTEENTRY* entries);
  HRESULT GetEntries(DWORD flags, DWORD first, DWORD count, PALETTEENTRY* out);

  // The host display that shows this palette (0 for none): set while the
  // palette is attached to an 8-bit primary.
  void show_on(host::display_id display);

 private:
  std::mutex mutex_;
  PALETTEENTRY entries_[256];
  host::display_id display_ = 0;
};

class IDirectDrawSurface3 : public ref_counted {
 public:
  IDirectDrawSurface3(std::shared_ptr<detail::device> dev, DWORD caps, int width, int height,
                      const DDPIXELFORMAT& format);
  ~IDirectDrawSurface3() override;

  HRESULT QueryInterface(REFIID iid, void** out);
  HRESULT GetAttachedSurface(const DDSCAPS* caps, IDirectDrawSurface3** out);
  HRESULT GetSurfaceDesc(DDSURFACEDESC* out);
  HRESULT GetPixelFormat(DDPIXELFORMAT* out);
  HRESULT GetCaps(DDSCAPS* out);

  // rect null: the whole surface. Locks do not nest: a locked surface answers
  // DDERR_SURFACEBUSY to Lock, Blt, BltFast and Flip.
  HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event);
  HRESULT Unlock(void* rect);

  // Stretches the source rectangle onto the destination rectangle (nearest
  // pixel), or fills it with DDBLT_COLORFILL. Null rectangles mean whole
  // surfaces; a clipper on the destination clips to its window.
  HRESULT Blt(RECT* dest, IDirectDrawSurface3* src, RECT* src_rect, DWORD flags, DDBLTFX* fx);
  // An unscaled copy to x, y; never clips (a rectangle outside either
  // surface is DDERR_INVALIDRECT). Within one surface the areas may overlap,
  // as with memmove.
  HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface3* src, RECT* src_rect, DWORD flags);
  HRESULT Flip(IDirectDrawSurface3* target, DWORD flags);

  HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key);
  HRESULT SetPalette(IDirectDrawPalette* palette);
  HRESULT GetPalette(IDirectDrawPalette** out);
  HRESULT SetClipper(IDirectDrawClipper* clipper);
  HRESULT Restore();
  HRESULT IsLost();

  // ---- stand-in hooks, for tests
  // Loses the surface: it answers DDERR_SURFACELOST until Restore.
  void lose() { lost_ = true; }
  // The surface's bytes, height rows of pitch bytes.
  const std::vector<uint8_t>& bytes() const { return pixels_; }
  int pitch() const { return pitch_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int bytes_per_pixel() const { return bpp_; }
  bool locked() const { return locked_; }

 private:
  friend class IDirectDraw;
  // The fault point, then this surface's and the other's lost or busy state.
  HRESULT begin(const char* op, IDirectDrawSurface3* other, bool busy_if_locked);
  HRESULT state(bool busy_if_locked);
  // Counts busy and lost answers in a row; past the limit the surface is
  // regained and the call goes ahead.
  HRESULT transient(HRESULT hr);
  bool windowed_primary() const;
  bool follows_window() const;
  HWND window() const;
  win32::POINT origin() const;
  // A primary without a display mode is the window's client area.
  void sync_window();
  void describe(DDSURFACEDESC* out) const;
  void present(const RECT& area);
  void show_palette();

  std::shared_ptr<detail::device> dev_;
  DWORD caps_;
  int width_, height_, bpp_, pitch_;
  DDPIXELFORMAT format_;
  std::vector<uint8_t> pixels_;
  std::vector<uint32_t> shown_;   // 16- and 24-bit primaries: the frame as the host shows it
  bool locked_ = false;
  bool lost_ = false;
  int transient_answers_ = 0;
  bool has_key_ = false;
  DDCOLORKEY key_{};
  IDirectDrawPalette* palette_ = nullptr;
  IDirectDrawClipper* clipper_ = nullptr;
  IDirectDrawSurface3* back_ = nullptr;    // the primary's attached back buffer
  IDirectDrawSurface3* front_ = nullptr;   // the back buffer's primary (not counted)
};

// The first surface interface: the same object, which callers query for the
// third interface before they use it.
using IDirectDrawSurface = IDirectDrawSurface3;

class IDirectDraw : public ref_counted {
 public:
  IDirectDraw();
  ~IDirectDraw() override;

  HRESULT QueryInterface(REFIID iid, void** out);
  HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags);
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bpp);
  // The second interface's form: a refresh rate (0, the mode's own, is the
  // only one this display has) and flags (none known).
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bpp, DWORD refresh, DWORD flags);
  HRESULT RestoreDisplayMode();
  HRESULT GetCaps(DDCAPS* driver, DDCAPS* emulation);
  HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out, void* outer);
  HRESULT CreatePalette(DWORD flags, PALETTEENTRY* entries, IDirectDrawPalette** out, void* outer);
  HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** out, void* outer);
  HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event);
  HRESULT GetDisplayMode(DDSURFACEDESC* out);

 private:
  std::shared_ptr<detail::device> dev_;
};

using IDirectDraw2 = IDirectDraw;

struct GUID;
HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** out, void* outer);

// ------------------------------------------------------------ test hooks

namespace test {
// Every live surface answers DDERR_SURFACELOST until it is restored.
void lose_all_surfaces();
// The number of live surfaces, palettes and DirectDraw objects (leak checks).
int live_surfaces();
int live_palettes();
int live_objects();
// Whether GetCaps reports page flipping (true unless a test says otherwise).
void set_flip_caps(bool on);
// While on, off-screen surfaces asked for in video memory are refused with
// DDERR_INVALIDPARAMS, as a driver without room for them does.
void refuse_video_memory(bool on);
}  // namespace test

// A surface answers at most this many busy or lost results in a row.
constexpr int max_transient_answers = 16;

}  // namespace ddraw
