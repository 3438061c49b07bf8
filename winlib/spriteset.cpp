#include "winlib/spriteset.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "common/rle.h"
#include "common/sman.h"
#include "winlib/graph_state.h"
#include "winlib/palette.h"
#include "winlib/picture.h"
#include "winlib/remap.h"
#include "winlib/rgb_conversion.h"

namespace winlib {

namespace {

// Builds one mask from its checked file data: copied out of the file,
// converted to the screen's depth when the set has a palette, passed through
// the window's remap table when there is one.
bool make_mask(spriteset& s, spritemask& m, const common::sman_file& f, const common::sman_sprite& sp,
               const uint8_t* data, const uint8_t* window_remap) {
  auto* pixels = static_cast<uint8_t*>(std::malloc(sp.size > 0 ? sp.size : 1));
  if (pixels == nullptr) return false;
  std::memcpy(pixels, data + sp.offset, sp.size);
  uint32_t size = sp.size;
  int bpp = 1;
  if (window_remap != nullptr) apply_remap(pixels, size, window_remap, f.rle ? remap_rle : 0);
  if (!s.palette.empty() && screen_format.bpp != 1) {
    size = convert_pixels(&rgb_conversion, &pixels, s.palette.data(), f.rle ? sp.size : sp.width * sp.height, &bpp,
                          static_cast<int>(screen_format.bpp), f.rle ? convert_rle : 0, sp.width);
    // The converted block is checked again before any blitter walks it.
    if (size == 0 || (f.rle && !common::rle_validate(pixels, size, sp.width, sp.height, bpp))) {
      std::free(pixels);
      return false;
    }
  }
  s.bpp = static_cast<uint8_t>(bpp);
  const int made = spritemask::create(m, pixels, sp.width, sp.height, sp.hot_x, sp.hot_y, sp.width, bpp,
                                      f.rle ? mask_adopt_rle : mask_make_surface);
  if (!f.rle || !made) std::free(pixels);
  return made != 0;
}

}  // namespace

int spriteset::load(spriteset& s, const char* name, int) {
  free(s);
  std::vector<uint8_t> file;
  if (!arc_read_whole(name, file)) return 0;
  common::sman_file f;
  const char* why = nullptr;
  if (!common::sman_parse(file.data(), file.size(), f, &why)) {
    std::fprintf(stderr, "spriteset::load - %s: %s\n", name, why);
    return 0;
  }
  if (f.palette != nullptr) s.palette.assign(f.palette, f.palette + common::sman_palette_size);
  // An 8-bit window shows only its usable entries: fit the palette into
  // them and remap the pixels to the fitted palette.
  uint8_t window_remap[256];
  bool fitted = false;
  if (!s.palette.empty() && palette_detail::window_8bit()) {
    uint8_t fitted_palette[768];
    fit_window_palette(nullptr, fitted_palette, s.palette.data());
    push_palrange(10, 236);
    make_remap(fitted_palette, s.palette.data(), window_remap);
    pop_palrange();
    std::memcpy(s.palette.data(), fitted_palette, sizeof fitted_palette);
    fitted = true;
  }
  s.masks.resize(f.sprites.size());
  for (size_t i = 0; i < f.sprites.size(); ++i) {
    if (!make_mask(s, s.masks[i], f, f.sprites[i], file.data(), fitted ? window_remap : nullptr)) {
      free(s);
      return 0;
    }
  }
  s.groups = f.groups;
  return 1;
}

void spriteset::free(spriteset& s) {
  for (size_t i = s.masks.size(); i-- > 0;) spritemask::destroy(s.masks[i]);
  s.masks.clear();
  s.palette.clear();
  s.groups.clear();
}

int spriteset::create(spriteset& s, int n) {
  free(s);
  if (n <= 0) return 1;
  if (n > UINT16_MAX) return 0;  // mask numbers are 16-bit
  try {
    s.masks.resize(static_cast<size_t>(n));
    s.groups = {0, static_cast<uint16_t>(n)};
  } catch (const std::bad_alloc&) {
    free(s);
    return 0;
  }
  return 1;
}

void spriteset::remap(spriteset& s, const uint8_t* palette) {
  if (!s.valid() || s.bpp != 1 || s.palette.empty() || palette == nullptr) return;
  uint8_t table[256];
  make_remap(palette, s.palette.data(), table);
  for (size_t i = s.masks.size(); i-- > 0;) spritemask::remap(s.masks[i], table);
  std::memcpy(s.palette.data(), palette, common::sman_palette_size);
}

int spriteset::append(spriteset& s, const spriteset& other) {
  const size_t base = s.masks.size();
  // Mask numbers and group entries are 16-bit: a combined set they cannot
  // address is refused rather than numbered wrongly.
  if (base + other.masks.size() > UINT16_MAX || size_t{s.group_count()} + other.group_count() > UINT16_MAX)
    return 0;
  try {
    s.masks.reserve(base + other.masks.size());
    s.groups.reserve(s.groups.size() + other.groups.size() + 1);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  if (!s.groups.empty()) s.groups.pop_back();  // the old closing entry
  for (size_t g = 0; g + 1 < other.groups.size(); ++g)
    s.groups.push_back(static_cast<uint16_t>(other.groups[g] + base));
  for (spritemask m : other.masks) {
    m.flags &= static_cast<uint8_t>(~mask_owns_data);
    s.masks.push_back(m);
  }
  s.groups.push_back(static_cast<uint16_t>(s.masks.size()));
  if (other.valid()) s.bpp = other.bpp;
  return 1;
}

int spriteset::remap_shared(spriteset& s) {
  if (!s.valid() || s.palette.empty() || s.bpp != 1) return 0;
  uint8_t table[256];
  if (!palette_pool_alloc(reinterpret_cast<uintptr_t>(&s), s.palette.data(), table)) return 0;
  for (spritemask& m : s.masks) spritemask::remap(m, table);
  return 1;
}

int spriteset::release_shared(spriteset& s) { return palette_pool_free(reinterpret_cast<uintptr_t>(&s)); }

}  // namespace winlib
