/*
 * Builds, copies, recolours, captures and hit-tests sprite images held either in a DirectDraw
 * surface or in a malloc'd run-length block. The mode field decides how data is read and freed, so
 * the two change together. For surfaces the pixels in kept are the master copy: when a lock had to
 * restore the surface, they are written into it again before the caller sees it. Creating a mask
 * first destroys what it held, so the source pixels must not belong to the same mask.
 */
#include "winlib_tc/spritemask.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "common/rle.h"
#include "platform/win32/process.h"
#include "winlib_tc/ddraw_error.h"
#include "winlib_tc/draw_state.h"
#include "winlib_tc/graph_state.h"
#include "winlib_tc/palette.h"

namespace winlib_tc {

namespace {

size_t row_bytes(const spritemask& m) { return size_t(m.width) * m.bpp; }

// The surface must be locked. Rows are copied one by one because lPitch, the byte distance between
// surface rows, can be larger than the packed rows in kept.
void copy_kept(const spritemask& m, const ddraw::DDSURFACEDESC& desc) {
  if (!m.kept) return;
  for (int y = 0; y < m.height; ++y)
    std::memcpy(static_cast<uint8_t*>(desc.lpSurface) + size_t(y) * desc.lPitch, m.kept.get() + y * row_bytes(m),
                row_bytes(m));
}

// A DirectDraw call of a surface mask: busy is tried again, lost restores the
// surface and tries again, anything else is fatal. True when the surface
// was restored on the way (its pixels are then gone).
template <class Call>
bool surface_call(spritemask& m, const char* operation, Call&& call) {
  return winshared::surface_call(m.surface(), operation, ddraw_fatal, call);
}

// A return of 0 can leave kept already filled; create then clears it through destroy.
int make_surface(spritemask& m, const uint8_t* pixels, size_t pitch_bytes) {
  if (!graph_state.ddraw || m.width == 0 || m.height == 0) return 0;
  m.kept.reset(new (std::nothrow) uint8_t[row_bytes(m) * m.height]);
  if (!m.kept) return 0;
  for (int y = 0; y < m.height; ++y) std::memcpy(m.kept.get() + y * row_bytes(m), pixels + y * pitch_bytes, row_bytes(m));
  const ddraw::DDPIXELFORMAT format = pixel_format_of(m.bpp);
  ddraw::IDirectDrawSurface3* surface =
      winshared::create_mask_surface(graph_state.ddraw, m.width, m.height, win32::IsDebuggerPresent(),
                                     m.bpp != screen_format.bpp ? &format : nullptr, ddraw_fatal);
  if (!surface) return 0;
  // data and mode must be set before refill: its lock goes by the mode and would return 0 for an
  // empty mask, leaving the new surface unfilled.
  m.data = surface;
  m.mode = mode_surface;
  spritemask::refill(m);
  winshared::set_mask_key(m.surface(), ddraw_fatal);
  return 1;
}

// Puts the pixel together lowest byte first: the two bytes 0x34, 0x12 give 0x1234.
uint32_t pixel_at(const uint8_t* p, int bpp) {
  uint32_t v = 0;
  for (int i = 0; i < bpp; ++i) v |= uint32_t(p[i]) << (8 * i);
  return v;
}

}  // namespace

spritemask::spritemask(spritemask&& other) noexcept { *this = std::move(other); }

// Taking data and mode out of the other mask leaves it empty, so its destructor does not release
// the same surface or block a second time. Its size, hot spot and depth stay readable.
spritemask& spritemask::operator=(spritemask&& other) noexcept {
  if (this == &other) return *this;
  destroy(*this);
  data = std::exchange(other.data, nullptr);
  width = other.width, height = other.height, hot_x = other.hot_x, hot_y = other.hot_y;
  mode = std::exchange(other.mode, mode_empty);
  bpp = other.bpp;
  kept = std::move(other.kept);
  return *this;
}

// The surface flag wins when both flags are set. An adopted block must come from malloc, because
// destroy passes it to std::free; when the result is 0 the caller still owns the pixels.
int spritemask::create(spritemask& m, const void* pixels, int width, int height, int hot_x, int hot_y, int pitch,
                       int bpp, int flags) {
  destroy(m);
  m.width = uint16_t(width);
  m.height = uint16_t(height);
  m.hot_x = int16_t(hot_x);
  m.hot_y = int16_t(hot_y);
  m.bpp = uint8_t(bpp);
  if (flags & mask_make_surface) {
    if (make_surface(m, static_cast<const uint8_t*>(pixels), size_t(pitch) * bpp)) return 1;
    destroy(m);
    return 0;
  }
  if (flags & mask_adopt_rle) {
    m.mode = mode_rle;
    m.data = const_cast<void*>(pixels);
    return 1;
  }
  return 0;
}

// May be called repeatedly, since the first call leaves mode_empty and nothing more to free. Size,
// hot spot and depth are kept.
void spritemask::destroy(spritemask& m) {
  if (m.mode == mode_surface) m.surface()->Release();
  if (m.mode == mode_rle) std::free(m.data);
  m.data = nullptr;
  m.kept.reset();
  m.mode = mode_empty;
}

int spritemask::lock(spritemask& m, ddraw::DDSURFACEDESC* desc) {
  if (m.mode == mode_rle) {
    desc->lpSurface = m.data;
    desc->lPitch = m.width;
    return 1;
  }
  if (m.mode != mode_surface) return 0;
  // A true answer means the surface was restored and its pixels are gone, so they are put back
  // while the lock is held.
  if (surface_call(m, "spritemask::lock", [&] { return m.surface()->Lock(nullptr, desc, ddraw::DDLOCK_WAIT, nullptr); }))
    copy_kept(m, *desc);
  return 1;
}

void spritemask::refill(spritemask& m) {
  ddraw::DDSURFACEDESC desc;
  // If this lock itself restored the surface, the pixels are simply written twice. An RLE mask has
  // no kept pixels, so nothing is written to its block.
  if (!lock(m, &desc)) return;
  copy_kept(m, desc);
  unlock(m, &desc);
}

void spritemask::unlock(spritemask& m, ddraw::DDSURFACEDESC*) {
  if (m.mode != mode_surface) return;
  surface_call(m, "spritemask::unlock", [&] { return m.surface()->Unlock(nullptr); });
}

spritemask& spritemask::assign(spritemask& m, const spritemask& other) {
  if (&m == &other) return m;
  destroy(m);
  if (other.mode == mode_rle) {
    // The block does not store its length in the mask, so it is measured by walking the rows.
    const size_t size = rle_size(other.block(), other.bpp, other.height);
    void* block = std::malloc(size ? size : 1);
    if (!block) return m;
    std::memcpy(block, other.data, size);
    create(m, block, other.width, other.height, other.hot_x, other.hot_y, other.width, other.bpp, mask_adopt_rle);
  } else if (other.mode == mode_surface) {
    // Locking may restore and refill the source, hence the cast; its image stays the same. The
    // lock is held until create has copied the rows out of desc.lpSurface.
    auto& source = const_cast<spritemask&>(other);
    ddraw::DDSURFACEDESC desc;
    lock(source, &desc);
    const int pitch = desc.lPitch / other.bpp;
    create(m, desc.lpSurface, other.width, other.height, other.hot_x, other.hot_y, pitch, other.bpp,
           mask_make_surface);
    unlock(source, &desc);
  } else {
    // An empty source still hands over its size, hot spot and depth.
    m.width = other.width, m.height = other.height, m.hot_x = other.hot_x, m.hot_y = other.hot_y, m.bpp = other.bpp;
  }
  return m;
}

void spritemask::remap(spritemask& m, const uint8_t* table) {
  if (m.mode == mode_empty || m.bpp != 1) return;
  if (m.mode == mode_rle) {
    apply_remap(static_cast<uint8_t*>(m.data), m.width, m.height, m.width, table, remap_rle);
    return;
  }
  // The table goes over kept and not the surface, so that a later refill brings back the
  // recoloured pixels.
  apply_remap(m.kept.get(), m.width, m.height, m.width, table, 0);
  refill(m);
}

int spritemask::grab(spritemask& m, int x, int y, int width, int height, int hot_x, int hot_y, int enable) {
  if (!enable) return 0;
  const common::sprite_clip c =
      common::clip_image(x, y, width, height, 0, 0, int(target_size.width), int(target_size.height));
  if (c.empty()) return 0;
  lock_vscreen();
  const int bpp = int(target_size.bpp);
  uint8_t* block = nullptr;
  int made = pack_area(vscreen_ptr() + c.y * vscreen_pitch() + c.x * bpp, &block, c.width, c.height, vscreen_pitch(),
                       bpp);
  if (made) {
    // The hot spot is taken relative to the clipped corner. With hot_x 50 and c.x 30 it becomes
    // 20, and drawing at 50 starts at 50 - 20 = 30 again.
    made = create(m, block, c.width, c.height, hot_x - c.x, hot_y - c.y, c.width, bpp, mask_adopt_rle);
    if (!made) std::free(block);
  }
  unlock_vscreen();
  return made;
}

int spritemask::hit(spritemask& m, int x, int y) {
  // Besides answering for points outside, this keeps y within the rows the block has.
  if (x < 0 || y < 0 || x >= m.width || y >= m.height) return 0;
  if (m.mode == mode_surface) {
    ddraw::DDSURFACEDESC desc;
    lock(m, &desc);
    const uint8_t* p = static_cast<const uint8_t*>(desc.lpSurface) + size_t(y) * desc.lPitch + size_t(x) * m.bpp;
    const bool opaque = pixel_at(p, m.bpp) != 0;
    unlock(m, &desc);
    return opaque ? 1 : 0;
  }
  if (m.mode != mode_rle) return 0;
  const uint8_t* codes = common::rle_row(m.block(), y);
  // Adds up run lengths until one covers x; a zero code ends the row, and what remains is
  // transparent. For a skip of 3 and then 2 literal pixels, x = 4 passes the skip (at becomes 3)
  // and falls in the literal run, since 4 < 5. Only literal runs are followed by pixel bytes to
  // step over.
  for (int at = 0;;) {
    const int c = *codes++;
    if (c == 0) return 0;
    const bool skip = c > common::rle_max_literal;
    const int n = skip ? c - common::rle_max_literal : c;
    if (x < at + n) return skip ? 0 : 1;
    at += n;
    if (!skip) codes += size_t(n) * m.bpp;
  }
}

void spritemask::erase(const spritemask& m, int x, int y) { copybgnd(x - m.hot_x, y - m.hot_y, m.width, m.height); }

size_t rle_size(const uint8_t* block, int bpp, int rows) { return common::rle_size(block, rows, bpp); }

int pack_area(const uint8_t* pixels, uint8_t** out, int width, int height, int pitch, int bpp) {
  size_t size = 0;
  // The packed size is dropped here; rle_size finds it again from the block.
  return common::rle_pack(pixels, width, height, size_t(pitch), bpp, out, &size) ? 1 : 0;
}

int pack_area8(const uint8_t* pixels, uint8_t** out, int width, int height, int pitch) {
  return pack_area(pixels, out, width, height, pitch, 1);
}
int pack_area16(const uint8_t* pixels, uint8_t** out, int width, int height, int pitch) {
  return pack_area(pixels, out, width, height, pitch, 2);
}
int pack_area24(const uint8_t* pixels, uint8_t** out, int width, int height, int pitch) {
  return pack_area(pixels, out, width, height, pitch, 3);
}
int pack_area32(const uint8_t* pixels, uint8_t** out, int width, int height, int pitch) {
  return pack_area(pixels, out, width, height, pitch, 4);
}

}  // namespace winlib_tc
