// Sprite sets of the true-colour library: the masks of one "SMAN" file,
// converted to the screen's pixel format while loading, its optional
// palette and its group table; and the writer of such files.
#pragma once

#include <cstdint>
#include <vector>

#include "winlib_tc/spritemask.h"

namespace winlib_tc {

// Flags of load.
constexpr int set_dither = 1;       // dither when converting
constexpr int set_keep_pixels = 2;  // keep the file's 8-bit pixels

struct spriteset {
  std::vector<spritemask> masks;
  std::vector<uint8_t> palette;   // 768 bytes, or empty
  std::vector<uint16_t> groups;   // group count + 1 entries, or empty
  uint8_t bpp = 1;

  spriteset() = default;
  ~spriteset() { free(*this); }
  spriteset(const spriteset&) = delete;
  spriteset& operator=(const spriteset&) = delete;

  uint16_t count() const { return uint16_t(masks.size()); }
  uint16_t group_count() const { return groups.empty() ? 0 : uint16_t(groups.size() - 1); }

  // Reads a sprite file through the archive layer; the whole file is
  // checked first and a bad one refused with its reason on standard error.
  // Unless set_keep_pixels, a file with a palette is converted to the
  // screen's format (on an 8-bit window after fitting its palette into the
  // window's). 1, or 0 with the set empty.
  static int load(spriteset& s, const char* name, int flags);
  // Writes the set as a "SMAN" file through a new file renamed over `name`:
  // 8-bit sets whose masks all have one mode (RLE blocks, or surface pixels
  // read back by locking). Empty, deeper or mixed sets, and failed writes,
  // answer 0 and leave an old file as it was.
  static int save(spriteset& s, const char* name);
  // n empty masks in m groups: the table's first entry 0, its last n, the
  // others 0 for the caller to fill; no table for 0 groups. 0 when memory
  // runs out.
  static int create(spriteset& s, int n, int m);
  static void free(spriteset& s);
  // Remaps an 8-bit set with a palette onto another 768-byte palette.
  static void remap(spriteset& s, const uint8_t* palette);
  // Takes and gives back entries of the shared screen palette.
  static int remap_shared(spriteset& s);
  static int release_shared(spriteset& s);
};

}  // namespace winlib_tc
