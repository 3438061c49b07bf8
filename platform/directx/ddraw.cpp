/*
 * Keeps DirectDraw surfaces, palettes and clippers in ordinary memory and shows the primary
 * surface through the host's display. The DirectDraw object and its surfaces share one device
 * record, from which a primary learns its window, its size and whether its blit rectangles are
 * screen positions. A drawing call passes begin, which answers faults and lost or busy surfaces,
 * then changes pixels_, then calls present, which ignores a surface that is not the primary. A
 * caller sets the cooperative level before it creates a primary, and an exclusive level before it
 * sets a mode or asks for a flip chain.
 */
#include "platform/directx/ddraw.h"

#include "platform/win32/library.h"
#include "platform/win32/user.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <string>

namespace ddraw {

namespace detail {

// What the DirectDraw object and its surfaces share: the cooperative window
// and the display mode.
struct device {
  HWND hwnd = nullptr;
  bool level_set = false;   // SetCooperativeLevel was called
  // Together with mode_bpp this decides where a primary gets its size: from the mode when both are
  // set, otherwise from the window's client area.
  bool exclusive = false;
  int mode_width = 0, mode_height = 0, mode_bpp = 0;   // 0: the desktop's
  // Holds no reference. The surface's destructor clears it, and CreateSurface refuses another
  // primary while it is set.
  IDirectDrawSurface3* primary = nullptr;
};

}  // namespace detail

namespace {

// Bounds the modes and the explicitly sized surfaces: at 32 bits a row is at most 65536 bytes and
// a whole surface 2^30, so pitches and offsets fit their types.
constexpr int max_side = 16384;

// Guards live_surface_list. The counters and switches below are atomic and are used without it.
std::mutex registry_mutex;
std::vector<IDirectDrawSurface3*> live_surface_list;
std::atomic<int> palette_count{0};
std::atomic<int> object_count{0};
std::atomic<bool> flip_caps{true};
std::atomic<bool> no_video_memory{false};

// The operation name is put together only while faults are armed, so an ordinary call pays for one
// test. A non-zero answer becomes the result of the named operation.
HRESULT fault(const char* op) {
  return host::faults_armed() ? host::fault_check((std::string("ddraw.") + op).c_str()) : 0;
}

DDPIXELFORMAT rgb_format(int bits, DWORD red, DWORD green, DWORD blue) {
  DDPIXELFORMAT f;
  f.dwFlags = DDPF_RGB;
  f.dwRGBBitCount = DWORD(bits);
  f.dwRBitMask = red;
  f.dwGBitMask = green;
  f.dwBBitMask = blue;
  return f;
}

// The layouts by depth: 8 bits through a palette, 16 bits as 5-5-5 (given as
// depth 15) or 5-6-5, 24 and 32 bits as 8-8-8.
DDPIXELFORMAT format_of_depth(int depth) {
  switch (depth) {
    case 8: {
      DDPIXELFORMAT f = rgb_format(8, 0, 0, 0);
      f.dwFlags |= DDPF_PALETTEINDEXED8;
      return f;
    }
    case 15: return rgb_format(16, 0x7C00, 0x03E0, 0x001F);
    case 16: return rgb_format(16, 0xF800, 0x07E0, 0x001F);
    case 24: return rgb_format(24, 0xFF0000, 0x00FF00, 0x0000FF);
    default: return rgb_format(32, 0xFF0000, 0x00FF00, 0x0000FF);
  }
}

// A display mode of `bpp` bits; a 16-bit mode takes the desktop's 16-bit
// layout when the desktop has one (the card's own), else 5-6-5.
DDPIXELFORMAT mode_format(int bpp) {
  const int desktop = host::desktop_depth();
  return format_of_depth(bpp == 16 && desktop == 15 ? 15 : bpp);
}

// A mode_bpp of 0 means that no mode was set, and the desktop's own depth decides the layout.
DDPIXELFORMAT display_format(const detail::device& dev) {
  return dev.mode_bpp ? mode_format(dev.mode_bpp) : format_of_depth(host::desktop_depth());
}

bool palettized(const DDPIXELFORMAT& f) { return (f.dwFlags & DDPF_PALETTEINDEXED8) != 0; }

// How a window shows the desktop: through a palette at 8 bits, else 32-bit.
host::pixel_format desktop_host_format() {
  return host::desktop_depth() == 8 ? host::pixel_format::indexed8 : host::pixel_format::xrgb32;
}

// Blits copy bytes: only between surfaces of one pixel layout.
bool same_format(const DDPIXELFORMAT& a, const DDPIXELFORMAT& b) {
  if (a.dwRGBBitCount != b.dwRGBBitCount || palettized(a) != palettized(b)) return false;
  // Palette indices are copied as they are, so masks do not matter between two 8-bit surfaces, nor
  // does it matter which palettes they carry.
  return palettized(a) || (a.dwRBitMask == b.dwRBitMask && a.dwGBitMask == b.dwGBitMask &&
                           a.dwBBitMask == b.dwBBitMask && a.dwRGBAlphaBitMask == b.dwRGBAlphaBitMask);
}

// An explicit format a surface can have: 8 bits with a palette, or masks
// that lie inside the bit count and do not overlap.
bool valid_format(const DDPIXELFORMAT& f) {
  const DWORD bits = f.dwRGBBitCount;
  if (!(f.dwFlags & DDPF_RGB) || !(bits == 8 || bits == 16 || bits == 24 || bits == 32)) return false;
  if (palettized(f)) return bits == 8;
  // Worked out in 64 bits because a 32-bit shift by 32 is undefined. At 16 bits the room is
  // 0xFFFF, so a mask of 0x1F0000 is refused. Masks that are all zero pass here, and CreateSurface
  // then puts in the usual layout of the depth.
  const uint64_t room = (uint64_t{1} << bits) - 1;
  const DWORD masks[4] = {f.dwRBitMask, f.dwGBitMask, f.dwBBitMask, f.dwRGBAlphaBitMask};
  DWORD seen = 0;
  for (DWORD m : masks) {
    if ((m & seen) || m > room) return false;
    seen |= m;
  }
  return true;
}

// Here `bpp` counts bytes, not bits. The lowest byte comes first whatever the machine's own order:
// the bytes 34 12 (hex) read as 0x1234.
uint32_t read_pixel(const uint8_t* p, int bpp) {
  uint32_t v = 0;
  for (int i = 0; i < bpp; ++i) v |= uint32_t{p[i]} << (8 * i);
  return v;
}

void write_pixel(uint8_t* p, int bpp, uint32_t v) {
  for (int i = 0; i < bpp; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

RECT whole(int w, int h) { return {0, 0, w, h}; }

// Right and bottom are exclusive, so a rectangle may end exactly at w and h, and an empty one
// passes.
bool inside(const RECT& r, int w, int h) {
  return r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom && r.right <= w &&
         r.bottom <= h;
}

// Both interfaces of an object are the object itself.
template <class T>
HRESULT query_self(T* self, REFIID iid, REFIID first, REFIID second, void** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  if (HRESULT hr = fault("QueryInterface")) return hr;
  if (iid != first && iid != second) {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The reference taken here belongs to the caller, who has to Release it.
  self->AddRef();
  *out = self;
  return DD_OK;
}

// `bpp` is in bytes, so SetDisplayMode divides its bit count by 8 first. Sizes of 2, 3 and 4 bytes
// are all shown as 32-bit frames.
host::pixel_format host_format(int bpp) {
  return bpp == 1 ? host::pixel_format::indexed8 : host::pixel_format::xrgb32;
}

// A channel of `mask` widened to 8 bits, its top bits repeated below.
uint32_t widen(uint32_t pixel, uint32_t mask) {
  // A format may lack a channel. Without this test the zero count would stall the loop below,
  // which advances by `bits`.
  if (!mask) return 0;
  const int low = std::countr_zero(mask), bits = std::popcount(mask);
  uint32_t v = (pixel & mask) >> low;
  // A channel wider than 8 bits keeps its top 8.
  if (bits >= 8) return v >> (bits - 8);
  uint32_t out = 0;
  // Repeats the channel until at least 8 bits are filled, then the return drops the surplus. For 5
  // bits that is two rounds, 10 bits, shifted right by 2: 31 gives 1023 and then 255, 16 gives 528
  // and then 132. Full intensity thus reaches 255, which a plain shift to the left would miss.
  for (int filled = 0; filled < 8; filled += bits) out = (out << bits) | v;
  return (out >> (((8 + bits - 1) / bits) * bits - 8)) & 0xFF;
}

uint32_t to_xrgb(uint32_t pixel, const DDPIXELFORMAT& f) {
  return widen(pixel, f.dwRBitMask) << 16 | widen(pixel, f.dwGBitMask) << 8 | widen(pixel, f.dwBBitMask);
}

}  // namespace

// ------------------------------------------------------------ ref_counted

ULONG ref_counted::Release() {
  // The count is kept in a local because refs_ is gone once the object has deleted itself.
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

// ------------------------------------------------------------ clipper

HRESULT IDirectDrawClipper::SetHWnd(DWORD, HWND hwnd) {
  if (HRESULT hr = fault("SetHWnd")) return hr;
  // A null window is accepted; a surface with this clipper then falls back to the device's window.
  hwnd_ = hwnd;
  return DD_OK;
}

HRESULT IDirectDrawClipper::GetHWnd(HWND* out) {
  if (!out) return DDERR_INVALIDPARAMS;
  if (HRESULT hr = fault("GetHWnd")) return hr;
  *out = hwnd_;
  return DD_OK;
}

// ------------------------------------------------------------ palette

IDirectDrawPalette::IDirectDrawPalette(const PALETTEENTRY* initial) {
  // `initial` has to point at 256 entries. Without it the palette starts black.
  if (initial)
    std::copy(initial, initial + 256, entries_);
  else
    std::fill(std::begin(entries_), std::end(entries_), PALETTEENTRY{0, 0, 0, 0});
  ++palette_count;
}

IDirectDrawPalette::~IDirectDrawPalette() { --palette_count; }

namespace {
// `e` points at the entry for `first`, not at the start of a table. `count` may be at most 256,
// the size of the local array; SetEntries checks this before it calls.
void show_entries(host::display_id display, int first, int count, const PALETTEENTRY* e) {
  host::rgb colours[256];
  for (int i = 0; i < count; ++i) colours[i] = {e[i].peRed, e[i].peGreen, e[i].peBlue};
  host::display_set_palette(display, first, count, colours);
}
}  // namespace

HRESULT IDirectDrawPalette::SetEntries(DWORD, DWORD first, DWORD count,
                                       const PALETTEENTRY* entries) {
  if (HRESULT hr = fault("SetEntries")) return hr;
  // `first` is tested before the subtraction, which therefore cannot wrap. With first 250 a count
  // of 6 is accepted and 10 is refused; first 256 passes only with a count of 0.
  if (!entries || first > 256 || count > 256 - first) return DDERR_INVALIDPARAMS;
  // The lock covers entries_ and display_ together, so a change from another thread cannot slip
  // between storing colours and showing them.
  std::lock_guard lock(mutex_);
  std::copy(entries, entries + count, entries_ + first);
  if (display_ && count) show_entries(display_, int(first), int(count), entries_ + first);
  return DD_OK;
}

HRESULT IDirectDrawPalette::GetEntries(DWORD, DWORD first, DWORD count, PALETTEENTRY* out) {
  if (HRESULT hr = fault("GetEntries")) return hr;
  if (!out || first > 256 || count > 256 - first) return DDERR_INVALIDPARAMS;
  std::lock_guard lock(mutex_);
  std::copy(entries_ + first, entries_ + first + count, out);
  return DD_OK;
}

// Ties the palette to a display and sends all its colours there; from then on SetEntries reaches
// the screen directly. A display of 0 unties it, and the entries are kept.
void IDirectDrawPalette::show_on(host::display_id display) {
  std::lock_guard lock(mutex_);
  display_ = display;
  if (display_) show_entries(display_, 0, 256, entries_);
}

// ------------------------------------------------------------ surface

IDirectDrawSurface3::IDirectDrawSurface3(std::shared_ptr<detail::device> dev, DWORD caps,
                                         int width, int height, const DDPIXELFORMAT& format)
    : dev_(std::move(dev)),
      caps_(caps),
      width_(width),
      height_(height),
      bpp_(int(format.dwRGBBitCount / 8)),
      pitch_(width * bpp_),
      format_(format),
      pixels_(size_t(pitch_) * size_t(height)) {
  // Runs after the pixel memory has been allocated, so a surface whose allocation throws never
  // enters the list.
  std::lock_guard lock(registry_mutex);
  live_surface_list.push_back(this);
}

IDirectDrawSurface3::~IDirectDrawSurface3() {
  // Someone else may still hold the palette. Untying it first keeps their later SetEntries calls
  // off a display this surface no longer drives.
  if (palette_) {
    palette_->show_on(0);
    palette_->Release();
  }
  if (clipper_) clipper_->Release();
  // The back buffer of a flip chain lives and dies with its primary.
  delete back_;
  // The device is still there even if the DirectDraw object went first, because each surface
  // shares its ownership. Clearing the pointer lets CreateSurface make a new primary.
  if (dev_->primary == this) dev_->primary = nullptr;
  std::lock_guard lock(registry_mutex);
  std::erase(live_surface_list, this);
}

// Counts busy and lost answers in a row, so that a caller who retries until success gets out in
// the end. Any other result restarts the count.
HRESULT IDirectDrawSurface3::transient(HRESULT hr) {
  if (hr != DDERR_SURFACEBUSY && hr != DDERR_SURFACELOST) {
    transient_answers_ = 0;
    return hr;
  }
  if (++transient_answers_ > max_transient_answers) {
    // Enough: the surface comes back by itself so that no retry loop spins.
    transient_answers_ = 0;
    lost_ = false;
    return DD_OK;
  }
  return hr;
}

// Lost is reported ahead of busy. Success passes through transient as well, which is what resets
// the count. Callers that must work on a locked surface pass false.
HRESULT IDirectDrawSurface3::state(bool busy_if_locked) {
  return transient(lost_ ? DDERR_SURFACELOST
                         : busy_if_locked && locked_ ? DDERR_SURFACEBUSY : DD_OK);
}

// The common gate of the drawing calls: the fault check first, then this surface, then the other
// one of a copy or flip. Faults go through transient too, so injected busy or lost answers are
// bounded in the same way.
HRESULT IDirectDrawSurface3::begin(const char* op, IDirectDrawSurface3* other,
                                   bool busy_if_locked) {
  if (HRESULT hr = fault(op)) return transient(hr);
  if (HRESULT hr = state(busy_if_locked)) return hr;
  // A blit within one surface skips this, since its state was checked above and a second check
  // would count the same answer twice.
  if (other && other != this) return other->state(true);
  return DD_OK;
}

HRESULT IDirectDrawSurface3::QueryInterface(REFIID iid, void** out) {
  return query_self(this, iid, IID_IDirectDrawSurface, IID_IDirectDrawSurface3, out);
}

HRESULT IDirectDrawSurface3::GetAttachedSurface(const DDSCAPS* caps, IDirectDrawSurface3** out) {
  if (!caps || !out) return DDERR_INVALIDPARAMS;
  if (HRESULT hr = fault("GetAttachedSurface")) return hr;
  // Only a primary created as a flip chain has a back buffer, so every other surface answers not
  // found.
  if (!(caps->dwCaps & DDSCAPS_BACKBUFFER) || !back_) return DDERR_NOTFOUND;
  back_->AddRef();
  *out = back_;
  return DD_OK;
}

HRESULT IDirectDrawSurface3::GetSurfaceDesc(DDSURFACEDESC* out) {
  if (!out) return DDERR_INVALIDPARAMS;
  if (HRESULT hr = fault("GetSurfaceDesc")) return hr;
  // The window may have been resized since the last call, and a primary that follows it would
  // otherwise report its old size and pitch.
  sync_window();
  describe(out);
  return DD_OK;
}

void IDirectDrawSurface3::describe(DDSURFACEDESC* out) const {
  *out = DDSURFACEDESC{};
  out->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
  out->dwWidth = DWORD(width_);
  out->dwHeight = DWORD(height_);
  out->lPitch = pitch_;
  out->ddpfPixelFormat = format_;
  out->ddsCaps.dwCaps = caps_;
}

HRESULT IDirectDrawSurface3::GetPixelFormat(DDPIXELFORMAT* out) {
  if (!out) return DDERR_INVALIDPARAMS;
  if (HRESULT hr = fault("GetPixelFormat")) return hr;
  *out = format_;
  return DD_OK;
}

HRESULT IDirectDrawSurface3::GetCaps(DDSCAPS* out) {
  if (!out) return DDERR_INVALIDPARAMS;
  if (HRESULT hr = fault("GetSurfaceCaps")) return hr;
  out->dwCaps = caps_;
  return DD_OK;
}

// Looks at the cooperative level alone. On such a primary, Blt takes destination rectangles as
// screen positions.
bool IDirectDrawSurface3::windowed_primary() const {
  return (caps_ & DDSCAPS_PRIMARYSURFACE) && !dev_->exclusive;
}

// The clipper's window goes before the one given to SetCooperativeLevel.
HWND IDirectDrawSurface3::window() const {
  HWND hwnd = nullptr;
  if (clipper_) hwnd = clipper_->hwnd_;
  return hwnd ? hwnd : dev_->hwnd;
}

// The client area's top left corner on the screen, which Blt subtracts from its destination. It is
// (0, 0) for every surface but a windowed primary.
win32::POINT IDirectDrawSurface3::origin() const {
  win32::POINT p{0, 0};
  if (windowed_primary()) win32::ClientToScreen(window(), &p);
  return p;
}

// Wider than windowed_primary: an exclusive primary also takes the window's size as long as no
// display mode is set.
bool IDirectDrawSurface3::follows_window() const {
  return (caps_ & DDSCAPS_PRIMARYSURFACE) && !(dev_->exclusive && dev_->mode_bpp);
}

void IDirectDrawSurface3::sync_window() {
  if (!follows_window()) return;
  RECT client{};
  // Without a client area the surface shrinks to 0 by 0, and Blt then clips everything away.
  if (!win32::GetClientRect(window(), &client)) client = {};
  int w = std::max<int>(0, client.right), h = std::max<int>(0, client.bottom);
  // An unchanged size has to leave the pixels alone, because a change below clears the whole
  // picture.
  if (w == width_ && h == height_) return;
  width_ = w;
  height_ = h;
  pitch_ = w * bpp_;
  // This may move the memory, so Lock and Blt call sync_window before they work out pixel
  // addresses.
  pixels_.assign(size_t(pitch_) * size_t(h), 0);
}

void IDirectDrawSurface3::present(const RECT& area) {
  if (!(caps_ & DDSCAPS_PRIMARYSURFACE) || area.right <= area.left || area.bottom <= area.top)
    return;
  // A primary may have no window, or one without a display; drawing then changes memory only.
  host::display_id display = win32::window_display(window());
  if (!display) return;
  host::rect r{area.left, area.top, area.right - area.left, area.bottom - area.top};
  // 8-bit and 32-bit pixels already have a form the host takes, so they go out without conversion.
  if (bpp_ == 1 || bpp_ == 4) {
    host::display_present(display, pixels_.data(), pitch_, &r, 1);
    return;
  }
  // The host shows 8-bit and 32-bit frames: 16- and 24-bit pixels are
  // widened into a frame of the host's own when they are shown.
  shown_.resize(size_t(width_) * size_t(height_));
  // Only the changed area is converted, at the same position it has in the surface, so the
  // rectangle given to the host fits both buffers.
  for (LONG y = area.top; y < area.bottom; ++y) {
    const uint8_t* from = &pixels_[size_t(y) * pitch_ + size_t(area.left) * bpp_];
    uint32_t* to = &shown_[size_t(y) * width_ + size_t(area.left)];
    for (LONG x = area.left; x < area.right; ++x, from += bpp_) *to++ = to_xrgb(read_pixel(from, bpp_), format_);
  }
  host::display_present(display, shown_.data(), width_ * 4, &r, 1);
}

HRESULT IDirectDrawSurface3::Lock(RECT* rect, DDSURFACEDESC* desc, DWORD, HANDLE) {
  if (!desc) return DDERR_INVALIDPARAMS;
  // A surface that is already locked answers busy here, so locks do not nest.
  if (HRESULT hr = begin("Lock", nullptr, true)) return hr;
  sync_window();
  RECT r = rect ? *rect : whole(width_, height_);
  if (!inside(r, width_, height_)) return DDERR_INVALIDRECT;
  // Only the fields a lock answers (drawing code locks many times a frame).
  desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_LPSURFACE;
  desc->dwWidth = DWORD(width_);
  desc->dwHeight = DWORD(height_);
  desc->lPitch = pitch_;
  desc->ddpfPixelFormat = format_;
  desc->ddsCaps.dwCaps = caps_;
  // Points at the rectangle's first pixel, not at the surface's. With 16-bit pixels and a pitch of
  // 1280, left 10 and top 2 give 2 x 1280 + 20 = 2580 bytes. The caller steps from row to row by
  // lPitch.
  desc->lpSurface = pixels_.data() + size_t(r.top) * size_t(pitch_) + size_t(r.left) * bpp_;
  locked_ = true;
  return DD_OK;
}

HRESULT IDirectDrawSurface3::Unlock(void*) {
  // The surface is locked at this point, so the busy test has to be off or no unlock could
  // succeed.
  if (HRESULT hr = begin("Unlock", nullptr, false)) return hr;
  if (!locked_) return DDERR_NOTLOCKED;
  locked_ = false;
  // The locked rectangle was not kept, so the whole surface is shown.
  present(whole(width_, height_));
  return DD_OK;
}

HRESULT IDirectDrawSurface3::Blt(RECT* dest, IDirectDrawSurface3* src, RECT* src_rect,
                                 DWORD flags, DDBLTFX* fx) {
  const bool fill = flags & DDBLT_COLORFILL;
  // A fill needs the effects for its colour and ignores the source; a copy needs the source.
  if (fill ? !fx : !src) return DDERR_INVALIDPARAMS;
  if (HRESULT hr = begin("Blt", fill ? nullptr : src, true)) return hr;
  sync_window();
  // Destination rectangles of a windowed primary are screen positions.
  RECT d = dest ? *dest : whole(width_, height_);
  if (dest && windowed_primary()) {
    win32::POINT o = origin();
    // With the client area at (100, 50), a destination of 110, 60, 210, 160 becomes 10, 10, 110,
    // 110. A null destination already means the whole surface and is not moved.
    d = {d.left - o.x, d.top - o.y, d.right - o.x, d.bottom - o.y};
  }
  if (d.right < d.left || d.bottom < d.top) return DDERR_INVALIDRECT;
  // Where nothing clips, a destination that leaves the surface is an error instead of being cut.
  const bool clips = windowed_primary() || clipper_;
  if (!clips && !inside(d, width_, height_)) return DDERR_INVALIDRECT;
  // `c` is the part that gets drawn. `d` stays uncut because the stretch below is measured from
  // its full size; scaling from `c` would shift the picture at a clipped edge.
  RECT c{std::max<LONG>(d.left, 0), std::max<LONG>(d.top, 0), std::min<LONG>(d.right, width_),
         std::min<LONG>(d.bottom, height_)};
  // Fully clipped counts as success. An empty destination also ends here, so the divisions by dw
  // and dh below cannot divide by zero.
  if (c.right <= c.left || c.bottom <= c.top) return DD_OK;

  if (fill) {
    for (LONG y = c.top; y < c.bottom; ++y)
      for (LONG x = c.left; x < c.right; ++x)
        write_pixel(&pixels_[size_t(y) * pitch_ + size_t(x) * bpp_], bpp_, fx->dwFillColor);
    present(c);
    return DD_OK;
  }
  if (!same_format(src->format_, format_)) return DDERR_INVALIDPIXELFORMAT;
  RECT s = src_rect ? *src_rect : whole(src->width_, src->height_);
  if (!inside(s, src->width_, src->height_)) return DDERR_INVALIDRECT;
  const bool keyed = flags & DDBLT_KEYSRC;
  if (keyed && !src->has_key_) return DDERR_NOCOLORKEY;
  // A copy keeps a blit within one surface from reading what it wrote.
  const std::vector<uint8_t> copy = src == this ? pixels_ : std::vector<uint8_t>{};
  const uint8_t* from = src == this ? copy.data() : src->pixels_.data();
  const LONG dw = d.right - d.left, dh = d.bottom - d.top;
  const LONG sw = s.right - s.left, sh = s.bottom - s.top;
  for (LONG y = c.top; y < c.bottom; ++y) {
    // Picks the nearest source row at or before the exact position: 100 rows stretched over 200
    // take row 25 for offset 51. The product is formed in 64 bits so that it cannot overflow.
    const LONG sy = s.top + LONG(int64_t(y - d.top) * sh / dh);
    const uint8_t* srow = from + size_t(sy) * src->pitch_;
    uint8_t* drow = &pixels_[size_t(y) * pitch_];
    // Equal widths allow whole rows to be copied even when the height is stretched, since `sy` has
    // already chosen the row. Pixels cut off on the left are skipped in the source too.
    if (!keyed && sw == dw) {
      std::memmove(drow + size_t(c.left) * bpp_,
                   srow + size_t(s.left + (c.left - d.left)) * bpp_, size_t(c.right - c.left) * bpp_);
      continue;
    }
    for (LONG x = c.left; x < c.right; ++x) {
      const LONG sx = s.left + LONG(int64_t(x - d.left) * sw / dw);
      const uint32_t v = read_pixel(srow + size_t(sx) * bpp_, bpp_);
      // The key is a range with both ends included, compared with the raw pixel value and not with
      // a widened colour.
      if (keyed && v >= src->key_.dwColorSpaceLowValue && v <= src->key_.dwColorSpaceHighValue)
        continue;
      write_pixel(drow + size_t(x) * bpp_, bpp_, v);
    }
  }
  present(c);
  return DD_OK;
}

HRESULT IDirectDrawSurface3::BltFast(DWORD x, DWORD y, IDirectDrawSurface3* src, RECT* src_rect,
                                     DWORD flags) {
  if (!src) return DDERR_INVALIDPARAMS;
  if (HRESULT hr = begin("BltFast", src, true)) return hr;
  if (clipper_) return DDERR_BLTFASTCANTCLIP;
  if (!same_format(src->format_, format_)) return DDERR_INVALIDPIXELFORMAT;
  RECT s = src_rect ? *src_rect : whole(src->width_, src->height_);
  if (!inside(s, src->width_, src->height_)) return DDERR_INVALIDRECT;
  const int64_t w = s.right - s.left, h = s.bottom - s.top;
  // The position is unsigned, so a negative one arrives as a huge number. Adding in 64 bits keeps
  // the sum from wrapping, and it is refused here.
  if (int64_t{x} + w > width_ || int64_t{y} + h > height_) return DDERR_INVALIDRECT;
  const bool keyed = flags & DDBLTFAST_SRCCOLORKEY;
  if (keyed && !src->has_key_) return DDERR_NOCOLORKEY;
  const size_t row = size_t(w) * bpp_;
  // Within one surface the rows go in the order that reads each before it is
  // written over, as memmove does; a keyed copy reads a copy of its rows.
  std::vector<uint8_t> rows;
  const uint8_t* from = src->pixels_.data() + size_t(s.top) * src->pitch_ + size_t(s.left) * bpp_;
  size_t from_pitch = size_t(src->pitch_);
  if (keyed && src == this) {
    rows.resize(row * size_t(h));
    // The copied rows are packed without gaps, which is why from_pitch becomes `row` afterwards.
    for (int64_t r = 0; r < h; ++r) std::memcpy(&rows[size_t(r) * row], from + size_t(r) * from_pitch, row);
    from = rows.data();
    from_pitch = row;
  }
  // Moving rows 0 to 9 down to 5 to 14 from the top would overwrite row 5 before it is read, so
  // the last row goes first. Overlap inside a single row is left to memmove.
  const bool upward = src == this && !keyed && int64_t{y} > s.top;
  for (int64_t i = 0; i < h; ++i) {
    const int64_t r = upward ? h - 1 - i : i;
    const uint8_t* srow = from + size_t(r) * from_pitch;
    uint8_t* drow = &pixels_[size_t(y + r) * pitch_ + size_t(x) * bpp_];
    if (!keyed) {
      std::memmove(drow, srow, row);
      continue;
    }
    for (int64_t i2 = 0; i2 < w; ++i2) {
      const uint32_t v = read_pixel(srow + i2 * bpp_, bpp_);
      if (v < src->key_.dwColorSpaceLowValue || v > src->key_.dwColorSpaceHighValue)
        write_pixel(drow + i2 * bpp_, bpp_, v);
    }
  }
  present({LONG(x), LONG(y), LONG(x + w), LONG(y + h)});
  return DD_OK;
}

HRESULT IDirectDrawSurface3::Flip(IDirectDrawSurface3*, DWORD) {
  // Passing the back buffer as the other surface refuses the flip while that buffer is locked or
  // lost.
  if (HRESULT hr = begin("Flip", back_, true)) return hr;
  if (!back_) return DDERR_NOTFLIPPABLE;
  // Exchanges the two buffers without copying a pixel; the back buffer now holds the picture shown
  // before. An address from an earlier Lock now belongs to the other surface, so a caller has to
  // lock again after each flip.
  std::swap(pixels_, back_->pixels_);
  present(whole(width_, height_));
  return DD_OK;
}

HRESULT IDirectDrawSurface3::SetColorKey(DWORD flags, DDCOLORKEY* key) {
  if (HRESULT hr = fault("SetColorKey")) return hr;
  if (!(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
  // A null key removes the key, after which a keyed blit from this surface answers
  // DDERR_NOCOLORKEY.
  has_key_ = key != nullptr;
  if (key) key_ = *key;
  return DD_OK;
}

HRESULT IDirectDrawSurface3::SetPalette(IDirectDrawPalette* palette) {
  if (HRESULT hr = fault("SetPalette")) return hr;
  if (palette && bpp_ != 1) return DDERR_NOTPALETTIZED;
  // The new reference is taken before the old one is given up: when the same palette is set again,
  // releasing first could delete it.
  if (palette) palette->AddRef();
  if (palette_) {
    palette_->show_on(0);
    palette_->Release();
  }
  palette_ = palette;
  show_palette();
  return DD_OK;
}

// The two mode changes call this again, so that the palette is tied to the display the window has
// afterwards.
void IDirectDrawSurface3::show_palette() {
  if (palette_ && (caps_ & DDSCAPS_PRIMARYSURFACE)) palette_->show_on(win32::window_display(window()));
}

HRESULT IDirectDrawSurface3::GetPalette(IDirectDrawPalette** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  if (HRESULT hr = fault("GetPalette")) return hr;
  if (!palette_) return DDERR_NOPALETTEATTACHED;
  palette_->AddRef();
  *out = palette_;
  return DD_OK;
}

HRESULT IDirectDrawSurface3::SetClipper(IDirectDrawClipper* clipper) {
  if (HRESULT hr = fault("SetClipper")) return hr;
  // Taken before the release below for the same reason as in SetPalette.
  if (clipper) clipper->AddRef();
  if (clipper_) clipper_->Release();
  clipper_ = clipper;
  return DD_OK;
}

HRESULT IDirectDrawSurface3::Restore() {
  if (HRESULT hr = fault("Restore")) return hr;
  // Only the lost mark and the count of answers are reset; the pixels are not touched here.
  lost_ = false;
  transient_answers_ = 0;
  if (back_) back_->Restore();
  return DD_OK;
}

HRESULT IDirectDrawSurface3::IsLost() {
  if (HRESULT hr = fault("IsLost")) return transient(hr);
  // A locked surface is not a lost one, so the busy test is off. Polling counts as retrying: after
  // enough lost answers in a row the surface reports itself restored.
  return state(false);
}

// ------------------------------------------------------------ DirectDraw

IDirectDraw::IDirectDraw() : dev_(std::make_shared<detail::device>()) { ++object_count; }
IDirectDraw::~IDirectDraw() { --object_count; }

HRESULT IDirectDraw::QueryInterface(REFIID iid, void** out) {
  return query_self(this, iid, IID_IDirectDraw, IID_IDirectDraw2, out);
}

HRESULT IDirectDraw::SetCooperativeLevel(HWND hwnd, DWORD flags) {
  if (HRESULT hr = fault("SetCooperativeLevel")) return hr;
  const DWORD known = DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_NORMAL | DDSCL_NOWINDOWCHANGES |
                      DDSCL_ALLOWREBOOT;
  if (flags & ~known) return DDERR_INVALIDPARAMS;
  const bool full = flags & DDSCL_FULLSCREEN, exclusive = flags & DDSCL_EXCLUSIVE;
  const bool normal = flags & DDSCL_NORMAL;
  // Leaves two valid choices: fullscreen with exclusive, or normal alone. Fullscreen without
  // exclusive, all three together and none of them are refused.
  if (full != exclusive || normal == full) return DDERR_INVALIDPARAMS;
  if (exclusive && !win32::IsWindow(hwnd)) return DDERR_NOHWND;
  // A normal level may come without a window, and the one set earlier then stays in use.
  if (hwnd) dev_->hwnd = hwnd;
  dev_->exclusive = exclusive;
  dev_->level_set = true;
  return DD_OK;
}

HRESULT IDirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bpp) {
  if (HRESULT hr = fault("SetDisplayMode")) return hr;
  if (!dev_->exclusive) return DDERR_NOEXCLUSIVEMODE;
  if (width == 0 || height == 0 || width > max_side || height > max_side) return DDERR_INVALIDMODE;
  // The host shows 8-bit indexed and 32-bit frames; 16- and 24-bit modes
  // are widened to 32 bits as they are shown.
  if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return DDERR_UNSUPPORTEDMODE;
  // The format is tried before any mode field is written, so a refusal leaves the previous mode in
  // force.
  if (!win32::set_window_display_format(dev_->hwnd, host_format(int(bpp) / 8)))
    return DDERR_UNSUPPORTEDMODE;
  host::display_id display = win32::window_display(dev_->hwnd);
  host::display_resize(display, int(width), int(height));
  host::display_set_fullscreen(display, true);
  dev_->mode_width = int(width);
  dev_->mode_height = int(height);
  dev_->mode_bpp = int(bpp);
  if (dev_->primary) dev_->primary->show_palette();
  return DD_OK;
}

HRESULT IDirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bpp, DWORD refresh, DWORD flags) {
  if (refresh != 0 || flags != 0) return DDERR_INVALIDMODE;
  return SetDisplayMode(width, height, bpp);
}

HRESULT IDirectDraw::RestoreDisplayMode() {
  if (HRESULT hr = fault("RestoreDisplayMode")) return hr;
  if (!dev_->mode_bpp) return DD_OK;
  // With the mode cleared, a primary follows the window's client area again and resizes at its
  // next sync_window.
  dev_->mode_width = dev_->mode_height = dev_->mode_bpp = 0;
  if (win32::set_window_display_format(dev_->hwnd, desktop_host_format()))
    host::display_set_fullscreen(win32::window_display(dev_->hwnd), false);
  if (dev_->primary) dev_->primary->show_palette();
  return DD_OK;
}

HRESULT IDirectDraw::GetCaps(DDCAPS* driver, DDCAPS* emulation) {
  if (!driver && !emulation) return DDERR_INVALIDPARAMS;
  if (HRESULT hr = fault("GetCaps")) return hr;
  // Either pointer may be null; those given receive the same capabilities.
  for (DDCAPS* caps : {driver, emulation}) {
    if (!caps) continue;
    *caps = DDCAPS{};
    caps->dwCaps = DDCAPS_BLT | DDCAPS_BLTSTRETCH | DDCAPS_COLORKEY | DDCAPS_PALETTE;
    caps->ddsCaps.dwCaps = DDSCAPS_BACKBUFFER | DDSCAPS_COMPLEX | DDSCAPS_OFFSCREENPLAIN |
                           DDSCAPS_PRIMARYSURFACE | DDSCAPS_SYSTEMMEMORY |
                           DDSCAPS_VIDEOMEMORY | (flip_caps ? DDSCAPS_FLIP : 0);
  }
  return DD_OK;
}

HRESULT IDirectDraw::GetDisplayMode(DDSURFACEDESC* out) {
  if (!out) return DDERR_INVALIDPARAMS;
  if (HRESULT hr = fault("GetDisplayMode")) return hr;
  *out = DDSURFACEDESC{};
  host::size desk = host::desktop_size();
  out->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  out->dwWidth = DWORD(dev_->mode_bpp ? dev_->mode_width : desk.width);
  out->dwHeight = DWORD(dev_->mode_bpp ? dev_->mode_height : desk.height);
  out->ddpfPixelFormat = display_format(*dev_);
  return DD_OK;
}

HRESULT IDirectDraw::CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out, void* outer) {
  if (!desc || !out || outer || !(desc->dwFlags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (HRESULT hr = fault("CreateSurface")) return hr;
  const DWORD caps = desc->ddsCaps.dwCaps;
  const DDPIXELFORMAT screen = display_format(*dev_);
  int width = 0, height = 0;
  // A primary keeps the display's layout, as does an offscreen surface that names no format. Blits
  // between them then pass same_format until the display's layout changes.
  DDPIXELFORMAT format = screen;
  bool chain = false;
  if (caps & DDSCAPS_PRIMARYSURFACE) {
    // A normal level without a window still has the desktop's primary; it
    // just has nowhere to show.
    if (!dev_->level_set) return DDERR_NOCOOPERATIVELEVELSET;
    if (dev_->primary) return DDERR_PRIMARYSURFACEALREADYEXISTS;
    // The one chain supported is a primary with exactly one back buffer, and it needs the
    // exclusive level.
    if (caps & DDSCAPS_FLIP) {
      if (!(caps & DDSCAPS_COMPLEX) || !(desc->dwFlags & DDSD_BACKBUFFERCOUNT) ||
          desc->dwBackBufferCount != 1)
        return DDERR_INVALIDPARAMS;
      if (!dev_->exclusive) return DDERR_NOEXCLUSIVEMODE;
      chain = true;
    }
    // Otherwise the size stays 0 by 0 until sync_window at the end takes it from the window.
    if (dev_->exclusive && dev_->mode_bpp) {
      width = dev_->mode_width;
      height = dev_->mode_height;
    }
  } else if (caps & DDSCAPS_OFFSCREENPLAIN) {
    if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT) ||
        desc->dwWidth > max_side || desc->dwHeight > max_side)
      return DDERR_INVALIDPARAMS;
    // With the test switch on, only surfaces that ask for system memory can be made.
    if (no_video_memory && !(caps & DDSCAPS_SYSTEMMEMORY)) return DDERR_INVALIDPARAMS;
    width = int(desc->dwWidth);
    height = int(desc->dwHeight);
    if (desc->dwFlags & DDSD_PIXELFORMAT) {
      format = desc->ddpfPixelFormat;
      if (!valid_format(format)) return DDERR_INVALIDPIXELFORMAT;
      // A depth without masks has the depth's usual layout.
      if (!palettized(format) && !(format.dwRBitMask | format.dwGBitMask | format.dwBBitMask))
        format = format_of_depth(int(format.dwRGBBitCount));
    }
  } else {
    return DDERR_INVALIDCAPS;
  }
  IDirectDrawSurface3* surface = nullptr;
  try {
    surface = new IDirectDrawSurface3(dev_, chain ? caps | DDSCAPS_FRONTBUFFER : caps, width,
                                      height, format);
    if (chain) {
      surface->back_ = new IDirectDrawSurface3(
          dev_, DDSCAPS_BACKBUFFER | (caps & DDSCAPS_3DDEVICE), width, height, format);
      // A plain pointer back without a reference, since the primary owns the back buffer.
      surface->back_->front_ = surface;
    }
  } catch (const std::bad_alloc&) {
    // If the back buffer's allocation failed, back_ is still null and only the primary has to go.
    if (surface) surface->Release();
    return (caps & DDSCAPS_SYSTEMMEMORY) ? DDERR_OUTOFMEMORY : DDERR_OUTOFVIDEOMEMORY;
  }
  if (desc->dwFlags & DDSD_CKSRCBLT) {
    surface->has_key_ = true;
    surface->key_ = desc->ddckCKSrcBlt;
  }
  if (caps & DDSCAPS_PRIMARYSURFACE) {
    // Set only after everything that can fail, so a failed call leaves no primary behind to block
    // the next one.
    dev_->primary = surface;
    // A window on the desktop shows what the desktop shows.
    if (!dev_->mode_bpp) win32::set_window_display_format(dev_->hwnd, desktop_host_format());
    surface->sync_window();
  }
  *out = surface;
  return DD_OK;
}

HRESULT IDirectDraw::CreatePalette(DWORD flags, PALETTEENTRY* entries, IDirectDrawPalette** out,
                                   void* outer) {
  if (!out || outer || !(flags & DDPCAPS_8BIT)) return DDERR_INVALIDPARAMS;
  if ((flags & DDPCAPS_INITIALIZE) && !entries) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (HRESULT hr = fault("CreatePalette")) return hr;
  *out = new IDirectDrawPalette((flags & DDPCAPS_INITIALIZE) ? entries : nullptr);
  return DD_OK;
}

HRESULT IDirectDraw::CreateClipper(DWORD, IDirectDrawClipper** out, void* outer) {
  if (!out || outer) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (HRESULT hr = fault("CreateClipper")) return hr;
  *out = new IDirectDrawClipper();
  return DD_OK;
}

HRESULT IDirectDraw::WaitForVerticalBlank(DWORD flags, HANDLE) {
  if (HRESULT hr = fault("WaitForVerticalBlank")) return hr;
  if (!(flags & (DDWAITVB_BLOCKBEGIN | DDWAITVB_BLOCKEND))) return DDERR_INVALIDPARAMS;
  // Both flags wait for the host's next refresh; the begin and the end of the blank are not told
  // apart.
  host::wait_refresh();
  return DD_OK;
}

namespace {
// The constant exists for its initialiser, which registers the entry point during static
// initialisation under the library and function name.
const bool exported = win32::register_library(
    "DDRAW.DLL", {{"DirectDrawCreate", reinterpret_cast<win32::FARPROC>(&DirectDrawCreate)}});
}  // namespace

HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** out, void* outer) {
  if (!out || outer) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  // Only the default driver exists, so any driver id is refused.
  if (driver) return DDERR_INVALIDDIRECTDRAWGUID;
  if (HRESULT hr = fault("DirectDrawCreate")) return hr;
  *out = new IDirectDraw();
  return DD_OK;
}

// ------------------------------------------------------------ test hooks

namespace test {

void lose_all_surfaces() {
  // Held for the whole walk, so that no surface can join or leave the list meanwhile.
  std::lock_guard lock(registry_mutex);
  for (IDirectDrawSurface3* s : live_surface_list) s->lose();
}

int live_surfaces() {
  std::lock_guard lock(registry_mutex);
  return int(live_surface_list.size());
}

int live_palettes() { return palette_count; }
int live_objects() { return object_count; }
// Read afresh by each GetCaps call; surfaces that already exist are not affected.
void set_flip_caps(bool on) { flip_caps = on; }
void refuse_video_memory(bool on) { no_video_memory = on; }

}  // namespace test

}  // namespace ddraw
