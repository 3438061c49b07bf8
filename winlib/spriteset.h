// A sprite set: the masks of one "SMAN" sprite file, its optional 256-colour
// palette and its group table (the first mask of each group, closed by the
// mask count). Sets of a zone are appended into one combined set whose masks
// are shallow copies sharing the appended sets' pixel data.
#pragma once

#include <cstdint>
#include <vector>

#include "winlib/spritemask.h"

namespace winlib {

struct spriteset {
  uint8_t bpp = 1;
  std::vector<spritemask> masks;
  std::vector<uint8_t> palette;  // 768 bytes, or empty
  std::vector<uint16_t> groups;  // group count + 1 entries, or empty

  ~spriteset() { free(*this); }
  spriteset() = default;
  spriteset(const spriteset&) = delete;
  spriteset& operator=(const spriteset&) = delete;

  uint16_t count() const { return static_cast<uint16_t>(masks.size()); }
  uint16_t group_count() const { return groups.empty() ? 0 : static_cast<uint16_t>(groups.size() - 1); }
  bool valid() const { return !masks.empty(); }

  // Loads a sprite file through the archive layer; the whole file is checked
  // first and a bad one is refused (0, the set left empty). The third
  // argument is not used by this library.
  static int load(spriteset& s, const char* name, int unused = 0);
  // Releases the masks the set owns, the palette and the group table.
  static void free(spriteset& s);
  // n empty masks in one group {0, n}; n = 0 leaves the set empty. 0 (the
  // set empty) for more than 65535 masks or when memory runs out.
  static int create(spriteset& s, int n);
  // Remaps an 8-bit set with a palette onto another 768-byte palette.
  static void remap(spriteset& s, const uint8_t* palette);
  // Appends the other set's masks (as shallow copies) and groups; 0, with the
  // set unchanged, when memory runs out or the combined set would hold more
  // than 65535 masks or groups.
  static int append(spriteset& s, const spriteset& other);
  // Takes and gives back entries of the shared screen palette.
  static int remap_shared(spriteset& s);
  static int release_shared(spriteset& s);
};

}  // namespace winlib
