#include "winlib/ddraw_error.h"

#include <cstdio>
#include <iterator>

#include "platform/directx/ddraw.h"
#include "platform/directx/dinput.h"
#include "platform/win32/process.h"
#include "winlib/app_frame.h"
#include "winlib/graph_state.h"

namespace {

struct error_text {
  win32::HRESULT code;
  const char* text;
};

using namespace ddraw;

// DirectInput codes that the input stand-in has no use for.
constexpr win32::HRESULT DIERR_HANDLEEXISTS = static_cast<win32::HRESULT>(0x80070005u);
constexpr win32::HRESULT DIERR_NOINTERFACE = static_cast<win32::HRESULT>(0x80004002u);
constexpr win32::HRESULT DIERR_OBJECTNOTFOUND = static_cast<win32::HRESULT>(0x80070002u);
constexpr win32::HRESULT DIERR_UNSUPPORTED = static_cast<win32::HRESULT>(0x80004001u);

constexpr error_text ddraw_texts[] = {
    {DDERR_ALREADYINITIALIZED, "Already Initialized"},
    {DDERR_CANNOTATTACHSURFACE, "Cannot Attach Surface"},
    {DDERR_CANNOTDETACHSURFACE, "Cannot Detach Surface"},
    {DDERR_INCOMPATIBLEPRIMARY, "Incompatible Primary Surface"},
    {DDERR_INVALIDCAPS, "Invalid Caps"},
    {DDERR_INVALIDCLIPLIST, "Invalid Clip List"},
    {DDERR_INVALIDMODE, "Invalid Mode"},
    {DDERR_INVALIDOBJECT, "Invalid Object"},
    {DDERR_INVALIDPIXELFORMAT, "Invalid Pixel Format"},
    {DDERR_INVALIDRECT, "Invalid Rectangle"},
    {DDERR_LOCKEDSURFACES, "Locked Surfaces"},
    {DDERR_NO3D, "No 3D Hardware Or Emulation"},
    {DDERR_NOALPHAHW, "No Alpha Acceleration Hardware"},
    {DDERR_NOCLIPLIST, "No Clip List Available"},
    {DDERR_NOCOLORCONVHW, "No Color Conversion HW"},
    {DDERR_NOCOOPERATIVELEVELSET, "No Cooperative Level Set"},
    {DDERR_NOCOLORKEY, "No Color Key"},
    {DDERR_NOCOLORKEYHW, "No Color Key Hardware"},
    {DDERR_NODIRECTDRAWSUPPORT, "DirectDraw Support Not Possible"},
    {DDERR_NOEXCLUSIVEMODE, "Exclusive Mode Requested"},
    {DDERR_NOFLIPHW, "Flipping Unsupported"},
    {DDERR_NOGDI, "No GDI Present"},
    {DDERR_NOMIRRORHW, "Mirroring Unsupported"},
    {DDERR_NOTFOUND, "Item Not Found"},
    {DDERR_NOOVERLAYHW, "No Overlay HW"},
    {DDERR_NORASTEROPHW, "No Raster Operations Available"},
    {DDERR_NOROTATIONHW, "No Rotation Operations Available"},
    {DDERR_NOSTRETCHHW, "No Hardware Stretching Available"},
    {DDERR_NOTEXTUREHW, "No Texture Mapping HW"},
    {DDERR_NOVSYNCHW, "No HW For Vertical Sync"},
    {DDERR_NOZBUFFERHW, "No HW Z-Buffer"},
    {DDERR_NOZOVERLAYHW, "No Support For Z-Ordering Overlays"},
    {DDERR_OUTOFVIDEOMEMORY, "Out Of Video Memory"},
    {DDERR_OVERLAYCANTCLIP, "No Support For Clipped Overlays"},
    {DDERR_OVERLAYCOLORKEYONLYONEACTIVE, "Only One Color Key For Overlay"},
    {DDERR_COLORKEYNOTSET, "Color Key Not Set"},
    {DDERR_SURFACEBUSY, "Surface Busy"},
    {DDERR_CANTLOCKSURFACE, "Cannot Lock Surface"},
    {DDERR_SURFACELOST, "Surface Lost"},
    {DDERR_WASSTILLDRAWING, "Was Still Drawing"},
    {DDERR_INVALIDDIRECTDRAWGUID, "Invalid GUID"},
    {DDERR_DIRECTDRAWALREADYCREATED, "Already Created"},
    {DDERR_NODIRECTDRAWHW, "Driver Doesn't Support Hardware"},
    {DDERR_PRIMARYSURFACEALREADYEXISTS, "Primary Surface Already Exists"},
    {DDERR_NOEMULATION, "Software Emulation Unavailable"},
    {DDERR_REGIONTOOSMALL, "Region Too Small"},
    {DDERR_CLIPPERISUSINGHWND, "Clipper Is Using Hwnd"},
    {DDERR_NOHWND, "No HWND"},
    {DDERR_HWNDSUBCLASSED, "Hwnd Subclassed"},
    {DDERR_HWNDALREADYSET, "Hwnd Already Set"},
    {DDERR_NOPALETTEATTACHED, "No Palette Attached"},
    {DDERR_NOPALETTEHW, "No HW Palette Support"},
    {DDERR_BLTFASTCANTCLIP, "BltFast Cannot Clip"},
    {DDERR_NOBLTHW, "No Blitter Hardware"},
    {DDERR_NODDROPSHW, "No DD Rops available"},
    {DDERR_OVERLAYNOTVISIBLE, "Overlay Not Visible"},
    {DDERR_NOOVERLAYDEST, "No Overlay Destination"},
    {DDERR_NOTAOVERLAYSURFACE, "Non-Overlay Surface"},
    {DDERR_EXCLUSIVEMODEALREADYSET, "Exclusive Mode Already Set"},
    {DDERR_NOTFLIPPABLE, "Surface Not Flippable"},
    {DDERR_CANTDUPLICATE, "Cannot Duplicate"},
    {DDERR_NOTLOCKED, "Surface Has Not Been Locked"},
    {DDERR_CANTCREATEDC, "Cannot Create DC"},
    {DDERR_NODC, "No DC For Surface"},
    {DDERR_NOTPALETTIZED, "Not A Palette-Based Surface"},
    {DDERR_UNSUPPORTEDMODE, "Unsupported Mode"},
    {DDERR_NOMIPMAPHW, "No Mipmapping Hardware"},
    {DDERR_CANTPAGELOCK, "Cannot Page Lock"},
    {DDERR_CANTPAGEUNLOCK, "Cannot Page Unlock"},
    {DDERR_NOTPAGELOCKED, "Page Has Not Been Locked"},
    {DDERR_OUTOFMEMORY, "Out Of Memory"},
    {DDERR_INVALIDPARAMS, "Invalid Parameters"},
    {DDERR_NOTINITIALIZED, "Object Not Initialized"},
    {DDERR_UNSUPPORTED, "Unsupported Operation"},
    {DDERR_GENERIC, "Generic Error"},
};

constexpr error_text dinput_texts[] = {
    {dinput::DIERR_ACQUIRED, "Acquired"},
    {dinput::DIERR_BETADIRECTINPUTVERSION, "Beta DI Version"},
    {dinput::DIERR_DEVICENOTREG, "Device Not Registered"},
    {DIERR_HANDLEEXISTS, "Handle Already Exists"},
    {dinput::DIERR_INPUTLOST, "Input Lost"},
    {dinput::DIERR_INVALIDPARAM, "Invalid Param"},
    {DIERR_NOINTERFACE, "No Interface"},
    {dinput::DIERR_NOTACQUIRED, "Not Acquired"},
    {DIERR_OBJECTNOTFOUND, "Object Not Found"},
    {dinput::DIERR_OLDDIRECTINPUTVERSION, "Old DI Version"},
    {dinput::DIERR_OUTOFMEMORY, "Out Of Memory"},
    {DIERR_UNSUPPORTED, "Unsupported"},
};

template <size_t N>
const char* lookup(const error_text (&table)[N], win32::HRESULT code) {
  for (const error_text& e : table)
    if (e.code == code) return e.text;
  return "Unknown Error";
}

std::string fatal_text(const char* library, const char* operation, const char* text) {
  char message[256];
  std::snprintf(message, sizeof message, "%s: %s\n%s", library, operation ? operation : "", text);
  return message;
}

[[noreturn]] void show_fatal(const std::string& message) {
  // The box takes the keyboard hook away so that keys can answer it.
  graph_state.keyboard_wanted = 0;
  winlib::error_box("Fatal Error", "%s", message);
  win32::abort_program();
}

}  // namespace

static_assert(std::size(ddraw_texts) == 75);

const char* ddraw_error_text(win32::HRESULT code) { return lookup(ddraw_texts, code); }
const char* dinput_error_text(win32::HRESULT code) { return lookup(dinput_texts, code); }

std::string ddraw_fatal_text(const char* operation, win32::HRESULT code) {
  return fatal_text("DirectDraw", operation, ddraw_error_text(code));
}

std::string dinput_fatal_text(const char* operation, win32::HRESULT code) {
  return fatal_text("DirectInput", operation, dinput_error_text(code));
}

void ddraw_fatal(const char* operation, win32::HRESULT code) {
  show_fatal(ddraw_fatal_text(operation, code));
}

void dinput_fatal(const char* operation, win32::HRESULT code) {
  show_fatal(dinput_fatal_text(operation, code));
}
