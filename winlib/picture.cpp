/*
 * Loads PCX pictures into DirectDraw surfaces, then draws, recolours and locks them. picture::open
 * decodes the file, converts the pixels to the screen's depth unless the flags forbid it, and
 * stores them in p.kept, from which the surface is filled. That copy is the master: remapping
 * changes it and fills the surface again, unlock copies the caller's writes back into it, and draw
 * and lock rebuild a lost surface from it. Code that changes the surface must therefore keep
 * p.kept in step.
 */
#include "winlib/picture.h"

#include <cstdlib>
#include <cstring>

#include "common/rle.h"
#include "data/archive.h"
#include "winlib/ddraw_error.h"
#include "winlib/draw_state.h"
#include "winlib/graph_state.h"
#include "winlib/palette.h"
#include "winlib/remap.h"
#include "winlib/rgb_conversion.h"
#include "winlib/spritemask.h"

namespace winlib {

// Decodes without making a surface, so no screen has to be open. A file that cannot be read leaves
// `out` empty.
int pcx_read(const char* name, common::pcx_image& out) {
  out = common::pcx_image{};
  std::vector<uint8_t> file;
  if (!arc_read_whole(name, file)) return 0;
  return common::pcx_decode(file.data(), file.size(), out) ? 1 : 0;
}

namespace {

// Locks the picture's surface: busy is waited for, a lost surface is
// restored (*restored set: its pixels are gone) and locked again.
win32::HRESULT lock_surface(picture& p, ddraw::DDSURFACEDESC* desc, ddraw::DWORD flags, bool* restored) {
  for (;;) {
    win32::HRESULT hr = p.surface->Lock(nullptr, desc, flags, nullptr);
    if (hr == ddraw::DDERR_SURFACEBUSY) continue;
    if (hr != ddraw::DDERR_SURFACELOST) return hr;
    if ((hr = p.surface->Restore()) != ddraw::DD_OK) return hr;
    *restored = true;
  }
}

void copy_kept(const picture& p, const ddraw::DDSURFACEDESC& desc) {
  // Kept rows are packed, while surface rows lie lPitch bytes apart, which can be more: 101 pixels
  // of 2 bytes take 202 bytes, but the next row may start at 208. Hence the copy row by row.
  const size_t row = static_cast<size_t>(p.width) * p.bpp;
  for (int y = 0; y < p.height; ++y)
    std::memcpy(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch, p.kept.data() + y * row, row);
}

// Copies the kept pixels into the picture's surface.
win32::HRESULT fill(picture& p) {
  ddraw::DDSURFACEDESC desc;
  bool restored = false;
  // Whether the surface was restored does not matter here, since every row is written anyway.
  const win32::HRESULT hr = lock_surface(p, &desc, ddraw::DDLOCK_WAIT | ddraw::DDLOCK_WRITEONLY, &restored);
  if (hr != ddraw::DD_OK) return hr;
  copy_kept(p, desc);
  p.surface->Unlock(nullptr);
  return ddraw::DD_OK;
}

// Each kept byte is taken as a palette index, so this is for 8-bit pictures only; both callers
// check that first.
void pass_through(picture& p, const uint8_t* table) {
  for (uint8_t& v : p.kept) v = table[v];
  if (win32::HRESULT hr = fill(p); hr != ddraw::DD_OK) ddraw_fatal("picture::remap", hr);
}

// The surface takes the depth of the pixels it is filled with: the screen's
// format when they have the screen's depth, else their own named format.
void make_surface(picture& p) {
  ddraw::DDSURFACEDESC desc;
  desc.dwFlags = ddraw::DDSD_CAPS | ddraw::DDSD_WIDTH | ddraw::DDSD_HEIGHT;
  desc.ddsCaps.dwCaps = ddraw::DDSCAPS_OFFSCREENPLAIN;
  desc.dwWidth = p.width;
  desc.dwHeight = p.height;
  // Without a named format DirectDraw gives the surface that of the primary. An 8-bit picture
  // names its own even on an 8-bit screen.
  if (p.bpp == 1 || p.bpp != screen_format.bpp) {
    desc.dwFlags |= ddraw::DDSD_PIXELFORMAT;
    desc.ddpfPixelFormat = pixel_format_of(p.bpp);
  }
  ddraw::IDirectDrawSurface* first = nullptr;
  win32::HRESULT hr = graph_state.ddraw->CreateSurface(&desc, &first, nullptr);
  // This one refusal gets a second try in system memory; any other failure ends the program.
  if (hr == ddraw::DDERR_INVALIDPARAMS) {
    desc.ddsCaps.dwCaps |= ddraw::DDSCAPS_SYSTEMMEMORY;
    hr = graph_state.ddraw->CreateSurface(&desc, &first, nullptr);
  }
  if (hr != ddraw::DD_OK) ddraw_fatal("picture::open", hr);
  void* third = nullptr;
  hr = first->QueryInterface(ddraw::IID_IDirectDrawSurface3, &third);
  // The queried interface holds its own reference, so the first one is dropped whether or not the
  // query worked.
  first->Release();
  if (hr != ddraw::DD_OK) ddraw_fatal("picture::open", hr);
  p.surface = static_cast<ddraw::IDirectDrawSurface3*>(third);
  if (hr = fill(p); hr != ddraw::DD_OK) ddraw_fatal("picture::open", hr);
}

void attach_own_palette(picture& p) {
  win32::PALETTEENTRY entries[256];
  for (int i = 0; i < 256; ++i) {
    const uint8_t* c = p.palette.data() + 3 * i;
    const bool black = c[0] == 0 && c[1] == 0 && c[2] == 0;
    entries[i] = {c[0], c[1], c[2], static_cast<win32::BYTE>(black && i != 0 ? 0x80 : 0)};
  }
  ddraw::IDirectDrawPalette* pal = nullptr;
  win32::HRESULT hr = graph_state.ddraw->CreatePalette(ddraw::DDPCAPS_8BIT | ddraw::DDPCAPS_ALLOW256, entries, &pal,
                                                       nullptr);
  if (hr != ddraw::DD_OK) ddraw_fatal("picture::open", hr);
  hr = p.surface->SetPalette(pal);
  // The surface takes its own reference to the palette, so ours is released before the result is
  // looked at.
  pal->Release();
  if (hr != ddraw::DD_OK) ddraw_fatal("picture::open", hr);
}

}  // namespace

// Whatever can fail with 0 comes before p's fields are set, so a failed open leaves the picture
// closed, with its former content gone. From make_surface on, a DirectDraw failure ends the
// program instead.
int picture::open(picture& p, const char* name, int flags) {
  close(p);
  std::vector<uint8_t> file;
  if (!arc_read_whole(name, file) || !common::pcx_has_magic(file.data(), file.size())) return 0;
  if (graph_state.ddraw == nullptr) return 0;  // no screen to hold the picture
  common::pcx_image img;
  if (!common::pcx_decode(file.data(), file.size(), img)) return 0;
  int bpp = img.planes;
  // Its own palette keeps a picture at 8 bits: a 24-bit file has neither.
  const bool own_palette = (flags & picture_own_palette) != 0;
  if (own_palette && bpp != 1) return 0;
  if (!(flags & (picture_own_palette | picture_file_format)) && bpp != static_cast<int>(screen_format.bpp)) {
    // convert_pixels gets both the block's pointer and the depth by address. What is copied and
    // freed afterwards is whatever block the pointer then names, and p.bpp takes the depth from
    // the same variable.
    auto* pixels = static_cast<uint8_t*>(std::malloc(img.pixels.size()));
    if (pixels == nullptr) return 0;
    std::memcpy(pixels, img.pixels.data(), img.pixels.size());
    const uint32_t size = convert_pixels(&rgb_conversion, &pixels, img.palette.empty() ? nullptr : img.palette.data(),
                                         static_cast<uint32_t>(img.width) * img.height, &bpp,
                                         static_cast<int>(screen_format.bpp), (flags & picture_dither) ? convert_dither : 0,
                                         img.width);
    if (size == 0) {
      std::free(pixels);
      return 0;
    }
    img.pixels.assign(pixels, pixels + size);
    std::free(pixels);
  }
  p.bpp = static_cast<uint8_t>(bpp);
  p.width = static_cast<uint16_t>(img.width);
  p.height = static_cast<uint16_t>(img.height);
  p.palette = std::move(img.palette);
  p.kept = std::move(img.pixels);
  // Reads the size, depth and kept pixels from p, so those must be set by now.
  make_surface(p);
  p.state = own_palette ? picture_palette8 : picture_screen_format;
  if (own_palette) {
    attach_own_palette(p);
  } else if (bpp == 1 && !p.palette.empty() && palette_detail::window_8bit()) {
    // A window shows only its usable entries: fit the picture into them.
    uint8_t fitted[768];
    // remap_range turns away a picture that is not open, so this has to follow the surface and the
    // state. Entries 10..245 make 236, and the caller's range is put back afterwards.
    fit_window_palette(nullptr, fitted, p.palette.data());
    push_palrange(10, 236);
    remap_range(p, fitted);
    pop_palrange();
  }
  return 1;
}

// May be called on a picture already closed. Pool entries taken by remap are not given back here;
// release_shared does that.
void picture::close(picture& p) {
  if (p.surface != nullptr) p.surface->Release();
  p.surface = nullptr;
  p.palette.clear();
  p.kept.clear();
  p.state = picture_closed;
}

void picture::draw(picture& p, int x, int y) {
  if (!is_open(p)) return;
  // The clip also says how much of the picture to skip: 20 pixels wide at x = -5, with a clip area
  // from 0 to well past 20, is drawn at 0 from source columns 5 to 20, the end not included.
  const common::sprite_clip c =
      common::clip_image(x, y, p.width, p.height, clip_rect.x1, clip_rect.y1, clip_rect.x2, clip_rect.y2);
  if (c.empty()) return;
  if (dirty_mode != dirty_off) add_dirty(c.x, c.y, c.width, c.height);
  ddraw::RECT src{c.skip_x, c.skip_y, c.skip_x + c.width, c.skip_y + c.height};
  // The second attempt is for a surface found lost and restored. If it is lost again, or busy, the
  // picture is left out of this draw without an error.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const win32::HRESULT hr = graph_state.draw_target->BltFast(static_cast<ddraw::DWORD>(c.x),
                                                               static_cast<ddraw::DWORD>(c.y), p.surface, &src,
                                                               ddraw::DDBLTFAST_WAIT);
    if (hr == ddraw::DD_OK || hr == ddraw::DDERR_SURFACEBUSY) return;
    if (hr != ddraw::DDERR_SURFACELOST) ddraw_fatal("picture::draw", hr);
    restore_surfaces(false);
    // Either side of the blit may have been lost, so the picture's own surface is checked
    // separately. Restoring brings back memory but not pixels, hence the fill.
    if (p.surface->IsLost() == ddraw::DDERR_SURFACELOST) {
      p.surface->Restore();
      fill(p);
    }
  }
}

void picture::remap_range(picture& p, const uint8_t* palette) {
  if (!is_open(p) || p.bpp != 1 || p.palette.empty() || palette == nullptr) return;
  uint8_t table[256];
  // The table leads from old pixel values to new ones and needs the old palette, which is why
  // p.palette is overwritten last.
  make_remap(palette, p.palette.data(), table);
  pass_through(p, table);
  std::memcpy(p.palette.data(), palette, 768);
}

int picture::remap(picture& p) {
  if (!is_open(p) || p.bpp != 1 || p.palette.empty()) return 0;
  uint8_t table[256];
  // The pool rewrites p.palette itself, so no copy follows as in remap_range. The picture's
  // address is the owner key: it must not move before release_shared. When the pool refuses, the
  // pixels stay as they were.
  if (!palette_pool_alloc(reinterpret_cast<uintptr_t>(&p), p.palette.data(), table)) return 0;
  pass_through(p, table);
  return 1;
}

int picture::release_shared(picture& p) { return palette_pool_free(reinterpret_cast<uintptr_t>(&p)); }

// The descriptor belongs to the lock: each successful call needs one unlock, which deletes it. On
// failure the answer is null and the outputs are not written. Any output pointer may be null.
ddraw::DDSURFACEDESC* picture::lock(picture& p, uint8_t** address, int32_t* pitch, int* bpp) {
  if (!is_open(p)) return nullptr;
  auto* desc = new ddraw::DDSURFACEDESC;
  bool restored = false;
  if (lock_surface(p, desc, ddraw::DDLOCK_WAIT, &restored) != ddraw::DD_OK) {
    delete desc;
    return nullptr;
  }
  if (restored) copy_kept(p, *desc);  // the caller never sees lost pixels
  if (address) *address = static_cast<uint8_t*>(desc->lpSurface);
  if (pitch) *pitch = desc->lPitch;
  if (bpp) *bpp = p.bpp;
  return desc;
}

void picture::unlock(picture& p, ddraw::DDSURFACEDESC* handle) {
  if (handle == nullptr) return;
  // What the caller wrote becomes what a lost surface is filled with.
  const size_t row = static_cast<size_t>(p.width) * p.bpp;
  // Copied before Unlock, because the surface's memory may be read only while it is locked. All
  // rows are copied, even if the caller changed none.
  for (int y = 0; y < p.height; ++y)
    std::memcpy(p.kept.data() + y * row, static_cast<uint8_t*>(handle->lpSurface) + y * handle->lPitch, row);
  p.surface->Unlock(nullptr);
  delete handle;
}

}  // namespace winlib
