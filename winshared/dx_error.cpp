/*
 * Turns DirectX failure codes into text and ends the program with it. Two constant tables hold the
 * wording: a DirectDraw row has a phrase and a constant name, a DirectInput row a phrase alone. A
 * DirectDraw caller looks its text up first and hands it to ddraw_fatal_text, while
 * dinput_fatal_text starts from the code itself. Either message suits directx_fatal, which stops
 * the keyboard, shows the box and aborts.
 */
#include "winshared/dx_error.h"

#include <cstdio>
#include <iterator>

#include "platform/directx/ddraw.h"
#include "platform/directx/dinput.h"
#include "platform/win32/process.h"
#include "winshared/app_frame.h"

namespace winshared {

namespace {

using namespace ddraw;

// One row for a code. The phrase may be null and has to be tested before use, as ddraw_phrase
// does; the name is set in every row. The texts are string literals, so a pointer handed out stays
// valid for the whole run and is not to be freed.
struct ddraw_text {
  win32::HRESULT code;
  const char* phrase;   // null: the game library has no phrase for it
  const char* name;
};

// Every DirectDraw failure code of DirectX 5 with those names, including the
// general COM codes DirectDraw returns.
constexpr ddraw_text ddraw_texts[] = {
    {DDERR_ALREADYINITIALIZED, "Already Initialized", "DDERR_ALREADYINITIALIZED"},
    {DDERR_BLTFASTCANTCLIP, "BltFast Cannot Clip", "DDERR_BLTFASTCANTCLIP"},
    {DDERR_CANNOTATTACHSURFACE, "Cannot Attach Surface", "DDERR_CANNOTATTACHSURFACE"},
    {DDERR_CANNOTDETACHSURFACE, "Cannot Detach Surface", "DDERR_CANNOTDETACHSURFACE"},
    {DDERR_CANTCREATEDC, "Cannot Create DC", "DDERR_CANTCREATEDC"},
    {DDERR_CANTDUPLICATE, "Cannot Duplicate", "DDERR_CANTDUPLICATE"},
    {DDERR_CANTLOCKSURFACE, "Cannot Lock Surface", "DDERR_CANTLOCKSURFACE"},
    {DDERR_CANTPAGELOCK, "Cannot Page Lock", "DDERR_CANTPAGELOCK"},
    {DDERR_CANTPAGEUNLOCK, "Cannot Page Unlock", "Cannot Page Unlock"},
    {DDERR_CLIPPERISUSINGHWND, "Clipper Is Using Hwnd", "DDERR_CLIPPERISUSINGHWND"},
    {DDERR_COLORKEYNOTSET, "Color Key Not Set", "DDERR_COLORKEYNOTSET"},
    {DDERR_CURRENTLYNOTAVAIL, nullptr, "DDERR_CURRENTLYNOTAVAIL"},
    {DDERR_DCALREADYCREATED, nullptr, "DDERR_DCALREADYCREATED"},
    {DDERR_DEVICEDOESNTOWNSURFACE, nullptr, "DDERR_DEVICEDOESNTOWNSURFACE"},
    {DDERR_DIRECTDRAWALREADYCREATED, "Already Created", "DDERR_DIRECTDRAWALREADYCREATED"},
    {DDERR_EXCEPTION, nullptr, "DDERR_EXCEPTION"},
    {DDERR_EXCLUSIVEMODEALREADYSET, "Exclusive Mode Already Set", "DDERR_EXCLUSIVEMODEALREADYSET"},
    {DDERR_GENERIC, "Generic Error", "DDERR_GENERIC"},
    {DDERR_HEIGHTALIGN, nullptr, "DDERR_HEIGHTALIGN"},
    {DDERR_HWNDALREADYSET, "Hwnd Already Set", "DDERR_HWNDALREADYSET"},
    {DDERR_HWNDSUBCLASSED, "Hwnd Subclassed", "DDERR_HWNDSUBCLASSED"},
    {DDERR_IMPLICITLYCREATED, nullptr, "DDERR_IMPLICITLYCREATED"},
    {DDERR_INCOMPATIBLEPRIMARY, "Incompatible Primary Surface", "DDERR_INCOMPATIBLEPRIMARY"},
    {DDERR_INVALIDCAPS, "Invalid Caps", "DDERR_INVALIDCAPS"},
    {DDERR_INVALIDCLIPLIST, "Invalid Clip List", "DDERR_INVALIDCLIPLIST"},
    {DDERR_INVALIDDIRECTDRAWGUID, "Invalid GUID", "DDERR_INVALIDDIRECTDRAWGUID"},
    {DDERR_INVALIDMODE, "Invalid Mode", "DDERR_INVALIDMODE"},
    {DDERR_INVALIDOBJECT, "Invalid Object", "DDERR_INVALIDOBJECT"},
    {DDERR_INVALIDPARAMS, "Invalid Parameters", "DDERR_INVALIDPARAMS"},
    {DDERR_INVALIDPIXELFORMAT, "Invalid Pixel Format", "DDERR_INVALIDPIXELFORMAT"},
    {DDERR_INVALIDPOSITION, nullptr, "DDERR_INVALIDPOSITION"},
    {DDERR_INVALIDRECT, "Invalid Rectangle", "DDERR_INVALIDRECT"},
    {DDERR_LOCKEDSURFACES, "Locked Surfaces", "DDERR_LOCKEDSURFACES"},
    {DDERR_MOREDATA, nullptr, "DDERR_MOREDATA"},
    {DDERR_NO3D, "No 3D Hardware Or Emulation", "DDERR_NO3D"},
    {DDERR_NOALPHAHW, "No Alpha Acceleration Hardware", "DDERR_NOALPHAHW"},
    {DDERR_NOBLTHW, "No Blitter Hardware", "DDERR_NOBLTHW"},
    {DDERR_NOCLIPLIST, "No Clip List Available", "DDERR_NOCLIPLIST"},
    {DDERR_NOCLIPPERATTACHED, nullptr, "DDERR_NOCLIPPERATTACHED"},
    {DDERR_NOCOLORCONVHW, "No Color Conversion HW", "DDERR_NOCOLORCONVHW"},
    {DDERR_NOCOLORKEY, "No Color Key", "DDERR_NOCOLORKEY"},
    {DDERR_NOCOLORKEYHW, "No Color Key Hardware", "DDERR_NOCOLORKEYHW"},
    {DDERR_NOCOOPERATIVELEVELSET, "No Cooperative Level Set", "DDERR_NOCOOPERATIVELEVELSET"},
    {DDERR_NODC, "No DC For Surface", "DDERR_NODC"},
    {DDERR_NODDROPSHW, "No DD Rops available", "DDERR_NODDROPSHW"},
    {DDERR_NODIRECTDRAWHW, "Driver Doesn't Support Hardware", "DDERR_NODIRECTDRAWHW"},
    {DDERR_NODIRECTDRAWSUPPORT, "DirectDraw Support Not Possible", "DDERR_NODIRECTDRAWSUPPORT"},
    {DDERR_NOEMULATION, "Software Emulation Unavailable", "DDERR_NOEMULATION"},
    {DDERR_NOEXCLUSIVEMODE, "Exclusive Mode Requested", "DDERR_NOEXCLUSIVEMODE"},
    {DDERR_NOFLIPHW, "Flipping Unsupported", "DDERR_NOFLIPHW"},
    {DDERR_NOGDI, "No GDI Present", "DDERR_NOGDI"},
    {DDERR_NOHWND, "No HWND", "DDERR_NOHWND"},
    {DDERR_NOMIPMAPHW, "No Mipmapping Hardware", "DDERR_NOMIPMAPHW"},
    {DDERR_NOMIRRORHW, "Mirroring Unsupported", "DDERR_NOMIRRORHW"},
    {DDERR_NONONLOCALVIDMEM, nullptr, "DDERR_NONONLOCALVIDMEM"},
    {DDERR_NOOPTIMIZEHW, nullptr, "DDERR_NOOPTIMIZEHW"},
    {DDERR_NOOVERLAYDEST, "No Overlay Destination", "DDERR_NOOVERLAYDEST"},
    {DDERR_NOOVERLAYHW, "No Overlay HW", "DDERR_NOOVERLAYHW"},
    {DDERR_NOPALETTEATTACHED, "No Palette Attached", "DDERR_NOPALETTEATTACHED"},
    {DDERR_NOPALETTEHW, "No HW Palette Support", "DDERR_NOPALETTEHW"},
    {DDERR_NORASTEROPHW, "No Raster Operations Available", "DDERR_NORASTEROPHW"},
    {DDERR_NOROTATIONHW, "No Rotation Operations Available", "DDERR_NOROTATIONHW"},
    {DDERR_NOSTRETCHHW, "No Hardware Stretching Available", "DDERR_NOSTRETCHHW"},
    {DDERR_NOT4BITCOLOR, nullptr, "DDERR_NOT4BITCOLOR"},
    {DDERR_NOT4BITCOLORINDEX, nullptr, "DDERR_NOT4BITCOLORINDEX"},
    {DDERR_NOT8BITCOLOR, nullptr, "DDERR_NOT8BITCOLOR"},
    {DDERR_NOTAOVERLAYSURFACE, "Non-Overlay Surface", "DDERR_NOTAOVERLAYSURFACE"},
    {DDERR_NOTEXTUREHW, "No Texture Mapping HW", "DDERR_NOTEXTUREHW"},
    {DDERR_NOTFLIPPABLE, "Surface Not Flippable", "DDERR_NOTFLIPPABLE"},
    {DDERR_NOTFOUND, "Item Not Found", "DDERR_NOTFOUND"},
    {DDERR_NOTINITIALIZED, "Object Not Initialized", "DDERR_NOTINITIALIZED"},
    {DDERR_NOTLOADED, nullptr, "DDERR_NOTLOADED"},
    {DDERR_NOTLOCKED, "Surface Has Not Been Locked", "DDERR_NOTLOCKED"},
    {DDERR_NOTPAGELOCKED, "Page Has Not Been Locked", "DDERR_NOTPAGELOCKED"},
    {DDERR_NOTPALETTIZED, "Not A Palette-Based Surface", "DDERR_NOTPALETTIZED"},
    {DDERR_NOVSYNCHW, "No HW For Vertical Sync", "DDERR_NOVSYNCHW"},
    {DDERR_NOZBUFFERHW, "No HW Z-Buffer", "DDERR_NOZBUFFERHW"},
    {DDERR_NOZOVERLAYHW, "No Support For Z-Ordering Overlays", "DDERR_NOZOVERLAYHW"},
    {DDERR_OUTOFCAPS, nullptr, "DDERR_OUTOFCAPS"},
    {DDERR_OUTOFMEMORY, "Out Of Memory", "DDERR_OUTOFMEMORY"},
    {DDERR_OUTOFVIDEOMEMORY, "Out Of Video Memory", "DDERR_OUTOFVIDEOMEMORY"},
    {DDERR_OVERLAYCANTCLIP, "No Support For Clipped Overlays", "DDERR_OVERLAYCANTCLIP"},
    {DDERR_OVERLAYCOLORKEYONLYONEACTIVE, "Only One Color Key For Overlay", "DDERR_OVERLAYCOLORKEYONLYONEACTIVE"},
    {DDERR_OVERLAYNOTVISIBLE, "Overlay Not Visible", "DDERR_OVERLAYNOTVISIBLE"},
    {DDERR_PALETTEBUSY, nullptr, "DDERR_PALETTEBUSY"},
    {DDERR_PRIMARYSURFACEALREADYEXISTS, "Primary Surface Already Exists", "DDERR_PRIMARYSURFACEALREADYEXISTS"},
    {DDERR_REGIONTOOSMALL, "Region Too Small", "DDERR_REGIONTOOSMALL"},
    {DDERR_SURFACEALREADYATTACHED, nullptr, "DDERR_SURFACEALREADYATTACHED"},
    {DDERR_SURFACEALREADYDEPENDENT, nullptr, "DDERR_SURFACEALREADYDEPENDENT"},
    {DDERR_SURFACEBUSY, "Surface Busy", "DDERR_SURFACEBUSY"},
    {DDERR_SURFACELOST, "Surface Lost", "DDERR_SURFACELOST"},
    {DDERR_SURFACENOTATTACHED, nullptr, "DDERR_SURFACENOTATTACHED"},
    {DDERR_TOOBIGHEIGHT, nullptr, "DDERR_TOOBIGHEIGHT"},
    {DDERR_TOOBIGSIZE, nullptr, "DDERR_TOOBIGSIZE"},
    {DDERR_TOOBIGWIDTH, nullptr, "DDERR_TOOBIGWIDTH"},
    {DDERR_UNSUPPORTED, "Unsupported Operation", "DDERR_UNSUPPORTED"},
    {DDERR_UNSUPPORTEDFORMAT, nullptr, "DDERR_UNSUPPORTEDFORMAT"},
    {DDERR_UNSUPPORTEDMASK, nullptr, "DDERR_UNSUPPORTEDMASK"},
    {DDERR_UNSUPPORTEDMODE, "Unsupported Mode", "DDERR_UNSUPPORTEDMODE"},
    {DDERR_VERTICALBLANKINPROGRESS, nullptr, "DDERR_VERTICALBLANKINPROGRESS"},
    {DDERR_VIDEONOTACTIVE, nullptr, "DDERR_VIDEONOTACTIVE"},
    {DDERR_WASSTILLDRAWING, "Was Still Drawing", "DDERR_WASSTILLDRAWING"},
    {DDERR_WRONGMODE, nullptr, "DDERR_WRONGMODE"},
    {DDERR_XALIGN, nullptr, "DDERR_XALIGN"},
};

// Counts the rows with a phrase at compile time: the comparison adds 1 for a phrase such as
// "Surface Lost" and 0 for a null one such as that of DDERR_PALETTEBUSY.
constexpr size_t count_phrases() {
  size_t n = 0;
  for (const ddraw_text& t : ddraw_texts) n += t.phrase != nullptr;
  return n;
}
// Adding or dropping a row, or filling in a null phrase, stops the build until the totals here are
// changed as well. 104 rows less 75 phrases leave 29 codes that have a name but no phrase. The
// checks only count; they do not compare a code with its texts.
static_assert(std::size(ddraw_texts) == 104);
static_assert(count_phrases() == 75);

// DirectInput codes that the input stand-in has no use for.
constexpr win32::HRESULT DIERR_HANDLEEXISTS = static_cast<win32::HRESULT>(0x80070005u);
// The same value as the general COM code E_NOINTERFACE. The cast brings the unsigned literal to
// the type that the table compares with.
constexpr win32::HRESULT DIERR_NOINTERFACE = static_cast<win32::HRESULT>(0x80004002u);
// A Win32 error wrapped as an HRESULT: 0x8007 marks a failure of the Win32 facility, and the low
// word 2 is the system's "file not found".
constexpr win32::HRESULT DIERR_OBJECTNOTFOUND = static_cast<win32::HRESULT>(0x80070002u);
// The same value as the general COM code E_NOTIMPL.
constexpr win32::HRESULT DIERR_UNSUPPORTED = static_cast<win32::HRESULT>(0x80004001u);

// Unlike a ddraw_text row, this one must always have a phrase, because dinput_phrase returns it
// untested.
struct dinput_text {
  win32::HRESULT code;
  const char* phrase;
};

// The codes written with dinput:: come from the DirectInput header, the four without it from the
// constants above. A new row is enough to make a code known to dinput_phrase; no total has to be
// changed with it.
constexpr dinput_text dinput_texts[] = {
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

// The shared answer of the three lookups for a code they have no text for. It keeps their results
// non-null, so these can go straight into a "%s".
constexpr const char* unknown = "Unknown Error";

// A plain scan from the top, so the rows need no particular order, and of two rows with one code
// the earlier would win. The result points into the constant table; null means an unlisted code,
// which both callers test for.
const ddraw_text* find_ddraw(win32::HRESULT code) {
  for (const ddraw_text& t : ddraw_texts)
    if (t.code == code) return &t;
  return nullptr;
}

// Joins the three parts for both libraries. A null operation leaves its place empty, but the text
// must not be null.
std::string fatal_text(const char* library, const char* operation, const char* text) {
  char message[256];
  // "Flip" with "Surface Lost" gives "DirectDraw: Flip", a line break and "Surface Lost", 29
  // characters. Longer results are cut at 255, which leaves room for the terminating zero;
  // show_box then cuts at box_text_max, 254, so the last character of a full message is not shown.
  std::snprintf(message, sizeof message, "%s: %s\n%s", library, operation ? operation : "", text);
  return message;
}

}  // namespace

// Two cases end in "Unknown Error": a code without a row, and a row whose phrase is null.
// DDERR_PALETTEBUSY is of the second kind, so ddraw_name still tells it apart.
const char* ddraw_phrase(win32::HRESULT code) {
  const ddraw_text* t = find_ddraw(code);
  return t && t->phrase ? t->phrase : unknown;
}

// Testing for the row is enough here, since no row lacks a name.
const char* ddraw_name(win32::HRESULT code) {
  const ddraw_text* t = find_ddraw(code);
  return t ? t->name : unknown;
}

const char* dinput_phrase(win32::HRESULT code) {
  for (const dinput_text& t : dinput_texts)
    if (t.code == code) return t.phrase;
  return unknown;
}

// Takes finished text instead of a code, so the caller chooses between the wording of ddraw_phrase
// and that of ddraw_name.
std::string ddraw_fatal_text(const char* operation, const char* text) {
  return fatal_text("DirectDraw", operation, text);
}

// Takes the code itself, because DirectInput has just one wording to choose from.
std::string dinput_fatal_text(const char* operation, win32::HRESULT code) {
  return fatal_text("DirectInput", operation, dinput_phrase(code));
}

void directx_fatal(const std::string& text) {
  // Has to come before the box: show_box by itself runs only the release routine, which does not
  // mark the keyboard as not wanted. Nothing happens here if no stop routine was registered.
  stop_keyboard();
  // The message goes in as the value of "%s", not as the format, so a percent sign inside it is
  // not taken for a conversion.
  error_box("Fatal Error", "%s", text);
  // Keeps the promise of [[noreturn]]: control does not go back to the caller, and the clean-ups
  // at the end of win_main are not reached.
  win32::abort_program();
}

// Goes from code to box in one step; DirectDraw callers chain ddraw_fatal_text and directx_fatal
// themselves.
void dinput_fatal(const char* operation, win32::HRESULT code) { directx_fatal(dinput_fatal_text(operation, code)); }

}  // namespace winshared
