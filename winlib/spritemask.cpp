#include "winlib/spritemask.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/rle.h"
#include "winlib/ddraw_error.h"
#include "winlib/draw_state.h"
#include "winlib/graph_state.h"
#include "winlib/spriteput.h"

namespace winlib {

namespace {

// Copies the kept pixels into the locked surface, row by row.
void copy_kept(const spritemask& m, const ddraw::DDSURFACEDESC& desc) {
  if (m.kept == nullptr) return;
  const size_t row = static_cast<size_t>(m.width) * m.bpp;
  for (int y = 0; y < m.height; ++y)
    std::memcpy(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch, m.kept + y * row, row);
}

void fill_surface(spritemask& m) {
  if (m.width == 0 || m.height == 0) return;
  ddraw::DDSURFACEDESC desc;
  if (!spritemask::lock(m, &desc)) return;
  copy_kept(m, desc);
  spritemask::unlock(m, &desc);
}

// A DirectDraw call of a surface mask: busy is tried again, lost restores
// the surface and tries again, anything else is fatal. True when the surface
// was restored on the way (its pixels are then gone).
template <class Call>
bool surface_call(spritemask& m, const char* operation, Call&& call) {
  return winshared::surface_call(m.surface(), operation, ddraw_fatal, call);
}

int make_surface(spritemask& m, const uint8_t* pixels, int pitch) {
  if (graph_state.ddraw == nullptr) return 0;  // no screen to make surfaces on
  const size_t row = static_cast<size_t>(m.width) * m.bpp;
  m.kept = static_cast<uint8_t*>(std::malloc(std::max<size_t>(row * m.height, 1)));
  if (m.kept == nullptr) return 0;
  for (int y = 0; y < m.height; ++y)
    std::memcpy(m.kept + y * row, pixels + static_cast<size_t>(y) * pitch * m.bpp, row);
  // Deeper masks were converted to the screen's own format.
  const ddraw::DDPIXELFORMAT format = pixel_format_of(1);
  ddraw::IDirectDrawSurface3* surface =
      winshared::create_mask_surface(graph_state.ddraw, m.width, m.height, false, m.bpp == 1 ? &format : nullptr,
                                     ddraw_fatal);
  if (!surface) return 0;   // the mask is refused and the set with it
  m.data = surface;
  m.storage = storage_surface;
  fill_surface(m);
  winshared::set_mask_key(m.surface(), ddraw_fatal);
  return 1;
}

}  // namespace

int spritemask::create(spritemask& m, const void* pixels, int width, int height, int hot_x, int hot_y,
                       int pitch, int bpp, int flags) {
  destroy(m);
  m.width = static_cast<uint16_t>(width);
  m.height = static_cast<uint16_t>(height);
  m.hot_x = static_cast<int16_t>(hot_x);
  m.hot_y = static_cast<int16_t>(hot_y);
  m.bpp = static_cast<uint8_t>(bpp);
  m.flags |= mask_owns_data;
  if (flags & mask_make_surface) {
    if (make_surface(m, static_cast<const uint8_t*>(pixels), pitch)) return 1;
    destroy(m);
    return 0;
  }
  if (flags & mask_adopt_rle) {
    m.storage = storage_rle;
    m.data = const_cast<void*>(pixels);
    return 1;
  }
  return 0;
}

void spritemask::destroy(spritemask& m) {
  if (m.flags & mask_owns_data) {
    if (m.storage == storage_surface) m.surface()->Release();
    if (m.storage == storage_rle) std::free(m.data);
    std::free(m.kept);
  }
  m.data = nullptr;
  m.kept = nullptr;
  m.storage = storage_none;
}

void spritemask::refill(spritemask& m) {
  if (m.storage == storage_surface && m.kept != nullptr) fill_surface(m);
}

int spritemask::lock(spritemask& m, ddraw::DDSURFACEDESC* desc) {
  if (m.storage == storage_rle) {
    desc->lpSurface = m.data;
    desc->lPitch = m.width;
    return 1;
  }
  if (m.storage != storage_surface) return 0;
  // A surface restored on the way is filled again, so a reader of the
  // locked pixels never sees them lost.
  if (surface_call(m, "spritemask::lock",
                   [&] { return m.surface()->Lock(nullptr, desc, ddraw::DDLOCK_WAIT, nullptr); }))
    copy_kept(m, *desc);
  return 1;
}

void spritemask::unlock(spritemask& m, ddraw::DDSURFACEDESC*) {
  if (m.storage != storage_surface) return;
  surface_call(m, "spritemask::unlock", [&] { return m.surface()->Unlock(nullptr); });
}

void spritemask::remap(spritemask& m, const uint8_t* table) {
  if (!m.in_use() || m.bpp != 1) return;
  if (m.storage == storage_rle) {
    // The block is the mask's own memory; the walker hands out its literals.
    const common::sprite_clip all{0, 0, 0, 0, m.width, m.height};
    common::rle_walk(
        m.block(), m.width, 1, all, [](int) {},
        [table](int, const uint8_t* p, int n) {
          auto* px = const_cast<uint8_t*>(p);
          for (int i = 0; i < n; ++i) px[i] = table[px[i]];
        });
    return;
  }
  for (size_t i = 0; i < static_cast<size_t>(m.width) * m.height; ++i) m.kept[i] = table[m.kept[i]];
  fill_surface(m);
}

int spritemask::grab(spritemask& m, int x, int y, int width, int height, int hot_x, int hot_y, int enable) {
  if (!enable) return 0;
  // Only the part of the area that lies on the draw target is packed.
  const common::sprite_clip c = common::clip_image(x, y, width, height, 0, 0, static_cast<int>(target_size.width),
                                                   static_cast<int>(target_size.height));
  if (c.empty()) return 0;
  lock_vscreen();
  const int bpp = static_cast<int>(screen_format.bpp);
  uint8_t* block = nullptr;
  const int packed = pack_area(vscreen_ptr() + c.y * vscreen_pitch() + c.x * bpp, &block, c.width, c.height,
                               vscreen_pitch(), bpp);
  int made = 0;
  if (packed) {
    made = create(m, block, c.width, c.height, hot_x - c.x, hot_y - c.y, c.width, bpp, mask_adopt_rle);
    if (!made) std::free(block);
  }
  unlock_vscreen();
  return made;
}

}  // namespace winlib
