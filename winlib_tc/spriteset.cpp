/*
 * Loads a whole sprite file into a set of masks, writes a set back, and recolours sets to other
 * palettes. Loading parses the file, settles on one conversion plan, then makes each mask by it;
 * one failing mask empties the whole set. The set's palette describes what its 8-bit pixels mean,
 * so the private remap replaces it along with the pixels. Saving and remapping work only on sets
 * of one byte per pixel.
 */
#include "winlib_tc/spriteset.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "common/pixel_convert.h"
#include "common/rle.h"
#include "common/sman.h"
#include "data/archive.h"
#include "winlib_tc/graph_state.h"
#include "winlib_tc/palette.h"
#include "winlib_tc/rgb_conversion.h"
#include "winshared/position_file.h"

namespace winlib_tc {

namespace {

// How the masks of one file are made: the conversion wanted, and the remap
// of a palette fitted into an 8-bit window's usable entries.
struct load_plan {
  bool convert = false;
  int convert_flags = 0;
  // Points at a table local to load, so a plan must not outlive that call.
  const uint8_t* fitted_remap = nullptr;
};

// One mask from its checked file data: copied out of the file, converted to
// the screen's format when the plan says so, remapped to a fitted palette.
bool make_mask(spritemask& m, const common::sman_file& f, const common::sman_sprite& sp, const uint8_t* file,
               const uint8_t* palette, const load_plan& plan) {
  const uint8_t* src = file + sp.offset;
  uint8_t* pixels = nullptr;
  int bpp = 1;
  size_t size = sp.size;
  if (plan.convert) {
    bpp = rgb_conversion.bpp;
    // The converter's arguments change meaning with the kind of data: for an RLE block it gets the
    // row count in place of the width, and the block's byte size in place of the pitch.
    const int rows_or_width = f.rle ? sp.height : sp.width;
    const int pitch = f.rle ? int(sp.size) : sp.width;
    if (!rgb_conversion.convert(src, &pixels, rows_or_width, sp.height, pitch, 0, common::source_palette,
                                const_cast<uint8_t*>(palette), plan.convert_flags | (f.rle ? convert_rle : 0)))
      return false;
    // A size that cannot be determined becomes 0, which the check below rejects.
    if (f.rle && !common::rle_converted_size(src, sp.size, sp.height, bpp, &size)) size = 0;
  } else {
    pixels = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (!pixels) return false;
    std::memcpy(pixels, src, size);
  }
  // Blocks are walked without checks: a converted one is checked again.
  if (f.rle && (size == 0 || !common::rle_validate(pixels, size, sp.width, sp.height, bpp))) {
    std::free(pixels);
    return false;
  }
  // The table maps single bytes, so it applies only to pixels that are still, or have been
  // converted to, 8-bit.
  if (plan.fitted_remap && bpp == 1)
    apply_remap(pixels, sp.width, sp.height, sp.width, plan.fitted_remap, f.rle ? remap_rle : 0);
  const int made = spritemask::create(m, pixels, sp.width, sp.height, sp.hot_x, sp.hot_y, sp.width, bpp,
                                      f.rle ? mask_adopt_rle : mask_make_surface);
  // An adopted block now belongs to the mask, while a surface mask has made its own copy. So the
  // buffer is freed for raw pixels, and for a block only when create failed.
  if (!f.rle || !made) std::free(pixels);
  return made != 0;
}

// The pixels of a mask for the writer: its block, or its surface's rows.
bool mask_data(spritemask& m, std::vector<uint8_t>& out) {
  if (m.mode == mode_rle) {
    // The depth of 1 is fixed because save turns away deeper masks before calling this.
    out.assign(m.block(), m.block() + rle_size(m.block(), 1, m.height));
    return true;
  }
  ddraw::DDSURFACEDESC desc;
  if (!spritemask::lock(m, &desc)) return false;
  out.resize(size_t(m.width) * m.height);
  // Drops the surface's row padding, so the writer gets rows exactly width bytes long.
  for (int y = 0; y < m.height; ++y)
    std::memcpy(out.data() + size_t(y) * m.width, static_cast<const uint8_t*>(desc.lpSurface) + size_t(y) * desc.lPitch,
                m.width);
  spritemask::unlock(m, &desc);
  return true;
}

}  // namespace

int spriteset::load(spriteset& s, const char* name, int flags) {
  // The old contents go first, so a load that fails leaves an empty set and not the previous one.
  free(s);
  std::vector<uint8_t> file;
  if (!data::arc_read_whole(name, file)) return 0;
  common::sman_file f;
  const char* why = nullptr;
  if (!common::sman_parse(file.data(), file.size(), f, &why)) {
    std::fprintf(stderr, "spriteset::load - %s: %s\n", name, why);
    return 0;
  }
  if (f.palette) s.palette.assign(f.palette, f.palette + common::sman_palette_size);
  load_plan plan;
  const bool keep = (flags & set_keep_pixels) != 0;
  // Without a palette in the file there is nothing to convert from, and the masks stay 8-bit.
  plan.convert = f.palette && !keep && rgb_conversion.valid;
  plan.convert_flags = (flags & set_dither) ? convert_dither : 0;
  // An 8-bit window shows only its usable entries: the palette is fitted
  // into them and the pixels remapped to it after their conversion.
  uint8_t remap[256];
  if (f.palette && !keep && graph_open && !graph_state.fullscreen && screen_format.palettized) {
    uint8_t fitted[768];
    fit_window_palette(nullptr, fitted, s.palette.data());
    push_palrange(graph_state.first_usable, graph_state.usable_count);
    // Built while s.palette still holds the file's colours, which are the source side of the
    // table; the fitted colours replace them just after. The pushed range must be popped again, or
    // later palette matching would stay confined to this window's entries.
    make_remap(fitted, s.palette.data(), remap);
    pop_palrange();
    std::memcpy(s.palette.data(), fitted, sizeof fitted);
    plan.fitted_remap = remap;
  }
  s.masks.resize(f.sprites.size());
  // The file's own palette is passed, not s.palette, which may by now hold the fitted colours. The
  // conversion has to read the pixels by their original meaning.
  for (size_t i = 0; i < f.sprites.size(); ++i)
    if (!make_mask(s.masks[i], f, f.sprites[i], file.data(), f.palette, plan)) {
      free(s);
      return 0;
    }
  s.bpp = plan.convert ? rgb_conversion.bpp : 1;
  s.groups = f.groups;
  return 1;
}

int spriteset::save(spriteset& s, const char* name) {
  if (s.masks.empty() || s.bpp != 1) return 0;
  const uint8_t mode = s.masks.front().mode;
  common::sman_image image;
  image.rle = mode == mode_rle;
  // Sized in full beforehand, because image.sprites keeps pointers into these buffers until the
  // image is serialized.
  std::vector<std::vector<uint8_t>> data(s.masks.size());
  for (size_t i = 0; i < s.masks.size(); ++i) {
    spritemask& m = s.masks[i];
    // The image has a single rle flag, so a set mixing surface and RLE masks, or holding an empty
    // one, is not written.
    if (m.mode != mode || m.mode == mode_empty || m.bpp != 1 || !mask_data(m, data[i])) return 0;
    image.sprites.push_back({m.width, m.height, m.hot_x, m.hot_y, data[i].data(), data[i].size()});
  }
  if (s.palette.size() == common::sman_palette_size) image.palette = s.palette.data();
  // A set without groups is written as one group spanning it: 5 masks give the bounds {0, 5}.
  image.groups = s.groups.empty() ? std::vector<uint16_t>{0, s.count()} : s.groups;
  const std::vector<uint8_t> bytes = common::sman_serialize(image);
  if (bytes.empty()) return 0;
  return winshared::replace_file(name, bytes.data(), bytes.size()) ? 1 : 0;
}

// Makes n empty masks and, for m groups, m + 1 bounds. With n = 10 and m = 3 the bounds are {0, 0,
// 0, 10}: the last group holds every mask until the caller sets the inner bounds. Both counts are
// limited to what 16 bits hold.
int spriteset::create(spriteset& s, int n, int m) {
  free(s);
  if (n < 0 || m < 0 || n > UINT16_MAX || m > UINT16_MAX) return 0;
  try {
    s.masks.resize(size_t(n));
    if (m > 0) s.groups.assign(size_t(m) + 1, 0);
  } catch (const std::bad_alloc&) {
    free(s);
    return 0;
  }
  if (m > 0) s.groups.back() = uint16_t(n);
  return 1;
}

void spriteset::free(spriteset& s) {
  s.masks.clear();
  s.palette.clear();
  s.groups.clear();
  s.bpp = 1;
}

void spriteset::remap(spriteset& s, const uint8_t* palette) {
  if (s.masks.empty() || s.bpp != 1 || s.palette.empty() || !palette) return;
  uint8_t table[256];
  // The new palette comes first and the present one second. Storing the new one afterwards lets
  // the next remap start from the right colours.
  make_remap(palette, s.palette.data(), table);
  for (spritemask& m : s.masks) spritemask::remap(m, table);
  std::memcpy(s.palette.data(), palette, common::sman_palette_size);
}

int spriteset::remap_shared(spriteset& s) {
  if (s.masks.empty() || s.palette.empty() || s.bpp != 1) return 0;
  uint8_t table[256];
  // The pool knows the set by its address, so the set must not move between this call and
  // release_shared.
  if (!palette_pool_alloc(reinterpret_cast<uintptr_t>(&s), s.palette.data(), table)) return 0;
  for (spritemask& m : s.masks) spritemask::remap(m, table);
  return 1;
}

int spriteset::release_shared(spriteset& s) { return palette_pool_free(reinterpret_cast<uintptr_t>(&s)); }

}  // namespace winlib_tc
